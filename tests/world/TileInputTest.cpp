/*
 * Checks how plain tiles answer clicks and hovers, how a tile blinks, and how the world module
 * exposes tiles to scripts and state dumps. The fixture lays a row of three tiles along x with the
 * player on the first. Events are handed straight to a tile's handler interfaces, and results are
 * read from the target and hover markers and from the player's currentTarget. The module tests
 * reuse that row but send their click through the registered "tap" command, so parsing and the
 * grid lookup are covered as well.
 */
#include "input/MarkerFixture.h"
#include "platform/core/Log.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "world/WorldModule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::kFlatForward;
using test::MarkerTest;

class TileInputTest : public MarkerTest {
protected:
    void SetUp() override {
        MarkerTest::SetUp();
        AddCamera(kFlatForward);
        for (int x = 0; x < 3; ++x) {
            row.push_back(AddTile({x, 0, 0}));
        }
        player = AddPlayer({0, 0, 0});
        Register();
    }
    void Click(Tile* t) {
        PointerEventData e;
        e.hit = t->gameObject();
        static_cast<IPointerClickHandler*>(t)->OnPointerClick(e);
    }
    void Enter(Tile* t) {
        PointerEventData e;
        static_cast<IPointerEnterHandler*>(t)->OnPointerEnter(e);
    }
    void Exit(Tile* t) {
        PointerEventData e;
        static_cast<IPointerExitHandler*>(t)->OnPointerExit(e);
    }
    // Compares position and direction by distance with a small tolerance, because both are floats.
    // The marker's forward axis is expected to point along the face normal. For a tile at height 0
    // the expected point is 0.51 along the player's up, just clear of half a cell.
    static void ExpectAt(const SceneObject* marker, const Vec3& pos, const Vec3& normal) {
        EXPECT_TRUE(marker->activeSelf());
        EXPECT_NEAR(glm::distance(marker->transform().position(), pos), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(marker->transform().forward(), normal), 0.0f, 1e-5f);
    }
    std::vector<Tile*> row;
    Player* player = nullptr;
};

TEST_F(TileInputTest, ClickShowsTheTargetOnTheTopFaceAndRequestsTheWalk) {
    Click(row[2]);
    ExpectAt(targetMarker, Vec3(2, 0.51f, 0), Vec3(0, 1, 0));
    EXPECT_EQ(player->currentTarget.get(), row[2]);
}

TEST_F(TileInputTest, WithConfirmationTheWalkWaitsForTheConfirmButton) {
    TargetIndicator::moveConfirmation = true;
    Click(row[2]);
    ExpectAt(targetMarker, Vec3(2, 0.51f, 0), Vec3(0, 1, 0));
    // The click has only placed the marker so far. PerformMark below is what hands the tile to the
    // player.
    EXPECT_TRUE(target->CanPerform());
    EXPECT_EQ(player->currentTarget.get(), nullptr);
    target->PerformMark();
    EXPECT_EQ(player->currentTarget.get(), row[2]);
}

TEST_F(TileInputTest, WithoutATargetMarkerAClickWalksAtOnce) {
    // Destroyed at once and not at the end of the frame, so the click that follows already finds
    // no marker.
    scene().DestroyImmediate(target->gameObject());
    Click(row[1]);
    EXPECT_EQ(player->currentTarget.get(), row[1]);
}

TEST_F(TileInputTest, ClicksDoNothingWithoutPlayerMovementOrWithTwoFingers) {
    // Each case is one reason to refuse a click. The name goes into the failure message, since all
    // cases share the same checks.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const std::vector<Case> cases{
        {"no movement", [] { InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT); }},
        {"ui only", [] { InputManager::SetMode(InputManager::UI_ONLY); }},
        {"menu", [] { InputManager::PushMode(InputManager::MENU); }},
        {"blocked", [] { InputManager::BlockAllFor(1.0f); }},
        {"two fingers",
         [] {
             Input::InjectTouch(0, TouchPhase::Began, Vec2(10, 10));
             Input::InjectTouch(1, TouchPhase::Began, Vec2(50, 10));
         }},
    };
    // Undoes what a case may leave behind: the mode stack, the timed block and the touches.
    // Without clearing the block, the two-finger case would pass for the wrong reason and the
    // one-finger tap at the end would fail.
    const auto fresh = [] {
        InputManager::stack = {InputManager::FULL_INTERACTION};
        InputManager::blockedUntil = 0.0f;
        Input::Reset();
    };
    for (const Case& c : cases) {
        fresh();
        c.arrange();
        Click(row[2]);
        EXPECT_FALSE(targetMarker->activeSelf()) << c.name;
        EXPECT_EQ(player->currentTarget.get(), nullptr) << c.name;
    }
    // One finger is a tap like any other.
    fresh();
    Input::InjectTouch(0, TouchPhase::Began, Vec2(10, 10));
    Click(row[2]);
    EXPECT_TRUE(targetMarker->activeSelf());
    EXPECT_EQ(player->currentTarget.get(), row[2]);
}

TEST_F(TileInputTest, HoverPreviewsTheTopFaceAndLeavingHides) {
    HoverIndicator::previewInteraction = true;
    Enter(row[1]);
    ExpectAt(hoverMarker, Vec3(1, 0.51f, 0), Vec3(0, 1, 0));
    Exit(row[1]);
    EXPECT_FALSE(hoverMarker->activeSelf());
}

