/*
 * Draws one quad over the element's rectangle, and reports the plain texture only while no render
 * texture is set.
 */
#include "platform/ui/RawImage.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Sprite.h"

namespace qv {

void RawImage::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    QV_FIELD(v, texture);
    QV_FIELD(v, uvRect);
}

const Texture2D* RawImage::mainTexture() const {
    return renderTexture ? nullptr : texture.get();
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    if (RectTransform* rt = rectTransform()) {
        const Rect r = rt->rect();
        // uvRect holds a corner and a size, so (0.25, 0, 0.5, 1) samples u from 0.25 to 0.75.
        vh.AddQuad(r.min(), r.max(), ToColor32(color), Vec2(uvRect.x, uvRect.y),
                   Vec2(uvRect.x + uvRect.z, uvRect.y + uvRect.w));
    }
}

} // namespace qv
