/*
 * Loads sprites and textures by path and shares them through two caches. SpriteLibrary::Load sends
 * a reference with a '#' to a JSON sheet and makes any other into a sprite covering a whole
 * picture. Both ways take the texture from LoadTexture, so regions of one picture share one
 * texture. Only successes are cached, so a path that failed is tried afresh on the next call. The
 * Visit functions connect the same loaders to reflected fields.
 */
#include "platform/ui/Sprite.h"

#include "platform/core/FileRead.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Assets.h"
#include "platform/ui/AssetField.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

// Divides the pixel edges by the texture size: a rect at x 32, y 0, 32 wide and 64 high in a 128
// by 64 texture gives (0.25, 0, 0.5, 1). Without a texture, or with one of no size, the full range
// is returned, which also avoids dividing by zero.
Vec4 Sprite::uv() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        return Vec4(0, 0, 1, 1);
    }
    const float w = static_cast<float>(texture->width());
    const float h = static_cast<float>(texture->height());
    return Vec4(rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect,
                                       float pixelsPerUnit, Vec4 border) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    // Zero or less would be no usable scale, so it falls back to the default argument's 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->border = border;
    return s;
}

std::string SpriteLibrary::Resolve(const std::string& path) {
    return Assets::Find(path);
}

std::shared_ptr<Texture2D> SpriteLibrary::LoadTexture(const std::string& path, std::string* error) {
    // The key is the path as given, not the resolved file, so two spellings of one file make two
    // textures.
    if (auto it = textures_.find(path); it != textures_.end()) {
        return it->second;
    }
    const std::string file = Resolve(path);
    if (file.empty()) {
        if (error) {
            *error = "picture '" + path + "' not found";
        }
        return nullptr;
    }
    auto tex = Texture2D::Load(file);
    if (!tex) {
        if (error) {
            *error = "picture '" + path + "' could not be read";
        }
        return nullptr;
    }
    tex->name = path;
    textures_[path] = tex;
    return tex;
}

namespace {

// Accepts exactly n numbers. On false, out may already be partly written, so callers must drop it.
bool ReadFloats(const json& j, int n, float* out) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<size_t>(i)].is_number()) {
            return false;
        }
        out[i] = j[static_cast<size_t>(i)].get<float>();
    }
    return true;
}

std::shared_ptr<Sprite> FromSheet(const std::string& sheet, const std::string& entry,
                                  std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Sprite> {
        if (error) {
            *error = "sprite sheet '" + sheet + "': " + why;
        }
        return nullptr;
    };
    const std::string file = SpriteLibrary::Resolve(sheet);
    if (file.empty()) {
        return fail("not found");
    }
    const FileRead text = FileRead::Whole(file);
    if (!text.ok()) {
        return fail(text.missing() ? "not found" : text.error);
    }
    // The false turns exceptions off: bad JSON comes back as a discarded value, which has to be
    // tested before any field is read.
    const json doc = json::parse(text.text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return fail("not valid JSON");
    }
    if (!doc.contains("texture") || !doc["texture"].is_string()) {
        return fail("field 'texture': expected a picture path");
    }
    float ppu = 100.0f;
    if (doc.contains("pixelsPerUnit")) {
        if (!doc["pixelsPerUnit"].is_number() || doc["pixelsPerUnit"].get<float>() <= 0) {
            return fail("field 'pixelsPerUnit': expected a positive number");
        }
        ppu = doc["pixelsPerUnit"].get<float>();
    }
    // The order matters: on a const json, operator[] with an absent key is undefined, so each
    // contains check must come before the lookup it guards.
    if (!doc.contains("sprites") || !doc["sprites"].is_object() ||
        !doc["sprites"].contains(entry)) {
        return fail("field 'sprites." + entry + "': no such sprite");
    }
    const json& e = doc["sprites"][entry];
    float r[4];
    if (!e.is_object() || !e.contains("rect") || !ReadFloats(e["rect"], 4, r)) {
        return fail("field 'sprites." + entry + ".rect': expected an array of 4 numbers");
    }
    Vec4 border(0.0f);
    // A missing border stays zero, but a malformed one is an error. The four numbers are written
    // through &border.x, which relies on Vec4 keeping its components next to each other in order.
    if (e.contains("border") && !ReadFloats(e["border"], 4, &border.x)) {
        return fail("field 'sprites." + entry + ".border': expected an array of 4 numbers");
    }
    // The texture's own error is collected apart, so that the message can name the sheet and its
    // field first.
    std::string texError;
    auto tex = SpriteLibrary::LoadTexture(doc["texture"].get<std::string>(), &texError);
    if (!tex) {
        return fail("field 'texture': " + texError);
    }
    // Needs the loaded texture for its limits. Touching the edge is allowed: x 96 with width 32
    // fits a picture 128 wide.
    if (r[0] < 0 || r[1] < 0 || r[2] <= 0 || r[3] <= 0 || r[0] + r[2] > tex->width() ||
        r[1] + r[3] > tex->height()) {
        return fail("field 'sprites." + entry + ".rect': outside the picture");
    }
    return Sprite::Create(tex, {r[0], r[1], r[2], r[3]}, ppu, border);
}

} // namespace

std::shared_ptr<Sprite> SpriteLibrary::Load(const std::string& ref, std::string* error) {
    if (auto it = sprites_.find(ref); it != sprites_.end()) {
        return it->second;
    }
    std::shared_ptr<Sprite> s;
    // Splits at the first '#': "ui/menu.sprites.json#button" gives the sheet
    // "ui/menu.sprites.json" and the entry "button".
    if (const size_t hash = ref.find('#'); hash != std::string::npos) {
        s = FromSheet(ref.substr(0, hash), ref.substr(hash + 1), error);
    } else if (auto tex = LoadTexture(ref, error)) {
        s = Sprite::Create(
            tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())});
    }
    if (s) {
        // The whole reference, entry included, is both the name and the cache key, so the name
        // that Visit reads from a sprite can be given back to Load.
        s->name = ref;
        sprites_[ref] = s;
    }
    return s;
}

// Drops only the library's own references. Sprites held elsewhere live on, and a later Load of the
// same path makes a new object beside them.
void SpriteLibrary::Clear() {
    sprites_.clear();
    textures_.clear();
}

void Visit(FieldVisitor& v, const char* name, std::shared_ptr<Sprite>& sprite) {
    VisitAssetByName(
        v, name, sprite, [](const Sprite& s) -> const std::string& { return s.name; },
        SpriteLibrary::Load);
}

void Visit(FieldVisitor& v, const char* name, std::shared_ptr<Texture2D>& texture) {
    VisitAssetByName(
        v, name, texture, [](const Texture2D& t) -> const std::string& { return t.name; },
        SpriteLibrary::LoadTexture);
}

} // namespace qv
