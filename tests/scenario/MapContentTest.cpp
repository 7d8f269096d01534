// The shipped content: every level of the build list carries the menu and a map with a node
// for it; the journey across the map keeps its rules (see MapChecks.h); and a small bad map
// shows that each rule catches the fault it is there for.
#include "app/Modules.h"
#include "localization/LocalizationManager.h"
#include "localization/LocalizedString.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/UINavigation.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/Menu.h"
#include "progression/ProgressionModule.h"
#include "progression/StoryNode.h"
#include "scenario/MapChecks.h"
#include "support/EngineFixture.h"
#include "support/GameSceneFixture.h"
#include "tracking/LevelStatistics.h"

#include <gtest/gtest.h>
#include <set>

namespace qv {
namespace {

using test::Problems;

// Names keep the order of the build list, and a name listed twice stays twice, unlike in the set
// that the first test builds.
std::vector<std::string> BuiltScenes() {
    std::vector<std::string> out;
    for (const auto& e : SceneManager::buildList()) {
        out.push_back(e.name);
    }
    return out;
}

// Runs on the shipped build list with the real modules and systems. Progression is reset before
// and after each test, so a level cleared or skipped in one test doesn't count in the next.
class MapContent : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterModules();
        InstallSystems(engine());
        ResetProgressionRun();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs over an empty
        // build list, where its loops would pass without checking anything.
        ASSERT_TRUE(SceneManager::LoadBuildList());
    }
    void TearDown() override {
        // Teardown mirrors SetUp: progression is reset while the engine is still up, then the
        // engine goes.
        ResetProgressionRun();
        EngineTest::TearDown();
    }
    // The map of the first level, laid out and showing.
    Map& FirstMap() {
        // EXPECT is used because gtest's ASSERT macros return void and can't stand in a function
        // that returns a Map&. A failure here is recorded, but the function carries on.
        EXPECT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
        Step(3);
        EXPECT_TRUE(Menu::instance && Map::instance);
        Menu::instance->OpenMenu(Menu::Tab::Map);
        // Callers measure positions and follow arrows on this page, so frames have to run after
        // the menu opens and before the map is handed out.
        Step(3);
        return *Map::instance;
    }
};

// Loads the levels one after another in the same engine. Text keys pile up over all of them and
// are checked once at the end, so a missing translation is reported together with the others.
TEST_F(MapContent, EveryLevelHasTheMenuAndTheMapKnowsEveryLevel) {
    std::set<std::string> built;
    for (const auto& e : SceneManager::buildList()) {
        built.insert(e.name);
    }
    std::vector<std::string> keys;
    for (const auto& e : SceneManager::buildList()) {
        // A new capture for each level keeps an error logged by one level from being blamed on the
        // next.
        LogCapture log;
        ASSERT_TRUE(SceneManager::LoadSceneNow(e.name)) << e.name;
        Step();
        // A level may log no error, or exactly one whose text is "hello"; a second error fails
        // even if it says the same. The message is built only on failure, when the error list has
        // at least one entry for front().
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty() ||
                    log.Texts(LogLevel::Error) == std::vector<std::string>{"hello"})
            << e.name << ": " << log.Texts(LogLevel::Error).front();
        ASSERT_TRUE(Menu::instance) << e.name << " has no menu";
        ASSERT_TRUE(Map::instance) << e.name << " has no map";
        EXPECT_TRUE(Map::instance->Find(e.name)) << "no node for " << e.name;
        EXPECT_EQ(Map::lastloadedlevel, e.name);
        for (const auto& [name, node] : Map::instance->levels.entries()) {
            // Story nodes such as Story_Arrival stand on the map without a scene of their own, so
            // only the other nodes must name a level.
            if (!dynamic_cast<StoryNode*>(node.get())) {
                EXPECT_TRUE(built.count(name)) << "the node " << name << " names no level";
            }
        }
        // The map draws one line for each requirement, not one for each node: a node with two
        // requirements adds two lines, and one with none adds nothing. The lambda is called on the
        // spot to get the sum.
        EXPECT_EQ(Map::instance->lines.size(), [] {
            size_t n = 0;
            for (const auto& [name, node] : Map::instance->levels.entries()) {
                n += node->reqs.size();
            }
            return n;
        }());
        // Every text the level shows, its menu and map included.
        for (LocalizedString* s : engine().FindObjectsOfType<LocalizedString>(true)) {
            keys.push_back(s->key);
        }
    }
    EXPECT_EQ(test::KeysInEveryLanguage(keys, LocalizationManager::dict,
                                        LocalizationManager::GetLanguages()),
              Problems{});
}

