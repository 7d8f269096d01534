#include "platform/core/Log.h"
#include "platform/debug/ScriptCommands.h"
#include "platform/debug/StateDump.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "world/GridFixture.h"
#include "world/WorldModule.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::GridTest;
using test::kFlatForward;

// Records what tiles ask of the target and hover markers.
struct Markers {
    struct Call {
        std::string what;
        Vec3 pos{0.0f};
        Vec3 normal{0.0f};
    };
    std::vector<Call> calls;
    bool runCallbacks = true;

    void Connect() {
        PointerMarkers::Connect({[this](const Vec3& p, const Vec3& n, PointerMarkers::Action cb) {
                                     calls.push_back({"perform", p, n});
                                     if (runCallbacks && cb) {
                                         cb();
                                     }
                                 },
                                 [this](const Vec3& p, const Vec3& n) {
                                     calls.push_back({"show", p, n});
                                 },
                                 [this] { calls.push_back({"hide"}); }});
    }
};

class TileInputTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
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
    std::vector<GridPos> PathCells() const {
        std::vector<GridPos> out;
        for (auto it = player->path.rbegin(); it != player->path.rend(); ++it) {
            out.push_back((*it)->pos);
        }
        return out;
    }
    std::vector<Tile*> row;
    Player* player = nullptr;
    Markers markers;
};

TEST_F(TileInputTest, ClickShowsTheTargetOnTheTopFaceAndRequestsTheWalk) {
    markers.Connect();
    Click(row[2]);
    ASSERT_EQ(markers.calls.size(), 1u);
    EXPECT_EQ(markers.calls[0].what, "perform");
    EXPECT_NEAR(glm::distance(markers.calls[0].pos, Vec3(2, 0.51f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(markers.calls[0].normal, Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(PathCells(), (std::vector<GridPos>{{1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(player->currentTarget.get(), row[2]);
}

TEST_F(TileInputTest, AHeldMoveWaitsForTheMarker) {
    markers.runCallbacks = false; // as with move confirmation on
    markers.Connect();
    Click(row[2]);
    EXPECT_EQ(markers.calls.size(), 1u);
    EXPECT_TRUE(player->path.empty());
}

TEST_F(TileInputTest, WithoutATargetMarkerAClickWalksAtOnce) {
    Click(row[1]);
    EXPECT_EQ(PathCells(), (std::vector<GridPos>{{1, 0, 0}}));
}

TEST_F(TileInputTest, ClicksDoNothingWithoutPlayerMovementOrWithTwoFingers) {
    markers.Connect();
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
    for (const Case& c : cases) {
        InputManager::stack = {InputManager::FULL_INTERACTION};
        InputManager::blockedUntil = 0.0f;
        Input::Reset();
        c.arrange();
        Click(row[2]);
        EXPECT_TRUE(markers.calls.empty()) << c.name;
        EXPECT_TRUE(player->path.empty()) << c.name;
    }
    // One finger is a tap like any other.
    InputManager::stack = {InputManager::FULL_INTERACTION};
    InputManager::blockedUntil = 0.0f;
    Input::Reset();
    Input::InjectTouch(0, TouchPhase::Began, Vec2(10, 10));
    Click(row[2]);
    EXPECT_EQ(markers.calls.size(), 1u);
}

TEST_F(TileInputTest, HoverShowsOnTheTopFaceWhateverTheModeAndLeavingHides) {
    markers.Connect();
    InputManager::SetMode(InputManager::NO_INTERACTION); // the marker decides for itself
    PointerEventData e;
    static_cast<IPointerEnterHandler*>(row[1])->OnPointerEnter(e);
    static_cast<IPointerExitHandler*>(row[1])->OnPointerExit(e);
    ASSERT_EQ(markers.calls.size(), 2u);
    EXPECT_EQ(markers.calls[0].what, "show");
    EXPECT_NEAR(glm::distance(markers.calls[0].pos, Vec3(1, 0.51f, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(markers.calls[1].what, "hide");
}

TEST_F(TileInputTest, UpsideDownThePointAndNormalFollowThePlayersUp) {
    markers.Connect();
    Tile* ceiling = AddTile({0, 5, 0});
    Register();
    scene().DestroyImmediate(player->gameObject());
    player = AddPlayer({0, 5, 0}, {0, -1, 0});
    PointerEventData e;
    static_cast<IPointerEnterHandler*>(ceiling)->OnPointerEnter(e);
    ASSERT_EQ(markers.calls.size(), 1u);
    EXPECT_NEAR(glm::distance(markers.calls[0].pos, Vec3(0, 4.49f, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(markers.calls[0].normal, Vec3(0, -1, 0)), 0.0f, 1e-5f);
}

TEST_F(TileInputTest, BlinkShowsTheHighlightForItsGameTime) {
    auto shared = std::make_shared<Material>(nullptr, "Tile");
    shared->SetColor(Color(1, 0, 0, 1));
    Tile* a = AddTile({5, 0, 0});
    Tile* b = AddTile({6, 0, 0});
    for (Tile* t : {a, b}) {
        t->gameObject()->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
    }
    a->neighbour = Color(0, 1, 0, 1);
    Register();
    EXPECT_EQ(a->regular, Color(1, 0, 0, 1));
    a->Blink(0.5f);
    auto* r = a->GetComponent<MeshRenderer>();
    EXPECT_EQ(r->material()->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(b->GetComponent<MeshRenderer>()->sharedMaterial()->color(), Color(1, 0, 0, 1));
    Wait(0.4f);
    EXPECT_EQ(r->material()->color(), Color(0, 1, 0, 1));
    Wait(0.2f);
    EXPECT_EQ(r->material()->color(), Color(1, 0, 0, 1));
}

class WorldModuleTest : public TileInputTest {
protected:
    void SetUp() override {
        TileInputTest::SetUp();
        RegisterWorldModule();
    }
    bool Tap(std::vector<std::string> args, std::string& error) {
        const ScriptCommands::Handler* tap = ScriptCommands::Find("tap");
        return tap && (*tap)(args, error);
    }
};

TEST_F(WorldModuleTest, TapDeliversAClickToTheTileAtTheCell) {
    markers.Connect();
    std::string error;
    EXPECT_TRUE(Tap({"2", "0", "0"}, error)) << error;
    ASSERT_EQ(markers.calls.size(), 1u);
    EXPECT_NEAR(glm::distance(markers.calls[0].pos, Vec3(2, 0.51f, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(PathCells(), (std::vector<GridPos>{{1, 0, 0}, {2, 0, 0}}));
}

TEST_F(WorldModuleTest, TapRefusesMissingTilesAndMalformedCells) {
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
    row[1]->SetEnabled(false);
    std::string error;
    EXPECT_FALSE(Tap({"1", "0", "0"}, error));
    EXPECT_EQ(error, "the tile at (1, 0, 0) takes no clicks");
}

TEST_F(WorldModuleTest, GridSectionListsEveryCellInOrderWithNameAndType) {
    row[1]->gameObject()->SetName("Bridge");
    const nlohmann::json grid = StateDump::Build()["grid"];
    const nlohmann::json expected = nlohmann::json::parse(R"json([
        {"cell": [0, 0, 0], "name": "Tile(0, 0, 0)", "type": "Tile"},
        {"cell": [1, 0, 0], "name": "Bridge", "type": "Tile"},
        {"cell": [2, 0, 0], "name": "Tile(2, 0, 0)", "type": "Tile"}])json");
    EXPECT_EQ(grid, expected);
}

} // namespace
} // namespace qv
