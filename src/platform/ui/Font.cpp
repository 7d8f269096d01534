/*
 * Loads fonts by name through a shared cache and rasterises glyphs on demand into one atlas per
 * font. GetGlyph looks a glyph up by size and code point; on a miss it renders it with SDL_ttf,
 * trims it to its ink, gets room from Place and copies the alpha in. All sizes share the atlas, so
 * growing or clearing it affects every glyph, and generation_ goes up to show that UVs taken
 * earlier are out of date.
 */
#include "platform/ui/Font.h"

#include "platform/core/FileRead.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/AssetField.h"

#include <SDL2/SDL_ttf.h>
#include <algorithm>
#include <cstring>
#include <filesystem>

namespace qv {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasStartHeight = 64;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPad = 1; // keeps bilinear filtering from bleeding between glyphs
} // namespace

Font::Font(std::string name, std::string path) : name_(std::move(name)), path_(std::move(path)) {
    // The atlas is white with zero alpha; glyphs later write alpha only, so the vertex colour
    // alone decides the colour of the text.
    atlas_ = std::make_shared<Texture2D>(kAtlasWidth, kAtlasStartHeight, Color(1, 1, 1, 0));
    atlas_->name = "font atlas " + name_;
}

Font::~Font() {
    // The font owns one SDL_ttf handle per pixel size used, opened by Sized and closed only here.
    for (auto& [size, f] : sizes_) {
        TTF_CloseFont(f);
    }
}

std::shared_ptr<Font> Font::Load(const std::string& name, std::string* error) {
    // Keyed by the name as given. Failures are not cached, so a later call with the same name
    // tries the file again.
    if (auto it = cache_.find(name); it != cache_.end()) {
        return it->second;
    }
    namespace fs = std::filesystem;
    const std::string path = fs::path(name).is_absolute() ? name : std::string(kFontFolder) + name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        if (error) {
            *error = "font '" + name + "' not found (looked for '" + path + "')";
        }
        return nullptr;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        if (error) {
            *error = "font '" + name + "': SDL_ttf could not start: " + TTF_GetError();
        }
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font(name, path));
    // Opening one size proves that the file is a usable font before it enters the cache; HasGlyph
    // uses the same size, so the handle is not wasted.
    if (!font->Sized(16)) {
        if (error) {
            *error = "font '" + name + "' could not be opened: " + TTF_GetError();
        }
        return nullptr;
    }
    cache_[name] = font;
    return font;
}

std::shared_ptr<Font> Font::Default() {
    std::string error;
    auto f = Load(kDefaultFont, &error);
    if (!f) {
        // Default may be asked for again and again, so a missing default font is logged once until
        // ClearCache resets the flag.
        if (!defaultReported_) {
            defaultReported_ = true;
            Log::Error(error);
        }
    }
    return f;
}

void Font::ClearCache() {
    cache_.clear();
    defaultReported_ = false;
    // SDL_ttf stays initialised: texts may still hold fonts taken from the cache.
}

_TTF_Font* Font::Sized(int pixelSize) {
    // Clamped before the lookup, so all sizes beyond a limit share one handle.
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    if (auto it = sizes_.find(pixelSize); it != sizes_.end()) {
        return it->second;
    }
    // SDL_ttf would block on a FIFO and read a device for ever.
    TTF_Font* f = FileRead::IsRegularFile(path_) ? TTF_OpenFont(path_.c_str(), pixelSize) : nullptr;
    if (f) {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(f, 1);
        sizes_[pixelSize] = f;
    }
    return f;
}

bool Font::HasGlyph(uint32_t codepoint) {
    TTF_Font* f = Sized(16);
    return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
}

Font::Metrics Font::GetMetrics(int pixelSize) {
    TTF_Font* f = Sized(pixelSize);
    if (!f) {
        return {};
    }
    return {static_cast<float>(TTF_FontAscent(f)), static_cast<float>(TTF_FontDescent(f)),
            static_cast<float>(TTF_FontLineSkip(f))};
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) {
    TTF_Font* f = Sized(pixelSize);
    return f ? static_cast<float>(TTF_GetFontKerningSizeGlyphs32(f, left, right)) : 0.0f;
}

