#include "platform/render/SpriteRenderer.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"

#include <glm/gtc/matrix_transform.hpp>

namespace qv {

void SpriteRenderer::Reflect(FieldVisitor& v) {
    Visit(v, "sprite", spritePath_);
    QV_FIELD(v, color);
    QV_FIELD(v, size);
    QV_FIELD(v, sortingOrder);
    if (v.reading()) {
        sprite_ = spritePath_.empty() ? nullptr : RenderResources::GetTexture(spritePath_);
        if (!spritePath_.empty() && !sprite_) {
            v.Reject("sprite", "picture '" + spritePath_ + "' could not be read");
        }
    }
}

const std::string& SpriteRenderer::materialName() const {
    static const std::string name = "Sprite";
    return name;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Texture2D> t, std::string spritePath) {
    sprite_ = std::move(t);
    spritePath_ = std::move(spritePath);
}

void SpriteRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const {
    const std::shared_ptr<Mesh> quad = RenderResources::GetMesh("quad");
    const std::shared_ptr<Material> mat = sharedMaterial();
    if (!mat) {
        return;
    }
    DrawItem& d = out.emplace_back();
    d.mesh = quad.get();
    d.material = mat.get();
    d.mainTexture = sprite_ ? sprite_.get() : RenderResources::WhiteTexture().get();
    d.instance.model = glm::scale(transform().localToWorldMatrix(), Vec3(size, 1.0f));
    d.instance.color = color * mat->color();
    d.depth = ViewDepth(camera, transform().position());
    d.sortingOrder = sortingOrder;
}

} // namespace qv
