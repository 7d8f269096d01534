/*
 * Collects play data in one static table of records, which outlives any single component. Awake
 * loads the table, and Update and the counters change the record that currentLevel selects,
 * through Current(), which creates it when needed. The first solve freezes time, steps and hints,
 * while ratings and the note stay open to change. Changes stay in memory until SaveRatings writes
 * the whole table. Stored text that cannot be read is copied to a second preference key before
 * anything new is saved.
 */
#include "tracking/Tracking.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/storage/Preferences.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace qv {

namespace {

using ordered_json = nlohmann::ordered_json;

// Returns a C string, so callers in GetSystemInfo wrap the label beside it in std::string to be
// able to join the two.
const char* Bool(bool b) {
    return b ? "True" : "False";
}

// The shortest text that reads back as the same float ("96", "1.5").
std::string Short(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

// Where a damaged stored value goes, so a later save cannot overwrite what the player had.
std::string KeepAside(const std::string& key, const std::string& text, const std::string& why) {
    const std::string aside = key + ".corrupt";
    Preferences::SetString(aside, text);
    Log::Error("tracking: the stored \"" + key + "\" " + why + "; kept as \"" + aside +
               "\", starting with none");
    return aside;
}

// One field of a stored record; a wrong type is reported and the default kept.
template <class T>
void Field(const ordered_json& j, const char* name, T& out, const std::string& key,
           const std::string& code, bool& bad) {
    const auto it = j.find(name);
    // A missing field is not damage: older or shorter records simply keep the default, and `bad`
    // stays as it was.
    if (it == j.end()) {
        return;
    }
    try {
        if constexpr (std::is_same_v<T, unsigned>) {
            const auto v = it->get<long long>();
            // Reading 3.7 as a long long gives 3 without an error, so the type has to be tested as
            // well; -2 is refused by the sign. The exception thrown here and the library's own for
            // a wrong type end in the same catch below.
            if (v < 0 || !it->is_number_integer()) {
                throw std::domain_error("negative or not a whole number");
            }
            out = static_cast<unsigned>(v);
        } else if constexpr (std::is_same_v<T, int>) {
            if (!it->is_number_integer()) {
                throw std::domain_error("not a whole number");
            }
            out = it->get<int>();
        } else {
            out = it->get<T>();
        }
    } catch (const std::exception&) {
        Log::Warning("tracking: \"" + key + "\" record '" + code + "' field '" + name +
                     "' has the wrong type (" + it->dump() + "); it reads as the default");
        // Only ever set, never cleared, so one flag can gather the result of all fields and
        // records.
        bad = true;
    }
}

} // namespace

// Entries are written in the table's own order, so loading and saving again does not reshuffle the
// stored text.
std::string Tracking::ToJson(const Ratings& r) {
    ordered_json j = ordered_json::object();
    for (const auto& [code, x] : r) {
        j[code] =
            ordered_json{{"level", x.level},     {"time", x.time},   {"difficulty", x.difficulty},
                         {"quality", x.quality}, {"steps", x.steps}, {"solved", x.solved},
                         {"note", x.note}};
        // Records of players who never asked for a hint keep their stored form.
        if (x.hints != 0) {
            j[code]["hints"] = x.hints;
        }
    }
    return j.dump();
}

// Damage is handled at three levels: unreadable text gives an empty table, a record that is not an
// object is left out, and a field of the wrong type falls back to its default while the rest of
// the record is kept.
Tracking::Ratings Tracking::FromJson(const std::string& text, const std::string& key) {
    Ratings out;
    const ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        KeepAside(key, text, j.is_discarded() ? "is not valid JSON" : "is not a JSON object");
        return out;
    }
    bool bad = false;
    for (const auto& [code, rec] : j.items()) {
        if (!rec.is_object()) {
            Log::Warning("tracking: \"" + key + "\" record '" + code +
                         "' is not a JSON object; it is left out");
            bad = true;
            continue;
        }
        LevelRating r;
        // Set before the fields are read, so a record without a "level" field is named by its code
        // instead of "invalid".
        r.level = code;
        Field(rec, "level", r.level, key, code, bad);
        Field(rec, "time", r.time, key, code, bad);
        Field(rec, "difficulty", r.difficulty, key, code, bad);
        Field(rec, "quality", r.quality, key, code, bad);
        Field(rec, "steps", r.steps, key, code, bad);
        Field(rec, "solved", r.solved, key, code, bad);
        Field(rec, "note", r.note, key, code, bad);
        Field(rec, "hints", r.hints, key, code, bad);
        out[code] = r;
    }
    if (bad) {
        // What could be read is kept; the whole original text is kept beside it.
        Preferences::SetString(key + ".corrupt", text);
    }
    return out;
}