TEST_F(MapContent, TheTemplatesForLaterMapPartsLoad) {
    for (const char* name : {"MapNode", "MapStoryNode", "MapBiomeCover"}) {
        LogCapture log;
        SceneObject* o = SceneLoader::Instantiate(scene(), name);
        ASSERT_TRUE(o) << name;
        EXPECT_TRUE(log.Texts(LogLevel::Error).empty()) << name << ": " << log.Texts().front();
    }
    // The instantiated object is looked up as StoryNode, which differs from its template's name,
    // MapStoryNode.
    SceneObject* story = scene().Find("StoryNode");
    ASSERT_TRUE(story);
    EXPECT_TRUE(story->GetComponent<StoryNode>());
    EXPECT_TRUE(story->GetComponent<StoryNode>()->locked);
}

TEST_F(MapContent, TheJourneyKeepsItsRules) {
    Map& map = FirstMap();
    // The graph rules share this one reading of the map. The room rule takes the map itself, since
    // it needs what is laid out on the page.
    const auto nodes = test::ReadMap(map);
    const struct {
        const char* rule;
        Problems problems;
    } rules[] = {
        {"build list", test::BuildListMatches(nodes, BuiltScenes())},
        {"cycles", test::NoCycles(nodes)},
        {"reach", test::ReachableFrom(nodes, "Tut_1")},
        {"finale", test::FinaleOpensWithCollectibles(nodes, Level::kFinaleCollectibles)},
        {"last story", test::LastStoryEndsTheFinale(nodes, "StoryFinal")},
        {"room", test::NothingOverlaps(map)},
    };
    // EXPECT lets the loop go on, so one broken rule doesn't hide the results of those after it.
    for (const auto& r : rules) {
        EXPECT_EQ(r.problems, Problems{}) << r.rule;
    }
}

TEST_F(MapContent, TheArrowsReachEveryNodeLockedOrNotAndNeverLeadBack) {
    Map& map = FirstMap();
    UINavigation* nav = UINavigation::instance.get();
    ASSERT_TRUE(nav);
    std::vector<std::string> journey, event;
    // Event nodes sit on their own page, and the arrows are followed on the page that is showing.
    // The two groups are therefore checked apart, each with its page open.
    for (const auto& n : test::ReadMap(map)) {
        (n.event ? event : journey).push_back(n.name);
    }
    // A new player: everything past the first level is still locked.
    EXPECT_EQ(test::ArrowsReachEvery(journey, "Tut_1", test::PageArrows(*nav)), Problems{});
    // Without an event node, front() below would be undefined and the check would have no start.
    ASSERT_FALSE(event.empty());
    Menu::instance->OpenMenu(Menu::Tab::Halloween);
    Step(3);
    EXPECT_EQ(test::ArrowsReachEvery(event, event.front(), test::PageArrows(*nav)), Problems{});
}

// Needs no engine: the arrows are a hand-made table, so each kind of finding comes from a known
// press.
TEST(MapArrowCheck, FindsPressesThatGoBackOrSidewaysAndNodesNoPressReaches) {
    // A: right goes back to B, up goes sideways to C; B is a dead end; D is never reached.
    const test::Arrow arrow = [](const std::string& from, Vec2 d) {
        // A press to the right that lands 40 units to the left counts as going back.
        if (from == "A" && d.x > 0) {
            return test::ArrowPress{"B", Vec2(-40, 0)};
        }
        // A press up that moves 120 across and only 0.5 up counts as sideways.
        if (from == "A" && d.y > 0) {
            return test::ArrowPress{"C", Vec2(120, 0.5f)};
        }
        // This press moves 30 to the right as asked, so it brings no finding, although A has been
        // visited before.
        if (from == "C" && d.x > 0) {
            return test::ArrowPress{"A", Vec2(30, 0)};
        }
        // An empty press means that nothing lies that way. B and D get it for every direction.
        return test::ArrowPress{};
    };
    // The whole list is compared, so the order of the findings and the absence of further ones are
    // checked too.
    EXPECT_EQ(test::ArrowsReachEvery({"A", "B", "C", "D"}, "A", arrow),
              (Problems{"right from A goes back to B", "up from A goes sideways to C",
                        "D cannot be reached by the arrows from A"}));
}

