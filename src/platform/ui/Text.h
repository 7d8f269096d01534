#pragma once
// A text label: UTF-8 text in a font asset at a size, with extra character spacing, line
// spacing, alignment and word wrapping inside the rectangle. Glyphs come from the font's atlas,
// rasterised at the size the text appears on screen.
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/TextGenerator.h"

#include <memory>
#include <string>

namespace qv {

class Text : public Graphic, public ILayoutElement {
    QV_COMPONENT(Text)
public:
    std::string text;
    std::shared_ptr<Font> font; // none: the default font
    float fontSize = 14.0f;
    float characterSpacing = 0.0f; // hundredths of the font size, after each character
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;

    void Reflect(FieldVisitor& v) override;
    const Texture2D* mainTexture() const override;

    // The layout of the last build (local units).
    const TextLayout& layout() const { return layout_; }
    TextSettings settings(float scale) const;
    float preferredWidth() override;
    float preferredHeight() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool ContentChanged() const override;
    void MarkBuilt() override;

private:
    std::shared_ptr<Font> usedFont() const;

    struct Built {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0, characterSpacing = 0, lineSpacing = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = true;
        uint32_t generation = 0;
        bool operator==(const Built&) const = default;
    } built_;
    Built Current() const;
    TextLayout layout_;
};

} // namespace qv
