/*
 * Keeps typed settings in a static in-memory map that is filled from disk on first access and
 * written back by Save. Setters go through Store, which checks the value and then marks the store
 * dirty through Changed; getters only look up. Three flags steer saving: dirty_ says there is
 * something to write, failed_ holds back retries until the next change, and leaveFile_ bars
 * writing over a file that could not be read or moved aside. Everything is static and has no
 * locking, so callers must not use it from several threads at once.
 */
#include "platform/storage/Preferences.h"

#include "platform/core/Log.h"
#include "platform/storage/Storage.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

using nlohmann::json;

namespace {

std::string PrefsPath() {
    return Storage::DataPath() + "/" + Preferences::kFileName;
}

// What the JSON writer would refuse to write.
bool IsUtf8(const std::string& s) {
    // In its default strict mode dump throws on invalid UTF-8, which serves here as the test.
    try {
        (void)json(s).dump();
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// One stored entry: {"int": N}, {"float": X} or {"string": "..."}.
template <class Out> bool ReadEntry(const json& v, Out& out) {
    // Exactly one member is allowed, so an entry carrying both "int" and "float" is refused, not
    // guessed at.
    if (!v.is_object() || v.size() != 1) {
        return false;
    }
    if (auto i = v.find("int"); i != v.end()) {
        // Large unsigned numbers are turned away before the signed conversion:
        // 18446744073709551615 would wrap to -1 as a long long and pass the range check below.
        if (!i->is_number_integer() ||
            (i->is_number_unsigned() && i->get<uint64_t>() > INT32_MAX)) {
            return false;
        }
        const long long x = i->get<long long>();
        if (x < INT32_MIN || x > INT32_MAX) {
            return false;
        }
        out = static_cast<int>(x);
        return true;
    }
    if (auto f = v.find("float"); f != v.end()) {
        // Whole numbers are accepted here too. Finiteness is tested after narrowing, so 1e39,
        // which is finite as a double, is refused because it does not fit a float.
        if (!f->is_number() || !std::isfinite(f->get<float>())) {
            return false;
        }
        out = f->get<float>();
        return true;
    }
    if (auto s = v.find("string"); s != v.end() && s->is_string()) {
        out = s->get<std::string>();
        return true;
    }
    return false;
}

std::string QuotedList(const std::vector<std::string>& keys) {
    std::string out;
    for (const std::string& k : keys) {
        out += (out.empty() ? "'" : ", '") + k + "'";
    }
    return out;
}

} // namespace

// Other methods reach the map through here, so that loading comes first; touching values_ directly
// before that would lose the change, as Load clears it.
std::map<std::string, Preferences::Value>& Preferences::Values() {
    if (!loaded_) {
        Load();
    }
    return values_;
}

void Preferences::Load() {
    // Set before the early returns, so a missing or unreadable file also counts as loaded and is
    // not read and reported again on every access.
    loaded_ = true;
    values_.clear();
    leaveFile_ = false;
    const std::string path = PrefsPath();
    // Clears out what a write cut short in an earlier run may have left beside the file.
    Storage::RemoveStaleTemporaries(path);
    const FileRead r = Storage::ReadFile(path);
    // No file is the normal first start: the store is empty and the first Save creates the file.
    if (r.missing()) {
        return;
    }
    if (!r.ok()) {
        leaveFile_ = true;
        Log::Error("preferences file '" + path + "' " + r.error +
                   "; playing with default settings, and the file is left as it is");
        return;
    }
    json doc = json::parse(r.text, nullptr, false);
    std::string why;
    std::vector<std::string> badKeys;
    if (doc.is_discarded()) {
        why = "is not valid JSON";
    } else if (!doc.is_object()) {
        why = "is not a JSON object";
    } else {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            Value v;
            if (ReadEntry(*it, v)) {
                values_[it.key()] = std::move(v);
            } else {
                badKeys.push_back(it.key());
            }
        }
        if (!badKeys.empty()) {
            why = std::string(badKeys.size() == 1 ? "has a bad value for key "
                                                  : "has bad values for keys ") +
                  QuotedList(badKeys);
        }
    }
    if (why.empty()) {
        return;
    }
    // KeepAside moves the damaged file away, which frees the path for a new one. If that fails,
    // the good entries can still be read, but leaveFile_ stops Save from replacing the only copy.
    std::string asideError;
    const std::string kept = Storage::KeepAside(path, &asideError);
    if (kept.empty()) {
        leaveFile_ = true;
        Log::Error("preferences file '" + path + "' " + why + "; it could not be kept aside (" +
                   asideError + "), so it is left as it is and not written this run");
        return;
    }
    // Nothing could be carried over, so the store stays unmarked and no new file appears until a
    // setting changes.
    if (badKeys.empty()) {
        Log::Error("preferences file '" + path + "' " + why + "; kept as '" + kept +
                   "', starting with empty preferences");
        return;
    }
    Log::Error("preferences file '" + path + "' " + why + "; kept as '" + kept + "', the other " +
               std::to_string(values_.size()) + " settings were kept");
    // The good entries go back into a clean file.
    Changed();
}

// Clearing failed_ lets Save try again, while lastError_ stays, so the same failure is not logged
// a second time.
void Preferences::Changed() {
    dirty_ = true;
    failed_ = false;
}

// Checks key and value before touching the map; a refused value leaves the earlier one under that
// key in place.
void Preferences::Store(const std::string& key, Value value) {
    std::string why;
    if (!IsUtf8(key)) {
        why = "the key is not valid UTF-8";
    } else if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) {
        why = "the value is not a finite number";
    } else if (auto* s = std::get_if<std::string>(&value); s && !IsUtf8(*s)) {
        why = "the text is not valid UTF-8";
    }
    if (!why.empty()) {
        // The key itself may be the invalid text, so it is dumped with bad bytes replaced; substr
        // then strips the quotes that dump puts around it.
        const std::string shown = json(key).dump(-1, ' ', false, json::error_handler_t::replace);
        Log::Error("preference '" + shown.substr(1, shown.size() - 2) + "' not stored: " + why);
        return;
    }
    Values()[key] = std::move(value);
    Changed();
}

