/*
 * Checks what a trigger plate does when a player steps on, steps off, clicks or hovers: which
 * visual variant it shows, how its top sinks and rises, how long it makes the player wait, and
 * which stop its platforms go to. The fixture builds platforms and plates with short helpers, and
 * the tests then call the plate's entry and exit methods directly, advancing game time with Wait
 * in between. The last test instead lets a player walk onto a plate that rides its own platform,
 * so that movement, input mode and grid are seen working together.
 */
#include "input/MarkerFixture.h"
#include "mechanics/MechanicsFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;

class TriggerPlateTest : public test::MechanicsTest {
protected:
    void SetUp() override {
        MechanicsTest::SetUp();
        AddCamera(test::kFlatForward);
        InputManager::SetMode(InputManager::FULL_INTERACTION);
    }

    // A platform of `stops` stops along x that carries one tile.
    Movement* Platform(int stops, float duration, GridPos cell = {0, 0, 5}) {
        std::vector<MovementStop> list;
        for (int i = 0; i < stops; ++i) {
            // Stops lie two units apart: three stops from cell (0, 0, 5) have x = 0, 2 and 4.
            list.push_back(Stop(test::ToVec3(cell) + Vec3(static_cast<float>(i) * 2.0f, 0, 0)));
        }
        Movement* m =
            AddPlatform("Platform" + std::to_string(Movement::all.size()), list, duration);
        AddChildTile(m->transform(), cell);
        // Activated last, so the platform starts with its stops and its tile already in place.
        Activate(m);
        return m;
    }
    // The triggers and the single-use flag must be given before Activate, because the variant
    // shown depends on them.
    TriggerPlate* Plate(std::vector<MovementTrigger> triggers, bool singleUse = false) {
        TriggerPlate* p = AddPlate({0, 0, 0}, std::move(triggers), singleUse);
        Activate(p);
        return p;
    }
    // Height within the variant: 0.5 at rest and 0.45 when fully pressed.
    static float PlateY(const TriggerPlate* p) {
        return p->plateTransform->transform().localPosition().y;
    }
};

struct VisualCase {
    const char* name;
    bool singleUse;
    int stops; // of the one platform driven; 0 for none
    const char* chosen;
};

class PlateVisuals : public TriggerPlateTest, public ::testing::WithParamInterface<VisualCase> {};

TEST_P(PlateVisuals, TheVariantFollowsUseAndTheLongestPlatform) {
    const VisualCase& c = GetParam();
    std::vector<MovementTrigger> triggers;
    if (c.stops > 0) {
        triggers.push_back(Fire(Platform(2, 1.0f)));
        // The second platform gets its own row at z = 9, clear of the first at z = 5. As the first
        // has two stops in each case, "ThreeStops" passes only if the plate looks beyond its first
        // trigger.
        triggers.push_back(Fire(Platform(c.stops, 1.0f, {0, 0, 9})));
    }
    TriggerPlate* p = Plate(triggers, c.singleUse);
    // Checking all three names shows that the other two variants are switched off, not just that
    // the chosen one is on.
    for (const char* v : {"Regular", "Single", "Complex"}) {
        EXPECT_EQ(p->transform().Find(v)->gameObject()->activeSelf(), std::string(v) == c.chosen)
            << v;
    }
    ASSERT_TRUE(p->plateTransform);
    EXPECT_EQ(p->plateTransform->transform().parent()->gameObject()->name(), c.chosen);
    EXPECT_FLOAT_EQ(p->plateStartPos.y, 0.5f);
}

// Two stops still count as regular and three make the plate complex. Single use takes precedence:
// with four stops the plate is still "Single".
INSTANTIATE_TEST_SUITE_P(Cases, PlateVisuals,
                         ::testing::Values(VisualCase{"Empty", false, 0, "Regular"},
                                           VisualCase{"TwoStops", false, 2, "Regular"},
                                           VisualCase{"ThreeStops", false, 3, "Complex"},
                                           VisualCase{"SingleUse", true, 2, "Single"},
                                           VisualCase{"SingleUseComplex", true, 4, "Single"}),
                         [](const auto& p) { return p.param.name; });

