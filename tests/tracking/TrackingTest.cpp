/*
 * Checks how Tracking keeps one playtest record per level code: which calls create it, what it
 * counts, when it is stored and how damaged stored text is handled. The records, the current code
 * and the instance are static, while the component adds play time on updates and writes the
 * records to Preferences as JSON. Tests therefore set the stored text before they create the
 * component, then step frames or wait and read the static records or the stored text. Those that
 * loop over cases rebuild the engine and clear this shared state for each one. The last tests
 * cover the device report and the state dump.
 */
#include "tracking/Tracking.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"
#include "platform/device/Device.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "tracking/TrackingFixture.h"
#include "tracking/TrackingModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Adds a way to create the component and a lookup that leaves the records untouched, on top of the
// clean preferences and static state of the base fixture.
class TrackingTest : public test::TrackingFixture {
protected:
    Tracking* Make(const std::string& name = "Tracking") {
        return scene().CreateObject(name)->AddComponent<Tracking>();
    }
    // Looks a record up without creating it, so a test can prove that one does not exist yet. Null
    // means either that no records are loaded or that the code has none.
    const Tracking::LevelRating* Record(const std::string& code) {
        if (!Tracking::ratings) {
            return nullptr;
        }
        auto it = Tracking::ratings->find(code);
        return it == Tracking::ratings->end() ? nullptr : &it->second;
    }
};

TEST_F(TrackingTest, FirstStartCreatesARecordForTheEmptyCodeThatCollectsTime) {
    Tracking* t = Make();
    ASSERT_TRUE(Tracking::ratings);
    // Waking loads an empty set but adds no record; the first one appears with the updates below.
    EXPECT_TRUE(Tracking::ratings->empty());
    // 30 frames come to 0.5 s, as a step is a sixtieth of a second.
    Step(30);
    const auto* r = Record("");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->level, "");
    EXPECT_NEAR(r->time, 0.5, 1e-3);
    t->SetLevel("Tut_1");
    Step();
    ASSERT_NE(Record("Tut_1"), nullptr);
    EXPECT_EQ(Record("Tut_1")->level, "Tut_1");
    EXPECT_NEAR(Record("")->time, 0.5, 1e-3); // time goes to the current code only
}

TEST_F(TrackingTest, PlayTimeRunsOnRealTimeEvenWhileGameTimeIsStopped) {
    Tracking* t = Make();
    t->SetLevel("Tut_2");
    Time::SetTimeScale(0.0f); // the menu is open
    // 60 frames are one real second. Scaled time would add nothing here, so a result of 1.0 shows
    // that the record follows the unscaled clock.
    Step(60);
    EXPECT_NEAR(Record("Tut_2")->time, 1.0, 1e-3);
}

TEST_F(TrackingTest, StepsAndTimeFreezeAtTheFirstSolveAndLaterSolvesOnlyCount) {
    Tracking* t = Make();
    t->SetLevel("Tut_1");
    Step(60);
    // Three steps and one second come before the first solve, two steps and another second after
    // it. The record must stay at 3 steps and 1.0 s, while the solve count goes on to 2.
    for (int i = 0; i < 3; ++i) {
        t->IncreaseStepCounter();
    }
    t->IncreaseSolvedCounter();
    t->IncreaseStepCounter();
    t->IncreaseStepCounter();
    Step(60);
    t->IncreaseSolvedCounter();
    const auto r = t->GetCurrentRating();
    EXPECT_EQ(r.steps, 3u);
    EXPECT_EQ(r.solved, 2u);
    EXPECT_NEAR(r.time, 1.0, 1e-3);
}

TEST_F(TrackingTest, RatingsBeforeTheFirstUpdateCreateTheRecord) {
    Tracking* t = Make();
    t->SetLevel("Tut_3");
    // No frame has run since SetLevel, so no update has made the record and the first rating has
    // to.
    t->RateQuality(4);
    t->RateDifficulty(2);
    t->SetNote("tricky stairs");
    t->IncreaseStepCounter();
    // The update after the ratings must find the existing record and keep it, not start a new one
    // over it.
    Step();
    const auto r = t->GetCurrentRating();
    EXPECT_EQ(r.level, "Tut_3");
    EXPECT_EQ(r.quality, 4);
    EXPECT_EQ(r.difficulty, 2);
    EXPECT_EQ(r.note, "tricky stairs");
    EXPECT_EQ(r.steps, 1u);
}

