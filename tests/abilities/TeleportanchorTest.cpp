// The teleport anchor in a small level: set, walk, jump back; pick up; riding a platform;
// undo mid-teleport; plates at either end of a jump; and the mended faults around walks that
// a teleport interrupts and tiles that do not hold the player.
#include "abilities/AbilityFixture.h"
#include "abilities/Portal.h"
#include "localization/TooltipActivator.h"
#include "mechanics/ClippingPlane.h"
#include "mechanics/Movement.h"
#include "mechanics/TriggerPlate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace qv::test {
namespace {

// Plays the teleport anchor through the "Anchor" level with simulated keys and frames, then checks
// the player's cell and transform, the portals, the button's look, the undo stack and whether
// walking is allowed. The usual path is W to set the anchor under the player, a walk away, and W
// again to jump back. SetUp has to load the level first, since the tests share the fixture's
// player and anchor. It also takes the roof out, which one test puts back to make an arrival
// deadly.
class Teleport : public AbilityTest {
protected:
    void SetUp() override {
        AbilityTest::SetUp();
        Load("Anchor");
        ASSERT_TRUE(anchor_);
        Remove("Level/Roof");
    }
    int Portals() { return static_cast<int>(scene().FindObjectsOfType<Portal>(true).size()); }
    // Long enough for every portal now open to close and for its opening sound to ring out.
    float RingOut() {
        // Call this while the portals still exist: with none left it returns just the 0.5 s
        // margin. A portal without a sound counts as zero, so sounds of 1.2 s and 0.8 s give 1.7
        // s.
        float longest = 0.0f;
        for (const Portal* p : scene().FindObjectsOfType<Portal>(true)) {
            longest = std::max(longest, p->portalSFX ? p->portalSFX->length() : 0.0f);
        }
        return longest + 0.5f;
    }
    const Sprite* ButtonSprite() const { return anchor_->img->sprite.get(); }
    std::string TooltipKey() const { return anchor_->tip->textKey; }
};

TEST_F(Teleport, SetWalkAwayAndJumpBackArrivesFacingAsWhenSet) {
    const float opening = 0.4f;
    WalkTo({1, 0, 0});
    // Taken before the anchor is set, because the walk to the next cell may turn the player and
    // the arrival must bring this rotation back.
    const Quat facing = player_->transform().rotation();
    Press(Key::W);
    EXPECT_TRUE(anchor_->isSet);
    EXPECT_EQ(anchor_->pos, (GridPos{1, 0, 0}));
    EXPECT_EQ(ButtonSprite(), anchor_->set.get());
    EXPECT_EQ(TooltipKey(), "tooltip_tele2");
    EXPECT_EQ(World::undoStack.size(), 2u); // the walk and the anchor

    WalkTo({4, 0, 0});
    KeyDown(Key::W);
    EXPECT_TRUE(anchor_->teleporting());
    EXPECT_FALSE(InputManager::MayNavigate());
    EXPECT_TRUE(PlayerClone::instance->gameObject()->activeSelf());
    // The player rises out of the anchor's tile: what is below its top face stays hidden.
    const ClippingPlane* plane = player_->clippingPlane->GetComponentInChildren<ClippingPlane>();
    EXPECT_FALSE(plane->mats.empty());
    // The plane reads -y + 0.5 = 0, so it lies at y = 0.5, the top face of a unit tile centred at
    // y = 0.
    EXPECT_NEAR(glm::distance(plane->Plane(), Vec4(0, -1, 0, 0.5f)), 0.0f, 1e-4f);
    // The player starts inside the anchor's tile, one unit below the (1, 1, 0) where it ends up
    // standing.
    EXPECT_EQ(player_->transform().position(), Vec3(1, 0, 0));
    // The two waits bracket the end of the teleport: still running after 0.95 s, over after 1.05
    // s, so it takes about 0.4 + 0.6 = 1 s.
    Wait(opening + 0.6f - 0.05f);
    EXPECT_TRUE(anchor_->teleporting());
    EXPECT_TRUE(anchor_->isSet);
    Wait(0.1f);
    EXPECT_FALSE(anchor_->teleporting());
    EXPECT_EQ(Cell(), (GridPos{1, 0, 0}));
    EXPECT_NEAR(glm::length(player_->transform().position() - Vec3(1, 1, 0)), 0.0f, 1e-4f);
    EXPECT_LT(AngleBetween(player_->transform().rotation(), facing), 0.5f);
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_TRUE(InputManager::MayNavigate());
    EXPECT_EQ(ButtonSprite(), anchor_->unset.get());
    EXPECT_EQ(TooltipKey(), "tooltip_tele1");
    EXPECT_FALSE(PlayerClone::instance->gameObject()->activeSelf());
    // The clone and the clipping plane must both hang under the player again, or they would stay
    // behind when it next moves.
    EXPECT_EQ(PlayerClone::instance->transform().parent(), &player_->transform());
    EXPECT_EQ(player_->clippingPlane->transform().parent(), &player_->transform());
    // Both portals close and go once their sound has rung out.
    Wait(RingOut());
    EXPECT_EQ(Portals(), 0);
    EXPECT_EQ(Dump()["abilities"]["teleport"]["set"], false);
}

TEST_F(Teleport, SetAndPressAgainPicksTheAnchorUpAndUndoBringsItBack) {
    Button* button = anchor_->GetComponent<Button>();
    button->Press();
    Step();
    ASSERT_TRUE(anchor_->isSet);
    const size_t depth = World::undoStack.size();
    // The same button sets and picks up: the player has not left the anchor's tile, so this press
    // takes the anchor away instead of teleporting.
    button->Press();
    Step();
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_FALSE(anchor_->teleporting());
    EXPECT_EQ(ButtonSprite(), anchor_->unset.get());
    // Picking up pushes a snapshot of its own, which is what the undo below takes back.
    EXPECT_EQ(World::undoStack.size(), depth + 1);
    Step();
    // A picked-up anchor's marker goes within two frames, with no wait for its sound as after a
    // teleport.
    EXPECT_EQ(Portals(), 0);

    World::Undo();
    Step();
    EXPECT_TRUE(anchor_->isSet);
    EXPECT_EQ(Portals(), 1);
    // The marker is made anew under the tile's transform, so it moves along if the tile does.
    EXPECT_EQ(anchor_->activeEffect->transform().parent(), &TileNamed("Level/T0")->transform());
    EXPECT_EQ(ButtonSprite(), anchor_->set.get());
    const auto dump = Dump()["abilities"]["teleport"];
    EXPECT_EQ(dump["cell"], nlohmann::json::array({0, 0, 0}));
    EXPECT_EQ(dump["interactable"], true);
}

TEST_F(Teleport, UnderTheAnchorsTileTurnedOverThePressTeleports) {
    Press(Key::W);
    // As a gravity swap leaves it: hanging under the same tile, head down.
    Transform& t = player_->transform();
    t.SetRotation(t.rotation() * EulerToQuat(t.right() * 180.0f));
    t.SetPosition(Vec3(0, -1, 0));
    // The cell is that of the tile the player is attached to, not of its body, so at y = -1 with
    // its head down it still counts as being on T0.
    ASSERT_EQ(Cell(), (GridPos{0, 0, 0}));
    // Being on the anchor's cell is not enough for a pick-up. The up direction differs from the
    // one the anchor was set with, so this press teleports to the tile's other side.
    Press(Key::W);
    EXPECT_TRUE(anchor_->teleporting());
    Settle();
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_EQ(World::GetCoordinates(t.up()), (GridPos{0, 1, 0}));
    EXPECT_NEAR(glm::distance(t.position(), Vec3(0, 1, 0)), 0.0f, 1e-4f);
}

TEST_F(Teleport, AnAnchorOnAPlatformTravelsWithIt) {
    // This cell is the lift's tile before the platform has moved.
    WalkTo({4, 0, 1});
    Press(Key::W);
    WalkTo({2, 0, 1}); // the plate sends the platform two cells on
    EXPECT_EQ(TileNamed("Level/Lift/LiftTile")->pos, (GridPos{4, 0, 3}));
    Press(Key::W);
    Settle();
    // The anchor was set at (4, 0, 1) but the jump ends at (4, 0, 3): the target follows the tile,
    // not the cell stored when it was set.
    EXPECT_EQ(Cell(), (GridPos{4, 0, 3}));
    EXPECT_FALSE(player_->dead);
    // Leaving the plate by teleport raises it.
    EXPECT_FALSE(static_cast<TriggerPlate*>(TileNamed("Level/Plate"))->depressed);
}

TEST_F(Teleport, UndoDuringATeleportStopsItAndRestoresTheAnchor) {
    Press(Key::W);
    WalkTo({3, 0, 0});
    Press(Key::W);
    // Half a second is about the middle of the teleport, which takes about one second.
    Wait(0.5f);
    ASSERT_TRUE(anchor_->teleporting());
    World::Undo();
    Step();
    EXPECT_FALSE(anchor_->teleporting());
    EXPECT_TRUE(anchor_->isSet);
    EXPECT_EQ(Portals(), 1); // the anchor's own, made again
    // One undo leaves the player at the end of its walk, so the snapshot it used was taken when
    // the teleport began, not before the walk.
    EXPECT_EQ(Cell(), (GridPos{3, 0, 0}));
    EXPECT_FALSE(PlayerClone::instance->gameObject()->activeSelf());
    EXPECT_EQ(player_->clippingPlane->transform().parent(), &player_->transform());
    // Twice the length of a teleport, so a sequence still running would have moved the player by
    // now.
    Wait(2.0f);
    EXPECT_EQ(Cell(), (GridPos{3, 0, 0}));
    EXPECT_TRUE(InputManager::MayNavigate());
}

TEST_F(Teleport, ArrivingOnAPlatePressesItAndHoldsThePlayerForItsWait) {
    // The anchor goes on the plate itself. Walking off raises the plate again, which the assertion
    // below makes sure of before the jump.
    WalkTo({2, 0, 1});
    Press(Key::W);
    WalkTo({0, 0, 0});
    auto* plate = static_cast<TriggerPlate*>(TileNamed("Level/Plate"));
    ASSERT_FALSE(plate->depressed);
    Press(Key::W);
    // Stepping frame by frame stops right as the teleport ends, while the plate's own hold on the
    // player can still be seen.
    while (anchor_->teleporting()) {
        Step();
    }
    EXPECT_TRUE(plate->depressed);
    EXPECT_FALSE(InputManager::MayNavigate());
    Wait(1.5f); // the platform takes 2 s
    EXPECT_FALSE(InputManager::MayNavigate());
    // 2.5 s have now passed since the arrival, more than the platform's 2 s, so the hold must be
    // over.
    Wait(1.0f);
    EXPECT_TRUE(InputManager::MayNavigate());
    EXPECT_EQ(Cell(), (GridPos{2, 0, 1}));
}

// One case: the player steps from one cell onto a plate's cell and sets the anchor while still on
// the way.
struct PlateStep {
    const char* name;
    const char* plate;
    GridPos from;
    GridPos onto;
    bool spent;        // a used single-use plate: its entry does not hold the player
    float heldSeconds; // how long walking stays forbidden after the step
};

// Takes the level and helpers from Teleport and the case from GetParam, so each case runs in a
// freshly loaded level.
class SettingOnAPlateStep : public Teleport, public ::testing::WithParamInterface<PlateStep> {};

TEST_P(SettingOnAPlateStep, PushesNoSnapshotAndGivesControlBackWhenTheEntryEnds) {
    const PlateStep& c = GetParam();
    WalkTo(c.from);
    auto* plate = static_cast<TriggerPlate*>(TileNamed(c.plate));
    plate->alreadyUsed = c.spent;
    Tap(c.onto);
    // Read after the tap, so the snapshot of the step itself is not mistaken for one pushed by the
    // anchor.
    const size_t depth = World::undoStack.size();
    Wait(0.15f);
    // Makes sure the key arrives in the middle of the step; if the player had already arrived, the
    // test would check an ordinary setting.
    ASSERT_EQ(player_->NextTile(), plate);
    Press(Key::W);
    EXPECT_TRUE(anchor_->isSet);
    EXPECT_EQ(World::undoStack.size(), depth);
    EXPECT_FALSE(InputManager::MayNavigate());
    // Until the step has ended: the plate holds the player, or the walk is over.
    while (player_->mover.IsActive() && !player_->transform().parent()) {
        Step();
    }
    if (c.heldSeconds > 0) {
        EXPECT_FALSE(InputManager::MayNavigate());
        Wait(c.heldSeconds);
    }
    Step(2);
    EXPECT_TRUE(InputManager::MayNavigate()) << c.name;
}

// The last argument turns each case's name into the end of its test name, so names must be unique
// and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Plates, SettingOnAPlateStep,
    ::testing::Values(PlateStep{"PlateThatHolds", "Level/Plate", {2, 0, 0}, {2, 0, 1}, false, 2.0f},
                      PlateStep{"SpentPlate", "Level/Spent", {0, 0, 0}, {0, 0, 1}, true, 0.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Teleport, ATeleportDuringAWalkDropsItsPathAndArrivalAction) {
    Press(Key::W);
    bool arrived = false;
    // The callback writes to a local by reference, so the test must outlast the walk; the long
    // wait below also gives a path that was not dropped time to call it.
    player_->MoveTo(TileNamed("Level/T4"), [&arrived] { arrived = true; });
    Wait(0.45f);
    ASSERT_TRUE(player_->mover.IsActive());
    Press(Key::W);
    Settle();
    Wait(3.0f);
    EXPECT_EQ(Cell(), (GridPos{0, 0, 0}));
    EXPECT_FALSE(arrived);
    EXPECT_TRUE(player_->path.empty());
    EXPECT_EQ(player_->currentTarget.get(), nullptr);
}

TEST_F(Teleport, ArrivingInsideATileKillsAndATapCannotCancelTheReset) {
    // Brings back the roof that SetUp took out. Switching the object on is not enough: it must
    // also be registered to stand in the grid, where the lift carries the anchor to it.
    TileNamed("Level/Roof")->gameObject()->SetActive(true);
    TileNamed("Level/Roof")->RegisterPosition();
    WalkTo({4, 0, 1});
    Press(Key::W);
    WalkTo({2, 0, 1});
    Press(Key::W);
    while (anchor_->teleporting()) {
        Step();
    }
    EXPECT_TRUE(player_->dead);
    EXPECT_TRUE(log_.Contains("We are inside another object"));
    EXPECT_FALSE(InputManager::MayNavigate());
    Step(10);
    // The tap and the key come while the death is waiting for its reset. Neither may revive the
    // player or stop the reset.
    Tap({4, 0, 3});
    Press(Key::W);
    EXPECT_TRUE(player_->dead);
    Wait(4.0f);
    EXPECT_FALSE(player_->dead);
    // The reset puts the player back at the start and drops the anchor, which was set after it.
    EXPECT_EQ(Cell(), (GridPos{0, 0, 0}));
    EXPECT_FALSE(anchor_->isSet);
}

TEST_F(Teleport, ErrorsNameWhatWentWrong) {
    // Far from the level, so no tile is underfoot. The message gives the cell below the player: y
    // = 5 becomes 4.
    player_->transform().SetPosition(Vec3(10, 5, 10));
    const size_t depth = World::undoStack.size();
    anchor_->SetTeleportAnchor();
    EXPECT_TRUE(log_.Contains(
        "Tried to set teleport anchor while not standing on a tile?! pos (10, 4, 10)"));
    EXPECT_FALSE(anchor_->isSet);
    // The snapshot is pushed even though no anchor gets set.
    EXPECT_EQ(World::undoStack.size(), depth + 1);
    EXPECT_EQ(Portals(), 0);

    // A state of another class must be reported and leave the anchor as it was.
    anchor_->ApplyState(Player::PlayerState(Vec3(0.0f), Quat(1, 0, 0, 0)));
    EXPECT_TRUE(log_.Contains(
        "called Teleportanchor.ApplyState with state of incompatible type PlayerState"));
    EXPECT_FALSE(anchor_->isSet);
}

TEST_F(Teleport, AnAnchorWhoseTileIsGoneIsForgotten) {
    WalkTo({4, 0, 1});
    Press(Key::W);
    WalkTo({4, 0, 0});
    Tile* lift = TileNamed("Level/Lift/LiftTile");
    // The tile leaves the grid before its object is destroyed, so no lookup can still find it
    // there.
    lift->DeRegister();
    Destroy(lift->gameObject());
    Step();
    const size_t depth = World::undoStack.size();
    Press(Key::W);
    EXPECT_TRUE(log_.Contains("the teleport anchor's tile is gone"));
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_FALSE(anchor_->teleporting());
    // Forgetting the anchor costs no undo step, and this press does not set a new anchor under the
    // player either.
    EXPECT_EQ(World::undoStack.size(), depth);
    EXPECT_EQ(Cell(), (GridPos{4, 0, 0}));
    EXPECT_TRUE(InputManager::MayNavigate());
}

TEST_F(Teleport, AMarkerTemplateWithoutAPortalIsReported) {
    // This template exists but has no Portal child, so the anchor must back out with a message and
    // leave walking allowed.
    anchor_->anchorPrefab = "Tile";
    Press(Key::W);
    EXPECT_TRUE(log_.Contains("Teleportanchor: template 'Tile' has no Portal below its root"));
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_TRUE(InputManager::MayNavigate());
}

TEST_F(Teleport, ResetDeactivationAndTheLostButton) {
    Press(Key::W);
    anchor_->OnReset();
    Step();
    EXPECT_FALSE(anchor_->isSet);
    // A reset removes the marker by the next frame, whereas DeactivateAnchor below lets it close
    // and ring out.
    EXPECT_EQ(Portals(), 0);
    EXPECT_EQ(ButtonSprite(), anchor_->unset.get());

    Press(Key::W);
    anchor_->DeactivateAnchor();
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_EQ(ButtonSprite(), anchor_->set.get()); // the look stays until the button goes
    Wait(RingOut());
    EXPECT_EQ(Portals(), 0);

    anchor_->DeactivateButton();
    Press(Key::W);
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_TRUE(anchor_->inactiveIndicator->gameObject()->activeInHierarchy());
    EXPECT_EQ(Dump()["abilities"]["teleport"]["interactable"], false);
}

TEST_F(Teleport, ResetRemovesAnAnchorSetSinceTheStart) {
    WalkTo({2, 0, 0});
    Press(Key::W);
    // Undoes the walk and the anchor together, back to the level's start.
    World::Reset();
    Step();
    EXPECT_FALSE(anchor_->isSet);
    EXPECT_EQ(Portals(), 0);
    EXPECT_EQ(Cell(), (GridPos{0, 0, 0}));
}

} // namespace
} // namespace qv::test
