#pragma once
// Shared render assets by name, loaded once: shaders (assets/shaders), materials (a file
// assets/materials/NAME.json, else a built-in: "Default" and "Tile" on the standard shader,
// "Unlit", "Sprite", "Particle", "Sky", "Blend", else a plain material on the shader NAME),
// meshes (the built-ins "cube", "stairs", "plate", "quad", else assets/meshes/NAME.json) and
// pictures (a PNG path under the assets folder or the generated one). A name that names nothing
// reads as null; a file that is broken logs an error naming file and field and reads as null.
#include <map>
#include <memory>
#include <string>

namespace qv {

class Material;
class Mesh;
class Shader;
class Texture2D;

class RenderResources {
public:
    static std::shared_ptr<Shader> GetShader(const std::string& name);
    static std::shared_ptr<Material> GetMaterial(const std::string& name);
    static std::shared_ptr<Mesh> GetMesh(const std::string& name);
    static std::shared_ptr<Texture2D> GetTexture(const std::string& path);
    // A white 1x1 picture that stands in for unset textures.
    static std::shared_ptr<Texture2D> WhiteTexture();

    // The one reset point: forgets everything loaded (tests, a change of assets folder).
    static void Reset();

private:
    static inline std::map<std::string, std::shared_ptr<Shader>> shaders_;
    static inline std::map<std::string, std::shared_ptr<Material>> materials_;
    static inline std::map<std::string, std::shared_ptr<Mesh>> meshes_;
    static inline std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    static inline std::shared_ptr<Texture2D> white_;
};

} // namespace qv