// Packs glyphs into shelves, left to right and then upwards, each shelf as high as its tallest
// glyph. A false result may leave the shelf position moved, so the caller must reset it before
// trying again.
bool Font::Place(int w, int h, int& x, int& y) {
    if (w + 2 * kPad > atlas_->width()) {
        return false;
    }
    // With shelfX_ at 1000 and a width of 30, 1000 + 30 + 1 exceeds 1024, so a new shelf begins;
    // from shelfY_ 1 and a tallest glyph of 20 it starts at 22.
    if (shelfX_ + w + kPad > atlas_->width()) {
        shelfY_ += shelfH_ + kPad;
        shelfX_ = kPad;
        shelfH_ = 0;
    }
    // A loop, because a tall glyph can need more than one doubling. Heights run from 64 to 4096,
    // six doublings at most.
    while (shelfY_ + h + kPad > atlas_->height()) {
        if (atlas_->height() >= kAtlasMaxHeight) {
            return false;
        }
        GrowAtlas();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

void Font::GrowAtlas() {
    // Rows run bottom to top, so the old pixels stay where they are and only UVs change.
    const std::vector<uint8_t> old = atlas_->pixels();
    atlas_->Resize(atlas_->width(), atlas_->height() * 2);
    auto& px = atlas_->MutablePixels();
    std::memcpy(px.data(), old.data(), old.size());
    // The added rows get white colour channels like the rest, so filtering at a glyph's edge
    // blends alpha and does not darken the colour.
    for (size_t i = old.size(); i < px.size(); i += 4) {
        px[i] = px[i + 1] = px[i + 2] = 255;
    }
    // y and w are the vertical UVs. Texel row 32 is at 0.5 in a height of 64 and at 0.25 in 128,
    // so halving keeps them on the same pixels.
    for (auto& [key, g] : glyphs_) {
        g.uv.y *= 0.5f;
        g.uv.w *= 0.5f;
    }
    ++generation_;
}

// Returns null when the size cannot be opened. The result points into glyphs_, which a later call
// may clear when the atlas is full, so it must not be held across further calls.
const Font::Glyph* Font::GetGlyph(uint32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const auto key = std::make_pair(pixelSize, codepoint);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) {
        return &it->second;
    }
    TTF_Font* f = Sized(pixelSize);
    if (!f) {
        return nullptr;
    }
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance);
    g.advance = static_cast<float>(advance);
    SDL_Surface* s = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
    // alpha() below reads the top byte of 32-bit pixels, which holds only for this format. Without
    // such a surface the glyph keeps its advance but gets no ink.
    if (s && s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        SDL_LockSurface(s);
        // The box starts inverted. If no pixel has alpha, as for a space, right stays -1 and the
        // glyph takes no atlas room.
        int left = s->w, right = -1, top = s->h, bottom = -1;
        auto alpha = [&](int x, int y) {
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            return static_cast<uint8_t>(row[x] >> 24);
        };
        for (int y = 0; y < s->h; ++y) {
            for (int x = 0; x < s->w; ++x) {
                if (alpha(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        int ax = 0, ay = 0;
        const int gw = right - left + 1, gh = bottom - top + 1;
        if (right >= 0) {
            if (!Place(gw, gh, ax, ay)) {
                // Full: start over; texts rebuild and ask again for what they show.
                glyphs_.clear();
                atlas_->Resize(atlas_->width(), kAtlasStartHeight);
                auto& px = atlas_->MutablePixels();
                for (size_t i = 0; i < px.size(); i += 4) {
                    px[i] = px[i + 1] = px[i + 2] = 255;
                }
                // The packing position restarts together with the emptied glyph map, so the second
                // Place begins on a fresh first shelf.
                shelfX_ = shelfY_ = kPad;
                shelfH_ = 0;
                ++generation_;
                Log::Warning("font atlas of '" + name_ + "' was full and has been cleared");
                Place(gw, gh, ax, ay);
            }
            // Fetched after Place, which may have resized the atlas and its pixel buffer.
            auto& px = atlas_->MutablePixels();
            for (int row = 0; row < gh; ++row) {
                // Surface rows run top to bottom, atlas rows bottom to top.
                const int ty = ay + gh - 1 - row;
                for (int col = 0; col < gw; ++col) {
                    const size_t i = (static_cast<size_t>(ty) * atlas_->width() +
                                      static_cast<size_t>(ax + col)) *
                                     4;
                    px[i + 3] = alpha(left + col, top + row);
                }
            }
            // Column 0 of the surface lies at the pen plus the glyph's negative bearing, if any;
            // row 0 lies at the ascent above the baseline.
            const int originX = std::max(0, -minx);
            const int ascent = TTF_FontAscent(f);
            // Offsets from pen and baseline, y upwards: with ascent 20 and the lowest ink in row
            // 19, the quad's bottom is at 0. With minx -2 and ink from column 0, its left is at
            // -2.
            g.quad = {static_cast<float>(left - originX), static_cast<float>(ascent - bottom - 1),
                      static_cast<float>(gw), static_cast<float>(gh)};
            // Width and height are read after any growth, so these UVs already fit the current
            // atlas.
            const float W = static_cast<float>(atlas_->width());
            const float H = static_cast<float>(atlas_->height());
            g.uv = Vec4(ax / W, ay / H, (ax + gw) / W, (ay + gh) / H);
            g.ink = true;
        }
        SDL_UnlockSurface(s);
    }
    if (s) {
        SDL_FreeSurface(s);
    }
    // Stored only now: during Place the glyph was not in the map, so neither a clear nor the
    // halving in GrowAtlas could touch it. Glyphs without ink are kept too, which saves rendering
    // them again.
    return &glyphs_.emplace(key, g).first->second;
}

void Visit(FieldVisitor& v, const char* name, std::shared_ptr<Font>& font) {
    // Font::Load is the loader, so fields that name the same font share one cached object and its
    // atlas.
    VisitAssetByName(
        v, name, font, [](const Font& f) -> const std::string& { return f.name(); }, Font::Load);
}

} // namespace qv
