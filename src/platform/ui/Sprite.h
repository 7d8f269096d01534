#pragma once
// A picture for UI images: a rectangle of a texture (one texture each, or a region of a small
// atlas described by a sprite sheet), with borders for nine-slicing and its pixels per unit.
//
// Scenes name sprites by path: "ui/star.png" is a whole picture; "ui/menu.sprites.json#button"
// is a region of a sheet {"texture": "ui/menu.png", "pixelsPerUnit": 100,
//   "sprites": {"button": {"rect": [x, y, w, h], "border": [left, bottom, right, top]}}},
// with pixel coordinates from the picture's bottom-left corner. Paths are relative to the assets
// folder, else the generated assets folder, unless absolute.
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

#include <map>
#include <memory>
#include <string>

namespace qv {

class FieldVisitor;
class Texture2D;

struct Sprite {
    std::shared_ptr<Texture2D> texture;
    Rect rect;         // pixels of the texture
    Vec4 border{0.0f}; // left, bottom, right, top, in pixels
    float pixelsPerUnit = 100.0f;
    std::string name; // the path it was loaded from, for dumps and copies

    // Texture coordinates of the rectangle: min x, min y, max x, max y.
    Vec4 uv() const;
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                          float pixelsPerUnit = 100.0f, Vec4 border = Vec4(0.0f));
};

class SpriteLibrary {
public:
    // Null with the reason in `error` (naming the file, and the field of a sheet) on failure.
    static std::shared_ptr<Sprite> Load(const std::string& ref, std::string* error);
    static std::shared_ptr<Texture2D> LoadTexture(const std::string& path, std::string* error);
    // Where a content path lives on disk; empty when no such file exists.
    static std::string Resolve(const std::string& path);
    // The one reset point of the caches.
    static void Clear();

private:
    static inline std::map<std::string, std::shared_ptr<Sprite>> sprites_;
    static inline std::map<std::string, std::shared_ptr<Texture2D>> textures_;
};

// Sprite and texture fields are authored as paths; a path that loads nothing is a bad field.
void Visit(FieldVisitor& v, const char* name, std::shared_ptr<Sprite>& sprite);
void Visit(FieldVisitor& v, const char* name, std::shared_ptr<Texture2D>& texture);

} // namespace qv
