#pragma once
// The key-value preferences store (ints, floats, strings, key presence), kept in one JSON file
// in the data folder. Changes are written at the end of the frame they happen in, and by Save.
// A damaged file is reported, kept aside and read as empty.
#include <map>
#include <string>
#include <variant>

namespace qv {

class Preferences {
public:
    static constexpr const char* kFileName = "prefs.json";

    static int GetInt(const std::string& key, int fallback = 0);
    static float GetFloat(const std::string& key, float fallback = 0.0f);
    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes pending changes now; false (and an error logged) when the write failed.
    static bool Save();
    static bool dirty() { return dirty_; }
    // Forgets what is in memory; the next access reads the file again (the one reset point).
    static void Reset();

private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value>& Values();
    static void Load();
    static void Changed();

    static inline std::map<std::string, Value> values_;
    static inline bool loaded_ = false;
    static inline bool dirty_ = false;
};

} // namespace qv
