#pragma once
// The game's two fonts for labels, regular and headline, set in the scene; labels ask for
// one of them when they refresh.
#include "platform/core/Component.h"
#include "platform/reflect/FieldVisitor.h"

#include <string>

namespace qv {

// A font of the text renderer and the extra spacing between its characters.
struct FontData {
    // A TrueType file: a name in the system's DejaVu folder, or an absolute path.
    std::string font = "DejaVuSans.ttf";
    float characterSpacing = 0.0f;

    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
    std::string Path() const;

    void Reflect(FieldVisitor& v) {
        QV_FIELD(v, font);
        QV_FIELD(v, characterSpacing);
    }
};

class FontManager : public Component {
    QV_COMPONENT(FontManager)
public:
    static inline Handle<FontManager> instance;

    FontData defaultRegular = RegularDefault();
    FontData defaultHeadline = HeadlineDefault();

    void Reflect(FieldVisitor& v) override {
        QV_FIELD(v, defaultRegular);
        QV_FIELD(v, defaultHeadline);
    }

    // The headline or the regular font; the built-in defaults when no manager exists yet.
    static FontData GetFont(bool Headline);
    static FontData RegularDefault() { return {"DejaVuSans.ttf", 0.0f}; }
    static FontData HeadlineDefault() { return {"DejaVuSans-Bold.ttf", 1.0f}; }

protected:
    void Awake() override;
};

} // namespace qv
