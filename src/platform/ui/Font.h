#pragma once
// A font asset of the text renderer: a TrueType file opened with SDL2_ttf, with one glyph atlas
// (a Texture2D) shared by every size drawn from it. Glyphs are rasterised on first use.
// Scenes name fonts by file name; plain names are looked up among the installed DejaVu fonts.
#include "platform/ui/RectTransform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

struct _TTF_Font;

namespace qv {

class FieldVisitor;
class Texture2D;

class Font {
public:
    struct Glyph {
        Rect quad;     // pixels from the pen position on the baseline, y up
        Vec4 uv{0.0f}; // min x, min y, max x, max y in the atlas
        float advance = 0.0f;
        bool ink = false; // false for spaces: nothing to draw
    };
    struct Metrics {
        float ascent = 0, descent = 0, lineSkip = 0; // pixels; descent is negative
    };

    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
    static constexpr const char* kDefaultFont = "DejaVuSans.ttf";

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Null with a reason naming the file when it cannot be opened.
    static std::shared_ptr<Font> Load(const std::string& name, std::string* error);
    static std::shared_ptr<Font> Default();
    // The one reset point of the font cache.
    static void ClearCache();

    const std::string& name() const { return name_; }
    bool HasGlyph(uint32_t codepoint);
    // Null only when the size cannot be opened; atlas UVs stay valid until atlasGeneration
    // changes.
    const Glyph* GetGlyph(uint32_t codepoint, int pixelSize);
    float Kerning(uint32_t left, uint32_t right, int pixelSize);
    Metrics GetMetrics(int pixelSize);

    const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
    // Changes when the atlas grows or is cleared, so text meshes must be rebuilt.
    uint32_t atlasGeneration() const { return generation_; }

    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;

private:
    Font(std::string name, std::string path);
    _TTF_Font* Sized(int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    void GrowAtlas();

    std::string name_;
    std::string path_;
    std::map<int, _TTF_Font*> sizes_;
    std::map<std::pair<int, uint32_t>, Glyph> glyphs_;
    std::shared_ptr<Texture2D> atlas_;
    uint32_t generation_ = 1;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;

    static inline std::map<std::string, std::shared_ptr<Font>> cache_;
    static inline bool defaultReported_ = false;
};

// Font fields are authored as font file names.
void Visit(FieldVisitor& v, const char* name, std::shared_ptr<Font>& font);

} // namespace qv
