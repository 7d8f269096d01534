#include "levelcheck/SceneSession.h"
#include "platform/core/Engine.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// Real level scenes (tests/levelcheck/scenes), played by the game's own code.
namespace qv {
namespace {

std::string SceneFile(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path() / "scenes" / (name + ".scene")).string();
}

// `from` -> `to` changes one field of the file's text.
SceneSession::Loader FromFile(const std::string& name, std::string from = {}, std::string to = {}) {
    return [name, from, to](std::string& why) {
        std::ifstream in(SceneFile(name));
        if (!in) {
            why = "no scene file " + SceneFile(name);
            return false;
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        if (!from.empty()) {
            text.replace(text.find(from), from.size(), to);
        }
        Engine& engine = *Engine::current();
        auto scene = SceneLoader::FromText(engine, text, name + ".scene", name);
        if (!scene) {
            return false;
        }
        engine.SetActiveScene(std::move(scene));
        return true;
    };
}

class LevelSearchScene : public ::testing::Test {
protected:
    // Winning records the solve; it goes to a folder of the test's own.
    void SetUp() override { Storage::SetDataPathOverride(data_.path()); }
    void TearDown() override { Storage::ResetDataPath(); }

    test::TempDir data_;
};

struct SceneCase {
    const char* scene;
    const char* summary;
};

TEST_F(LevelSearchScene, LevelsAreSolvedOrRefusedByTheGamesOwnRules) {
    const SceneCase cases[] = {
        {"StartOnGoal", "StartOnGoal: solved in 0 actions"},
        {"StraightWalk", "StraightWalk: solved in 1 action: tap 2 0 0"},
        // The goal only looks adjacent to the start from camera step 0; the level opens at 1.
        {"CameraStep", "CameraStep: solved in 2 actions: camera -1, tap 2 -1 1"},
        // The lens raises the bridge; a used lens's view comes back with its snapshot.
        {"Lens", "Lens: solved in 2 actions: tap 1 0 0, tap 1 0 2"},
        // The plate raises the step whose picture joins the far tile: the search reads the
        // moved tile's neighbours afresh.
        {"RaisedStep", "RaisedStep: solved in 2 actions: tap -1 0 0, tap 4 -1 1"},
        // Nothing joins the two tiles from any of the four views.
        {"Island", "Island: UNSOLVABLE (explored 4 states)"},
        {"NoLevel", "NoLevel: skipped (no World and no Player)"},
    };
    for (const SceneCase& c : cases) {
        for (const bool replayOnly : {false, true}) {
            LevelSearch::Limits limits;
            limits.replayOnly = replayOnly;
            SceneSession session(FromFile(c.scene));
            const LevelSearch::Result r = LevelSearch(limits).Run(session);
            EXPECT_EQ(LevelSearch::Summary(c.scene, r), c.summary) << "replay " << replayOnly;
            // The game's undo gives every position back, so a solution needs no second search.
            if (r.verdict == LevelSearch::Verdict::Solved) {
                EXPECT_TRUE(r.notes.empty()) << c.scene << ": " << r.notes.front();
            }
            EXPECT_TRUE(session.gameErrors().empty())
                << c.scene << ": " << session.gameErrors().front();
        }
    }
}

// A single-use plate stays used once pressed, so walking onto it and back is a new position;
// a plate that springs back gives the start again.
TEST_F(LevelSearchScene, AUsedSingleUsePlateIsPartOfThePosition) {
    for (const bool singleUse : {true, false}) {
        SceneSession session(
            FromFile("Plate", R"("singleUse": false)",
                     singleUse ? R"("singleUse": true)" : R"("singleUse": false)"));
        std::string why;
        ASSERT_EQ(session.Restart(why), SceneSession::Start::Ready) << why;
        const std::string start = session.Key();
        ASSERT_EQ(session.Perform("tap 1 0 0", why), SceneSession::Outcome::Done) << why;
        ASSERT_EQ(session.Perform("tap 0 0 0", why), SceneSession::Outcome::Done) << why;
        EXPECT_EQ(session.Key() != start, singleUse) << session.Key();
        // Restoring the saved position brings the plate back as it was there.
        const auto saved = session.Save();
        ASSERT_TRUE(saved);
        ASSERT_EQ(session.Perform("tap 1 0 0", why), SceneSession::Outcome::Done) << why;
        ASSERT_TRUE(session.Restore(*saved));
        EXPECT_EQ(session.Key() != start, singleUse) << session.Key();
    }
}

TEST_F(LevelSearchScene, ALoadErrorIsReportedWithTheLoadersMessage) {
    SceneSession session(FromFile("Broken"));
    const LevelSearch::Result r = LevelSearch().Run(session);
    EXPECT_EQ(LevelSearch::Summary("Broken", r), "Broken: failed to load");
    EXPECT_NE(r.error.find("Tyle"), std::string::npos) << r.error;
    EXPECT_FALSE(LevelSearch::Passes(r));

    SceneSession missing(FromFile("NoSuchScene"));
    EXPECT_EQ(LevelSearch().Run(missing).error, "no scene file " + SceneFile("NoSuchScene"));
}

// Scenes of the build list are loaded as levels, so the checker refuses one that lacks what a
// level needs with the game's own message.
TEST_F(LevelSearchScene, ABuildListSceneWithoutALevelsPartsFailsToLoad) {
    const std::string root = Assets::Root();
    Assets::SetRoot(std::filesystem::path(SceneFile("NoLevel")).parent_path().string());
    SceneManager::SetBuildList({{"NoLevel", "Assets/NoLevel.scene", "NoLevel.scene"}});
    SceneSession session([](std::string&) { return SceneManager::LoadSceneNow(0); });
    const LevelSearch::Result r = LevelSearch().Run(session);
    SceneManager::SetBuildList({});
    Assets::SetRoot(root);
    EXPECT_EQ(LevelSearch::Summary("NoLevel", r), "NoLevel: failed to load");
    EXPECT_FALSE(LevelSearch::Passes(r));
    for (const char* part : {"the level systems (a World)", "a camera rig (a CameraRotation)",
                             "a player (a Player)", "a goal (a WinTile)"}) {
        EXPECT_NE(r.error.find("scene file 'NoLevel.scene': a level needs " + std::string(part) +
                               "; none found"),
                  std::string::npos)
            << r.error;
    }
}

} // namespace
} // namespace qv
