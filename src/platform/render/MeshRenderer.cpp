/*
 * Turns a mesh and a material, both named in the scene, into one draw item per camera. Names are
 * resolved while a scene is read, or the mesh at first use if none was read or set.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"

namespace qv {

void MeshRenderer::Reflect(FieldVisitor& v) {
    Visit(v, "mesh", meshName_);
    Visit(v, "material", materialName_);
    Visit(v, "sortingOrder", sortingOrder);
    if (v.reading()) {
        // A field left out keeps its value; the sentinel tells an authored colour apart.
        Color c(-1.0f);
        Visit(v, "color", c);
        // The lookup counts as resolved even when it fails, so sharedMesh does not repeat it.
        mesh_ = RenderResources::GetMesh(meshName_);
        meshResolved_ = true;
        if (!mesh_) {
            v.Reject("mesh", "unknown mesh '" + meshName_ + "'");
        }
        auto m = RenderResources::GetMaterial(materialName_);
        SetSharedMaterial(m);
        if (!m) {
            v.Reject("material", "unknown material '" + materialName_ + "'");
        } else if (c.r >= 0.0f) {
            // The shared material must be set before this call, as the renderer's own copy is made
            // from it.
            material()->SetColor(c);
        }
    } else {
        // Writing uses material() only when an own copy exists, so saving does not create one.
        auto m = hasOwnMaterial() ? material() : sharedMaterial();
        Color c = m ? m->color() : Color(1.0f);
        Visit(v, "color", c);
    }
}

const std::shared_ptr<Mesh>& MeshRenderer::sharedMesh() const {
    if (!mesh_ && !meshResolved_) {
        meshResolved_ = true;
        mesh_ = RenderResources::GetMesh(meshName_);
    }
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    meshResolved_ = true;
    meshName_ = mesh_ ? mesh_->name : "";
}

void MeshRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const {
    const Mesh* mesh = sharedMesh().get();
    const std::shared_ptr<Material> mat = sharedMaterial();
    if (!mesh || !mat) {
        return;
    }
    DrawItem& d = out.emplace_back();
    d.mesh = mesh;
    d.material = mat.get();
    d.instance.model = transform().localToWorldMatrix();
    d.instance.color = mat->color();
    // Column 3 of the matrix is its translation, so depth is measured at the object's origin, not
    // at its nearest face.
    d.depth = ViewDepth(camera, Vec3(d.instance.model[3]));
    d.sortingOrder = sortingOrder;
}

} // namespace qv
