/*
 * Turns a label's fields into glyph quads and detects when they are out of date. OnPopulateMesh
 * lays the text out at the current build scale and keeps the result for layout(). MarkBuilt stores
 * a snapshot of the inputs, and ContentChanged compares the present inputs with it.
 */
#include "platform/ui/Text.h"

#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Texture2D.h"

namespace qv {

void Text::Reflect(FieldVisitor& v) {
    Graphic::Reflect(v);
    QV_FIELD(v, text);
    QV_FIELD(v, font);
    QV_FIELD(v, fontSize);
    QV_FIELD(v, characterSpacing);
    QV_FIELD(v, lineSpacing);
    QV_FIELD(v, alignment);
    QV_FIELD(v, wrap);
}

std::shared_ptr<Font> Text::usedFont() const {
    return font ? font : Font::Default();
}

const Texture2D* Text::mainTexture() const {
    auto f = usedFont();
    return f ? f->atlas().get() : nullptr;
}

TextSettings Text::settings(float scale) const {
    return {usedFont(), fontSize, characterSpacing, lineSpacing, alignment, wrap, scale};
}

// The atlas generation belongs to the snapshot because the quads hold UVs into the atlas: when it
// changes, the mesh is stale even if the text is not.
Text::Built Text::Current() const {
    auto f = usedFont();
    return {text,        f.get(),   fontSize, characterSpacing,
            lineSpacing, alignment, wrap,     f ? f->atlasGeneration() : 0u};
}

bool Text::ContentChanged() const {
    return !(Current() == built_);
}

void Text::MarkBuilt() {
    built_ = Current();
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    layout_ = TextGenerator::Generate(text, settings(buildScale()), r);
    const Color32 c = ToColor32(color);
    for (const TextLayout::Quad& q : layout_.quads) {
        vh.AddQuad(q.rect.min(), q.rect.max(), c, Vec2(q.uv.x, q.uv.y), Vec2(q.uv.z, q.uv.w));
    }
}

float Text::preferredWidth() {
    return TextGenerator::PreferredWidth(text, settings(buildScale() > 0 ? buildScale() : 1.0f));
}

// Wrapping decides the height, so the rectangle must already have its final width when this is
// called.
float Text::preferredHeight() {
    RectTransform* rt = rectTransform();
    return TextGenerator::PreferredHeight(text, settings(buildScale() > 0 ? buildScale() : 1.0f),
                                          rt ? rt->rect().width : 0.0f);
}

} // namespace qv