TEST_F(TriggerPlateTest, APlateWithoutItsVariantSaysSoAndStillFires) {
    Movement* m = Platform(2, 1.0f);
    SceneObject* o = scene().CreateObject("Bare");
    // Inactive while the component is added, so that the trigger list is filled before the plate
    // starts up.
    o->SetActive(false);
    auto* p = o->AddComponent<TriggerPlate>();
    p->movementsToTrigger = {Fire(m)};
    LogCapture log;
    Activate(p);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("TriggerPlate Bare: regularPlate has no plate to move"));
    // The wait is still worked out without a visible plate: the platform's 1 s exceeds the 0.5 s
    // press.
    EXPECT_FLOAT_EQ(p->OnPlayerEnter(), 1.0f);
    EXPECT_EQ(m->GetState(), 1);
    // Leaving must also cope with having no plate to raise.
    p->OnPlayerExit();
}

struct WaitCase {
    const char* name;
    std::vector<float> durations;
    float wait;
};

class PlateWaits : public TriggerPlateTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(PlateWaits, TheWaitIsTheLongestMoveButAtLeastThePress) {
    std::vector<MovementTrigger> triggers;
    int z = 3;
    for (float d : GetParam().durations) {
        // Each platform gets its own cell along z, starting at 3, so none overlap.
        triggers.push_back(Fire(Platform(2, d, {0, 0, z++})));
    }
    TriggerPlate* p = Plate(triggers);
    EXPECT_FLOAT_EQ(p->OnPlayerEnter(), GetParam().wait);
    for (const MovementTrigger& t : p->movementsToTrigger) {
        // The state is already the new stop when the move starts; no time has passed here.
        EXPECT_EQ(t.m->GetState(), 1);
    }
}

// The expected wait is max(0.5, longest duration), so 0.3 gives 0.5. In "Slowest" the maximum sits
// in the middle, which rules out taking just the first or last platform.
INSTANTIATE_TEST_SUITE_P(Cases, PlateWaits,
                         ::testing::Values(WaitCase{"NoPlatforms", {}, 0.5f},
                                           WaitCase{"TwoSeconds", {2.0f}, 2.0f},
                                           WaitCase{"ShortPlatform", {0.3f}, 0.5f},
                                           WaitCase{"Slowest", {1.0f, 3.0f, 2.0f}, 3.0f}),
                         [](const auto& p) { return p.param.name; });

TEST_F(TriggerPlateTest, PressSinksWithASoundAndLeavingRaisesIt) {
    TriggerPlate* p = Plate({});
    // Clips may be set after activation, since they are looked up when the plate is pressed or
    // released.
    p->downClip = Clip("plate_down", 0.3f);
    p->upClip = Clip("plate_up", 0.3f);
    Register();
    p->OnPlayerEnter();
    EXPECT_TRUE(p->depressed);
    EXPECT_TRUE(p->alreadyUsed);
    EXPECT_EQ(mixer_->playingCount(), 1);
    // Halfway through the 0.5 s press, so the plate must be strictly between its two heights.
    Wait(0.25f);
    EXPECT_LT(PlateY(p), 0.5f);
    EXPECT_GT(PlateY(p), 0.45f);
    Wait(0.3f);
    EXPECT_NEAR(PlateY(p), 0.45f, 1e-4f);
    // The 0.3 s clip has run out after 0.55 s, so the count of 1 below can only be the release
    // sound.
    EXPECT_EQ(mixer_->playingCount(), 0);
    p->OnPlayerExit();
    EXPECT_FALSE(p->depressed);
    EXPECT_EQ(mixer_->playingCount(), 1);
    Wait(0.55f);
    EXPECT_NEAR(PlateY(p), 0.5f, 1e-4f);
}

TEST_F(TriggerPlateTest, MissingClipsPlayNothing) {
    TriggerPlate* p = Plate({});
    p->OnPlayerEnter();
    p->OnPlayerExit();
    EXPECT_EQ(mixer_->playingCount(), 0);
}

