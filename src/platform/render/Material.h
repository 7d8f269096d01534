#pragma once
// A shader with its parameters: floats, vectors, colours and textures by the shader's uniform
// names ("_Color", "_MainTex", "_Plane", ...). Renderers share a material until one asks for its
// own copy. Material files (assets/materials/NAME.json) read
//   {"shader": "standard", "color": [r,g,b,a], "transparent": false,
//    "floats": {"_Exposure": 1}, "vectors": {"_Plane": [0,0,0,0]},
//    "textures": {"_MainTex": "pictures/stone.png"}}
// with every key but "shader" optional.
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class Shader;
class Texture2D;
class RenderTexture;

class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader, std::string materialName = "");
    // A copy with its own parameters (the per-renderer copy).
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    // Parses a material file; null with `error` naming the file and the field at fault.
    static std::shared_ptr<Material> FromJson(const std::string& text, const std::string& file,
                                              std::string& error);

    std::string name;
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> s);
    // Drawn after opaque geometry, blended, back to front.
    bool transparent() const { return transparent_; }
    void SetTransparent(bool t);
    // Cameras draw lower queues first among transparent draws.
    int renderQueue() const { return renderQueue_; }
    void SetRenderQueue(int q) {
        renderQueue_ = q;
        ++version_;
    }

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetVector("_Color", c); }

    void SetFloat(const std::string& prop, float v);
    void SetVector(const std::string& prop, const Vec4& v);
    void SetColor(const std::string& prop, const Color& c) { SetVector(prop, c); }
    void SetTexture(const std::string& prop, std::shared_ptr<Texture2D> t);
    // A render target as a texture (image passes, raw images); not owned.
    void SetTexture(const std::string& prop, const RenderTexture* rt);
    void SetTextureOffset(const std::string& prop, Vec2 offset);
    void SetTextureScale(const std::string& prop, Vec2 scale);

    // Unset values read as 0, colours as white, scales as 1.
    float GetFloat(const std::string& prop) const;
    Vec4 GetVector(const std::string& prop) const;
    Color GetColor(const std::string& prop) const;
    std::shared_ptr<Texture2D> GetTexture(const std::string& prop) const;
    Vec2 GetTextureOffset(const std::string& prop) const;
    Vec2 GetTextureScale(const std::string& prop) const;
    bool HasProperty(const std::string& prop) const { return Find(prop) != nullptr; }

    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vec2 o) { SetTextureOffset("_MainTex", o); }

    enum class PropertyType { Float, Vector, Texture };
    struct Property {
        std::string name;
        PropertyType type = PropertyType::Float;
        Vec4 value{0.0f};
        std::shared_ptr<Texture2D> texture;
        const RenderTexture* renderTexture = nullptr;
        Vec4 scaleOffset{1, 1, 0, 0}; // textures: scale xy, offset zw
    };
    const std::vector<Property>& properties() const { return props_; }

    // Changes with every parameter change.
    uint32_t version() const { return version_; }
    // Equal for materials that draw alike apart from "_Color", which travels per instance; so
    // tiles with their own colours still share one draw.
    uint64_t batchKey() const;
    bool SameBatch(const Material& other) const;

private:
    const Property* Find(const std::string& prop) const;
    Property& Slot(const std::string& prop, PropertyType type);

    std::shared_ptr<Shader> shader_;
    bool transparent_ = false;
    int renderQueue_ = 0;
    std::vector<Property> props_;
    uint32_t version_ = 1;
    mutable uint32_t keyVersion_ = 0;
    mutable uint64_t key_ = 0;
};

} // namespace qv
