#pragma once
// The game's two fonts for labels, regular and headline, set in the scene; labels ask for
// one of them when they refresh.
#include "platform/core/Component.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Font.h"

#include <memory>

namespace qv {

// A font of the text renderer and the extra spacing between its characters (hundredths of
// the font size).
struct FontData {
    std::shared_ptr<Font> font; // none: the text renderer's default font
    float characterSpacing = 0.0f;

    void Reflect(FieldVisitor& v) {
        QV_FIELD(v, font);
        QV_FIELD(v, characterSpacing);
    }
};

class FontManager : public Component {
    QV_COMPONENT(FontManager)
public:
    static constexpr const char* kRegularFont = "DejaVuSans.ttf";
    static constexpr const char* kHeadlineFont = "DejaVuSans-Bold.ttf";
    static constexpr float kHeadlineSpacing = 4.0f;

    static inline Handle<FontManager> instance;

    FontData defaultRegular = Installed(kRegularFont, 0.0f);
    FontData defaultHeadline = Installed(kHeadlineFont, kHeadlineSpacing);

    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, defaultRegular);
        QV_FIELD(v, defaultHeadline);
    }

    // The headline or the regular font; the installed defaults when no manager exists yet.
    static FontData GetFont(bool Headline);
    // An installed DejaVu font; reported, and left to the renderer's default, when missing.
    static FontData Installed(const char* file, float characterSpacing);

protected:
    void Awake() override { instance = this; }
};

} // namespace qv
