/*
 * Tests the mechanics components as the rest of the engine meets them: built from templates and
 * level text, listed in the state dump and restored from the undo stack. The fixture first
 * registers the component types, since the loader finds them by name. Tests then load or assemble
 * a small level, put its tiles in the grid with Register where cells matter, and act on it.
 */
#include "audio/AudioModule.h"
#include "mechanics/MechanicsFixture.h"
#include "platform/core/Scene.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"
#include "platform/physics/Registration.h"
#include "platform/reflect/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/SceneLoader.h"
#include "world/WorldModule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

using ::testing::ElementsAre;

class MechanicsModuleTest : public test::MechanicsTest {
protected:
    void SetUp() override {
        // The base goes first: it sets up the grid level, the mechanics types and the silent mixer
        // that the tests rely on.
        MechanicsTest::SetUp();
        RegisterRenderComponents();
        RegisterPhysicsAudioComponents();
        RegisterAudioModule();
        RegisterWorldModule();
        // Levels author the stand-in tile; the world module may not list it yet.
        ComponentRegistry::instance().Register<VirtualTile>();
    }
};

TEST_F(MechanicsModuleTest, ThePlateTemplateChoosesItsVariantAndPlaysTheGeneratedClips) {
    // Both sound files must exist before the template is instantiated, because the plate is
    // expected to hold its clip straight afterwards.
    Clip("plate_down", 0.2f);
    Clip("plate_up", 0.2f);
    AddCamera(test::kFlatForward);
    SceneObject* o = SceneLoader::Instantiate(scene(), "TriggerPlate");
    ASSERT_NE(o, nullptr);
    auto* p = o->GetComponent<TriggerPlate>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(o->transform().Find("Regular")->gameObject()->activeSelf());
    EXPECT_FALSE(o->transform().Find("Single")->gameObject()->activeSelf());
    EXPECT_FALSE(o->transform().Find("Complex")->gameObject()->activeSelf());
    // The moving part has to come from the variant that was chosen; a plate inside a hidden
    // variant would move unseen.
    EXPECT_EQ(p->plateTransform.get(), o->transform().Find("Regular/Plate")->gameObject());
    ASSERT_TRUE(p->downClip);
    EXPECT_EQ(p->downClip->name(), "plate_down");
    EXPECT_TRUE(p->audioSource);
    p->OnPlayerEnter();
    // One press starts exactly one sound.
    EXPECT_EQ(mixer_->playingCount(), 1);
}

TEST_F(MechanicsModuleTest, TheBlockTemplateWiresItsFacesCopyAndPlane) {
    AddCamera(test::kFlatForward);
    AddTile({0, 0, 0});
    SceneObject* o = SceneLoader::Instantiate(scene(), "Pushblock");
    ASSERT_NE(o, nullptr);
    // The block has to be moved before Register, which enters it at the cell where it then stands.
    o->transform().SetPosition(Vec3(0, 1, 0));
    auto* b = o->GetComponent<Pushblock>();
    ASSERT_NE(b, nullptr);
    Register();
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    EXPECT_EQ(b->copy.get(), o->transform().Find("Copy")->gameObject());
    EXPECT_FALSE(b->copy->activeSelf());
    ASSERT_TRUE(b->clipplane);
    ASSERT_EQ(b->clipplane->mats.size(), 1u);
    // Resting, the plane lies well below the block and hides none of it.
    Step();
    const Vec4 plane = b->clipplane->mats[0]->GetVector("_Plane");
    // The plane is a normal in xyz and an offset in w, so the sum tells on which side a point
    // lies. The points are the centres of the block's top, (0, 1.5, 0), and bottom, (0, 0.5, 0);
    // both must be on the negative side, the one that stays visible.
    EXPECT_LT(glm::dot(Vec3(plane), Vec3(0, 0.5f, 0) + Vec3(0, 1, 0)) + plane.w, 0.0f);
    EXPECT_LT(glm::dot(Vec3(plane), Vec3(0, -0.5f, 0) + Vec3(0, 1, 0)) + plane.w, 0.0f);
    const auto faces = o->GetComponentsInChildren<Pushblock_side>();
    ASSERT_EQ(faces.size(), 6u);
    for (Pushblock_side* f : faces) {
        EXPECT_EQ(f->pb.get(), b);
        // A face's normal must have length 1, whatever the template's offsets are.
        EXPECT_NEAR(glm::length(f->Normal()), 1.0f, 1e-5f);
    }
}

