/*
 * Loads template files on demand and hands out pointers into a cache shared by the whole process.
 * A name is checked before the disk is touched, and only a file that parses and has an object
 * under "root" is cached, so a failed lookup reads the file again next time.
 */
#include "platform/scene/TemplateLibrary.h"

#include "platform/scene/Assets.h"

#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

std::map<std::string, json>& TemplateLibrary::Cache() {
    static std::map<std::string, json> cache;
    return cache;
}

void TemplateLibrary::Clear() {
    Cache().clear();
}

const json* TemplateLibrary::Find(const std::string& name, std::string& error) {
    const std::string file = "templates/" + name + ".json";
    if (name.empty() || !Assets::IsContentPath(file)) {
        error = "template name '" + name + "' is outside the templates folder";
        return nullptr;
    }
    // Keyed by the full path, so a test or tool that switches the assets folder reads anew.
    const std::string key = Assets::Path(file);
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) {
        return &it->second;
    }
    FileRead r = Assets::Read(file);
    if (r.missing()) {
        error = "template '" + name + "' not found (" + file + ")";
        return nullptr;
    }
    if (!r.ok()) {
        error = "template file '" + file + "' " + r.error;
        return nullptr;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value instead of a
    // throw.
    json j = json::parse(r.text, nullptr, false);
    if (j.is_discarded()) {
        error = "template file '" + file + "' is not valid JSON";
        return nullptr;
    }
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) {
        error = "template file '" + file + "': missing object 'root'";
        return nullptr;
    }
    // Map nodes do not move when others are inserted, so the returned pointer stays good until
    // Clear.
    return &(cache[key] = std::move(j));
}

} // namespace qv
