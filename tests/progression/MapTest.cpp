// The level map's rules: locks, solves and skips with their save files and queue, the progress
// animations when the map is shown, collectibles and the finale, the next level, story nodes.
#include "MapFixture.h"

#include "platform/device/Device.h"
#include "platform/scene/SceneManager.h"

namespace qv {
namespace {

using test::NodeSpec;
using Action = Map::Unlock::Action;

// Adds views of the two places where progress ends up outside the nodes: the static queue of
// pending animations and the save files.
class MapRules : public test::MapTest {
protected:
    // Turns the queue into plain pairs that can be compared and printed, keeping its order, since
    // the order of solve and unlock is part of what is checked.
    std::vector<std::pair<std::string, Action>> Pending() const {
        std::vector<std::pair<std::string, Action>> out;
        for (const Map::Unlock& u : Map::pendingUnlocks) {
            out.emplace_back(u.levelName, u.action);
        }
        return out;
    }
    // Nine collectible levels, eight of them solved, and the finale.
    void BuildFinaleWithEightOfNine() {
        std::vector<NodeSpec> specs;
        for (int i = 0; i < 9; ++i) {
            // The third value marks the node as collectible. Solved entries are saved before
            // Build, so those nodes start out solved and nothing is queued for them.
            specs.push_back({"C" + std::to_string(i), {}, true});
            if (i < 8) {
                Savegame::SetSolved("C" + std::to_string(i), true);
            }
        }
        // The finale lists no requirements; what keeps it locked is the collectible count.
        specs.push_back({"Finale", {}, false, true});
        Build(specs);
    }
    // Save files lie in the folder 0 below the redirected data path. A file that was not written
    // reads as a marker, so the comparison shows what is wrong.
    std::string Read(const std::string& file) {
        return Storage::ReadTextFile(dir_.File("0/" + file)).value_or("<missing>");
    }
};

// C requires both A and B. It opens when each of them is solved or skipped in any mix, and it is
// also open when C itself is solved, whatever its requirements say.
TEST_F(MapRules, ANodeOpensWhenEveryRequirementIsSolvedOrSkipped) {
    struct Case {
        const char* name;
        bool aSolved, aSkipped, bSolved, bSkipped, cSolved;
        bool locked;
    };
    const Case cases[] = {
        {"one solved, one skipped", true, false, false, true, false, false},
        {"both skipped", false, true, false, true, false, false},
        {"one neither", true, false, false, false, false, true},
        {"nothing passed", false, false, false, false, false, true},
        {"solved itself, requirements open", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty save, so flags from the case before cannot open a node.
        Savegame::Reset();
        Savegame::ClearAllData();
        Savegame::SetSolved("A", c.aSolved);
        Savegame::SetSkipped("A", c.aSkipped);
        Savegame::SetSolved("B", c.bSolved);
        Savegame::SetSkipped("B", c.bSkipped);
        Savegame::SetSolved("C", c.cSolved);
        // The map is built in the first round only; later rounds reuse it with a changed save.
        if (!map_) {
            Build({{"A"}, {"B"}, {"C", {"A", "B"}}});
        }
        // The setters above touch the save alone. This call makes the existing nodes take up the
        // new values.
        map_->ResetMapState();
        EXPECT_EQ(Node("C")->isLocked, c.locked) << c.name;
        EXPECT_EQ(Node("C")->locked->activeSelf(), c.locked) << c.name;
        EXPECT_FALSE(Node("A")->isLocked) << c.name << ": no requirements, open";
    }
}

TEST_F(MapRules, TheFinaleNeedsNineCollectiblesSkippedOnesIncluded) {
    BuildFinaleWithEightOfNine();
    EXPECT_EQ(map_->GetCollectablesCount(), 8);
    EXPECT_TRUE(Node("Finale")->isLocked);
    // Eight solved and one skipped make nine, which is enough. The count goes up here without any
    // animation, because the state is reset from the save.
    Savegame::SetSkipped("C8", true);
    map_->ResetMapState();
    EXPECT_EQ(map_->GetCollectablesCount(), 9);
    EXPECT_FALSE(Node("Finale")->isLocked);
}

TEST_F(MapRules, UnlockAllOpensEveryNodeAndSwitchingItOffLocksTheUnsolvedAgain) {
    Build({{"A"}, {"B", {"A"}}, {"C", {"B"}}});
    // The flag is static and does not reach the nodes by itself, hence the loop that updates each
    // of them.
    Level::unlockAll = true;
    for (const auto& [name, node] : map_->levels.entries()) {
        node->UpdateState();
    }
    EXPECT_FALSE(Node("B")->isLocked);
    EXPECT_FALSE(Node("C")->isLocked);
    EXPECT_TRUE(Map::pendingUnlocks.empty()) << "nothing is queued or animated";
    // Has to be off before the reset, otherwise the nodes would be evaluated as open again.
    Level::unlockAll = false;
    map_->ResetMapState();
    EXPECT_TRUE(Node("B")->isLocked);
    EXPECT_TRUE(Node("C")->isLocked);
}

TEST_F(MapRules, CompletingWritesTheSaveQueuesTheSolveAndItsUnlocksAndCountsEverySolve) {
    Tracking* tracking = AddTracking();
    Build({{"A"}, {"B", {"A"}}, {"C", {"A", "B"}}});
    // This static name tells CompleteLevel and SkipLevel which level was being played; the tests
    // set it in place of really loading a scene.
    Map::lastloadedlevel = "A";
    map_->CompleteLevel();
    EXPECT_TRUE(Node("A")->cleared);
    EXPECT_EQ(Read("solved.sav"), R"({"A":true})");
    // C still waits for B: only the solve and B's unlock are queued.
    EXPECT_EQ(Pending(), (std::vector<std::pair<std::string, Action>>{{"A", Action::Solve},
                                                                      {"B", Action::Unlock}}));
    // B is now open but not solved, and an open requirement does not count as a passed one.
    EXPECT_TRUE(Node("C")->isLocked);
    // Solving it again changes no progress but still counts for the playtest record.
    map_->CompleteLevel();
    EXPECT_EQ(Map::pendingUnlocks.size(), 2u);
    EXPECT_EQ(tracking->GetCurrentRating().solved, 2u);
    // Outside a map level nothing is recorded, but the solve counts.
    Map::lastloadedlevel = "Elsewhere";
    map_->CompleteLevel();
    EXPECT_EQ(tracking->GetCurrentRating().solved, 3u);
    EXPECT_EQ(Map::pendingUnlocks.size(), 2u);
}

TEST_F(MapRules, SkippingCountsAsPassedButNotAsCleared) {
    LogCapture log;
    Build({{"A"}, {"B", {"A"}}});
    Map::lastloadedlevel = "Nowhere";
    // There is no node of that name, so nothing is skipped and the result is false, though the
    // attempt is still logged.
    EXPECT_FALSE(map_->SkipLevel());
    Map::lastloadedlevel = "A";
    EXPECT_TRUE(map_->SkipLevel());
    EXPECT_TRUE(map_->SkipLevel()); // already skipped: nothing changes
    EXPECT_EQ(log.Texts(),
              (std::vector<std::string>{"skipping Nowhere", "skipping A", "skipping A"}));
    EXPECT_EQ(Read("skipped.sav"), R"({"A":true})");
    // Two entries after two successful calls: the repeated skip returns true without queueing
    // anything again.
    EXPECT_EQ(Pending(), (std::vector<std::pair<std::string, Action>>{{"A", Action::Skip},
                                                                      {"B", Action::Unlock}}));
    // The node opens at once in its state; the queued entry is for the animation that shows it
    // later.
    EXPECT_FALSE(Node("B")->isLocked);
    // Both nodes lie in TUT by default and neither is cleared.
    EXPECT_FALSE(map_->CheckForBiomeCompletion(Biome::EBiome::TUT));
}

TEST_F(MapRules, ShowingTheMapPlaysTheQueueOnceAndThenOnlyReselects) {
    Build({{"A"}, {"B", {"A"}}});
    Map::lastloadedlevel = "A";
    map_->CompleteLevel();
    // Started after CompleteLevel, so it holds just what showing the map writes.
    LogCapture log;
    menu_->OpenMenu();
    // The queue is emptied as soon as the menu opens, before any animation has run its course.
    // That is why leaving and returning cannot play the same entries twice.
    EXPECT_TRUE(Map::pendingUnlocks.empty());
    Play();
    menu_->FocusTab(Menu::Tab::Story);
    menu_->FocusTab(Menu::Tab::Map);
    Play();
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"solve A", "unlock B"}));
    EXPECT_TRUE(Node("A")->solved->activeSelf());
    EXPECT_FALSE(Node("B")->locked->activeSelf());
}

