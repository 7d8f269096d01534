#pragma once
// Lays out UTF-8 text in a rectangle: glyphs from a font's atlas, kerning, extra character
// spacing, word wrapping (a word longer than the line breaks between characters), explicit
// line breaks, and alignment of each line and of the whole block.
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct TextSettings {
    std::shared_ptr<Font> font;
    float fontSize = 14.0f;
    // Extra space after each character, in hundredths of the font size.
    float characterSpacing = 0.0f;
    float lineSpacing = 1.0f; // multiple of the font's line height
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    // Screen pixels per local unit: glyphs are rasterised at the size they appear on screen.
    float scale = 1.0f;
};

struct TextLayout {
    struct Quad {
        Rect rect; // local units
        Vec4 uv;
        uint32_t codepoint;
    };
    struct Line {
        int firstChar = 0; // index into carets
        int charCount = 0;
        float baseline = 0.0f;
        float width = 0.0f;
    };
    struct Caret {
        Vec2 position; // left edge of the character at this index, on its baseline
        int line = 0;
        size_t byteOffset = 0;
    };
    std::vector<Quad> quads;
    std::vector<Line> lines;
    // One per character plus one past the last, for placing a text cursor.
    std::vector<Caret> carets;
    float ascent = 0.0f, descent = 0.0f; // local units
    Vec2 size{0.0f};                     // extent of the laid-out block
    uint32_t atlasGeneration = 0;
};

class TextGenerator {
public:
    static TextLayout Generate(const std::string& utf8, const TextSettings& settings,
                               const Rect& rect);
    // Width of the widest line without wrapping, and height when wrapped at `width`.
    static float PreferredWidth(const std::string& utf8, const TextSettings& settings);
    static float PreferredHeight(const std::string& utf8, const TextSettings& settings,
                                 float width);
    // Code points with the byte offset each starts at; malformed bytes read as U+FFFD.
    static std::vector<std::pair<uint32_t, size_t>> Decode(const std::string& utf8);
    static std::string Encode(uint32_t codepoint);
};

} // namespace qv
