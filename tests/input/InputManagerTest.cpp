/*
 * Checks how a stack of input modes decides what the player may do and whether time runs. The top
 * entry sets the rights and the time scale, and a timed block switches off navigation, camera,
 * zoom and UI until it runs out. The stack, the block and the time scale are static, so the
 * fixture clears the block and creates a manager, whose creation sets the stack to one entry. The
 * tests then call the static functions and read the results back.
 */
#include "input/InputManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace qv {
namespace {

using Mode = InputManager::InputMode;

class InputManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Creating the manager is relied on for the stack, so a block that an earlier test left
        // running is cleared by hand.
        InputManager::blockedUntil = 0.0f;
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
    }
};

// One row per mode: the rights it should grant, and in `time` whether the clock runs, which is
// also checked as a time scale of 1 or 0.
struct ModeCase {
    const char* name;
    Mode mode;
    bool navigate, camera, zoom, ui, time;
};

class ModeBitsTest : public InputManagerTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeBitsTest, EachModeGrantsItsBits) {
    const ModeCase& c = GetParam();
    InputManager::SetMode(c.mode);
    EXPECT_EQ(InputManager::MayNavigate(), c.navigate);
    EXPECT_EQ(InputManager::MayUseCamera(), c.camera);
    EXPECT_EQ(InputManager::MayZoom(), c.zoom);
    EXPECT_EQ(InputManager::MayUseUI(), c.ui);
    EXPECT_EQ(InputManager::MayUseTime(), c.time);
    EXPECT_EQ(Time::timeScale(), c.time ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ModeBitsTest,
    ::testing::Values(
        ModeCase{"Full", InputManager::FULL_INTERACTION, true, true, true, true, true},
        ModeCase{"NoMove", InputManager::NO_PLAYER_MOVEMENT, false, true, true, true, true},
        ModeCase{"UiOnly", InputManager::UI_ONLY, false, false, true, true, true},
        ModeCase{"None", InputManager::NO_INTERACTION, false, false, false, false, true},
        ModeCase{"Menu", InputManager::MENU, false, false, false, true, false}),
    [](const auto& p) { return p.param.name; });

TEST_F(InputManagerTest, CreationStartsTheStackWithTheAuthoredMode) {
    InputManager::PushMode(InputManager::MENU);
    // The manager made here throws away the pushed menu and restores the time scale, which the
    // menu had set to 0.
    auto* next = scene().CreateObject("Next")->AddComponent<InputManager>();
    EXPECT_EQ(next->initialInputMode, InputManager::FULL_INTERACTION);
    EXPECT_EQ(InputManager::stack, (std::vector<Mode>{InputManager::FULL_INTERACTION}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(InputManagerTest, SetModeUnderTheMenuReplacesOnlyTheMenuEntry) {
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
    InputManager::PushMode(InputManager::MENU);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // SetMode replaces the top entry even if it is the menu: {NO_PLAYER_MOVEMENT, MENU} becomes
    // {NO_PLAYER_MOVEMENT, FULL_INTERACTION}, and time runs again.
    InputManager::SetMode(InputManager::FULL_INTERACTION);
    EXPECT_EQ(InputManager::stack, (std::vector<Mode>{InputManager::NO_PLAYER_MOVEMENT,
                                                      InputManager::FULL_INTERACTION}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    InputManager::PushMode(InputManager::MENU);
    // The first pop removes the menu and the second the full mode, which uncovers the entry that
    // SetMode left alone.
    InputManager::PopMode();
    InputManager::PopMode();
    EXPECT_EQ(InputManager::GetMode(), InputManager::NO_PLAYER_MOVEMENT);
}

TEST_F(InputManagerTest, SetModeBelowMenuKeepsTheMenuOnTopAndHandsTheModeBackOnClose) {
    struct Case {
        const char* name;
        std::vector<Mode> before;
        std::vector<Mode> after;
        float timeScale;
    };
    const Case cases[] = {
        {"no menu: the top is replaced",
         {InputManager::NO_PLAYER_MOVEMENT},
         {InputManager::FULL_INTERACTION},
         1.0f},
        {"menu open: the entry under it",
         {InputManager::NO_PLAYER_MOVEMENT, InputManager::MENU},
         {InputManager::FULL_INTERACTION, InputManager::MENU},
         0.0f},
        {"menu opened twice: under both",
         {InputManager::UI_ONLY, InputManager::MENU, InputManager::MENU},
         {InputManager::FULL_INTERACTION, InputManager::MENU, InputManager::MENU},
         0.0f},
    };
    for (const Case& c : cases) {
        // Writing the stack directly leaves the time scale as it was, so the scale checked below
        // is the one the call applied: the second case has to bring it from 1 to 0.
        InputManager::stack = c.before;
        InputManager::SetModeBelowMenu(InputManager::FULL_INTERACTION);
        EXPECT_EQ(InputManager::stack, c.after) << c.name;
        EXPECT_EQ(Time::timeScale(), c.timeScale) << c.name;
    }
    // Closing the menu gives back what the restore asked for.
    InputManager::stack = {InputManager::NO_PLAYER_MOVEMENT, InputManager::MENU};
    InputManager::SetModeBelowMenu(InputManager::FULL_INTERACTION);
    InputManager::PopMode();
    EXPECT_EQ(InputManager::GetMode(), InputManager::FULL_INTERACTION);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(InputManagerTest, PoppingTheLastEntryIsRefusedAndLeavesTimeAlone) {
    // The modes set the scale to 0 or 1, so 0.5 can only survive if the refused pop does not apply
    // a mode again.
    Time::SetTimeScale(0.5f);
    LogCapture log;
    InputManager::PopMode();
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"tried to pop last InputMode?!"}));
    EXPECT_EQ(InputManager::stack, (std::vector<Mode>{InputManager::FULL_INTERACTION}));
    EXPECT_EQ(Time::timeScale(), 0.5f);
}

TEST_F(InputManagerTest, TheBlockSwitchesEverythingOffForItsRealTime) {
    InputManager::BlockAllFor(0.5f);
    EXPECT_TRUE(InputManager::IsBlocked());
    EXPECT_FALSE(InputManager::MayNavigate() || InputManager::MayUseCamera() ||
                 InputManager::MayZoom() || InputManager::MayUseUI());
    // Time is left out of the block and goes on as the mode says.
    EXPECT_TRUE(InputManager::MayUseTime());
    Wait(0.55f);
    EXPECT_FALSE(InputManager::IsBlocked());
    EXPECT_TRUE(InputManager::MayNavigate() && InputManager::MayUseUI());
    // A later block replaces an earlier one, even when it ends sooner.
    InputManager::BlockAllFor(2.0f);
    // This call ends the block 0.1 s from now instead of 2 s, so the 0.2 s wait is past its end.
    InputManager::BlockAllFor(0.1f);
    Wait(0.2f);
    EXPECT_FALSE(InputManager::IsBlocked());
}

} // namespace
} // namespace qv
