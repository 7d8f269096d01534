/*
 * Checks what the input section of the state dump shows and that the two marker templates load.
 * The first test puts the static input state and the fixture's markers into known states, builds a
 * dump for each of two setups and compares the values. The second loads a fresh pair from the
 * templates next to the fixture's own and works it through the static instances.
 */
#include "input/MarkerFixture.h"
#include "platform/core/Log.h"
#include "platform/debug/DumpJson.h"
#include "platform/debug/StateDump.h"
#include "platform/render/RenderComponents.h"
#include "platform/scene/SceneLoader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using test::MarkerTest;

class MarkersModuleTest : public MarkerTest {};

TEST_F(MarkersModuleTest, InputSectionShowsModesBlockAndMarkers) {
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    InputManager::PushMode(InputManager::MENU);
    // The dump has no name for this value, so it writes the number.
    InputManager::PushMode(static_cast<InputManager::InputMode>(3));
    InputManager::blockedUntil = 0.0f;
    nlohmann::json input = ToJson(StateDump::Build())["input"];
    EXPECT_EQ(input["modes"], nlohmann::json::parse(R"(["NO_PLAYER_MOVEMENT", "MENU", 3])"));
    EXPECT_EQ(input["blocked"], false);
    EXPECT_EQ(input["markWaiting"], false);
    EXPECT_EQ(input["hoverShown"], false);

    InputManager::stack = {InputManager::FULL_INTERACTION};
    InputManager::BlockAllFor(2.0f);
    const float until = InputManager::blockedUntil;
    TargetIndicator::moveConfirmation = true;
    target->Perform(Vec3(0), Vec3(0, 1, 0), [] {});
    HoverIndicator::previewInteraction = true;
    // A block would make Show refuse, so it is lifted for the call and then put back; this way one
    // dump holds both a running block and a shown marker.
    InputManager::blockedUntil = 0.0f;
    hover->Show(Vec3(0), Vec3(0, 1, 0));
    InputManager::blockedUntil = until;
    input = ToJson(StateDump::Build())["input"];
    EXPECT_EQ(input["modes"], nlohmann::json::parse(R"(["FULL_INTERACTION"])"));
    EXPECT_EQ(input["blocked"], true);
    EXPECT_FLOAT_EQ(input["blockedUntil"].get<float>(), until);
    EXPECT_EQ(input["markWaiting"], true);
    EXPECT_EQ(input["hoverShown"], true);
    EXPECT_EQ(input["moveConfirmation"], true);
    EXPECT_EQ(input["previewInteraction"], true);
}

TEST_F(MarkersModuleTest, TheMarkerTemplatesLoadHiddenAndWork) {
    RegisterRenderComponents();
    LogCapture log;
    SceneObject* t = SceneLoader::Instantiate(scene(), "TargetMarker");
    SceneObject* h = SceneLoader::Instantiate(scene(), "HoverMarker");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
    // The fixture already made a pair of markers, so the checks below also show that the newest
    // one becomes the instance.
    TargetIndicator* ti = TargetIndicator::instance.get();
    HoverIndicator* hi = HoverIndicator::instance.get();
    ASSERT_EQ(ti, t->GetComponent<TargetIndicator>());
    ASSERT_EQ(hi, h->GetComponent<HoverIndicator>());
    ASSERT_TRUE(ti->indicatorImage);
    EXPECT_FALSE(ti->indicator->activeSelf());
    EXPECT_FALSE(hi->shown());

    // A null move is accepted: with confirmation off the marker just plays.
    ti->Perform(Vec3(1, 0.51f, 0), Vec3(0, 1, 0), nullptr);
    Step();
    EXPECT_TRUE(ti->indicator->activeSelf());
    EXPECT_EQ(ti->indicatorImage->color, Color(0, 0, 0, 1));
    HoverIndicator::previewInteraction = true;
    hi->Show(Vec3(1, 0.51f, 0), Vec3(0, 1, 0));
    EXPECT_TRUE(hi->shown());
}

} // namespace
} // namespace qv
