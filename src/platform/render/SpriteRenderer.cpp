#include "platform/render/SpriteRenderer.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

#include <glm/gtc/matrix_transform.hpp>
#include <map>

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

namespace {

// A quad cut to the visible texels of one picture, shared by every sprite showing it (so they
// still draw as one batch).
struct CutQuad {
    std::weak_ptr<const Texture2D> picture;
    uint32_t version = 0;
    Texture2D::Bounds bounds;
    std::shared_ptr<Mesh> mesh;
};

std::map<const Texture2D*, CutQuad>& CutQuads() {
    static std::map<const Texture2D*, CutQuad> quads;
    return quads;
}

// The quad over the texels of `picture` that can show, with one texel to spare on each side
// for bilinear filtering: the sprite shader drops every pixel of a clear texel, so the pixels
// cut away were never drawn. Null when nothing of the picture shows; `quad` itself when the
// picture shows up to its edges or is not known yet (not decoded).
const Mesh* QuadFor(const std::shared_ptr<Texture2D>& picture, const Mesh* quad) {
    Texture2D::Bounds b;
    if (!picture->VisibleBounds(b)) {
        return quad;
    }
    if (b.empty()) {
        return nullptr;
    }
    // The cut keeps the quad's own mapping, a texel where it sat on the whole quad; a quad
    // mesh of another shape is drawn whole.
    for (const MeshVertex& v : quad->vertices) {
        if (Vec2(v.position) != v.uv - Vec2(0.5f)) {
            return quad;
        }
    }
    const int w = picture->width(), h = picture->height();
    b = {std::max(b.x0 - 1, 0), std::max(b.y0 - 1, 0), std::min(b.x1 + 1, w),
         std::min(b.y1 + 1, h)};
    if (b.x0 == 0 && b.y0 == 0 && b.x1 == w && b.y1 == h) {
        return quad;
    }
    auto& quads = CutQuads();
    auto it = quads.find(picture.get());
    if (it != quads.end() && !it->second.picture.expired() &&
        it->second.version == picture->version()) {
        return it->second.mesh.get();
    }
    if (it == quads.end() || it->second.picture.expired()) {
        std::erase_if(quads, [](const auto& q) { return q.second.picture.expired(); });
        it = quads.emplace(picture.get(), CutQuad{}).first;
    }
    CutQuad& cut = it->second;
    const bool same = cut.mesh && cut.bounds.x0 == b.x0 && cut.bounds.y0 == b.y0 &&
                      cut.bounds.x1 == b.x1 && cut.bounds.y1 == b.y1;
    cut.picture = picture;
    cut.version = picture->version();
    if (!same) {
        cut.bounds = b;
        cut.mesh = std::make_shared<Mesh>(*quad);
        cut.mesh->name = "quad cut to " + picture->name;
        const Vec2 lo(static_cast<float>(b.x0) / static_cast<float>(w),
                      static_cast<float>(b.y0) / static_cast<float>(h));
        const Vec2 hi(static_cast<float>(b.x1) / static_cast<float>(w),
                      static_cast<float>(b.y1) / static_cast<float>(h));
        for (MeshVertex& v : cut.mesh->vertices) {
            v.uv = glm::mix(lo, hi, v.uv);
            v.position = Vec3(v.uv - Vec2(0.5f), v.position.z);
        }
    }
    return cut.mesh.get();
}

} // namespace

void SpriteRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) const {
    const std::shared_ptr<Mesh> quad = RenderResources::GetMesh("quad");
    const std::shared_ptr<Material> mat = sharedMaterial();
    if (!mat) {
        return;
    }
    // Big pictures are mostly clear around their edges; the software renderer would still
    // shade every pixel of the whole quad. Only the sprite shader drops clear texels, and only
    // a picture drawn whole and once (clamped, not tiled or shifted) has known edges.
    const Mesh* mesh = quad.get();
    if (sprite_ && sprite_->wrapMode == WrapMode::Clamp && mat->shader() &&
        mat->shader()->name == "sprite" && mat->GetTextureScale("_MainTex") == Vec2(1.0f) &&
        mat->GetTextureOffset("_MainTex") == Vec2(0.0f)) {
        mesh = QuadFor(sprite_, quad.get());
        if (!mesh) {
            return; // nothing of the picture shows
        }
    }
    DrawItem& d = out.emplace_back();
    d.mesh = mesh;
    d.material = mat.get();
    d.mainTexture = sprite_ ? sprite_.get() : RenderResources::WhiteTexture().get();
    d.instance.model = glm::scale(transform().localToWorldMatrix(), Vec3(size, 1.0f));
    d.instance.color = color * mat->color();
    d.depth = ViewDepth(camera, transform().position());
    d.sortingOrder = sortingOrder;
}

} // namespace qv
