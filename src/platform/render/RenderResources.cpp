/*
 * Looks up render assets by name and keeps what it finds in static maps, so later requests for a
 * name share one object. Each map getter passes Cached a loader that runs on a miss, and the
 * material loader goes through GetShader, so materials on one shader share it too. Failures are
 * not remembered: the name is looked up again on the next request. Reset drops the references held
 * here, while objects still held elsewhere live on.
 */
#include "platform/render/RenderResources.h"

#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"
#include "platform/scene/Assets.h"

#include <algorithm>
#include <filesystem>

namespace qv {

namespace {

struct BuiltinMaterial {
    const char* name;
    const char* shader;
    bool transparent;
};

constexpr BuiltinMaterial kBuiltins[] = {
    {"Default", "standard", false}, {"Tile", "standard", false},    {"Unlit", "unlit", false},
    {"Sprite", "sprite", true},     {"Particle", "particle", true}, {"Sky", "sky", false},
    {"Blend", "blend", false},
};

bool AssetExists(const std::string& relative) {
    // With the error_code overload, a path that can't be checked counts as absent instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(Assets::Path(relative), ec);
}

// The cached value of `key`, else whatever `load` gives, kept when it is not null.
template <class T, class Load>
std::shared_ptr<T> Cached(std::map<std::string, std::shared_ptr<T>>& cache, const std::string& key,
                          Load load) {
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    std::shared_ptr<T> v = load();
    if (v) {
        cache[key] = v;
    }
    return v;
}

// Parses an asset file with T::FromJson; null with the error logged.
template <class T> std::shared_ptr<T> LoadFile(const std::string& kind, const std::string& file) {
    // Filled in before reading, so a file that yields no text has a message to log; FromJson gets
    // the same string for its own errors.
    std::string error = kind + " '" + file + "' could not be read";
    std::shared_ptr<T> v;
    if (auto text = Assets::ReadText(file)) {
        v = T::FromJson(*text, file, error);
    }
    if (!v) {
        Log::Error(error);
    }
    return v;
}

} // namespace

std::shared_ptr<Shader> RenderResources::GetShader(const std::string& name) {
    return Cached(shaders_, name, [&] { return Shader::Load(name); });
}

std::shared_ptr<Material> RenderResources::GetMaterial(const std::string& name) {
    return Cached(materials_, name, [&]() -> std::shared_ptr<Material> {
        std::shared_ptr<Material> m;
        const std::string file = "materials/" + name + ".json";
        // A materials file wins over a built-in of the same name. If the file exists but can't be
        // parsed, the result is null, with no fallback to the built-in.
        if (AssetExists(file)) {
            m = LoadFile<Material>("material", file);
        } else if (const auto* b =
                       std::find_if(std::begin(kBuiltins), std::end(kBuiltins),
                                    [&](const BuiltinMaterial& x) { return name == x.name; });
                   b != std::end(kBuiltins)) {
            if (auto s = GetShader(b->shader)) {
                m = std::make_shared<Material>(s);
                m->SetTransparent(b->transparent);
            }
        } else if (AssetExists("shaders/" + name + ".frag")) {
            // The check for the .frag file comes first so that an unknown name gives null without
            // the error Shader::Load would log.
            if (auto s = GetShader(name)) {
                m = std::make_shared<Material>(s);
            }
        }
        if (m) {
            m->name = name;
        }
        return m;
    });
}

std::shared_ptr<Mesh> RenderResources::GetMesh(const std::string& name) {
    return Cached(meshes_, name, [&]() -> std::shared_ptr<Mesh> {
        // Built-ins win here, the reverse of materials: a file named like a built-in mesh is not
        // read.
        std::shared_ptr<Mesh> m = Mesh::Builtin(name);
        const std::string file = "meshes/" + name + ".json";
        if (!m && AssetExists(file)) {
            m = LoadFile<Mesh>("mesh", file);
            if (m) {
                m->name = name;
            }
        }
        return m;
    });
}

std::shared_ptr<Texture2D> RenderResources::GetTexture(const std::string& path) {
    // Pictures are authored or drawn at build time by the picture generator.
    return Cached(textures_, path, [&] {
        // When Find gives nothing, the plain asset path is still passed on, so Load logs an error
        // that names it.
        const std::string file = Assets::Find(path);
        return Texture2D::Load(file.empty() ? Assets::Path(path) : file);
    });
}

std::shared_ptr<Texture2D> RenderResources::WhiteTexture() {
    if (!white_) {
        white_ = Texture2D::FromColor(Color(1.0f), 1);
        white_->name = "white";
    }
    return white_;
}

void RenderResources::Reset() {
    shaders_.clear();
    materials_.clear();
    meshes_.clear();
    textures_.clear();
    white_.reset();
}

} // namespace qv