// One run of the periodic save test. The name is both the level code and the failure label, which
// is why the stored text is searched for the quoted word unsolved.
struct PeriodicCase {
    const char* name;
    bool solved;
    bool saves;
};

TEST_F(TrackingTest, AnUnsolvedLevelSavesOnceAMinuteASolvedOneDoesNot) {
    for (const PeriodicCase& c :
         {PeriodicCase{"unsolved", false, true}, PeriodicCase{"solved", true, false}}) {
        // The old engine goes first, taking its component along, before the static state and the
        // preferences are cleared. The new engine uses the same clock.
        engine_.reset();
        Tracking::ResetRun();
        Preferences::DeleteAll();
        engine_ = std::make_unique<Engine>(&clock_);
        // The clock runs on from one case to the next, so save times are compared with this start
        // and not with zero.
        const float start = Time::realtimeSinceStartup();
        Tracking* t = Make();
        t->SetLevel(c.name);
        // SetLevel saves too, so the minute is counted from this moment.
        const float afterSetLevel = t->lastSave;
        EXPECT_NEAR(afterSetLevel, start, 1e-3) << c.name;
        if (c.solved) {
            t->IncreaseSolvedCounter();
        }
        // 59 s is just short of the minute and the next 2 s cross it. The save falls on the first
        // frame at or after 60 s, hence the small tolerance below.
        Wait(59.0f);
        EXPECT_FLOAT_EQ(t->lastSave, afterSetLevel) << c.name << ": too early";
        Wait(2.0f);
        if (c.saves) {
            EXPECT_NEAR(t->lastSave, start + 60.0f, 0.05f) << c.name;
            EXPECT_THAT(Preferences::GetString("ratings"), HasSubstr("\"unsolved\"")) << c.name;
        } else {
            EXPECT_FLOAT_EQ(t->lastSave, afterSetLevel) << c.name;
        }
        const float first = t->lastSave;
        // This makes 91 s since the start but about 31 s since the save at 60 s, so no second save
        // is due.
        Wait(30.0f);
        EXPECT_FLOAT_EQ(t->lastSave, first) << c.name << ": only one save a minute";
    }
}

TEST_F(TrackingTest, SetLevelLogsOldThenNewSavesAndOnlyThenSwitches) {
    Tracking* t = Make();
    t->SetLevel("Tut_1");
    Step(10);
    // The capture begins after the first SetLevel, so the change to Map has to be the one line in
    // it.
    LogCapture log;
    t->SetLevel("Map");
    EXPECT_THAT(log.Texts(), ElementsAre("tracking: set 'Tut_1' -> 'Map'"));
    const std::string stored = Preferences::GetString("ratings");
    EXPECT_THAT(stored, HasSubstr("\"Tut_1\""));
    EXPECT_THAT(stored, ::testing::Not(HasSubstr("\"Map\""))); // saved before the switch
    EXPECT_EQ(Tracking::currentLevel, "Map");
    EXPECT_EQ(Record("Map"), nullptr); // made by the next update
    Step();
    EXPECT_NE(Record("Map"), nullptr);
}

TEST_F(TrackingTest, StoredRecordsOfAnEarlierRunAreWrittenBackUnchanged) {
    // The codes are not in alphabetical order, so a container that sorts its keys would fail the
    // comparison at the end. The times 12.5, 3.25 and 0.75 are exact in binary and can be written
    // back without stray digits.
    const std::string stored =
        R"({"Tut_1":{"level":"Tut_1","time":12.5,"difficulty":0,"quality":0,"steps":3,)"
        R"("solved":1,"note":""},"Map":{"level":"Map","time":3.25,"difficulty":0,"quality":0,)"
        R"("steps":0,"solved":0,"note":""},"":{"level":"","time":0.75,"difficulty":2,)"
        R"("quality":5,"steps":0,"solved":0,"note":"schön \"rund\""}})";
    Preferences::SetString("ratings", stored);
    Tracking* t = Make();
    ASSERT_EQ(Tracking::ratings->size(), 3u);
    // The two escaped bytes are the UTF-8 form of the accented letter, and the stored backslashes
    // before the quotes are gone once the text is parsed.
    EXPECT_EQ(Record("")->note, "sch\xc3\xb6n \"rund\"");
    // With the key removed, the text compared below can come only from this save and not from what
    // was set above.
    Preferences::DeleteKey("ratings");
    t->SaveRatings();
    // Same records, same order, same numbers, byte for byte.
    EXPECT_EQ(Preferences::GetString("ratings"), stored);
}