// Clears memory only; the stored preferences stay, and the next Awake that finds no table reads
// them again. The instance handle is left alone.
void Tracking::ResetRun() {
    ratings.reset();
    {
        std::lock_guard<std::mutex> hold(ratingsListLock);
        ratingsToUpload.clear();
    }
    currentLevel.clear();
}

// The first component to get here becomes the instance. A later one marks itself as a duplicate,
// so that Start does not ask to keep its object across loads, and leaves before touching the
// shared records.
void Tracking::Awake() {
    if (instance && instance.get() != this) {
        duplicate_ = true;
        SetEnabled(false);
        Destroy(gameObject());
        return;
    }
    instance = this;
    // Its own root, so keeping it does not keep the objects it was authored under.
    transform().SetParent(nullptr);
    // A table already in memory is newer than the stored one; loading again would lose what was
    // played since the last save.
    if (ratings) {
        return;
    }
    // The default "{}" parses to an empty table, so a first run is not reported as damaged.
    ratings = FromJson(Preferences::GetString(RATINGS_KEY, "{}"), RATINGS_KEY);
    std::lock_guard<std::mutex> hold(ratingsListLock);
    const std::string pending = Preferences::GetString(RATINGS_PENDING_UPLOAD_KEY, "[]");
    const auto list = nlohmann::json::parse(pending, nullptr, false);
    ratingsToUpload.clear();
    bool ok = list.is_array();
    // A value that is not an array is replaced by an empty one, so the loop does not walk an
    // object's members as if they were codes.
    for (const auto& code : ok ? list : nlohmann::json::array()) {
        ok = ok && code.is_string();
        if (ok) {
            ratingsToUpload.push_back(code.get<std::string>());
        }
    }
    if (!ok) {
        // The list is taken whole or not at all: codes read before a bad element are dropped
        // again, and the original text is set aside.
        ratingsToUpload.clear();
        KeepAside(RATINGS_PENDING_UPLOAD_KEY, pending, "is not a JSON list of level codes");
    }
}

void Tracking::Start() {
    if (!duplicate_ && Engine::current()) {
        Engine::current()->DontDestroyOnLoad(gameObject());
    }
}

void Tracking::OnEnable() {
    // The callback holds a bare `this`, so OnDisable has to unsubscribe before the component goes
    // away. An id of 0 stands for no subscription.
    logSubscription_ =
        Log::Subscribe([this](const LogEntry& e) { HandleLog(e.text, e.context, e.level); });
    Log::Info(GetSystemInfo());
}

void Tracking::OnDisable() {
    if (logSubscription_) {
        Log::Unsubscribe(logSubscription_);
        logSubscription_ = 0;
    }
}

void Tracking::HandleLog(const std::string&, const std::string&, LogLevel) {}

void Tracking::UploadRating(const std::string&) {}

void Tracking::UploadWorkerMain() {}

// The table keeps its entries in a vector, so adding a record can move the others. Use the
// returned reference at once and do not hold it across a change of currentLevel.
Tracking::LevelRating& Tracking::Current() {
    if (!ratings) {
        ratings.emplace();
    }
    auto it = ratings->find(currentLevel);
    if (it == ratings->end()) {
        LevelRating r;
        r.level = currentLevel;
        it = ratings->emplace(currentLevel, std::move(r)).first;
    }
    return it->second;
}