TEST_F(TriggerPlateTest, ANormalPlateFiresOnEveryEntry) {
    Movement* m = Platform(2, 1.0f);
    TriggerPlate* p = Plate({Fire(m)});
    Register();
    // With two stops, each entry steps 0 to 1, 1 to 0, then 0 to 1.
    for (int expected : {1, 0, 1}) {
        p->OnPlayerEnter();
        EXPECT_EQ(m->GetState(), expected);
        // Slightly longer than the 1 s move, so the platform has arrived before the next entry.
        Wait(1.05f);
        p->OnPlayerExit(); // leaving does not step the platform back
        EXPECT_EQ(m->GetState(), expected);
    }
}

// Steps as large as an int holds wrap like any other (under UBSan the sum used to overflow).
TEST_F(TriggerPlateTest, HugeStepsWrapAroundThePlatformStops) {
    Movement* m = Platform(3, 0.1f);
    TriggerPlate* p = Plate({Fire(m, 2147483647)});
    Register();
    // A step that is 1 modulo 3 goes from 0 to 1, 1 to 2 and 2 back to 0.
    for (int expected : {1, 2, 0}) { // 2147483647 = 3 * 715827882 + 1
        p->OnPlayerEnter();
        EXPECT_EQ(m->GetState(), expected);
        Wait(0.6f);
        p->OnPlayerExit();
    }
    // Written as a subtraction because 2147483648 does not fit an int, so the smallest int has no
    // plain literal. The platform is at stop 0 again here.
    p->movementsToTrigger = {Fire(m, -2147483647 - 1)};
    p->OnPlayerEnter(); // -2147483648 = 3 * -715827883 + 1
    EXPECT_EQ(m->GetState(), 1);
}

TEST_F(TriggerPlateTest, ASingleUsePlateFiresOnceStaysDownAndUndoRevivesIt) {
    Movement* m = Platform(2, 2.0f);
    TriggerPlate* p = Plate({Fire(m)}, true);
    Register();
    // Taken before the press, so applying it later brings back an unused, raised plate.
    const auto before = p->GetRevertableState();
    EXPECT_FLOAT_EQ(p->OnPlayerEnter(), 2.0f);
    Wait(2.05f);
    p->OnPlayerExit();
    Wait(0.55f);
    EXPECT_TRUE(p->depressed);
    EXPECT_NEAR(PlateY(p), 0.45f, 1e-4f);
    // A used plate asks for no wait, and the two checks below show that it left the platform
    // alone.
    EXPECT_FLOAT_EQ(p->OnPlayerEnter(), 0.0f);
    EXPECT_EQ(m->GetState(), 1);
    EXPECT_FALSE(m->mover.IsActive());

    p->ApplyState(*before);
    EXPECT_FALSE(p->alreadyUsed);
    EXPECT_FALSE(p->depressed);
    EXPECT_NEAR(PlateY(p), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p->OnPlayerEnter(), 2.0f);
    // Undoing the plate does not undo the platform, which stayed at stop 1, so this entry takes it
    // on to stop 0.
    EXPECT_EQ(m->GetState(), 0);
}

TEST_F(TriggerPlateTest, ApplyStatePutsThePlateAtOnceAndRefusesOtherRecords) {
    TriggerPlate* p = Plate({});
    p->OnPlayerEnter();
    Wait(0.1f);
    // The arguments are the used flag, then the depressed flag. The press is only 0.1 s old, so
    // reaching 0.45 at once means the height was set, not animated.
    p->ApplyState(TriggerPlate::TriggerPlateState(true, true));
    EXPECT_NEAR(PlateY(p), 0.45f, 1e-6f);
    p->ApplyState(TriggerPlate::TriggerPlateState(true, false));
    EXPECT_NEAR(PlateY(p), 0.5f, 1e-6f);
    Wait(0.5f); // the press was killed
    EXPECT_NEAR(PlateY(p), 0.5f, 1e-6f);
    LogCapture log;
    p->ApplyState(Movement::MovementState(1));
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("called TriggerPlate.ApplyState with state of incompatible type "
                            "MovementState"));
    // The refused record must leave the values of the last accepted one, (true, false).
    EXPECT_TRUE(p->alreadyUsed);
    EXPECT_FALSE(p->depressed);
}