TEST_F(MapContent, TheStoryNodesWaitForTheCardsAndThePairSharesTwo) {
    Map& map = FirstMap();
    for (const char* name : {"Story_Arrival", "Story_Tiles", "Story_Goal", "Story_Stairs",
                             "Story_Night", "Story_Garden", "Story_Home", "StoryFinal"}) {
        EXPECT_TRUE(dynamic_cast<StoryNode*>(map.Find(name))) << name << " is not a story node";
    }
    // dynamic_cast gives null both for a missing node and for one of another type, so the
    // assertion below covers both.
    auto* goal = dynamic_cast<StoryNode*>(map.Find("Story_Goal"));
    auto* stairs = dynamic_cast<StoryNode*>(map.Find("Story_Stairs"));
    ASSERT_TRUE(goal && stairs);
    EXPECT_TRUE(goal->doubleNode && stairs->doubleNode);
    EXPECT_EQ(goal->other.get(), stairs);
    EXPECT_EQ(stairs->other.get(), goal);
    // Both nodes carry the same two names in the same order. The first and second unlock belong to
    // the pair, not to the node that holds them.
    for (StoryNode* n : {goal, stairs}) {
        EXPECT_EQ(n->firstUnlock, "Story_Goal");
        EXPECT_EQ(n->secondUnlock, "Story_Stairs");
    }
    EXPECT_TRUE(map.Find("StoryFinal")->isFinale) << "the last story waits for the finale";
}

// Sets the flags directly instead of playing the levels, then asks the finale nodes to update,
// first with eight collectibles and then with nine.
TEST_F(MapContent, TheFinaleOpensAtTheNinthCollectibleAndNotBefore) {
    Map& map = FirstMap();
    std::vector<Level*> collectibles, finale;
    for (const auto& [name, node] : map.levels.entries()) {
        if (node->isFinale) {
            finale.push_back(node.get());
        } else {
            node->cleared = true; // everything else solved
            if (node->isCollectible) {
                collectibles.push_back(node.get());
            }
        }
    }
    ASSERT_EQ(collectibles.size(), 9u);
    ASSERT_FALSE(finale.empty());
    // One collectible skipped instead of solved counts as well.
    collectibles[0]->cleared = false;
    // Of the nine, seven are cleared, this one is skipped and collectibles[1] is neither: 7 + 1 =
    // 8, one short.
    collectibles[0]->skipped = true;
    collectibles[1]->cleared = false;
    EXPECT_EQ(map.GetCollectablesCount(), 8);
    // Changing the flags of other nodes doesn't refresh isLocked here, so each finale node is
    // updated before its lock is read. The same is done again after the ninth.
    for (Level* f : finale) {
        f->UpdateState();
    }
    // A finale node that needs another finale node is locked anyway; the first ones are open.
    const auto firstOpen = [&] {
        // Answers for the first finale node that requires no other finale node. If there is none
        // it returns false, so the last check fails instead of passing unnoticed. Null
        // requirements are passed over.
        for (Level* f : finale) {
            bool needsFinale = false;
            for (const auto& r : f->reqs) {
                needsFinale = needsFinale || (r && r->isFinale);
            }
            if (!needsFinale) {
                return !f->isLocked;
            }
        }
        return false;
    };
    EXPECT_FALSE(firstOpen()) << "open with eight collectibles";
    collectibles[1]->cleared = true;
    EXPECT_EQ(map.GetCollectablesCount(), 9);
    for (Level* f : finale) {
        f->UpdateState();
    }
    EXPECT_TRUE(firstOpen()) << "still locked with nine";
}

TEST_F(MapContent, EachRegionTakesLongerToSolveThanTheOneBefore) {
    Map& map = FirstMap();
    const auto nodes = test::ReadMap(map);
    for (const auto& n : nodes) {
        // A negative par means that none is known. Medians over part of the levels would prove
        // nothing, so the test is skipped, not failed. Story and event nodes need no par here.
        if (!n.story && !n.event && LevelStatistics::Par(n.name) < 0) {
            GTEST_SKIP() << "no par for " << n.name
                         << ": this build's checker found the par of a few levels only";
        }
    }
    EXPECT_EQ(test::MediansRise(nodes, LevelStatistics::Par), Problems{});
}

// A small map with one fault of every kind; each rule finds its own.
class BadMap : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        ResetProgressionRun();
        // The scene folder is found from this source file's path, not from the working directory.
        LoadSceneFile(std::filesystem::path(__FILE__).parent_path() / "scenes", "BadMap");
        Step(3);
        ASSERT_TRUE(Map::instance);
    }
    void TearDown() override {
        ResetProgressionRun();
        GameSceneTest::TearDown();
    }
};

