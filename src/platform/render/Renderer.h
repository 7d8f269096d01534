#pragma once
// Base of everything a camera draws (meshes, sprites, particles). A renderer shares its
// material until someone asks for material(), which gives it a copy of its own; per-renderer
// colours and clip planes go there. Cameras see the renderers that are active and enabled and
// whose object's layer is in their culling mask.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <memory>
#include <vector>

namespace qv {

class Camera;
class Material;
class Mesh;
class Texture2D;

// One instance of a mesh in a frame: where, and in which colour ("_Color" times any tint).
struct InstanceData {
    Mat4 model{1.0f};
    Color color{1.0f};
};

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    const Texture2D* mainTexture = nullptr; // overrides the material's "_MainTex" (sprites)
    InstanceData instance;
    float depth = 0.0f; // distance along the camera's view, for back-to-front order
    int sortingOrder = 0;
};

class Renderer : public Component {
public:
    // Every renderer that is active and enabled, in the order they were enabled.
    static const std::vector<Renderer*>& all() { return enabled_; }

    // The material shared with other renderers (null when none could be found).
    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copy of its material, made on first use.
    std::shared_ptr<Material> material();
    // The renderer's materials as its own copies (one material per renderer here).
    std::vector<std::shared_ptr<Material>> materials() { return {material()}; }
    bool hasOwnMaterial() const { return ownMaterial_; }

    // Lower orders draw first among transparent draws.
    int sortingOrder = 0;

    // Appends what this renderer draws for `camera` this frame.
    virtual void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Name of the material looked up when none is set yet ("Default" for meshes).
    virtual const std::string& materialName() const = 0;
    // Distance of a world point along the camera's view.
    static float ViewDepth(const Camera& camera, const Vec3& world);

private:
    mutable std::shared_ptr<Material> material_;
    mutable bool resolved_ = false;
    bool ownMaterial_ = false;
    static inline std::vector<Renderer*> enabled_;
};

} // namespace qv
