/*
 * Stores a shader's parameters as a list of named properties, decides which materials can share a
 * draw, and builds materials from JSON. Setters go through Slot, which finds or adds the property
 * and raises `version_`; getters go through Find and fall back to a default when the name is
 * unset. batchKey caches a hash against that version, and SameBatch uses it as a quick test before
 * comparing properties in full. FromJson fills a new material through the same setters and stops
 * at the first bad field.
 */
#include "platform/render/Material.h"

#include "platform/render/RenderResources.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {

// The result depends on the order of mixing, so swapping two values normally gives another hash.
// batchKey therefore adds up the property hashes instead of chaining them.
uint64_t Mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
}

uint64_t HashFloats(uint64_t h, const Vec4& v) {
    for (int i = 0; i < 4; ++i) {
        h = Mix(h, std::hash<float>{}(v[i]));
    }
    return h;
}

// Missing components come from (0, 0, 0, 1): [0.2, 0.4, 0.6] reads as an opaque colour and [3, 4]
// as (3, 4, 0, 1). `out` is written only on success.
bool ReadVec4(const json& j, Vec4& out, int minCount) {
    if (!j.is_array() || j.size() < static_cast<size_t>(minCount) || j.size() > 4) {
        return false;
    }
    Vec4 v(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return false;
        }
        v[static_cast<int>(i)] = j[i].get<float>();
    }
    out = v;
    return true;
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader, std::string materialName)
    : name(std::move(materialName)), shader_(std::move(shader)) {}

void Material::SetShader(std::shared_ptr<Shader> s) {
    shader_ = std::move(s);
    ++version_;
}

void Material::SetTransparent(bool t) {
    transparent_ = t;
    ++version_;
}

const Material::Property* Material::Find(const std::string& prop) const {
    for (const Property& p : props_) {
        if (p.name == prop) {
            return &p;
        }
    }
    return nullptr;
}

// Finds the property or adds it, and sets its type while leaving its other fields alone. The
// version goes up even if the caller then stores an equal value. The reference lasts only until
// the next new property, since adding one may move the vector's storage.
Material::Property& Material::Slot(const std::string& prop, PropertyType type) {
    ++version_;
    for (Property& p : props_) {
        if (p.name == prop) {
            p.type = type;
            return p;
        }
    }
    props_.push_back(Property{prop, type});
    return props_.back();
}

void Material::SetFloat(const std::string& prop, float v) {
    Slot(prop, PropertyType::Float).value = Vec4(v, 0, 0, 0);
}

void Material::SetVector(const std::string& prop, const Vec4& v) {
    Slot(prop, PropertyType::Vector).value = v;
}

void Material::SetTexture(const std::string& prop, std::shared_ptr<Texture2D> t) {
    Property& p = Slot(prop, PropertyType::Texture);
    // A property holds one texture source at a time, so each SetTexture overload clears the
    // other's pointer. Scale and offset are kept.
    p.texture = std::move(t);
    p.renderTexture = nullptr;
}

void Material::SetTexture(const std::string& prop, const RenderTexture* rt) {
    Property& p = Slot(prop, PropertyType::Texture);
    p.texture.reset();
    p.renderTexture = rt;
}

void Material::SetTextureOffset(const std::string& prop, Vec2 offset) {
    // This works before any texture is set: the property is added with a null texture, and a later
    // SetTexture keeps the offset.
    Property& p = Slot(prop, PropertyType::Texture);
    p.scaleOffset.z = offset.x;
    p.scaleOffset.w = offset.y;
}

void Material::SetTextureScale(const std::string& prop, Vec2 scale) {
    Property& p = Slot(prop, PropertyType::Texture);
    p.scaleOffset.x = scale.x;
    p.scaleOffset.y = scale.y;
}

float Material::GetFloat(const std::string& prop) const {
    const Property* p = Find(prop);
    // The type is not checked, so a property set as a vector reads as its x.
    return p ? p->value.x : 0.0f;
}

Vec4 Material::GetVector(const std::string& prop) const {
    const Property* p = Find(prop);
    return p ? p->value : Vec4(0.0f);
}

Color Material::GetColor(const std::string& prop) const {
    const Property* p = Find(prop);
    // Unlike GetVector, this checks the type: a name last set as a float or texture reads as
    // white.
    return p && p->type == PropertyType::Vector ? p->value : Color(1.0f);
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& prop) const {
    const Property* p = Find(prop);
    return p ? p->texture : nullptr;
}

Vec2 Material::GetTextureOffset(const std::string& prop) const {
    const Property* p = Find(prop);
    return p ? Vec2(p->scaleOffset.z, p->scaleOffset.w) : Vec2(0.0f);
}

Vec2 Material::GetTextureScale(const std::string& prop) const {
    const Property* p = Find(prop);
    return p ? Vec2(p->scaleOffset.x, p->scaleOffset.y) : Vec2(1.0f);
}

