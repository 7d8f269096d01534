#pragma once
// The key-value preferences store (ints, floats, strings, key presence), kept in one JSON file
// in the data folder. Changes are written at the end of the frame they happen in, and by Save.
// The store holds only what the file can hold: a float that is not finite or a text that is
// not UTF-8 is refused with an error. A damaged file is reported and kept aside, and every
// entry that is still good is carried over; a file that is there but cannot be read is
// reported and left alone for the rest of the run, while play goes on with defaults.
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

    // Writes pending changes now; false when they could not be written. A failure is logged
    // once, and not tried again until something changes.
    static bool Save();
    static bool dirty() { return dirty_; }
    // Forgets what is in memory; the next access reads the file again (the one reset point).
    static void Reset();

private:
    using Value = std::variant<int, float, std::string>;
    static std::map<std::string, Value>& Values();
    static void Load();
    static void Store(const std::string& key, Value value);
    static void Changed();

    static inline std::map<std::string, Value> values_;
    static inline bool loaded_ = false;
    static inline bool dirty_ = false;
    // The file is there but could not be read or kept aside: it is never written this run.
    static inline bool leaveFile_ = false;
    // The last failed save, so that it is reported once and retried only after a change.
    static inline bool failed_ = false;
    static inline std::string lastError_;
};

} // namespace qv