TEST_F(MapRules, ACutShortAnimationLeavesEveryNodeInItsTrueLook) {
    // Escape in the middle, a tab switch, or the map shown again while it plays.
    const std::vector<std::pair<const char*, void (*)(Menu&)>> cuts = {
        {"menu closed", [](Menu& m) { m.CloseMenu(); }},
        {"map shown again", [](Menu& m) { m.FocusTab(Menu::Tab::Map); }},
    };
    for (const auto& [name, cut] : cuts) {
        // Each round needs an unsolved A and an empty queue again, since the round before has
        // solved it.
        ResetProgressionRun();
        Savegame::ClearAllData();
        if (!map_) {
            Build({{"A"}, {"B", {"A"}}});
        }
        map_->ResetMapState();
        Map::lastloadedlevel = "A";
        map_->CompleteLevel();
        menu_->OpenMenu();
        Wait(0.6f); // the solve mark is under way, the lock not yet broken
        cut(*menu_);
        // Long enough for an animation that was not really stopped to go on and spoil the final
        // look.
        Wait(3.0f);
        EXPECT_TRUE(Node("A")->solved->activeSelf()) << name;
        // Full scale and full opacity are the resting look. The cut comes while the mark is still
        // animating, so it has to be brought there explicitly.
        EXPECT_FLOAT_EQ(Node("A")->solved->transform().localScale().x, 1.0f) << name;
        EXPECT_FLOAT_EQ(Node("A")->solved->GetComponent<Image>()->color.a, 1.0f) << name;
        EXPECT_FALSE(Node("B")->locked->activeSelf()) << name << ": the lock icon stays";
        // Showing the map again leaves the menu open, so it is closed here to end both rounds
        // alike.
        menu_->CloseMenu();
    }
}