void Tracking::Update() {
    LevelRating& r = Current();
    // A solved level returns before the timed save too, so later ratings or notes are stored by
    // the next SetLevel or SaveRatings.
    if (r.solved != 0) {
        return;
    }
    r.time += Time::unscaledDeltaTime();
    // With lastSave at 0 the first timed save comes just after 60 seconds. SaveRatings moves
    // lastSave on, so a save made by SetLevel also restarts the minute.
    if (lastSave < Time::realtimeSinceStartup() - 60.0f) {
        SaveRatings();
    }
}

void Tracking::SaveRatings() {
    lastSave = Time::realtimeSinceStartup();
    Preferences::SetString(RATINGS_KEY, ToJson(ratings ? *ratings : Ratings()));
}

// Saves everything gathered so far before switching. The new level's record is not made here but
// by the next call that goes through Current().
void Tracking::SetLevel(const std::string& code) {
    Log::Info("tracking: set '" + currentLevel + "' -> '" + code + "'");
    SaveRatings();
    currentLevel = code;
}

void Tracking::IncreaseStepCounter() {
    LevelRating& r = Current();
    if (r.solved == 0) {
        ++r.steps;
    }
}

void Tracking::IncreaseHintCounter() {
    LevelRating& r = Current();
    if (r.solved == 0) {
        ++r.hints;
    }
}

// Going from 0 to 1 stops the time, step and hint counts, so the winning step must be counted
// before this is called. Later solves only raise the number.
void Tracking::IncreaseSolvedCounter() {
    ++Current().solved;
}

void Tracking::RateQuality(int q) {
    if (Current().quality != q) {
        Current().quality = q;
    }
}

void Tracking::RateDifficulty(int d) {
    if (Current().difficulty != d) {
        Current().difficulty = d;
    }
}

void Tracking::SetNote(const std::string& note) {
    Current().note = note;
}

// Returns a copy, so changing it does not alter the record; use the Rate and SetNote methods for
// that.
Tracking::LevelRating Tracking::GetCurrentRating() {
    return Current();
}

std::string Tracking::GetSystemInfo() {
    const GraphicsCaps& gfx = Device::graphicsCaps();
    const Vec4 safe = Device::safeArea();
    const std::vector<std::string> lines = {
        "SYSTEM INFO:",
        "[system info] " + Device::deviceModel(),
        "[steam info] no",
        "[type] " + Device::deviceType(),
        "[os version] " + Device::operatingSystem(),
        "[system memory size] " + std::to_string(Device::systemMemorySize()),
        "[graphic device name] " + Device::graphicsDeviceName() + " (version " + gfx.version + ")",
        "[graphic memory size] " + std::to_string(Device::graphicsMemorySize()),
        "[graphic max texSize] " + std::to_string(Device::maxTextureSize()),
        "[graphic shader level] " + std::to_string(gfx.shaderLevel),
        std::string("[support compute shader] ") + Bool(gfx.computeShaders),
        "[support supported render target count] " + std::to_string(gfx.renderTargets),
        std::string("[support gyro] ") + Bool(Device::supportsGyroscope()),
        std::string("[support accelero] ") + Bool(Device::supportsAccelerometer()),
        "[processor count] " + std::to_string(Device::processorCount()),
        "[processor type] " + Device::processorType(),
        std::string("[support 3d texture] ") + Bool(gfx.textures3D),
        std::string("[support shadow] ") + Bool(gfx.shadows),
        "[platform] " + Device::platformName(),
        "[screen size] " + std::to_string(Device::screenWidth()) + " x " +
            std::to_string(Device::screenHeight()),
        "[screen safeArea] topLeft: " + Short(safe.x) + "x" + Short(safe.y) +
            ", width: " + Short(safe.z) + ", height: " + Short(safe.w),
        "[screen pixel density dpi] " + Short(Device::dpi()),
        std::string("[input:touch support] ") + Bool(Input::touchSupported()),
        std::string("[input:multi touch enabled] ") + Bool(Input::multiTouchEnabled()),
    };
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The break goes before each line but the first, so the report has no trailing newline.
        out += (i ? "\n" : "") + lines[i];
    }
    return out;
}

} // namespace qv
