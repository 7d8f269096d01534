/*
 * Builds small canvas trees in code, sets a screen size or device state, steps one frame and
 * checks the sizes, positions and active flags the layout components leave behind. The screen, the
 * device flags and the camera's zoom listeners are static, so they outlive a test and the fixtures
 * put them back or clear them. Components that read their settings on waking are added to inactive
 * objects and activated once those are filled in. The second fixture adds a camera, a tile and
 * injected touches, and measures in screen pixels how far a widget is from the tile it follows.
 */
#include "camera/CameraResizer.h"
#include "input/InputManager.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/storage/Storage.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/UiFixture.h"
#include "presentation/DeactivateOnMobile.h"
#include "presentation/LayoutElementWithReference.h"
#include "presentation/MobileSafeArea.h"
#include "presentation/OptionalElementsByAspectRatio.h"
#include "presentation/PlatformSpecificEnable.h"
#include "presentation/ScreenspacePositioner.h"
#include "presentation/UIScaleSetting.h"
#include "support/TempDir.h"
#include "world/Tile.h"
#include "world/World.h"

#include <cmath>
#include <gtest/gtest.h>

namespace qv {
namespace {

class LayoutTest : public test::UiTest {
protected:
    // The device state is reset before the base teardown, since a notch or a mobile flag left over
    // would change the layout in later tests.
    void TearDown() override {
        Device::SetSafeArea(Vec4(-1.0f));
        Device::SetSafeAreaInsets(0, 0, 0, 0);
        Device::SetMobile(false);
        UiTest::TearDown();
    }
    // A canvas at one pixel per unit, or one scaled for a 1920 x 1080 layout.
    Canvas* MakeScaledCanvas(bool scaled) {
        SceneObject* o = scene().CreateObject("Canvas");
        o->AddComponent<RectTransform>();
        auto* scaler = o->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = scaled ? CanvasScaler::ScaleMode::ScaleWithScreenSize
                                     : CanvasScaler::ScaleMode::ConstantPixelSize;
        // At 0.5 the width and height ratios count equally, which gives their geometric mean: 960
        // x 540 yields sqrt(0.5 * 0.5) = 0.5.
        scaler->matchWidthOrHeight = 0.5f;
        return o->AddComponent<Canvas>();
    }
    // A stretched element with a MobileSafeArea, woken once the tree is built.
    RectTransform* SafeArea(Canvas* canvas) {
        RectTransform* rt = RectTransform::Create("SafeArea", canvas->transform());
        // Anchors from 0 to 1 with no size of its own fill the parent exactly, so any offset read
        // later comes from the safe area alone.
        rt->anchorMin = Vec2(0.0f);
        rt->anchorMax = Vec2(1.0f);
        rt->sizeDelta = Vec2(0.0f);
        rt->gameObject()->AddComponent<MobileSafeArea>();
        return rt;
    }
    // Takes opposite corners, bottom left and top right, which describes the rectangle only while
    // the element is not rotated.
    static Rect ScreenRect(RectTransform* rt) {
        Vec3 c[4];
        rt->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
};

TEST_F(LayoutTest, TheSafeAreaKeepsANotchOut) {
    SetScreen(1080, 2340);
    // The order is left, top, right, bottom. A top inset shows up as a negative offsetMax.y,
    // because that offset is measured upwards from the parent's top edge.
    Device::SetSafeAreaInsets(0, 44, 0, 0);
    RectTransform* rt = SafeArea(MakeScaledCanvas(false));
    Step();
    EXPECT_EQ(rt->offsetMin(), Vec2(0, 0));
    EXPECT_EQ(rt->offsetMax(), Vec2(0, -44));

    // Turned to landscape with the notch on the left: the next frame follows.
    SetScreen(2340, 1080);
    Device::SetSafeAreaInsets(44, 0, 0, 21);
    Step();
    EXPECT_EQ(rt->offsetMin(), Vec2(44, 21));
    EXPECT_EQ(rt->offsetMax(), Vec2(0, 0));
    // The width is 2340 - 44 = 2296 and the height 1080 - 21 = 1059. The old top inset must be
    // gone as well.
    EXPECT_EQ(ScreenRect(rt), (Rect{44, 21, 2296, 1059}));
}

// Offsets on a scaled canvas are in canvas units and differ from the insets, so this compares
// final screen corners with the device's safe area. For 1080 x 2340 with 44 above and 34 below,
// that is x 0, y 34, width 1080, height 2262.
TEST_F(LayoutTest, OnAScaledCanvasTheSafeAreaCoversTheSameScreenPixels) {
    struct Case {
        int w, h;
        Vec4 insets; // left, top, right, bottom
    };
    const Case cases[] = {
        {1080, 2340, {0, 44, 0, 34}},
        {2560, 1080, {60, 0, 60, 0}},
        {800, 800, {10, 20, 30, 40}},
    };
    for (const Case& c : cases) {
        // The canvas of the previous case goes first, so each case wakes its element under its own
        // screen and insets.
        scene().DestroyAll();
        SetScreen(c.w, c.h);
        Device::SetSafeAreaInsets(c.insets.x, c.insets.y, c.insets.z, c.insets.w);
        RectTransform* rt = SafeArea(MakeScaledCanvas(true));
        Step();
        const Rect r = ScreenRect(rt);
        const Vec4 safe = Device::safeArea();
        EXPECT_NEAR(r.x, safe.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.y, safe.y, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.width, safe.z, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(r.height, safe.w, 0.01f) << c.w << "x" << c.h;
    }
}

// The safe area reads as x, y, width, height with y counted from the bottom. On 1000 x 500, y is
// the bottom inset 40, the width 1000 - 10 - 30 = 960 and the height 500 - 20 - 40 = 440.
TEST_F(LayoutTest, SafeAreaInsetsFollowTheScreenAndNeverGoNegative) {
    SetScreen(1000, 500);
    Device::SetSafeAreaInsets(10, 20, 30, 40);
    EXPECT_EQ(Device::safeArea(), Vec4(10, 40, 960, 440));
    SetScreen(500, 1000);
    EXPECT_EQ(Device::safeArea(), Vec4(10, 40, 460, 940));
    // Left and right together take 800 of 500 pixels. The width stops at 0 instead of becoming
    // -300, while x keeps the full left inset.
    Device::SetSafeAreaInsets(400, 0, 400, 0);
    EXPECT_EQ(Device::safeArea(), Vec4(400, 0, 0, 1000));
}

TEST_F(LayoutTest, LandscapeOnlyElementsFollowTheScreenShape) {
    struct Case {
        int w, h;
        bool shown;
    };
    // A square screen does not count as landscape, and the last case shows that a hidden element
    // comes back.
    const Case cases[] = {
        {800, 600, true}, {600, 800, false}, {700, 700, false}, {2560, 1080, true}};
    SceneObject* hint = scene().CreateObject("KeyHint");
    SceneObject* host = scene().CreateObject("Optional");
    host->SetActive(false);
    // The null entry stands for an empty slot in the list, which the component has to skip. The
    // list is filled while the host is inactive, so it is complete when the component wakes.
    host->AddComponent<OptionalElementsByAspectRatio>()->landscapeOnlyElements = {hint, nullptr};
    host->SetActive(true);
    EXPECT_TRUE(hint->activeSelf()); // 800 x 600 from the start
    for (const Case& c : cases) {
        SetScreen(c.w, c.h);
        Step();
        EXPECT_EQ(hint->activeSelf(), c.shown) << c.w << "x" << c.h;
    }
}

// The element takes the largest size of its designed shape that fits the reference. A 100 x 200
// picture has ratio 2, so in 300 x 300 the height is the limit and the width becomes 300 / 2 =
// 150.
TEST_F(LayoutTest, AnElementKeepsItsShapeInsideItsReference) {
    struct Case {
        const char* what;
        Vec2 reference, designed, fitted;
    };
    const Case cases[] = {
        {"a wide reference, a square element", {400, 200}, {100, 100}, {200, 200}},
        {"a tall reference, a square element", {200, 600}, {100, 100}, {200, 200}},
        {"a square reference, a tall element", {300, 300}, {100, 200}, {150, 300}},
        {"already fitted", {300, 150}, {300, 150}, {300, 150}},
    };
    for (const Case& c : cases) {
        scene().DestroyAll();
        Canvas* canvas = MakeCanvas();
        RectTransform* outer = Child(*canvas, "Outer", {800, 800});
        RectTransform* reference = Child(*outer, "Reference", c.reference);
        RectTransform* group = Child(*outer, "Group", {800, 800});
        RectTransform* rt = Child(*group, "Picture", c.designed);
        // Kept inactive until the reference is set, because the shape is taken from the designed
        // size on waking, before any layout pass changes it.
        rt->gameObject()->SetActive(false);
        auto* fit = rt->gameObject()->AddComponent<LayoutElementWithReference>();
        fit->reference = reference;
        rt->gameObject()->SetActive(true);
        EXPECT_FLOAT_EQ(fit->aspectRatio, c.designed.y / c.designed.x) << c.what;

        canvas->UpdateLayout();
        EXPECT_EQ(rt->size(), c.fitted) << c.what;
        // Only a real change of size asks for another pass; an element that already fits must
        // leave the flag down.
        const bool changed = c.fitted != c.designed;
        EXPECT_EQ(fit->rebuildOnceMore, changed) << c.what;
        Step(); // asks the enclosing layout to run once more
        EXPECT_FALSE(fit->rebuildOnceMore) << c.what;
        EXPECT_EQ(LayoutRebuilder::IsPending(outer), false) << "the canvas pass ran it";
        // A further pass finds the size already right. If it raised the flag again, the layout
        // would be rebuilt without end.
        canvas->UpdateLayout();
        EXPECT_FALSE(fit->rebuildOnceMore) << c.what << ": not resized again";
        EXPECT_EQ(rt->size(), c.fitted) << c.what;
    }
}

TEST_F(LayoutTest, ObjectsPerPlatform) {
    struct Case {
        bool mobile, onMobile, onDesktop, shown;
    };
    // The two flags differ in every case, so a component that read the wrong platform's flag would
    // fail.
    const Case cases[] = {
        {true, true, false, true},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        Device::SetMobile(c.mobile);
        SceneObject* o = scene().CreateObject("PerPlatform");
        o->SetActive(false);
        auto* p = o->AddComponent<PlatformSpecificEnable>();
        p->enableOnMobile = c.onMobile;
        p->enableOnDesktop = c.onDesktop;
        // Activation wakes the component with both flags set. The result is checked without a
        // step, so the object must already be switched off by then.
        o->SetActive(true);
        EXPECT_EQ(o->activeSelf(), c.shown) << c.mobile << c.onMobile << c.onDesktop;

        SceneObject* gone = scene().CreateObject("AuthoringOnly");
        gone->AddComponent<DeactivateOnMobile>();
        EXPECT_FALSE(gone->activeSelf()) << "on every platform";
    }
}

TEST_F(LayoutTest, TheInterfaceSizeFollowsTheWindowAndThePlayersSetting) {
    test::TempDir dir;
    // Storage points at a temporary folder before any preference is touched, which keeps the sizes
    // stored here apart from other data.
    Storage::SetDataPathOverride(dir.path());
    Preferences::Reset();
    struct Case {
        bool stored;
        float value, factor;
    };
    // The store refuses a value that is not a number, so the setting stays as it was.
    const Case cases[] = {
        {false, 0, 1.0f},   {true, std::nanf(""), 1.0f}, {true, 1.25f, 1.25f},
        {true, 9.0f, 1.5f}, {true, 0.1f, 0.75f},
    };
    SetScreen(1920, 1080);
    // The setting sits on one canvas and sizes every canvas of the scene.
    MakeScaledCanvas(true)->gameObject()->AddComponent<UIScaleSetting>();
    // The canvas measured is the one without the setting, which proves that the size reaches other
    // canvases.
    Canvas* canvas = MakeScaledCanvas(true);
    for (const Case& c : cases) {
        if (c.stored) {
            Preferences::SetFloat(UIScaleSetting::UI_SCALE_KEY, c.value);
        }
        for (const Vec2 screen : {Vec2(1920, 1080), Vec2(960, 540), Vec2(1080, 2340)}) {
            SetScreen(static_cast<int>(screen.x), static_cast<int>(screen.y));
            Step();
            // Halfway between fitting the width and the height of a 1920 x 1080 layout.
            const float fit = std::sqrt(screen.x / 1920.0f * screen.y / 1080.0f);
            // With 1.25 on 1080 x 2340 the fit is sqrt(0.5625 * 2.1667), about 1.104, and the
            // factor about 1.380.
            EXPECT_NEAR(canvas->scaleFactor(), fit * c.factor, 1e-5f)
                << c.value << " on " << screen.x << "x" << screen.y;
        }
    }
    Preferences::Reset();
    Storage::SetDataPathOverride("");
}

// A tile under an isometric camera, and a widget pinned over it on a full-screen canvas.
class PinnedWidgetTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        SetScreen(1280, 720);
        TweenManager::Install(engine());
        InputManager::BlockAllFor(-1.0f);
        scene().CreateObject("InputManager")->AddComponent<InputManager>();
        // Listeners from an earlier test would spoil the count of one that is checked later, so
        // the list is emptied before the widget subscribes.
        CameraResizer::OnZoom.clear();
        pivot_ = scene().CreateObject("CameraPivot");
        SceneObject* camObj = scene().CreateObject("Main Camera", &pivot_->transform());
        // The camera stays inactive until its tag, pose and size are set, so CameraResizer wakes
        // with the final values.
        camObj->SetActive(false);
        camObj->tag = "MainCamera";
        camObj->transform().SetLocalEulerAngles(Vec3(35.26439f, 45.0f, 0));
        camObj->transform().SetLocalPosition(Vec3(-10, 14.14f, -10));
        cam_ = camObj->AddComponent<Camera>();
        cam_->orthographicSize = 4.0f;
        resizer_ = camObj->AddComponent<CameraResizer>();
        camObj->SetActive(true);

        SceneObject* tileObj = scene().CreateObject("Tile");
        tileObj->transform().SetPosition(Vec3(2, 0, 1));
        tile_ = tileObj->AddComponent<Tile>();

        // At 1280 x 720 this canvas has a factor of 2/3, so a widget placed by raw pixels instead
        // of canvas units would miss its tile.
        canvas_ = MakeScaledCanvas(true);
        widget_ = Child(*canvas_, "Hint", {60, 60});
        widget_->gameObject()->AddComponent<ScreenspacePositioner>()->targetTile = tile_;
        Step();
    }
    void TearDown() override {
        // The widget is destroyed here, ahead of the base teardown, so that the check below sees
        // whether it unsubscribed.
        scene().DestroyAll();
        EXPECT_TRUE(CameraResizer::OnZoom.empty()) << "a destroyed widget stops listening";
        LayoutTest::TearDown();
    }
    // How far the widget's centre is from the tile's screen point, in pixels.
    float Miss() const {
        const Vec3 p = cam_->WorldToScreenPoint(tile_->transform().position());
        return glm::length(ScreenCenter(widget_) - Vec2(p));
    }
    void Frame(const std::function<void()>& inject = {}) {
        // The input frame opens before the touches are injected, so they belong to the frame that
        // Step then runs.
        Input::BeginFrame();
        if (inject) {
            inject();
        }
        Step();
    }