TEST_F(MapRules, CollectiblesCountOnceTheirAnimationIsQueuedAndEachFlightCountsItsOwn) {
    // Two collectibles played in one opening, the second filling the first group.
    Build({{"C0", {}, true}, {"C1", {}, true}, {"C2", {}, true}, {"Other"}});
    // Solved through the save and the reset, so C0 counts from the start and is not animated.
    Savegame::SetSolved("C0", true);
    map_->ResetMapState();
    Map::lastloadedlevel = "C1";
    map_->CompleteLevel();
    Map::lastloadedlevel = "C2";
    map_->SkipLevel(); // a skipped collectible still earns and flies
    // C1 and C2 are passed by now but still wait in the queue, and waiting ones are left out: 1,
    // not 3.
    EXPECT_EQ(map_->GetCollectablesCount(), 1);
    LogCapture log;
    menu_->OpenMenu();
    // Opening the menu takes both from the queue, so the count jumps to 1 + 2 = 3 before the
    // flights have landed.
    EXPECT_EQ(map_->GetCollectablesCount(), 3);
    EXPECT_EQ(map_->collectibleDisplays[0]->displayed(), 3);
    EXPECT_TRUE(map_->collectibleDisplays[0]->fullImg->activeSelf());
    // Collectibles one to three belong to group 0, so reaching three completes it and unlocks its
    // story panel.
    EXPECT_EQ(storyUnlocks_, (std::vector<std::string>{"col0"}));
    Play();
    // Each flight reports its own numbers: the first goes from 1 to 2, the second from 2 to 3.
    // Both start lines come first because the second flight takes off before the first has landed.
    // Reading the shared count instead would print 3 throughout.
    const std::vector<std::string> flights = {"we have 1 collectibles, animating flight...",
                                              "we have 2 collectibles, animating flight...",
                                              "we have 2 collectibles, after flight...",
                                              "we have 3 collectibles, after flight..."};
    std::vector<std::string> seen;
    for (const std::string& t : log.Texts()) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that drops the solve and unlock lines.
        if (t.rfind("we have", 0) == 0) {
            seen.push_back(t);
        }
    }
    EXPECT_EQ(seen, flights);
    // The third shard filled a group: the story page shows its new panel.
    EXPECT_EQ(menu_->currentTab(), Menu::Tab::Story);
    EXPECT_FALSE(Node("C2")->solved->activeSelf()) << "a skipped level gets no solved mark";
    for (const Handle<SceneObject>& icon : Node("C1")->collectibles) {
        EXPECT_FALSE(icon->activeSelf()) << "the icon flew away";
    }
}