using PlateMarkers = test::WithMarkers<TriggerPlateTest>;

TEST_F(PlateMarkers, APlayerOnAnotherSideNeitherPressesNorSeesThePlateTop) {
    Movement* m = Platform(2, 1.0f);
    TriggerPlate* p = Plate({Fire(m)});
    // The player's up is along x here, while the plate's top faces along y.
    AddPlayer({-1, 0, 0}, {1, 0, 0});
    PointerEventData e;
    EXPECT_FLOAT_EQ(p->OnPlayerEnter(), 0.0f);
    EXPECT_FALSE(p->depressed);
    EXPECT_EQ(m->GetState(), 0);
    p->OnClick(e);
    p->OnHoverEnter(e);
    ASSERT_TRUE(markers.target->CanPerform());
    const Transform& target = markers.targetMarker->transform();
    // The markers go on the cell's side face, at 0.5 plus a lift of 0.01, and not at the plate
    // top's 0.58.
    EXPECT_NEAR(target.position().x, 0.51f, 1e-5f);
    // The marker faces along the player's up.
    EXPECT_NEAR(target.forward().x, 1.0f, 1e-5f);
    ASSERT_TRUE(markers.hover->shown());
    EXPECT_NEAR(markers.hoverMarker->transform().position().x, 0.51f, 1e-5f);
}

TEST_F(PlateMarkers, AClickMarksThePlateTopAndNeedsWalking) {
    TriggerPlate* p = Plate({});
    AddPlayer({0, 0, 1});
    PointerEventData e;
    p->OnClick(e);
    p->OnHoverEnter(e);
    ASSERT_TRUE(markers.target->CanPerform());
    EXPECT_NEAR(markers.targetMarker->transform().position().y, 0.58f, 1e-5f);
    ASSERT_TRUE(markers.hover->shown());
    EXPECT_NEAR(markers.hoverMarker->transform().position().y, 0.58f, 1e-5f);
    // Clears the first mark, so that a mark found below could only come from the second click.
    markers.target->CancelMark();
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    p->OnClick(e);
    EXPECT_FALSE(markers.target->CanPerform());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

TEST_F(PlateMarkers, AWalkOntoAPlateRidesItsPlatformForTheWholeMove) {
    Movement* lift = AddPlatform("Lift", {Stop({0, 0, 0}), Stop({0, 0, 4})}, 2.0f);
    // The plate is a child of the lift that it triggers, so pressing it carries away both plate
    // and player.
    TriggerPlate* p = AddPlate({0, 0, 0}, {Fire(lift)}, false, &lift->transform());
    Activate(p);
    Activate(lift);
    AddTile({1, 0, 0});
    AddTile({2, 0, 0});
    Player* player = AddPlayer({2, 0, 0});
    Register();
    // Shown by hand, so that there is a marker for the starting platform to hide.
    markers.hover->Show(Vec3(2, 0.51f, 0), Vec3(0, 1, 0));
    ASSERT_TRUE(markers.hover->shown());
    player->MoveTo(p, nullptr);
    Wait(0.65f);
    EXPECT_TRUE(p->depressed);
    EXPECT_FALSE(markers.hover->shown()); // a platform that starts hides the hover marker
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    // While the lift moves, the plate's old cell is empty.
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 0}), nullptr);
    Wait(1.0f);
    EXPECT_GT(player->transform().position().z, 0.5f); // riding along
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
    Wait(1.1f);
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_LT(glm::distance(player->transform().position(), Vec3(0, 1, 4)), 1e-3f);
    // Once the ride is over the player hangs on no parent, and the plate is registered in its new
    // cell.
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(InGrid(p, {0, 0, 4}));
}

} // namespace
} // namespace qv