TEST_F(MechanicsModuleTest, ALevelFileAuthorsStopsEasesTriggersAndTheStandIn) {
    // Objects refer to each other by name: m and virtualTile hold an object's name, and the loader
    // must turn it into the Movement or VirtualTile component on that object.
    const char* level = R"({"objects": [
      {"name": "World", "components": [{"type": "World"}]},
      {"name": "Lift", "position": [0, 0, 4], "components": [{"type": "Movement",
        "ease": "OutQuad", "easeDuration": 1.5,
        "stops": [{"position": [0, 0, 4]}, {"position": [3, 0, 4], "rotation": [0, 90, 0]}],
        "chainTrigger": []}],
        "children": [{"name": "Deck", "components": [{"type": "Tile"}]}]},
      {"name": "Plate", "components": [{"type": "TriggerPlate",
        "movementsToTrigger": [{"i": -1, "m": "Lift"}], "singleUse": true}]},
      {"name": "StandIn", "position": [0, -40, 0], "components": [{"type": "VirtualTile"}]},
      {"name": "Block", "position": [0, 1, 0], "components": [{"type": "Pushblock",
        "virtualTile": "StandIn"}]}
    ]})";
    LogCapture log;
    auto s = SceneLoader::FromText(engine(), level, "levels/Test.json", "Test");
    ASSERT_NE(s, nullptr) << ::testing::PrintToString(log.Texts());
    // Taken before the move below, which hands the scene to the engine and leaves s empty.
    Scene* loaded = s.get();
    engine().SetActiveScene(std::move(s));
    auto* lift = loaded->FindObjectOfType<Movement>();
    ASSERT_NE(lift, nullptr);
    EXPECT_EQ(lift->ease, Ease::OutQuad);
    EXPECT_FLOAT_EQ(lift->easeDuration, 1.5f);
    ASSERT_EQ(lift->stops.size(), 2u);
    EXPECT_FLOAT_EQ(lift->stops[1].rotation.y, 90.0f);
    // The level has no field for child tiles; the platform finds Deck through the object
    // hierarchy.
    ASSERT_EQ(lift->childTiles.size(), 1u);
    auto* plate = loaded->FindObjectOfType<TriggerPlate>();
    ASSERT_EQ(plate->movementsToTrigger.size(), 1u);
    // The index is signed, and -1 must come through loading unchanged.
    EXPECT_EQ(plate->movementsToTrigger[0].i, -1);
    EXPECT_EQ(plate->movementsToTrigger[0].m.get(), lift);
    EXPECT_TRUE(plate->singleUse);
    auto* block = loaded->FindObjectOfType<Pushblock>();
    EXPECT_EQ(block->virtualTile.get(), loaded->FindObjectOfType<VirtualTile>());
}

TEST_F(MechanicsModuleTest, AnUnknownEaseFailsTheLoadNamingTheField) {
    const char* level = R"({"objects": [
      {"name": "Lift", "components": [{"type": "Movement", "ease": "Bouncy",
        "stops": [{"position": [0, 0, 0]}]}]}]})";
    LogCapture log;
    EXPECT_EQ(SceneLoader::FromText(engine(), level, "levels/Bad.json", "Bad"), nullptr);
    // ElementsAre wants these two errors in this order and no others: first the exact field, then
    // the failed scene.
    EXPECT_THAT(log.Texts(LogLevel::Error),
                ElementsAre("scene file 'levels/Bad.json': object 'Lift': component 'Movement': "
                            "field 'ease': unknown ease 'Bouncy'",
                            "scene 'Bad' failed to load"));
}

