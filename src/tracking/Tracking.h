#pragma once
// The playtest record of the run: per level code, the play time until the first solve, the
// steps taken before it, the number of solves, the player's star ratings and a note. Records
// live in the "ratings" preference as compact JSON, written on every change of level and once
// a minute while an unsolved level is played. One for the run: created by the first scene that
// holds one, kept across loads, later copies destroy themselves. Nothing leaves the device.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"

#include <mutex>
#include <nlohmann/ordered_map.hpp>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Tracking : public Component {
    QV_COMPONENT(Tracking)
public:
    struct LevelRating {
        std::string level = "invalid";
        double time = 0;    // seconds of real play time while unsolved
        int difficulty = 0; // stars, 0 = not rated
        int quality = 0;
        unsigned steps = 0; // while unsolved
        unsigned solved = 0;
        std::string note;
        unsigned hints = 0; // hints asked for while unsolved; stored only when not 0
    };
    // Kept for log capture; never filled.
    struct ErrorMsg {
        std::string time;
        std::string msg;
    };
    // Level code to record, in the order the codes first appeared (the stored order).
    using Ratings = nlohmann::ordered_map<std::string, LevelRating>;

    static inline std::optional<Ratings> ratings; // empty until loaded
    static constexpr const char* RATINGS_KEY = "ratings";
    static inline std::vector<std::string> ratingsToUpload;
    static constexpr const char* RATINGS_PENDING_UPLOAD_KEY = "ratings_pending_upload";
    static inline std::mutex ratingsListLock; // guards ratingsToUpload
    static inline std::string currentLevel;
    static inline Handle<Tracking> instance;
    float lastSave = 0; // real time since start of the last save

    // Makes `code` the level that time and steps go to; saves first.
    void SetLevel(const std::string& code);
    void IncreaseStepCounter();
    void IncreaseSolvedCounter();
    // One more hint asked for on the current record unless it is solved.
    void IncreaseHintCounter();
    void RateQuality(int q);
    void RateDifficulty(int d);
    void SetNote(const std::string& note);
    // The current level's record (created when it does not exist yet).
    LevelRating GetCurrentRating();
    void SaveRatings();

    // The device report, 24 lines.
    static std::string GetSystemInfo();
    // Receives every log line of the game; the playtest build ignores them.
    void HandleLog(const std::string& logString, const std::string& stackTrace, LogLevel type);
    // Upload points of a playtest build; this game keeps everything on the device.
    void UploadRating(const std::string& levelCode);
    void UploadWorkerMain();

    // Records as stored text, and back (a damaged text is reported and read as empty).
    static std::string ToJson(const Ratings& r);
    static Ratings FromJson(const std::string& text, const std::string& key);
    // Forgets the loaded records and the current code (the one reset point of the statics).
    static void ResetRun();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    LevelRating& Current();
    bool duplicate_ = false;
    int logSubscription_ = 0;
};

} // namespace qv
