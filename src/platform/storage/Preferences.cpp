#include "platform/storage/Preferences.h"

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {
std::string PrefsPath() {
    return Storage::DataPath() + "/" + Preferences::kFileName;
}
} // namespace

std::map<std::string, Preferences::Value>& Preferences::Values() {
    if (!loaded_) {
        Load();
    }
    return values_;
}

void Preferences::Load() {
    loaded_ = true;
    values_.clear();
    const std::string path = PrefsPath();
    auto text = Storage::ReadTextFile(path);
    if (!text) {
        return;
    }
    json doc = json::parse(*text, nullptr, false);
    std::string why;
    if (doc.is_discarded()) {
        why = "is not valid JSON";
    } else if (!doc.is_object()) {
        why = "is not a JSON object";
    }
    if (why.empty()) {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const json& v = *it;
            if (v.is_object() && v.size() == 1) {
                if (v.contains("int") && v["int"].is_number_integer()) {
                    values_[it.key()] = v["int"].get<int>();
                    continue;
                }
                if (v.contains("float") && v["float"].is_number()) {
                    values_[it.key()] = v["float"].get<float>();
                    continue;
                }
                if (v.contains("string") && v["string"].is_string()) {
                    values_[it.key()] = v["string"].get<std::string>();
                    continue;
                }
            }
            why = "has a bad value for key '" + it.key() + "'";
            break;
        }
    }
    if (!why.empty()) {
        values_.clear();
        const std::string kept = Storage::KeepAside(path);
        Log::Error("preferences file '" + path + "' " + why + "; kept as '" +
                   (kept.empty() ? path : kept) + "', starting with empty preferences");
    }
}

void Preferences::Changed() {
    dirty_ = true;
}

template <class T>
static T GetTyped(const std::map<std::string, std::variant<int, float, std::string>>& m,
                  const std::string& key, const T& fallback) {
    auto it = m.find(key);
    if (it == m.end()) {
        return fallback;
    }
    if (const T* v = std::get_if<T>(&it->second)) {
        return *v;
    }
    return fallback;
}

int Preferences::GetInt(const std::string& key, int fallback) {
    return GetTyped<int>(Values(), key, fallback);
}
float Preferences::GetFloat(const std::string& key, float fallback) {
    return GetTyped<float>(Values(), key, fallback);
}
std::string Preferences::GetString(const std::string& key, const std::string& fallback) {
    return GetTyped<std::string>(Values(), key, fallback);
}
void Preferences::SetInt(const std::string& key, int value) {
    Values()[key] = value;
    Changed();
}
void Preferences::SetFloat(const std::string& key, float value) {
    Values()[key] = value;
    Changed();
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Values()[key] = value;
    Changed();
}
bool Preferences::HasKey(const std::string& key) {
    return Values().count(key) != 0;
}
void Preferences::DeleteKey(const std::string& key) {
    if (Values().erase(key)) {
        Changed();
    }
}
void Preferences::DeleteAll() {
    Values().clear();
    Changed();
}

bool Preferences::Save() {
    if (!dirty_) {
        return true;
    }
    json doc = json::object();
    for (auto& [k, v] : Values()) {
        if (auto* i = std::get_if<int>(&v)) {
            doc[k] = {{"int", *i}};
        } else if (auto* f = std::get_if<float>(&v)) {
            doc[k] = {{"float", *f}};
        } else {
            doc[k] = {{"string", std::get<std::string>(v)}};
        }
    }
    std::string error;
    if (!Storage::WriteFileAtomic(PrefsPath(), doc.dump(1), &error)) {
        Log::Error("preferences could not be saved: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

void Preferences::Reset() {
    values_.clear();
    loaded_ = false;
    dirty_ = false;
}

} // namespace qv