// The stored type must match exactly: a key set with SetInt to 3 gives the fallback when asked for
// through GetFloat, with no conversion.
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
    Store(key, value);
}
void Preferences::SetFloat(const std::string& key, float value) {
    Store(key, value);
}
void Preferences::SetString(const std::string& key, const std::string& value) {
    Store(key, value);
}
bool Preferences::HasKey(const std::string& key) {
    return Values().count(key) != 0;
}
void Preferences::DeleteKey(const std::string& key) {
    // Deleting a key that is not there does not cause a write.
    if (Values().erase(key)) {
        Changed();
    }
}
void Preferences::DeleteAll() {
    Values().clear();
    Changed();
}

// Does nothing when clean. On failure dirty_ stays set, so later calls return false without
// touching the disk until Changed clears failed_.
bool Preferences::Save() {
    if (!dirty_) {
        return true;
    }
    if (failed_) {
        return false; // reported already; tried again after the next change
    }
    const std::string path = PrefsPath();
    std::string error;
    if (leaveFile_) {
        error = "'" + path + "' could not be read at start and is left as it is";
    } else {
        json doc = json::object();
        for (auto& [k, v] : Values()) {
            if (auto* i = std::get_if<int>(&v)) {
                // The nested braces build an object, so 5 is stored as {"int": 5}. The tag lets
                // ReadEntry restore the same type, even for a float that holds a whole number.
                doc[k] = {{"int", *i}};
            } else if (auto* f = std::get_if<float>(&v)) {
                doc[k] = {{"float", *f}};
            } else {
                doc[k] = {{"string", std::get<std::string>(v)}};
            }
        }
        // The store holds only what JSON can, so the replacement never applies.
        const std::string text = doc.dump(1, ' ', false, json::error_handler_t::replace);
        if (Storage::WriteFileAtomic(path, text, &error)) {
            dirty_ = false;
            lastError_.clear();
            return true;
        }
    }
    failed_ = true;
    // Compared by text, so a disk that stays full is logged once, however many changes trigger a
    // new attempt; a different error is logged again.
    if (error != lastError_) {
        Log::Error("preferences could not be saved: " + error);
        lastError_ = error;
    }
    return false;
}

// Drops unsaved changes as well; call Save first if they matter.
void Preferences::Reset() {
    values_.clear();
    loaded_ = false;
    dirty_ = false;
    leaveFile_ = false;
    failed_ = false;
    lastError_.clear();
}

} // namespace qv
