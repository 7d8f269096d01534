/*
 * Checks that a row of step buttons mirrors the range and current step of a CameraRotation, and
 * that pressing one turns the view. Make builds the pivot and then the bar, and Shown condenses
 * the five widgets into a string such as "-bMbb", which the tests compare before and after turns
 * by button and by key.
 */
#include "camera/CameraUI.h"
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Button.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace qv {
namespace {

class CameraUITest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TweenManager::Install(engine());
        Device::SetScreen(1280, 720, 96.0f);
        InputManager::BlockAllFor(-1.0f);
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
    }

    void Make(int minR, int maxR) {
        SceneObject* pivot = scene().CreateObject("CameraPivot");
        // Pivot and bar both stay inactive until their fields are filled, and the pivot wakes
        // first, so the rotation has its final range before the CameraUI wakes.
        pivot->SetActive(false);
        scene().CreateObject("Main Camera", &pivot->transform())->AddComponent<Camera>();
        rotation_ = pivot->AddComponent<CameraRotation>();
        rotation_->minRotation = minR;
        rotation_->maxRotation = maxR;
        pivot->SetActive(true);

        SceneObject* bar = scene().CreateObject("CameraSteps");
        bar->SetActive(false);
        ui_ = bar->AddComponent<CameraUI>();
        // The entries go in by rising step from -2; ButtonOf and the strings of Shown depend on
        // that order, so step 1 is at index 3.
        for (int step = -2; step <= 2; ++step) {
            const std::string n = std::to_string(step);
            SceneObject* wrapper = scene().CreateObject("Step " + n, &bar->transform());
            SceneObject* button = scene().CreateObject("Button", &wrapper->transform());
            button->AddComponent<Button>();
            SceneObject* marker = scene().CreateObject("Selected", &wrapper->transform());
            ui_->positions.push_back({step, wrapper, button, marker});
        }
        bar->SetActive(true);
        Step();
    }
    // Which widgets show, step by step from -2: "-" hidden, "b" a button, "M" the marker.
    std::string Shown() const {
        std::string out;
        for (const CameraPosition& p : ui_->positions) {
            const bool b = p.button->activeInHierarchy();
            const bool m = p.selectedMarker->activeInHierarchy();
            // A visible wrapper must show exactly one of button and marker; both or neither gives
            // '?', which no expected string contains.
            out += !p.wrapper->activeSelf() ? '-' : (b && !m) ? 'b' : (m && !b) ? 'M' : '?';
        }
        return out;
    }
    Button* ButtonOf(int step) const {
        return ui_->positions.at(static_cast<size_t>(step + 2)).button->GetComponent<Button>();
    }

    // Make sets both pointers anew, so they are not to be used between DestroyAll and the next
    // Make.
    CameraRotation* rotation_ = nullptr;
    CameraUI* ui_ = nullptr;
};

TEST_F(CameraUITest, OneWidgetPerAllowedStepAndTheMarkerOnTheCurrentOne) {
    struct Case {
        int minR, maxR;
        const char* shown;
    };
    // In -2..0 the widget for -2 does show, because step 2, the other name of that view, is
    // outside the range.
    const Case cases[] = {
        {-1, 2, "-bMbb"}, // four views; -2 is the same view as 2
        {0, 1, "--Mb-"},
        {-2, 0, "bbM--"},
        {0, 0, "--M--"},
    };
    for (const Case& c : cases) {
        scene().DestroyAll();
        Make(c.minR, c.maxR);
        EXPECT_EQ(Shown(), c.shown) << c.minR << ".." << c.maxR;
    }
}

TEST_F(CameraUITest, AStepButtonTurnsTheViewAndTheMarkerFollowsEveryTurn) {
    Make(-1, 2);
    ButtonOf(1)->Press();
    EXPECT_EQ(rotation_->currentRotation, 1);
    // No frame has run since the press, so the marker has to move within the press itself.
    EXPECT_EQ(Shown(), "-bbMb");
    Wait(0.6f);
    EXPECT_NEAR(rotation_->transform().localEulerAngles().y, 90.0f, 1e-2f);

    // A turn by key shows on the buttons in the next frame.
    Input::InjectKey(Key::D, true);
    // The first step handles the key, taking the view from 1 to 0, and the second lets the buttons
    // catch up. The key is not released in between, yet it turns the view just once.
    Step();
    Input::BeginFrame();
    Step();
    EXPECT_EQ(rotation_->currentRotation, 0);
    EXPECT_EQ(Shown(), "-bMbb");

    // While the camera may not turn, neither do the buttons.
    InputManager::SetMode(InputManager::UI_ONLY);
    ButtonOf(2)->Press();
    EXPECT_EQ(rotation_->currentRotation, 0);
}

} // namespace
} // namespace qv