TEST_F(TileInputTest, UpsideDownThePointAndNormalFollowThePlayersUp) {
    HoverIndicator::previewInteraction = true;
    Tile* ceiling = AddTile({0, 5, 0});
    Register();
    // Replaces the upright player with one whose up is -y. The face then lies below the tile, at 5
    // - 0.51 = 4.49.
    scene().DestroyImmediate(player->gameObject());
    player = AddPlayer({0, 5, 0}, {0, -1, 0});
    Enter(ceiling);
    ExpectAt(hoverMarker, Vec3(0, 4.49f, 0), Vec3(0, -1, 0));
    Exit(ceiling);
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT); // no walk, but the marker shows
    Click(ceiling);
    EXPECT_FALSE(targetMarker->activeSelf());
    InputManager::SetMode(InputManager::FULL_INTERACTION);
    Click(ceiling);
    ExpectAt(targetMarker, Vec3(0, 4.49f, 0), Vec3(0, -1, 0));
    // The face a hint's hand points at is the same.
    EXPECT_NEAR(glm::distance(ceiling->FacePoint(), Vec3(0, 4.49f, 0)), 0.0f, 1e-5f);
    // The player's up decides the face for tiles elsewhere too: row[1] at height 0 gives -0.51,
    // although the player stands at height 5.
    EXPECT_NEAR(glm::distance(row[1]->FacePoint(), Vec3(1, -0.51f, 0)), 0.0f, 1e-5f);
}

TEST_F(TileInputTest, BlinkShowsTheHighlightForItsGameTime) {
    auto shared = std::make_shared<Material>(nullptr, "Tile");
    shared->SetColor(Color(1, 0, 0, 1));
    Tile* a = AddTile({5, 0, 0});
    Tile* b = AddTile({6, 0, 0});
    for (Tile* t : {a, b}) {
        // Both renderers start from the same shared material, so a blink that wrote to it would
        // turn b green as well.
        t->gameObject()->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    }
    a->neighbour = Color(0, 1, 0, 1);
    Register();
    // The regular colour was never set by hand: after Register it matches the material's red, the
    // colour the blink must return to.
    EXPECT_EQ(a->regular, Color(1, 0, 0, 1));
    a->Blink(0.5f);
    auto* r = a->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->material()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color(1, 0, 0, 1));
    Wait(0.4f);
    EXPECT_EQ(r->material()->color(), Color(0, 1, 0, 1));
    // 0.4 + 0.2 = 0.6 seconds have now passed, more than the 0.5 asked for, so the highlight must
    // be over.
    Wait(0.2f);
    EXPECT_EQ(r->material()->color(), Color(1, 0, 0, 1));
}

class WorldModuleTest : public TileInputTest {
protected:
    void SetUp() override {
        TileInputTest::SetUp();
        RegisterWorldModule();
    }
    // An unregistered command makes Find return null. The call then counts as refused, so the test
    // fails instead of crashing.
    bool Tap(std::vector<std::string> args, std::string& error) {
        const ScriptCommands::Handler* tap = ScriptCommands::Find("tap");
        return tap && (*tap)(args, error);
    }
};

TEST_F(WorldModuleTest, TapDeliversAClickToTheTileAtTheCell) {
    std::string error;
    EXPECT_TRUE(Tap({"2", "0", "0"}, error)) << error;
    ExpectAt(targetMarker, Vec3(2, 0.51f, 0), Vec3(0, 1, 0));
    EXPECT_EQ(player->currentTarget.get(), row[2]);
}

TEST_F(WorldModuleTest, TapRefusesMissingTilesAndMalformedCells) {
    // The first cell is well formed, negative number included, but holds no tile. The others fail
    // earlier, in parsing: a letter, a missing number and a fraction.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"4", "0", "-1"}, "no tile registered at (4, 0, -1)"},
        {{"1", "x", "0"}, "'tap' needs a cell as three whole numbers X Y Z"},
        {{"1", "0"}, "'tap' needs a cell as three whole numbers X Y Z"},
        {{"1.5", "0", "0"}, "'tap' needs a cell as three whole numbers X Y Z"},
    };
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(Tap(args, error));
        EXPECT_EQ(error, message);
    }
    // A disabled tile is still found at its cell, so the message differs from the one for an empty
    // cell.
    row[1]->SetEnabled(false);
    std::string error;
    EXPECT_FALSE(Tap({"1", "0", "0"}, error));
    EXPECT_EQ(error, "the tile at (1, 0, 0) takes no clicks");
}

TEST_F(WorldModuleTest, GridSectionListsEveryCellInOrderWithNameAndType) {
    // Shows that the name is read from the scene object when the dump is built, while the other
    // tiles keep the name that contains their cell.
    row[1]->gameObject()->SetName("Bridge");
    const nlohmann::json grid = ToJson(StateDump::Build())["grid"];
    const nlohmann::json expected = nlohmann::json::parse(R"json([
        {"cell": [0, 0, 0], "name": "Tile(0, 0, 0)", "type": "Tile"},
        {"cell": [1, 0, 0], "name": "Bridge", "type": "Tile"},
        {"cell": [2, 0, 0], "name": "Tile(2, 0, 0)", "type": "Tile"}])json");
    // JSON arrays compare element by element, so the order of the cells is checked along with
    // their contents.
    EXPECT_EQ(grid, expected);
}

} // namespace
} // namespace qv