TEST_F(MapRules, TheNinthCollectiblePlaysTheFinalesUnlock) {
    BuildFinaleWithEightOfNine();
    Map::lastloadedlevel = "C8";
    map_->CompleteLevel();
    // C8 is already solved and saved here, yet the count stays at eight while its animation is
    // pending, so the finale cannot open behind the player's back.
    EXPECT_TRUE(Node("Finale")->isLocked) << "the ninth is not counted before it is shown";
    LogCapture log;
    menu_->OpenMenu();
    Play();
    EXPECT_TRUE(log.Contains("unlock Finale"));
    EXPECT_FALSE(Node("Finale")->isLocked);
    EXPECT_FALSE(Node("Finale")->locked->activeSelf());
}

// The next level loads directly only if solving A leaves exactly one open node that requires it
// and that node is not a story node. In the other cases the menu opens and the loaded level stays
// A.
TEST_F(MapRules, TheNextLevelIsTheOnePlainSuccessorElseTheMenuOpens) {
    struct Case {
        const char* name;
        std::vector<NodeSpec> nodes;
        const char* loads; // none: the menu opens
        // Compared only in the cases that open the menu. A story node is counted, giving 1, but is
        // not loaded; a node still locked by X is not counted, giving 0.
        int count;
    };
    const Case cases[] = {
        {"one successor", {{"A"}, {"B", {"A"}}, {"X"}}, "B", 1},
        {"none", {{"A"}, {"X"}}, nullptr, 0},
        {"two", {{"A"}, {"B", {"A"}}, {"C", {"A"}}}, nullptr, 2},
        {"a story node", {{"A"}, {"S", {"A"}, false, false, false, true}}, nullptr, 1},
        {"one locked by another requirement", {{"A"}, {"X"}, {"B", {"A", "X"}}}, nullptr, 0},
    };
    for (const Case& c : cases) {
        // A fresh scene for each map.
        engine_.reset();
        engine_ = std::make_unique<Engine>(&clock_);
        // The tween manager was installed in the engine that has just been replaced, so the new
        // one needs its own.
        TweenManager::Install(engine());
        ResetProgressionRun();
        Savegame::ClearAllData();
        // Saved before Build, so B starts out open wherever A is its one requirement.
        Savegame::SetSolved("A", true);
        Build(c.nodes);
        Map::lastloadedlevel = "A";
        LogCapture log;
        map_->LoadNextLevel();
        if (c.loads) {
            EXPECT_EQ(Map::lastloadedlevel, c.loads) << c.name;
            EXPECT_FALSE(menu_->isOpen()) << c.name;
        } else {
            EXPECT_EQ(Map::lastloadedlevel, "A") << c.name;
            EXPECT_TRUE(menu_->isOpen()) << c.name;
            EXPECT_TRUE(log.Contains("Level contained " + std::to_string(c.count) +
                                     " level that had A as a req and were unlocked"))
                << c.name;
        }
    }
}

TEST_F(MapRules, LoadingTheLoadedLevelRestartsInPlaceAndClosesTheMenu) {
    // The single node carries the name of the scene that is already active, which is what makes
    // LoadLevel restart instead of load.
    Build({{scene().name()}});
    // Cleared so that the check at the end sees failures from this test alone.
    SceneManager::ResetFailures();
    menu_->OpenMenu();
    ASSERT_TRUE(menu_->isOpen());
    map_->LoadLevel(Node(scene().name()));
    EXPECT_FALSE(menu_->isOpen());
    EXPECT_EQ(Map::lastloadedlevel, scene().name());
    EXPECT_EQ(SceneManager::failedLoads(), 0) << "no scene load";
}