// One piece of damaged stored text: the preference it is put under, the text itself and the
// complete error line expected for it.
struct DamagedCase {
    const char* name;
    const char* key;
    const char* text;
    const char* error; // empty: a warning per bad field instead
};

TEST_F(TrackingTest, DamagedStoredTextIsReportedKeptAsideAndReadAsEmpty) {
    const DamagedCase cases[] = {
        {"not JSON", "ratings", "{\"Tut_1\": {",
         "tracking: the stored \"ratings\" is not valid JSON; kept as \"ratings.corrupt\", "
         "starting with none"},
        {"a list", "ratings", "[1, 2]",
         "tracking: the stored \"ratings\" is not a JSON object; kept as \"ratings.corrupt\", "
         "starting with none"},
        {"pending not a list", "ratings_pending_upload", "{\"a\": 1}",
         "tracking: the stored \"ratings_pending_upload\" is not a JSON list of level codes; kept "
         "as \"ratings_pending_upload.corrupt\", starting with none"},
        {"pending with a number", "ratings_pending_upload", "[\"Tut_1\", 3]",
         "tracking: the stored \"ratings_pending_upload\" is not a JSON list of level codes; kept "
         "as \"ratings_pending_upload.corrupt\", starting with none"},
    };
    // Stored text is read when the component wakes, so each case needs a fresh engine and cleared
    // static state, with the damaged text in place before Make.
    for (const DamagedCase& c : cases) {
        engine_.reset();
        Tracking::ResetRun();
        Preferences::DeleteAll();
        engine_ = std::make_unique<Engine>(&clock_);
        Preferences::SetString(c.key, c.text);
        LogCapture log;
        Make();
        EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(c.error)) << c.name;
        // The unreadable text moves to the same key with a suffix, so a later save of the records
        // cannot destroy the only copy.
        EXPECT_EQ(Preferences::GetString(std::string(c.key) + ".corrupt"), c.text) << c.name;
        // The records must exist and be empty even after a failed load; a null set would break
        // this dereference.
        EXPECT_TRUE(Tracking::ratings->empty()) << c.name;
        EXPECT_TRUE(Tracking::ratingsToUpload.empty()) << c.name;
    }
}

TEST_F(TrackingTest, ARecordWithAWrongFieldKeepsTheRestAndTheOriginalText) {
    // Steps cannot be negative, so -3 counts as a wrong type and reads as 0. The fields that are
    // absent, such as quality and note, take their defaults without a warning, and the whole
    // number 4 is accepted as a time.
    const std::string stored =
        R"({"Tut_1":{"level":"Tut_1","time":4,"steps":-3,"solved":1},"Tut_2":7})";
    Preferences::SetString("ratings", stored);
    LogCapture log;
    Make();
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("tracking: \"ratings\" record 'Tut_1' field 'steps' has the wrong "
                            "type (-3); it reads as the default",
                            "tracking: \"ratings\" record 'Tut_2' is not a JSON object; it is "
                            "left out"));
    ASSERT_NE(Record("Tut_1"), nullptr);
    EXPECT_EQ(Record("Tut_1")->steps, 0u);
    EXPECT_DOUBLE_EQ(Record("Tut_1")->time, 4.0);
    EXPECT_EQ(Record("Tut_1")->solved, 1u);
    EXPECT_EQ(Record("Tut_2"), nullptr);
    // Tut_2 is no longer among the records and the next save would lose it, so the full text is
    // kept aside even though most of the load worked.
    EXPECT_EQ(Preferences::GetString("ratings.corrupt"), stored);
}

TEST_F(TrackingTest, PendingUploadsAreReadButNeverWritten) {
    Preferences::SetString("ratings_pending_upload", R"(["Tut_1","Map"])");
    Tracking* t = Make();
    EXPECT_THAT(Tracking::ratingsToUpload, ElementsAre("Tut_1", "Map"));
    // The worker's body is called directly on the test's own thread, so it has to return by
    // itself. None of these three calls may change the stored list.
    t->UploadRating("Tut_1");
    t->UploadWorkerMain();
    t->SaveRatings();
    EXPECT_EQ(Preferences::GetString("ratings_pending_upload"), R"(["Tut_1","Map"])");
}

