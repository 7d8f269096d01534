/*
 * Tests text from UTF-8 bytes to drawn quads: decoding, line breaking, alignment, glyphs in the
 * font atlas, and the Text component that feeds a canvas. Most tests call TextGenerator directly
 * with a settings object and a rectangle, then read the lines, carets and quads of the returned
 * layout. Box widths are taken from measured text rather than fixed pixels, so they follow the
 * font. In layouts y grows upwards, and lines and carets count code points, not bytes. Fonts
 * loaded by bare name are shared, so a test that needs an untouched atlas loads its own.
 */
#include "UiFixture.h"

#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGenerator.h"

#include <gmock/gmock.h>

namespace qv::test {
namespace {

// The font size of 20 is part of the expected numbers below: spacing of 2 pixels, glyph heights
// and the size passed to GetGlyph all follow from it.
TextSettings Settings(TextAnchor a = TextAnchor::UpperLeft, bool wrap = true) {
    TextSettings s;
    s.font = Font::Default();
    s.fontSize = 20.0f;
    s.alignment = a;
    s.wrap = wrap;
    return s;
}

float Width(const std::string& t, TextSettings s = Settings()) {
    return TextGenerator::PreferredWidth(t, s);
}

// Gives back each line's text. A line's range indexes code points, so the text is decoded first
// and each one encoded again; slicing the bytes would cut accented letters apart.
std::vector<std::string> LineTexts(const std::string& text, const TextLayout& l) {
    const auto cps = TextGenerator::Decode(text);
    std::vector<std::string> out;
    for (const auto& line : l.lines) {
        std::string s;
        for (int i = line.firstChar; i < line.firstChar + line.charCount; ++i) {
            s += TextGenerator::Encode(cps[static_cast<size_t>(i)].first);
        }
        out.push_back(s);
    }
    return out;
}

TEST(TextLayoutTest, WrapsAtSpacesAndBreaksLongWords) {
    using ::testing::ElementsAre;
    const std::string text = "one two three";
    const float w = Width("one two") + 1.0f; // "one two" fits, "one two three" does not
    const TextLayout l = TextGenerator::Generate(text, Settings(), Rect{0, 0, w, 200});
    // The space at which the line wrapped stays at the end of the first line, so no character
    // drops out of the line ranges.
    EXPECT_THAT(LineTexts(text, l), ElementsAre("one two ", "three"));
    // Explicit breaks always break; an empty line stays a line.
    const std::string breaks = "a\n\nb";
    EXPECT_THAT(
        LineTexts(breaks, TextGenerator::Generate(breaks, Settings(), Rect{0, 0, 500, 200})),
        ElementsAre("a", "", "b"));
    // A word wider than the line breaks between characters rather than run out.
    const std::string word = "Donaudampfschifffahrt";
    // The box is exactly as wide as the first five letters, and the word has no space to wrap at.
    const TextLayout lw =
        TextGenerator::Generate(word, Settings(), Rect{0, 0, Width("Donau"), 200});
    ASSERT_GT(lw.lines.size(), 1u);
    for (const auto& line : lw.lines) {
        // The tolerance allows for rounding in the summed widths.
        EXPECT_LE(line.width, Width("Donau") + 1e-3f);
    }
    // Without wrapping the line runs on.
    EXPECT_EQ(
        TextGenerator::Generate(text, Settings(TextAnchor::UpperLeft, false), Rect{0, 0, w, 200})
            .lines.size(),
        1u);
}

struct AlignCase {
    TextAnchor anchor;
    float x; // where the line starts: 0 left, 1 centred, 2 right
    float y; // where the block sits: 0 top, 1 middle, 2 bottom
};

class AlignmentTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(AlignmentTest, LinesAndBlockPlaced) {
    const AlignCase& c = GetParam();
    // Centred on the origin, so the middle of the box is y = 0.
    const Rect r{-100, -50, 200, 100};
    const TextLayout l = TextGenerator::Generate("Hello", Settings(c.anchor), r);
    // With a single line, the top and bottom of that line are those of the whole block.
    ASSERT_EQ(l.lines.size(), 1u);
    const float w = l.lines[0].width;
    const float startX = l.carets[0].position.x;
    EXPECT_NEAR(startX, r.x + (r.width - w) * 0.5f * c.x, 1e-3f);
    // descent is added like ascent, so it is signed: negative for the part below the baseline.
    const float top = l.lines[0].baseline + l.ascent;
    const float bottom = l.lines[0].baseline + l.descent;
    if (c.y == 0) {
        EXPECT_NEAR(top, r.y + r.height, 1e-3f);
    } else if (c.y == 1) {
        EXPECT_NEAR((top + bottom) * 0.5f, 0.0f, 1e-3f);
    } else {
        EXPECT_NEAR(bottom, r.y, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Anchors, AlignmentTest,
                         ::testing::Values(AlignCase{TextAnchor::UpperLeft, 0, 0},
                                           AlignCase{TextAnchor::UpperCenter, 1, 0},
                                           AlignCase{TextAnchor::UpperRight, 2, 0},
                                           AlignCase{TextAnchor::MiddleLeft, 0, 1},
                                           AlignCase{TextAnchor::MiddleCenter, 1, 1},
                                           AlignCase{TextAnchor::MiddleRight, 2, 1},
                                           AlignCase{TextAnchor::LowerLeft, 0, 2},
                                           AlignCase{TextAnchor::LowerCenter, 1, 2},
                                           AlignCase{TextAnchor::LowerRight, 2, 2}));

TEST(TextLayoutTest, CharacterSpacingAddsBetweenCharacters) {
    TextSettings s = Settings();
    const float plain = Width("abcd", s);
    s.characterSpacing = 10.0f; // a tenth of the size after each character but the last
    EXPECT_NEAR(Width("abcd", s), plain + 3 * 2.0f, 1e-3f);
    // Negative spacing tightens: -5 hundredths of size 20 is -1 pixel in each of the three gaps.
    s.characterSpacing = -5.0f;
    EXPECT_NEAR(Width("abcd", s), plain - 3 * 1.0f, 1e-3f);
    // Lines stack by the font's line height times the line spacing.
    s = Settings();
    const TextLayout one = TextGenerator::Generate("a\nb", s, Rect{0, 0, 500, 500});
    s.lineSpacing = 2.0f;
    const TextLayout two = TextGenerator::Generate("a\nb", s, Rect{0, 0, 500, 500});
    // The second baseline is lower, so the first minus the second is a positive gap.
    const float gap1 = one.lines[0].baseline - one.lines[1].baseline;
    const float gap2 = two.lines[0].baseline - two.lines[1].baseline;
    // Without this, two gaps of zero would satisfy the doubling check too.
    EXPECT_GT(gap1, 0.0f);
    EXPECT_NEAR(gap2, gap1 * 2.0f, 1e-3f);
}

TEST(TextLayoutTest, TrailingSpacesDoNotShiftCentredText) {
    const Rect r{0, 0, 300, 100};
    const TextLayout a = TextGenerator::Generate("Start", Settings(TextAnchor::MiddleCenter), r);
    const TextLayout b = TextGenerator::Generate("Start   ", Settings(TextAnchor::MiddleCenter), r);
    // The first caret marks where the line starts. Were the three spaces counted in the width, the
    // second text would start further left.
    EXPECT_FLOAT_EQ(a.carets[0].position.x, b.carets[0].position.x);
}

TEST(TextLayoutTest, GlyphsLieOnTheirLines) {
    // "Ég" reaches above and below: the cap above the baseline, the descender below.
    const TextLayout l = TextGenerator::Generate("Ég", Settings(), Rect{0, 0, 500, 100});
    ASSERT_EQ(l.quads.size(), 2u);
    const float base = l.lines[0].baseline;
    // At size 20 the accented capital must rise more than 14 pixels above the baseline and rest on
    // it to within a pixel, while the g hangs more than 3 below.
    EXPECT_GT(l.quads[0].rect.max().y, base + 14.0f);
    EXPECT_NEAR(l.quads[0].rect.min().y, base, 1.0f);
    EXPECT_LT(l.quads[1].rect.min().y, base - 3.0f);
    EXPECT_LE(l.quads[1].rect.max().y, base + l.ascent);
    EXPECT_GT(l.quads[1].rect.x, l.quads[0].rect.x);
}

// Pixels with ink in a glyph's region of the atlas.
int InkAt(const Texture2D& atlas, const Font::Glyph& g) {
    int ink = 0;
    for (int y = static_cast<int>(g.uv.y * atlas.height());
         y < static_cast<int>(g.uv.w * atlas.height()); ++y) {
        for (int x = static_cast<int>(g.uv.x * atlas.width());
             x < static_cast<int>(g.uv.z * atlas.width()); ++x) {
            ink += atlas.GetPixel(x, y).a > 0.5f;
        }
    }
    return ink;
}

TEST(TextLayoutTest, EveryLanguageHasItsGlyphsInTheAtlas) {
    // Dutch, French, German, Italian, Polish, Portuguese, Spanish, Turkish, English.
    const std::string special =
        "ą ł ş ğ İ ç ã ñ ß é ó ż ı ü ö ĳ ë è à ê î ô û œ æ ä ò ì ù ć ę ń ś ź Ą Ł Ś Ż Ź Ć Ę Ń Ó "
        "õ á í ú â Ş Ğ Ç Ö Ü Ñ ¿ ¡ « » € ’ “ ”";
    auto font = Font::Default();
    ASSERT_TRUE(font);
    TextSettings s = Settings();
    const TextLayout l = TextGenerator::Generate(special, s, Rect{0, 0, 10000, 100});
    const Texture2D& atlas = *font->atlas();
    // Failures are collected, not asserted one by one, so a failing run lists every character
    // concerned.
    std::vector<std::string> missing, blank;
    for (auto [cp, offset] : TextGenerator::Decode(special)) {
        if (cp == ' ') {
            continue;
        }
        // A character the font lacks is reported once as missing and not looked up as blank as
        // well.
        if (!font->HasGlyph(cp)) {
            missing.push_back(TextGenerator::Encode(cp));
            continue;
        }
        // The glyph's region of the atlas holds ink.
        const Font::Glyph* g = font->GetGlyph(cp, 20);
        ASSERT_TRUE(g);
        // The glyph's own flag and the pixels in the atlas must agree; the flag alone would not
        // show that the ink was written.
        if (!g->ink || InkAt(atlas, *g) == 0) {
            blank.push_back(TextGenerator::Encode(cp));
        }
    }
    EXPECT_THAT(missing, ::testing::IsEmpty());
    EXPECT_THAT(blank, ::testing::IsEmpty());
    // Dotted capital I and dotless small i are distinct glyphs.
    EXPECT_NE(font->GetGlyph(0x130, 20)->uv, font->GetGlyph('I', 20)->uv);
    EXPECT_NE(font->GetGlyph(0x131, 20)->uv, font->GetGlyph('i', 20)->uv);
    // Spaces produce no quad, so only the other characters are counted.
    size_t letters = 0;
    for (auto [cp, offset] : TextGenerator::Decode(special)) {
        letters += cp != ' ';
    }
    EXPECT_EQ(l.quads.size(), letters); // every letter drawn
}

// The atlas starts small and grows as glyphs come: those placed before keep their ink where
// their new UVs point, and texts learn of the change by the generation.
TEST(TextLayoutTest, TheAtlasGrowsAndKeepsEveryGlyph) {
    std::string error;
    // By its full path: a font of its own, with a fresh atlas.
    auto font = Font::Load(std::string(Font::kFontFolder) + "DejaVuSerif.ttf", &error);
    ASSERT_TRUE(font) << error;
    // The reference is kept while the atlas grows, and the later height is read through it.
    const Texture2D& atlas = *font->atlas();
    const int startHeight = atlas.height();
    // Counts four bytes a pixel; 512x256 would come to exactly the limit of 512 KiB.
    EXPECT_LE(static_cast<size_t>(atlas.width()) * static_cast<size_t>(startHeight) * 4,
              size_t(512) * 1024)
        << "an empty atlas should not hold megabytes";
    const uint32_t firstGeneration = font->atlasGeneration();
    const auto inkAt = [&](const Font::Glyph& g) { return InkAt(atlas, g); };
    // A copy, not a pointer, so the UVs from before the growth remain to compare with.
    const Font::Glyph first = *font->GetGlyph('Q', 24);
    const int firstInk = inkAt(first);
    // If this were zero, the comparison after the growth could pass with no ink at all.
    ASSERT_GT(firstInk, 0);
    // Six sizes of the 58 code points from 'A' to 'z' make 348 glyph requests, enough to outgrow
    // the starting height.
    for (int size : {12, 18, 24, 32, 48, 64}) {
        for (uint32_t cp = 'A'; cp <= 'z'; ++cp) {
            ASSERT_TRUE(font->GetGlyph(cp, size));
        }
    }
    EXPECT_GT(atlas.height(), startHeight);
    EXPECT_NE(font->atlasGeneration(), firstGeneration);
    const Font::Glyph* again = font->GetGlyph('Q', 24);
    EXPECT_EQ(inkAt(*again), firstInk);
    // The atlas grows in height only, so horizontal fractions stay as they were. A row at 64 of
    // 128 is 0.5, and at 64 of 256 it is 0.25.
    EXPECT_EQ(again->uv.x, first.uv.x);
    EXPECT_LT(again->uv.w, first.uv.w); // the same rows of a taller atlas
    // Size 12 was the first in the loop, so its glyphs went in ahead of the larger sizes. A glyph
    // without ink has nothing to lose.
    for (uint32_t cp = 'A'; cp <= 'z'; ++cp) {
        const Font::Glyph* g = font->GetGlyph(cp, 12);
        EXPECT_TRUE(!g->ink || inkAt(*g) > 0) << "glyph " << cp << " lost its ink";
    }
}

TEST(TextLayoutTest, MalformedUtf8ReadsAsReplacementCharacters) {
    struct Case {
        std::string bytes;
        std::vector<uint32_t> cps;
    };
    // Each byte that cannot be part of a valid sequence yields one U+FFFD, and decoding resumes at
    // the next byte. C3 A9 is valid: 3 * 64 + 0x29 = 0xE9. A letter that is a hex digit must not
    // directly follow an escape here, or it would be read as part of it.
    const Case cases[] = {
        {"a\xC3\xA9z", {'a', 0xE9, 'z'}},
        {"\xC3", {0xFFFD}},                         // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},             // overlong slash
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}}, // a surrogate
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xFF!", {0xFFFD, '!'}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> got;
        for (auto [cp, offset] : TextGenerator::Decode(c.bytes)) {
            got.push_back(cp);
        }
        EXPECT_EQ(got, c.cps) << c.bytes;
        // Laying it out never fails.
        EXPECT_EQ(TextGenerator::Generate(c.bytes, Settings(), Rect{0, 0, 100, 100}).carets.size(),
                  c.cps.size() + 1);
    }
}

TEST(TextFontTest, UnknownFontNamesTheFile) {
    std::string error;
    EXPECT_EQ(Font::Load("NoSuchFont.ttf", &error), nullptr);
    // The message gives the name as asked for and the full path tried, and is matched word for
    // word.
    EXPECT_EQ(error, "font 'NoSuchFont.ttf' not found (looked for "
                     "'/usr/share/fonts/truetype/dejavu/NoSuchFont.ttf')");
    auto bold = Font::Load("DejaVuSans-Bold.ttf", &error);
    ASSERT_TRUE(bold);
    EXPECT_NE(bold, Font::Default());
    EXPECT_EQ(Font::Load("DejaVuSans-Bold.ttf", &error), bold); // cached
}

TEST_F(UiTest, TextComponentRebuildsWhenItsTextChanges) {
    Canvas* canvas = MakeCanvas();
    auto* text = Child(*canvas, "Label", {300, 50})->gameObject()->AddComponent<Text>();
    text->text = "Zażółć gęślą jaźń";
    text->fontSize = 24;
    Step();
    // Each quad is two triangles, hence six indices.
    const size_t quads = canvas->drawList().indices.size() / 6;
    EXPECT_EQ(quads, 15u); // letters without the two spaces
    EXPECT_EQ(canvas->drawList().commands[0].texture, Font::Default()->atlas().get());
    // Assigning the text is enough: the next Step() rebuilds the draw list, and the quads of the
    // old text must be gone.
    text->text = "Ağaç";
    Step();
    EXPECT_EQ(canvas->drawList().indices.size() / 6, 4u);
    EXPECT_GT(text->preferredWidth(), 0.0f);
}

} // namespace
} // namespace qv::test