TEST_F(MechanicsModuleTest, TheDumpListsStopsPlatesAndBlocks) {
    AddCamera(test::kFlatForward);
    Movement* lift = AddPlatform("Lift", {Stop({0, 0, 5}), Stop({2, 0, 5})});
    // The deck must be under the platform before it is activated, so that the platform can find
    // its child tiles.
    Tile* deck = AddChildTile(lift->transform(), {0, 0, 5});
    Activate(lift);
    // Fire's default index of 1 sends the lift to its second stop, and the last argument makes the
    // plate single-use, which is why the dump shows it as already used.
    TriggerPlate* p = AddPlate({3, 0, 0}, {Fire(lift)}, true);
    Activate(p);
    // Supports the block one cell above, and is therefore the parent named in the dump.
    AddTile({0, 0, 0});
    AddBlock({0, 1, 0});
    Register();
    p->OnPlayerEnter();
    // Built with no frame after the press, so the lift is already heading for stop 1 but still
    // moving.
    const nlohmann::json j = ToJson(StateDump::Build())["mechanics"];
    const nlohmann::json platforms = {{{"name", "Lift"}, {"stop", 1}, {"moving", true}}};
    const nlohmann::json plates = {
        {{"name", "Plate(3, 0, 0)"}, {"alreadyUsed", true}, {"depressed", true}}};
    const nlohmann::json blocks = {
        {{"name", "Block(0, 1, 0)"}, {"cell", {0, 1, 0}}, {"parent", "Tile(0, 0, 0)"}}};
    EXPECT_EQ(j["platforms"], platforms);
    EXPECT_EQ(j["plates"], plates);
    EXPECT_EQ(j["pushblocks"], blocks);
    EXPECT_EQ(World::TryGetTile(GridPos{0, 0, 5}), nullptr); // the deck rides out of the grid
    EXPECT_FALSE(InGrid(deck, {0, 0, 5}));
}

TEST_F(MechanicsModuleTest, ARestoreTakesEverythingOutBeforeAnyRecordMovesIt) {
    // A block riding a lift, restored across the lift's move: both come back at their stop
    // without a registration error on the way.
    AddCamera(test::kFlatForward);
    // The lift goes from z = 0 to z = 3 in one second, with the deck in cell (0, 0, 0) and the
    // block riding on it in (0, 1, 0).
    Movement* lift = AddPlatform("Lift", {Stop({0, 0, 0}), Stop({0, 0, 3})}, 1.0f);
    Tile* deck = AddChildTile(lift->transform(), {0, 0, 0});
    Activate(lift);
    // This tile and InTheWay below hold the cells that the deck and the block would reach at the
    // far stop, (0, 0, 3) and (0, 1, 3).
    AddTile({0, 0, 3});
    Pushblock* b = AddBlock({0, 1, 0});
    AddTile({0, 1, 3}, "InTheWay");
    Register();
    // The state must be saved before the trigger, while everything is still at the first stop.
    World::UndoStackPush(false);
    lift->Trigger(1, true);
    // Half of the one-second move, so the restore meets the lift between its stops.
    Wait(0.5f);
    // Starts here so that just the messages of the restore are counted.
    LogCapture log;
    World::UndoStackPop();
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre());
    EXPECT_TRUE(InGrid(deck, {0, 0, 0}));
    EXPECT_TRUE(InGrid(b, {0, 1, 0}));
    // The block is a child of the deck and is carried along when the deck's transform changes, so
    // its cell and its parent both have to be right again.
    EXPECT_EQ(b->transform().parent(), &deck->transform());
}

} // namespace
} // namespace qv