TEST_F(TrackingTest, OneForTheRunAcrossLoadsAndLaterCopiesGo) {
    SceneObject* systems = scene().CreateObject("Systems");
    // The component sits below another object, so surviving the scene change must not depend on
    // its object being at the top of the scene.
    SceneObject* o = scene().CreateObject("Tracking", &systems->transform());
    auto* t = o->AddComponent<Tracking>();
    Step();
    t->SetLevel("Tut_1");
    t->IncreaseStepCounter();
    engine().SetActiveScene(std::make_unique<Scene>(&engine(), "Next"));
    EXPECT_EQ(Tracking::instance.get(), t);
    LogCapture log;
    // A handle turns false once its object is destroyed, whereas a plain pointer to the copy would
    // dangle after the Step. The first component stays the instance from the moment the copy is
    // created.
    Handle<Tracking> copy(Make("Copy"));
    EXPECT_EQ(Tracking::instance.get(), t);
    Step();
    EXPECT_FALSE(copy);
    EXPECT_THAT(log.Texts(), IsEmpty()); // a copy reports no device
    // This step was counted before the scene change, so both the record and the current code have
    // come through it.
    EXPECT_EQ(t->GetCurrentRating().steps, 1u);
}

TEST_F(TrackingTest, TheDeviceReportHasItsTwentyFourLinesAndIsLoggedWhenEnabled) {
    // A fixed screen makes the size, safe area and density lines predictable. The safe area is
    // given as left, top, width and height, so it is reported as 0x24, 1280 and 696.
    Device::SetScreen(1280, 720, 96.0f);
    Device::SetSafeArea(Vec4(0, 24, 1280, 696));
    LogCapture log;
    Make();
    const std::string info = Tracking::GetSystemInfo();
    // Creating the component logs the report once as a single message, equal to what the function
    // returns on request.
    EXPECT_THAT(log.Texts(LogLevel::Info), ElementsAre(info));
    std::vector<std::string> lines;
    std::istringstream in(info);
    for (std::string l; std::getline(in, l);) {
        lines.push_back(l);
    }
    ASSERT_EQ(lines.size(), 24u);
    // Reading by lines hides a final line break, so the count of 24 would not reveal one and it is
    // checked separately.
    EXPECT_NE(info.back(), '\n');
    const char* const starts[] = {"SYSTEM INFO:",
                                  "[system info] ",
                                  "[steam info] no",
                                  "[type] Desktop",
                                  "[os version] ",
                                  "[system memory size] ",
                                  "[graphic device name] ",
                                  "[graphic memory size] ",
                                  "[graphic max texSize] ",
                                  "[graphic shader level] ",
                                  "[support compute shader] ",
                                  "[support supported render target count] ",
                                  "[support gyro] ",
                                  "[support accelero] ",
                                  "[processor count] ",
                                  "[processor type] ",
                                  "[support 3d texture] ",
                                  "[support shadow] ",
                                  "[platform] Linux",
                                  "[screen size] 1280 x 720",
                                  "[screen safeArea] topLeft: 0x24, width: 1280, height: 696",
                                  "[screen pixel density dpi] 96",
                                  "[input:touch support] ",
                                  "[input:multi touch enabled] "};
    for (size_t i = 0; i < 24; ++i) {
        // Searching backwards from position 0 can match only at the start of the line, which makes
        // this a prefix test. Values that depend on the machine are left out of the expected
        // starts.
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << "line " << i + 1 << ": " << lines[i];
    }
    // These zero-based indexes are the yes-or-no lines: compute shader, gyro, accelerometer, 3D
    // texture, shadow, touch and multi touch. The value is the word after the last space.
    for (size_t i : {10u, 12u, 13u, 16u, 17u, 22u, 23u}) {
        const std::string v = lines[i].substr(lines[i].rfind(' ') + 1);
        EXPECT_TRUE(v == "True" || v == "False") << lines[i];
    }
    EXPECT_THAT(lines[6], HasSubstr(" (version "));
    Device::SetSafeArea(Vec4(-1.0f));
}

TEST_F(TrackingTest, DumpShowsTheCurrentRecord) {
    // The tracking section of the dump comes from this module, so it is registered before the dump
    // is built.
    RegisterTrackingModule();
    Tracking* t = Make();
    t->SetLevel("Tut_4");
    t->IncreaseStepCounter();
    t->RateQuality(3);
    // No frame has run, so the record shown here was made by the step and rating calls above.
    const auto j = ToJson(StateDump::Build())["tracking"];
    EXPECT_EQ(j["currentLevel"], "Tut_4");
    EXPECT_EQ(j["record"]["steps"], 1);
    EXPECT_EQ(j["record"]["quality"], 3);
    EXPECT_EQ(j["record"]["solved"], 0);
}

} // namespace
} // namespace qv
