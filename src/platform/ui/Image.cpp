/*
 * Builds the mesh of a sprite or a plain coloured rectangle, as one quad or as a grid of up to
 * nine. OnPopulateMesh picks the path: slicing needs a sprite with a non-zero border and ignores
 * preserveAspect, and everything else becomes a single quad. ContentChanged and MarkBuilt compare
 * and store a snapshot of the fields, which is how the base class learns that a rebuild is due.
 */
#include "platform/ui/Image.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Texture2D.h"

#include <algorithm>

namespace qv {

void Image::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    QV_FIELD(v, sprite);
    QV_FIELD(v, imageType);
    QV_FIELD(v, preserveAspect);
    QV_FIELD(v, fillCenter);
    QV_FIELD(v, pixelsPerUnitMultiplier);
}

const Texture2D* Image::mainTexture() const {
    return sprite ? sprite->texture.get() : nullptr;
}

// The snapshot holds the sprite's address, so an edit inside the same sprite is not noticed here
// and needs SetVerticesDirty.
bool Image::ContentChanged() const {
    return !(Current() == built_);
}

void Image::MarkBuilt() {
    built_ = Current();
}

Vec2 Image::NativeSize() const {
    if (!sprite) {
        return Vec2(0.0f);
    }
    // A sprite 200 pixels wide at 200 pixels per unit gives 100 units here.
    return sprite->rect.size() * (100.0f / sprite->pixelsPerUnit);
}

void Image::SetNativeSize() {
    if (RectTransform* rt = rectTransform(); rt && sprite) {
        const Vec2 s = NativeSize();
        // The anchors are brought together first so that sizeDelta is the whole size and not an
        // addition to a stretched span.
        rt->anchorMax = rt->anchorMin;
        rt->sizeDelta = s;
    }
}

float Image::preferredWidth() {
    return sprite ? NativeSize().x : -1.0f;
}

float Image::preferredHeight() {
    return sprite ? NativeSize().y : -1.0f;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    Rect r = rt->rect();
    if (imageType == Type::Sliced && sprite && sprite->border != Vec4(0.0f)) {
        Sliced(vh, r);
        return;
    }
    if (preserveAspect && sprite && sprite->rect.width > 0 && sprite->rect.height > 0) {
        // Largest rectangle of the sprite's aspect inside r, placed by the pivot.
        const float aspect = sprite->rect.width / sprite->rect.height;
        const Vec2 p = rt->pivot;
        // A square sprite in a 200 by 100 rectangle has 2 > 1, so the width becomes 100 and a
        // pivot of 0.5 moves x by 50. The small floor avoids dividing by a zero height.
        if (r.width / std::max(r.height, 1e-6f) > aspect) {
            const float w = r.height * aspect;
            r.x += (r.width - w) * p.x;
            r.width = w;
        } else {
            const float h = r.width / aspect;
            r.y += (r.height - h) * p.y;
            r.height = h;
        }
    }
    const Vec4 uv = sprite ? sprite->uv() : Vec4(0, 0, 1, 1);
    vh.AddQuad(r.min(), r.max(), ToColor32(color), Vec2(uv.x, uv.y), Vec2(uv.z, uv.w));
}

void Image::Sliced(VertexHelper& vh, const Rect& r) const {
    // At 100 pixels per unit and a multiplier of 2 this is 0.5, so a 10 pixel border is drawn 5
    // units wide.
    const float unitsPerPixel =
        100.0f / (sprite->pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 1e-4f));
    Vec4 b = sprite->border * unitsPerPixel; // left, bottom, right, top
    // Borders wider than the rectangle shrink in proportion, as the picture would overlap.
    if (b.x + b.z > r.width && b.x + b.z > 0) {
        // Two borders of 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves the middle
        // column empty.
        const float f = r.width / (b.x + b.z);
        b.x *= f;
        b.z *= f;
    }
    if (b.y + b.w > r.height && b.y + b.w > 0) {
        const float f = r.height / (b.y + b.w);
        b.y *= f;
        b.w *= f;
    }
    const Vec4 uv = sprite->uv();
    const float tw = sprite->texture ? static_cast<float>(sprite->texture->width()) : 1.0f;
    const float th = sprite->texture ? static_cast<float>(sprite->texture->height()) : 1.0f;
    const float xs[4] = {r.x, r.x + b.x, r.x + r.width - b.z, r.x + r.width};
    const float ys[4] = {r.y, r.y + b.y, r.y + r.height - b.w, r.y + r.height};
    // The texture cuts use the border in sprite pixels, not the scaled b, so a shrunken corner
    // still shows its whole picture.
    const float us[4] = {uv.x, uv.x + sprite->border.x / tw, uv.z - sprite->border.z / tw, uv.z};
    const float vs[4] = {uv.y, uv.y + sprite->border.y / th, uv.w - sprite->border.w / th, uv.w};
    const Color32 c = ToColor32(color);
    for (int yi = 0; yi < 3; ++yi) {
        for (int xi = 0; xi < 3; ++xi) {
            if (xi == 1 && yi == 1 && !fillCenter) {
                continue;
            }
            // A zero border or a used-up middle gives a cell without area, which adds no quad.
            if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) {
                continue;
            }
            vh.AddQuad({xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, c, {us[xi], vs[yi]},
                       {us[xi + 1], vs[yi + 1]});
        }
    }
}

} // namespace qv