TEST_F(BadMap, EachRuleFindsItsFault) {
    const Map& map = *Map::instance;
    const auto nodes = test::ReadMap(map);
    // Differs from the map in two places on purpose: Wrong_Way is left out and Not_On_Map is
    // added, one fault for each direction of the comparison.
    const std::vector<std::string> built = {"Tut_1",  "Side_1",   "Side_2",   "Loop_A",    "Loop_B",
                                            "Orphan", "Finale_A", "Finale_B", "Not_On_Map"};
    // Half the table: the Turkish text of one key is gone.
    test::TextTable table = LocalizationManager::dict;
    // Only the local copy loses the text; the manager's own table stays whole for the cases that
    // use it.
    table["tr"].erase("level_tut_1");
    std::vector<std::string> keys;
    for (const auto& n : nodes) {
        keys.push_back(n.key);
    }
    // Unlisted levels get -1, which is how Finale_A comes to have no known solution. The values
    // drop from 5 to 3 so that PUSH's median falls below TUT's.
    const auto par = [](const std::string& level) {
        const std::map<std::string, int> pars = {{"Tut_1", 5},  {"Wrong_Way", 5}, {"Side_1", 5},
                                                 {"Side_2", 5}, {"Loop_A", 3},    {"Loop_B", 3},
                                                 {"Orphan", 3}, {"Finale_B", 12}};
        const auto it = pars.find(level);
        return it == pars.end() ? -1 : it->second;
    };
    const auto languages = LocalizationManager::GetLanguages();
    // A rule appears once for each fault it should find, and some need other input: the cut table
    // for the Turkish text, or two languages in place of nine.
    const struct {
        Problems problems;
        std::string expected;
    } cases[] = {
        {test::BuildListMatches(nodes, built),
         "the node Wrong_Way names no scene of the build list"},
        {test::BuildListMatches(nodes, built), "the scene Not_On_Map has no node on the map"},
        {test::NoCycles(nodes), "requirements run in a circle: Loop_A needs Loop_B needs Loop_A"},
        {test::ReachableFrom(nodes, "Tut_1"), "Loop_B cannot be reached from Tut_1"},
        {test::ReachableFrom(nodes, "Tut_1"), "Orphan needs nothing: it opens beside Tut_1"},
        {test::FinaleOpensWithCollectibles(nodes, 9), "2 collectible nodes, not 9"},
        {test::FinaleOpensWithCollectibles(nodes, 9), "Side_2 opens only after the finale"},
        {test::FinaleOpensWithCollectibles(nodes, 9),
         "Finale_B is in the finale but opens without collectibles"},
        {test::FinaleOpensWithCollectibles(nodes, 9),
         "only 1 of 9 collectibles can be earned before the finale"},
        {test::LastStoryEndsTheFinale(nodes, "StoryFinal"),
         "StoryFinal opens before the finale level Finale_B"},
        {test::LastStoryEndsTheFinale(nodes, "Story_Missing"),
         "the map has no story node Story_Missing"},
        {test::KeysInEveryLanguage(keys, LocalizationManager::dict, languages),
         "the key level_missing_key has no en text"},
        {test::KeysInEveryLanguage(keys, table, languages), "the key level_tut_1 has no tr text"},
        {test::KeysInEveryLanguage(keys, table, {"en", "tr"}), "the table has 2 languages, not 9"},
        {test::MediansRise(nodes, par), "PUSH's median 3 is not longer than TUT's 5"},
        {test::MediansRise(nodes, par), "no shortest solution is known for Finale_A"},
        {test::NothingOverlaps(map), "Side_1 lies on Side_2"},
        {test::NothingOverlaps(map), "the line from Finale_A to Tut_1 runs over Wrong_Way"},
        {test::NothingOverlaps(map), "Loop_A's region PUSH has no panel"},
    };
    for (const auto& c : cases) {
        // Looks for the expected text among the findings instead of comparing lists, because one
        // rule can report several faults of this map at once.
        EXPECT_TRUE(std::find(c.problems.begin(), c.problems.end(), c.expected) != c.problems.end())
            << "expected \"" << c.expected << "\" among " << ::testing::PrintToString(c.problems);
    }
    // Regions that do get longer pass.
    EXPECT_EQ(test::MediansRise({nodes[0], nodes[4]},
                                [](const std::string& n) { return n == "Tut_1" ? 2 : 3; }),
              Problems{});
}

} // namespace
} // namespace qv
