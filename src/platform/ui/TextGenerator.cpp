/*
 * Converts between UTF-8 and code points and lays text out as quads, lines and carets. Generate
 * decodes the string, rasterises its glyphs, breaks the characters into lines and then places each
 * line by the alignment. Breaking and placing use the same Measurer, so the widths agree.
 * Character indices are shared by the decoded list, the line ranges and the carets. The preferred
 * sizes come from a full Generate whose other results are dropped.
 */
#include "platform/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>

namespace qv {

// The lead byte gives the length and the top bits, and each following byte adds six bits: C3 A9
// gives (0x03 << 6) | 0x29 = 0xE9.
std::vector<std::pair<uint32_t, size_t>> TextGenerator::Decode(const std::string& s) {
    std::vector<std::pair<uint32_t, size_t>> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<uint8_t>(s[i]);
        int len = 0;
        uint32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        }
        // A sequence cut off by the end of the string fails here, before the loop could read past
        // it.
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
            ok = (b & 0xC0) == 0x80;
            cp = (cp << 6) | (b & 0x3F);
        }
        // The smallest code point that needs each length, indexed by length. C0 80 would decode to
        // 0 in two bytes, below 0x80, and is rejected as overlong. Surrogates and values above
        // 0x10FFFF are rejected too.
        static constexpr uint32_t kMinForLength[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMinForLength[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            ok = false;
        }
        if (!ok) {
            out.emplace_back(0xFFFD, i);
            // Skips one byte only, so a good character after a broken lead byte survives: C3 41
            // gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.emplace_back(cp, i);
        i += static_cast<size_t>(len);
    }
    return out;
}

