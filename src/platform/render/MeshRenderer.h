#pragma once
// Draws a mesh with a material at its object's transform. Scenes name both and may give the
// renderer its own colour:
//   {"type": "MeshRenderer", "mesh": "cube", "material": "Tile", "color": [r, g, b, a]}
// "mesh" is a built-in ("cube", "stairs", "plate", "quad") or a file meshes/NAME.json;
// "material" is resolved by RenderResources; "color" makes the renderer's own material copy
// with that "_Color". A name that names nothing fails the scene load with the field named.
#include "platform/render/Renderer.h"

#include <string>

namespace qv {

class MeshRenderer : public Renderer {
    QV_COMPONENT(MeshRenderer)
public:
    void Reflect(FieldVisitor& v) override;

    const std::shared_ptr<Mesh>& sharedMesh() const;
    void SetMesh(std::shared_ptr<Mesh> m);
    const std::string& meshName() const { return meshName_; }

    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const override;

protected:
    const std::string& materialName() const override { return materialName_; }

private:
    std::string meshName_ = "cube";
    std::string materialName_ = "Default";
    mutable std::shared_ptr<Mesh> mesh_;
    mutable bool meshResolved_ = false;
};

} // namespace qv