TEST_F(MapRules, ALockedNodeDoesNothingWhenClicked) {
    Build({{"A"}, {"B", {"A"}}, {"S", {"A"}, false, false, false, true}});
    // A known value to compare with: a click that got through to loading would replace it.
    Map::lastloadedlevel = "A";
    PointerEventData e;
    Node("B")->OnPointerClick(e);
    // The story node is locked by the same requirement. A click that got through would mark it
    // cleared and report a panel.
    Node("S")->OnPointerClick(e);
    EXPECT_EQ(Map::lastloadedlevel, "A");
    EXPECT_TRUE(storyUnlocks_.empty());
    EXPECT_FALSE(Node("S")->cleared);
}

// Three combinations are tried: an open node on desktop shows its hover, the same node on mobile
// does not, and neither does a locked node on desktop.
TEST_F(MapRules, HoverShowsOnDesktopOnlyAndNeverOnALockedNode) {
    Build({{"A"}, {"B", {"A"}}});
    PointerEventData e;
    const struct {
        const char* node;
        bool mobile, shown;
    } cases[] = {{"A", false, true}, {"A", true, false}, {"B", false, false}};
    for (const auto& c : cases) {
        Device::SetMobile(c.mobile);
        Node(c.node)->OnPointerEnter(e);
        EXPECT_EQ(Node(c.node)->hover->activeSelf(), c.shown) << c.node << " mobile " << c.mobile;
        Node(c.node)->OnPointerExit(e);
        // Leaving hides the hover in each case, including those where it was not shown at all.
        EXPECT_FALSE(Node(c.node)->hover->activeSelf());
    }
    // The mobile flag is static, so it is set back for the tests that follow.
    Device::SetMobile(false);
}

// The panels go by click order, not by side: whichever node is clicked first gets pairA and the
// other gets pairB. The owner's name is kept in the preferences under the panel name plus
// "unlocked", so a later click gives a node its own panel again.
TEST_F(MapRules, AStoryPairGivesTheFirstClickedNodeTheFirstPanelInEitherOrder) {
    for (const bool leftFirst : {true, false}) {
        ResetProgressionRun();
        Savegame::ClearAllData();
        // The panel owners are kept here and not in the save, so without this the second round
        // would find both panels taken.
        Preferences::DeleteAll();
        storyUnlocks_.clear();
        if (!map_) {
            Build({{"Left", {}, false, false, false, true},
                   {"Right", {}, false, false, false, true}});
            // Valid because the last flag in the specs above made both nodes StoryNode objects.
            auto* l = static_cast<StoryNode*>(Node("Left"));
            auto* r = static_cast<StoryNode*>(Node("Right"));
            for (StoryNode* n : {l, r}) {
                n->doubleNode = true;
                n->firstUnlock = "pairA";
                n->secondUnlock = "pairB";
            }
            // Linked both ways, since either of the two can be clicked first.
            l->other = r;
            r->other = l;
        }
        map_->ResetMapState();
        auto* first = static_cast<StoryNode*>(Node(leftFirst ? "Left" : "Right"));
        auto* second = static_cast<StoryNode*>(Node(leftFirst ? "Right" : "Left"));
        first->OnClick();
        second->OnClick();
        // Taken after both nodes were solved, so the third click can be shown to queue nothing
        // more.
        const size_t queued = Map::pendingUnlocks.size();
        first->OnClick(); // again: its own panel, no progress
        EXPECT_EQ(storyUnlocks_, (std::vector<std::string>{"pairA", "pairB", "pairA"}))
            << "left first " << leftFirst;
        EXPECT_EQ(Preferences::GetString("pairAunlocked"), first->name());
        EXPECT_EQ(Preferences::GetString("pairBunlocked"), second->name());
        EXPECT_EQ(Map::pendingUnlocks.size(), queued);
        EXPECT_TRUE(Savegame::IsSolved("Left") && Savegame::IsSolved("Right"));
        EXPECT_EQ(menu_->currentTab(), Menu::Tab::Story);
    }
}