// Picks the shortest form by range, mirroring the minimums in Decode: 0x20AC becomes E2 82 AC.
std::string TextGenerator::Encode(uint32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

namespace {

// Measures in local units. It holds references to the font and the decoded text, so it must not
// outlive them.
struct Measurer {
    Font& font;
    int px;
    float k;       // local units per rasterised pixel
    float spacing; // local units after each character
    const std::vector<std::pair<uint32_t, size_t>>& cps;

    float Advance(size_t i) const {
        const Font::Glyph* g = font.GetGlyph(cps[i].first, px);
        return g ? g->advance * k : 0.0f;
    }
    // Space between character i-1 and i of one line.
    float Gap(size_t i) const {
        return font.Kerning(cps[i - 1].first, cps[i].first, px) * k + spacing;
    }
    // Gaps count only between characters, so three characters have two gaps and no spacing trails
    // the last.
    float Width(size_t a, size_t b) const {
        float w = 0.0f;
        for (size_t i = a; i < b; ++i) {
            w += Advance(i) + (i > a ? Gap(i) : 0.0f);
        }
        return w;
    }
};

// Lines as [first, end) character ranges; a '\n' belongs to no range.
std::vector<std::pair<size_t, size_t>> BreakLines(const Measurer& m, bool wrap, float maxWidth) {
    std::vector<std::pair<size_t, size_t>> lines;
    const auto& cps = m.cps;
    // lastBreak is the index just after the line's latest space, and equals start while the line
    // has none.
    size_t start = 0, lastBreak = 0;
    float width = 0.0f;
    for (size_t i = 0; i < cps.size();) {
        const uint32_t c = cps[i].first;
        if (c == '\n') {
            lines.emplace_back(start, i);
            start = lastBreak = i + 1;
            width = 0.0f;
            ++i;
            continue;
        }
        const float w = m.Advance(i) + (i > start ? m.Gap(i) : 0.0f);
        // A space never starts a new line, so spaces may hang over the edge. Because i > start,
        // each line takes at least one character and the loop ends even at zero width. The small
        // tolerance keeps rounding from wrapping text that just fits.
        if (wrap && c != ' ' && i > start && width + w > maxWidth + 1e-3f) {
            // Break after the last space, or inside a word that fills the line alone.
            const size_t at = lastBreak > start ? lastBreak : i;
            lines.emplace_back(start, at);
            start = lastBreak = at;
            // Characters between the break and i move to the new line, so their width is counted
            // again. In "ab cd" with 'd' overflowing, the break is at 3, the width becomes that of
            // 'c', and 'd' is tried again.
            width = m.Width(start, i);
            continue; // measure character i again on the new line
        }
        width += w;
        if (c == ' ') {
            lastBreak = i + 1;
        }
        ++i;
    }
    // Added even when empty, so empty text has one line, and text ending in '\n' has a last empty
    // one. Generate relies on this when it subtracts 1 from the line count.
    lines.emplace_back(start, cps.size());
    return lines;
}

} // namespace

TextLayout TextGenerator::Generate(const std::string& utf8, const TextSettings& s,
                                   const Rect& rect) {
    TextLayout out;
    std::shared_ptr<Font> font = s.font ? s.font : Font::Default();
    if (!font || s.fontSize <= 0.0f) {
        // Even with nothing laid out there is one caret, so a text cursor has a place.
        out.carets.push_back({rect.min(), 0, 0});
        return out;
    }
    const float scale = s.scale > 0.0f ? s.scale : 1.0f;
    const int px = std::clamp(static_cast<int>(std::lround(s.fontSize * scale)),
                              Font::kMinPixelSize, Font::kMaxPixelSize);
    const auto cps = Decode(utf8);
    // Rasterise first, so the atlas cannot grow (and move UVs) while quads are placed.
    for (const auto& [cp, offset] : cps) {
        font->GetGlyph(cp, px);
    }
    // Size 14 at scale 1.5 is rasterised at 21 pixels, and 1 / scale brings the measures back to
    // local units. A character spacing of 5 at size 20 adds 1 unit.
    const Measurer m{*font, px, 1.0f / scale, s.characterSpacing * 0.01f * s.fontSize, cps};
    const auto ranges = BreakLines(m, s.wrap, rect.width);

    const Font::Metrics fm = font->GetMetrics(px);
    out.ascent = fm.ascent * m.k;
    out.descent = fm.descent * m.k;
    const float lineHeight = fm.lineSkip * m.k * s.lineSpacing;
    const float blockHeight =
        out.ascent - out.descent + static_cast<float>(ranges.size() - 1) * lineHeight;
    // Depends on the order of TextAnchor, three columns to a row: LowerCenter is 7, so column 1
    // and row 2.
    const int a = static_cast<int>(s.alignment);
    const int column = a % 3, row = a / 3;
    float top = rect.y + rect.height;
    if (row == 1) {
        top = rect.y + rect.height * 0.5f + blockHeight * 0.5f;
    } else if (row == 2) {
        top = rect.y + blockHeight;
    }

    out.carets.resize(cps.size() + 1);
    float widest = 0.0f;
    for (size_t li = 0; li < ranges.size(); ++li) {
        auto [first, end] = ranges[li];
        size_t visibleEnd = end;
        while (visibleEnd > first && cps[visibleEnd - 1].first == ' ') {
            --visibleEnd; // trailing spaces do not count for alignment
        }
        // Only the alignment width leaves out trailing spaces; the loop below runs to the real
        // end, so they still get carets.
        const float width = m.Width(first, visibleEnd);
        widest = std::max(widest, width);
        float pen = rect.x;
        if (column == 1) {
            pen = rect.x + (rect.width - width) * 0.5f;
        } else if (column == 2) {
            pen = rect.x + rect.width - width;
        }
        const float baseline = top - out.ascent - static_cast<float>(li) * lineHeight;
        out.lines.push_back(
            {static_cast<int>(first), static_cast<int>(end - first), baseline, width});
        for (size_t i = first; i < end; ++i) {
            if (i > first) {
                // Added before the caret is stored, so the caret sits at the character's own left
                // edge.
                pen += m.Gap(i);
            }
            out.carets[i] = {Vec2(pen, baseline), static_cast<int>(li), cps[i].second};
            const Font::Glyph* g = font->GetGlyph(cps[i].first, px);
            if (g && g->ink) {
                out.quads.push_back({{pen + g->quad.x * m.k, baseline + g->quad.y * m.k,
                                      g->quad.width * m.k, g->quad.height * m.k},
                                     g->uv,
                                     cps[i].first});
            }
            pen += g ? g->advance * m.k : 0.0f;
        }
        // The position after the line's last character: where its '\n' (or the end) sits.
        const size_t after = end;
        // After a wrapped line this slot is the next line's first character, and the next pass
        // overwrites it with the position there.
        out.carets[after] = {Vec2(pen, baseline), static_cast<int>(li),
                             after < cps.size() ? cps[after].second : utf8.size()};
    }
    out.size = Vec2(widest, blockHeight);
    out.atlasGeneration = font->atlasGeneration();
    return out;
}

float TextGenerator::PreferredWidth(const std::string& utf8, const TextSettings& settings) {
    // Without wrapping the rectangle affects only positions, not the size, so an empty one will
    // do.
    TextSettings s = settings;
    s.wrap = false;
    return Generate(utf8, s, Rect{}).size.x;
}

float TextGenerator::PreferredHeight(const std::string& utf8, const TextSettings& settings,
                                     float width) {
    return Generate(utf8, settings, Rect{0, 0, width, 0}).size.y;
}

} // namespace qv
