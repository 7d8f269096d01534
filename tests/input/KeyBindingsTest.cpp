// The player's chosen keys: what each physical key reads as, what is stored, and what a
// damaged store gives back.
#include "input/KeyBindings.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Each test runs on a data directory of its own. Storage, Preferences, Input and KeyBindings keep
// static state, so the last three are reset on both sides of a test.
class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Redirected first, so that what the later steps read through Storage comes from the
        // test's own directory.
        Storage::SetDataPathOverride(dir_.path());
        Preferences::Reset();
        Input::Reset();
        KeyBindings::Reset();
        KeyBindings::Load();
    }
    void TearDown() override {
        KeyBindings::Reset();
        Input::Reset();
        Preferences::Reset();
    }
    // Presses and releases a physical key in a frame of its own; what the game saw pressed.
    static std::vector<Key> Press(Key physical) {
        // A new frame first, so that the key-down edge belongs to this press alone.
        Input::BeginFrame();
        Input::InjectKey(physical, true);
        std::vector<Key> seen;
        // Only these keys can show up in the result; a press that reads as another key, such as H
        // or M, would look like nothing.
        for (Key k : {Key::E, Key::R, Key::T, Key::A, Key::D, Key::W, Key::Q, Key::U, Key::J,
                      Key::Escape, Key::Space, Key::Return, Key::LeftArrow, Key::RightArrow}) {
            if (Input::GetKeyDown(k)) {
                seen.push_back(k);
            }
        }
        // Released a frame later, so that the next call finds the key up and gets a fresh edge.
        Input::BeginFrame();
        Input::InjectKey(physical, false);
        return seen;
    }
    test::TempDir dir_;
};

using Keys = std::vector<Key>;

TEST_F(KeyBindingsTest, StandardKeysReadAsThemselves) {
    EXPECT_EQ(Press(Key::E), Keys{Key::E});
    EXPECT_EQ(Press(Key::U), Keys{Key::U});
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::E);
    EXPECT_EQ(KeyBindings::KeyFor("no such action"), Key::None);
}

TEST_F(KeyBindingsTest, AChosenKeyStandsForTheActionAndTheOldKeyGoesQuiet) {
    ASSERT_TRUE(KeyBindings::Rebind("undo", Key::U));
    // The game goes on asking for the standard key: pressing U reads as E, while the E key has no
    // action left and reads as nothing.
    EXPECT_EQ(Press(Key::U), Keys{Key::E});
    EXPECT_EQ(Press(Key::E), Keys{});
    // Stored under `key_` and the action's name, with the key's name in lower case.
    EXPECT_EQ(Preferences::GetString("key_undo"), "u");
}

TEST_F(KeyBindingsTest, TakingAnotherActionsKeySwapsThem) {
    // R belonged to redo, which gets undo's old E in exchange, so the two actions never share a
    // key.
    ASSERT_TRUE(KeyBindings::Rebind("undo", Key::R));
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::R);
    EXPECT_EQ(KeyBindings::KeyFor("redo"), Key::E);
    EXPECT_EQ(Press(Key::R), Keys{Key::E});
    EXPECT_EQ(Press(Key::E), Keys{Key::R});
    // Kept across a restart of the game.
    ASSERT_TRUE(Preferences::Save());
    // The resets stand in for a new process, so the save has to come before them.
    Preferences::Reset();
    KeyBindings::Reset();
    KeyBindings::Load();
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::R);
    EXPECT_EQ(KeyBindings::KeyFor("redo"), Key::E);
}

TEST_F(KeyBindingsTest, RefusesWhatCannotBeBound) {
    EXPECT_FALSE(KeyBindings::Rebind("undo", Key::None));
    EXPECT_FALSE(KeyBindings::Rebind("fly", Key::U));
    EXPECT_EQ(KeyBindings::KeyFor("undo"), Key::E);
}

TEST_F(KeyBindingsTest, DamagedStoredKeysFallBackWithAMessage) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        const char* message;
        Key undo, redo;
    };
    // In the second case undo takes J first, so redo finds it taken and falls back to R; one bad
    // entry does not cost the other action its key.
    const Case cases[] = {
        {"unknown key name",
         {{"key_undo", "banana"}},
         "preference 'key_undo': unknown key 'banana', using the standard key",
         Key::E,
         Key::R},
        {"two actions on one key",
         {{"key_undo", "j"}, {"key_redo", "j"}},
         "preference 'key_redo': key 'j' is taken, using the standard key",
         Key::J,
         Key::R},
    };
    for (const Case& c : cases) {
        Preferences::DeleteAll();
        for (auto& [k, v] : c.stored) {
            Preferences::SetString(k, v);
        }
        LogCapture log;
        KeyBindings::Load();
        EXPECT_TRUE(log.Contains(c.message)) << c.name;
        EXPECT_EQ(KeyBindings::KeyFor("undo"), c.undo) << c.name;
        EXPECT_EQ(KeyBindings::KeyFor("redo"), c.redo) << c.name;
    }
}