uint64_t Material::batchKey() const {
    // `keyVersion_` starts at 0 and `version_` at 1, so the first call computes the key. A copied
    // material takes the cached key along with the matching version.
    if (keyVersion_ == version_) {
        return key_;
    }
    uint64_t h = std::hash<const void*>{}(shader_.get());
    h = Mix(h, transparent_ ? 1 : 2);
    h = Mix(h, static_cast<uint64_t>(static_cast<int64_t>(renderQueue_)));
    // Order-independent, so two materials that set the same values in another order batch.
    uint64_t props = 0;
    for (const Property& p : props_) {
        // Skipped here and in SameBatch alike; skipping it in only one would split materials that
        // differ just in colour.
        if (p.name == "_Color") {
            continue;
        }
        uint64_t ph = std::hash<std::string>{}(p.name);
        ph = HashFloats(ph, p.value);
        ph = HashFloats(ph, p.scaleOffset);
        // Textures count by address, not by content, so the key means something only within the
        // running process.
        ph = Mix(ph, std::hash<const void*>{}(p.texture.get()));
        ph = Mix(ph, std::hash<const void*>{}(p.renderTexture));
        props += ph;
    }
    key_ = Mix(h, props);
    keyVersion_ = version_;
    return key_;
}

bool Material::SameBatch(const Material& o) const {
    if (this == &o) {
        return true;
    }
    // Equal keys may still be a hash collision, so they only let the full comparison go ahead;
    // different keys settle it at once.
    if (batchKey() != o.batchKey() || shader_ != o.shader_ || transparent_ != o.transparent_ ||
        renderQueue_ != o.renderQueue_) {
        return false;
    }
    auto same = [](const Material& a, const Material& b) {
        for (const Property& p : a.props_) {
            if (p.name == "_Color") {
                continue;
            }
            const Property* q = b.Find(p.name);
            if (!q || q->type != p.type || q->value != p.value || q->texture != p.texture ||
                q->renderTexture != p.renderTexture || q->scaleOffset != p.scaleOffset) {
                return false;
            }
        }
        return true;
    };
    // Both directions are needed: if one material sets "_A" and the other "_A" and "_B", the first
    // pass finds no difference and only the second meets "_B".
    return same(*this, o) && same(o, *this);
}

std::shared_ptr<Material> Material::FromJson(const std::string& text, const std::string& file,
                                             std::string& error) {
    // With exceptions turned off, malformed text gives a discarded value, which the check below
    // turns into an error.
    const json j = json::parse(text, nullptr, false);
    auto fail = [&](const std::string& field, const std::string& why) {
        error = "material '" + file + "': field '" + field + "': " + why;
        return nullptr;
    };
    if (j.is_discarded() || !j.is_object()) {
        error = "material '" + file + "' is not a JSON object";
        return nullptr;
    }
    static const char* kKeys[] = {"shader", "color",   "transparent", "renderQueue",
                                  "floats", "vectors", "textures"};
    // Unknown keys are refused before anything is loaded, so a misspelt optional key is reported
    // rather than silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(std::begin(kKeys), std::end(kKeys),
                         [&](const char* k) { return it.key() == k; }) == std::end(kKeys)) {
            return fail(it.key(), "unknown field");
        }
    }
    if (!j.contains("shader") || !j["shader"].is_string()) {
        return fail("shader", "expected a shader name");
    }
    auto shader = RenderResources::GetShader(j["shader"].get<std::string>());
    if (!shader) {
        return fail("shader", "unknown shader '" + j["shader"].get<std::string>() + "'");
    }
    auto m = std::make_shared<Material>(shader);
    if (j.contains("color")) {
        Vec4 c;
        if (!ReadVec4(j["color"], c, 3)) {
            return fail("color", "expected [r, g, b] or [r, g, b, a]");
        }
        m->SetColor(c);
    }
    if (j.contains("transparent")) {
        if (!j["transparent"].is_boolean()) {
            return fail("transparent", "expected true or false");
        }
        m->SetTransparent(j["transparent"].get<bool>());
    }
    if (j.contains("renderQueue")) {
        const json& q = j["renderQueue"];
        // Large unsigned values are caught first, because converting them to int64_t could wrap:
        // 18446744073709551615 would become -1 and pass the range test.
        if (!q.is_number_integer() || (q.is_number_unsigned() && q.get<uint64_t>() > 100000) ||
            q.get<int64_t>() < -100000 || q.get<int64_t>() > 100000) {
            return fail("renderQueue", "expected an integer from -100000 to 100000");
        }
        m->SetRenderQueue(j["renderQueue"].get<int>());
    }
    // The first letter tells the three groups apart below. They are read after "color", so a
    // "_Color" under "vectors" replaces it.
    for (const char* group : {"floats", "vectors", "textures"}) {
        if (!j.contains(group)) {
            continue;
        }
        const json& g = j[group];
        if (!g.is_object()) {
            return fail(group, "expected an object");
        }
        for (auto it = g.begin(); it != g.end(); ++it) {
            const std::string field = std::string(group) + "." + it.key();
            if (group[0] == 'f') {
                if (!it->is_number()) {
                    return fail(field, "expected a number");
                }
                m->SetFloat(it.key(), it->get<float>());
            } else if (group[0] == 'v') {
                Vec4 v;
                if (!ReadVec4(*it, v, 2)) {
                    return fail(field, "expected 2 to 4 numbers");
                }
                m->SetVector(it.key(), v);
            } else {
                if (!it->is_string()) {
                    return fail(field, "expected a picture path");
                }
                auto t = RenderResources::GetTexture(it->get<std::string>());
                if (!t) {
                    return fail(field, "picture '" + it->get<std::string>() + "' not found");
                }
                m->SetTexture(it.key(), t);
            }
        }
    }
    return m;
}

} // namespace qv