TEST_F(MapRules, ProgressChecksAndTheirLogLines) {
    // Each node gets its own biome: A keeps the default TUT, B is in TELE and the event level in
    // HALLOWEEN.
    Build({{"A"},
           {"B", {"A"}, false, false, false, false, Biome::EBiome::TELE},
           {"Event", {}, false, false, true, false, Biome::EBiome::HALLOWEEN}});
    LogCapture log;
    // With no level loaded it logs that and falls back to A, the first node built.
    EXPECT_EQ(map_->GetCurrentLevel(), Node("A"));
    EXPECT_TRUE(log.Contains("No level loaded"));
    Savegame::SetSolved("A", true);
    Savegame::SetSolved("B", true);
    map_->ResetMapState();
    EXPECT_TRUE(map_->CheckForTotalCompletion()) << "event levels never block it";
    EXPECT_TRUE(map_->CheckForBiomeCompletion(Biome::EBiome::TELE));
    // The event level is left out of the total but not of its own biome, where it is the one
    // uncleared level the log reports.
    EXPECT_FALSE(map_->CheckForBiomeCompletion(Biome::EBiome::HALLOWEEN));
    EXPECT_TRUE(log.Contains("uncleared levels remaining: 0"));
    EXPECT_TRUE(log.Contains("uncleared levels remaining in biome: 1"));
}

TEST_F(MapRules, ClearingKeepsTheKeysWithFalseAndSolvingAllMarksEveryNode) {
    Build({{"A"}, {"B", {"A"}}});
    map_->SolveAllLevels();
    EXPECT_EQ(Read("solved.sav"), R"({"A":true,"B":true})");
    EXPECT_TRUE(Node("B")->cleared);
    Savegame::SetSkipped("B", true);
    // Entries are set to false, not removed. A was not skipped in this test, so skipped.sav lists
    // B alone.
    map_->ClearProgress();
    EXPECT_EQ(Read("solved.sav"), R"({"A":false,"B":false})");
    EXPECT_EQ(Read("skipped.sav"), R"({"B":false})");
    // A is no longer solved, so the requirement of B is open again.
    EXPECT_TRUE(Node("B")->isLocked);
}

TEST_F(MapRules, TwoNodesForOneSceneAreReportedAndTheSecondIsLeftOut) {
    LogCapture log;
    Build({{"A"}, {"A"}});
    // Nodes are keyed by scene name and the first one keeps the entry. The error gives the full
    // object path of the second, so it can be found in the hierarchy.
    EXPECT_EQ(map_->levels.size(), 1u);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "Map: two nodes stand for 'A'; Menu/Overlay/Maps/Map/Content/A is left out"}));
}

// There is one line per requirement, here 1 for S and 2 for B. The first end belongs to the node
// that has the requirement and the second end to the requirement itself; an end is round at a
// level and flat at a story node.
TEST_F(MapRules, EveryRequirementGetsALineRoundForLevelsFlatForStories) {
    Build({{"A"}, {"S", {"A"}, false, false, false, true}, {"B", {"A", "S"}}});
    ASSERT_EQ(map_->lines.size(), 3u);
    const UILineRenderer* fromStory = map_->lines[0].get(); // S requires A
    EXPECT_FALSE(fromStory->round1);
    EXPECT_TRUE(fromStory->round2);
    EXPECT_EQ(fromStory->t2.get(), Node("A")->gameObject());
    // This line runs from B to its second requirement S, so its ends are the reverse of the first
    // line's.
    EXPECT_TRUE(map_->lines[2]->round1);
    EXPECT_FALSE(map_->lines[2]->round2);
    // Building them again replaces them.
    map_->CalculateConnections();
    Step();
    // Counted after a step, by which time the old lines are gone: 3 children, not 6.
    EXPECT_EQ(map_->linecontainer[0]->transform().childCount(), 3);
}

} // namespace
} // namespace qv