TEST_F(KeyBindingsTest, ResetAllForgetsTheChoices) {
    ASSERT_TRUE(KeyBindings::Rebind("teleport", Key::J));
    KeyBindings::ResetAll();
    // The stored entry is removed, not overwritten with the standard key.
    EXPECT_FALSE(Preferences::HasKey("key_teleport"));
    EXPECT_EQ(Press(Key::W), Keys{Key::W});
}

TEST_F(KeyBindingsTest, ControllerButtonsStandForTheActionsKeys) {
    struct Case {
        GamepadButton button;
        Key key;
    };
    const Case cases[] = {
        {GamepadButton::LeftShoulder, Key::A},
        {GamepadButton::RightShoulder, Key::D},
        {GamepadButton::X, Key::W},
        {GamepadButton::Y, Key::Q},
        {GamepadButton::B, Key::E},
        {GamepadButton::Back, Key::H},
        {GamepadButton::Start, Key::Escape},
    };
    // Remapped keys do not change what a button means.
    ASSERT_TRUE(KeyBindings::Rebind("undo", Key::U));
    // B is the row that shows this: undo is on U, so the E key reads as nothing, yet the button
    // still gives E.
    for (const Case& c : cases) {
        Input::BeginFrame();
        Input::InjectButton(c.button, true);
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << static_cast<int>(c.button);
        EXPECT_TRUE(Input::GetButtonDown(c.button));
        EXPECT_EQ(Input::lastDevice(), InputDevice::Keys);
        Input::BeginFrame();
        Input::InjectButton(c.button, false);
        EXPECT_FALSE(Input::GetKey(c.key));
    }
}

TEST_F(KeyBindingsTest, TheCursorTakesTheArrowsFromTheView) {
    EXPECT_EQ(Press(Key::LeftArrow), Keys{Key::LeftArrow});
    KeyBindings::SetCursorActive(true);
    Input::BeginFrame();
    Input::InjectKey(Key::LeftArrow, true);
    EXPECT_FALSE(Input::GetKeyDown(Key::LeftArrow));
    EXPECT_TRUE(Input::GetRawKeyDown(Key::LeftArrow));
    // Released while the cursor still has the arrows, so that the Press below starts from a key
    // that is up.
    Input::InjectKey(Key::LeftArrow, false);
    KeyBindings::SetCursorActive(false);
    EXPECT_EQ(Press(Key::LeftArrow), Keys{Key::LeftArrow});
}

TEST_F(KeyBindingsTest, AKeyHeldAcrossARemapReleasesWhatItPressed) {
    Input::BeginFrame();
    Input::InjectKey(Key::E, true);
    ASSERT_TRUE(Input::GetKey(Key::E));
    ASSERT_TRUE(KeyBindings::Rebind("undo", Key::U)); // E now reads as nothing
    Input::BeginFrame();
    // The release must lift what the press was read as. Looking E up again would now give nothing
    // and leave the game's E held down.
    Input::InjectKey(Key::E, false);
    EXPECT_FALSE(Input::GetKey(Key::E));
    EXPECT_TRUE(Input::GetKeyUp(Key::E));
}

TEST_F(KeyBindingsTest, TextsNameTheChosenKeys) {
    EXPECT_EQ(KeyBindings::WithChosenKeys("Undo (E)"), "Undo (E)");
    ASSERT_TRUE(KeyBindings::Rebind("undo", Key::R)); // swaps with redo
    EXPECT_EQ(KeyBindings::WithChosenKeys("Undo (E)"), "Undo (R)");
    // Both names are replaced from the original text. Replacing one key after the other would turn
    // (R) into (E) and then both into (R).
    EXPECT_EQ(KeyBindings::WithChosenKeys("Redo (R), undo (E)"), "Redo (E), undo (R)");
    ASSERT_TRUE(KeyBindings::Rebind("menu", Key::M));
    EXPECT_EQ(KeyBindings::WithChosenKeys("Menu (Esc)"), "Menu (M)");
    // Without a closing bracket the text is not taken for a key name and stays as it is.
    EXPECT_EQ(KeyBindings::WithChosenKeys("(E"), "(E");
}

TEST_F(KeyBindingsTest, DisplayNames) {
    EXPECT_EQ(KeyBindings::DisplayName(Key::E), "E");
    EXPECT_EQ(KeyBindings::DisplayName(Key::Escape), "Esc");
    EXPECT_EQ(KeyBindings::DisplayName(Key::Return), "Enter");
    EXPECT_EQ(KeyBindings::DisplayName(Key::F12), "F12");
    EXPECT_EQ(KeyBindings::DisplayName(Key::Plus), "+");
}

} // namespace
} // namespace qv