    SceneObject* pivot_ = nullptr;
    Camera* cam_ = nullptr;
    CameraResizer* resizer_ = nullptr;
    Tile* tile_ = nullptr;
    Canvas* canvas_ = nullptr;
    RectTransform* widget_ = nullptr;
};

TEST_F(PinnedWidgetTest, AWidgetStaysOverItsTileThroughZoomGlideTurnAndResize) {
    EXPECT_LT(Miss(), 0.5f);
    ASSERT_EQ(CameraResizer::OnZoom.size(), 1u);

    // A pinch step, then every frame of the glide back.
    Frame([] {
        Input::InjectTouch(0, TouchPhase::Began, {300, 300});
        Input::InjectTouch(1, TouchPhase::Began, {500, 300});
    });
    // The fingers go from 200 to about 404 pixels apart, which zooms in and so lowers the
    // orthographic size.
    Frame([] { Input::InjectTouch(1, TouchPhase::Moved, {700, 360}); });
    EXPECT_LT(cam_->orthographicSize, 4.0f);
    EXPECT_LT(Miss(), 0.5f);
    Frame([] {
        Input::InjectTouch(0, TouchPhase::Ended, {300, 300});
        Input::InjectTouch(1, TouchPhase::Ended, {700, 360});
    });
    for (int i = 0; i < 140; ++i) {
        Frame();
        // Checked on every frame, since a widget that lagged behind the glide and caught up at the
        // end would pass a single check afterwards.
        ASSERT_LT(Miss(), 0.5f) << "frame " << i << " of the glide";
    }

    // A turn of the view and a resize.
    pivot_->transform().SetLocalEulerAngles(Vec3(0, 90, 0));
    Frame();
    EXPECT_LT(Miss(), 0.5f);
    // Swapping the sides leaves the canvas factor at 2/3 but moves the tile's screen point, so the
    // widget has to be placed anew.
    SetScreen(720, 1280);
    Frame();
    EXPECT_LT(Miss(), 0.5f);
}

} // namespace
} // namespace qv
