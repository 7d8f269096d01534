/*
 * Feeds injected mouse and touch input to the EventSystem a frame at a time and checks which
 * handlers get which events, in what order. The fixture sets up a camera and two tiles with
 * colliders, and its helpers inject input and then run a frame. A raycast picks the object under
 * each pointer, and the event goes to a handler there or on a parent. Handlers write to the
 * fixture's one log, which Take() returns and empties, so each check covers just what happened
 * since the last. The mouse is pointer -1; a touch goes by its finger number.
 */
#include "platform/events/EventSystem.h"
#include "platform/core/Scene.h"
#include "platform/device/Device.h"
#include "platform/events/Raycaster.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using EventLog = std::vector<std::string>;

// Writes "Name.event(pointer)" for every pointer event it gets.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler {
    QV_COMPONENT(Recorder)
public:
    explicit Recorder(EventLog* log) : log_(log) {}
    void OnPointerEnter(PointerEventData& e) override { Put("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Put("exit", e); }
    void OnPointerDown(PointerEventData& e) override { Put("down", e); }
    void OnPointerUp(PointerEventData& e) override { Put("up", e); }
    void OnPointerClick(PointerEventData& e) override {
        Put("click", e);
        // A copy, so a test can look at the event after the frame that sent it.
        lastClick = e;
    }
    PointerEventData lastClick;

protected:
    void Put(const char* what, const PointerEventData& e) {
        log_->push_back(name() + "." + what + "(" + std::to_string(e.pointerId) + ")");
    }
    EventLog* log_;
};

// Handles clicks only.
class Clicker : public Component, public IPointerClickHandler {
    QV_COMPONENT(Clicker)
public:
    explicit Clicker(EventLog* log) : log_(log) {}
    // Written without the pointer number, so these entries read Item.click where a Recorder would
    // give Item.click(-1).
    void OnPointerClick(PointerEventData&) override { log_->push_back(name() + ".click"); }

private:
    EventLog* log_;
};

// Handles drags only, like a scroll view.
class Dragger : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
    QV_COMPONENT(Dragger)
public:
    explicit Dragger(EventLog* log) : log_(log) {}
    void OnBeginDrag(PointerEventData&) override { log_->push_back(name() + ".beginDrag"); }
    void OnDrag(PointerEventData& e) override {
        log_->push_back(name() + ".drag");
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { log_->push_back(name() + ".endDrag"); }
    Vec2 lastDelta{0.0f};

private:
    EventLog* log_;
};

// A UI layer over the world: one element covering a screen rectangle.
class FakeUiRaycaster : public PointerRaycaster {
public:
    // Above the physics raycaster, whose priority is 0, so a hit here wins over a collider under
    // the same point.
    int priority() const override { return 100; }
    void Raycast(const Vec2& p, std::vector<RaycastResult>& out) override {
        // Without an element nothing is hit; the edges of the rectangle count as inside.
        if (element && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y) {
            out.push_back({element, 0.0f, Vec3(0.0f), Vec3(0.0f)});
        }
    }
    SceneObject* element = nullptr;
    Vec2 min{0.0f}, max{0.0f};
};

class EventSystemTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The screen size is fixed first because the screen points computed through the camera
        // depend on it.
        Device::SetScreen(1280, 720, 96.0f);
        SceneObject* camObj = scene().CreateObject("Camera");
        // The raycast into the world goes through the camera with this tag; without it no collider
        // is hit.
        camObj->tag = "MainCamera";
        camObj->transform().SetPosition({0, 0, -10});
        cam_ = camObj->AddComponent<Camera>();
        left_ = Tile("Left", {-2, 0, 0});
        right_ = Tile("Right", {2, 0, 0});
        EventSystem::Install(engine());
        Input::InjectMouseMove({5, 5}); // a corner with nothing under it
        Frame();
    }
    void TearDown() override {
        // The registry holds a pointer to a member of this fixture, so the entry has to go before
        // the fixture does. Tests that never registered it pass here too.
        PointerRaycaster::Unregister(&ui_);
        EngineTest::TearDown();
    }

    // The position is in world space even when a parent is given. The box is one unit deep, so its
    // front face lies half a unit nearer to the camera.
    SceneObject* Tile(const std::string& name, Vec3 pos, SceneObject* parent = nullptr) {
        SceneObject* o = scene().CreateObject(name, parent ? &parent->transform() : nullptr);
        o->transform().SetPosition(pos);
        o->AddComponent<BoxCollider>();
        o->AddComponent<Recorder>(&log_);
        return o;
    }
    Vec2 On(const SceneObject* o) const {
        return Vec2(cam_->WorldToScreenPoint(o->transform().position()));
    }
    // One frame, then the input rolls over as the runner's input phase does.
    void Frame() {
        // Input must be injected before this step and rolled over after it; the other way round
        // the step could miss a press or release meant for this frame.
        Step();
        Input::BeginFrame();
    }
    void MouseTo(Vec2 p) {
        Input::InjectMouseMove(p);
        Frame();
    }
    void MouseButton(bool down) {
        Input::InjectMouseButton(down);
        Frame();
    }
    void Touch(int finger, TouchPhase phase, Vec2 p) {
        Input::InjectTouch(finger, phase, p);
        Frame();
    }
    EventLog Take() { return std::exchange(log_, {}); }

    Camera* cam_ = nullptr;
    SceneObject* left_ = nullptr;
    SceneObject* right_ = nullptr;
    FakeUiRaycaster ui_;
    EventLog log_;
};

TEST_F(EventSystemTest, UiElementOverAColliderTakesTheClick) {
    SceneObject* button = scene().CreateObject("Button");
    button->AddComponent<Recorder>(&log_);
    ui_.element = button;
    // The element covers 20 by 20 pixels around the tile's centre. The button has no collider, so
    // only this raycaster can report it.
    ui_.min = On(left_) - Vec2(10);
    ui_.max = On(left_) + Vec2(10);
    PointerRaycaster::Register(&ui_);

    MouseTo(On(left_));
    MouseButton(true);
    MouseButton(false);
    EXPECT_THAT(Take(), ElementsAre("Button.enter(-1)", "Button.down(-1)", "Button.up(-1)",
                                    "Button.click(-1)"));
    EXPECT_TRUE(EventSystem::current()->IsPointerOverUI());

    // Beside the element the collider underneath is reached.
    MouseTo(On(left_) + Vec2(20, 0));
    // 20 pixels to the side is beyond the element's 10 but still on the tile.
    EXPECT_FALSE(EventSystem::current()->IsPointerOverUI());
    MouseButton(true);
    MouseButton(false);
    EXPECT_THAT(Take(), ElementsAre("Button.exit(-1)", "Left.enter(-1)", "Left.down(-1)",
                                    "Left.up(-1)", "Left.click(-1)"));
    // The click carries where the collider was hit: the face turned to the camera.
    const PointerEventData& e = left_->GetComponent<Recorder>()->lastClick;
    EXPECT_EQ(e.hit, left_);
    // The tile's centre is at z 0 and its depth is 1, so the face towards the camera at z -10 is
    // at -0.5, with its normal along -z.
    EXPECT_NEAR(e.worldPosition.z, -0.5f, 1e-4f);
    EXPECT_NEAR(e.worldNormal.z, -1.0f, 1e-4f);
}

TEST_F(EventSystemTest, EnterAndExitPairAsThePointerMoves) {
    MouseTo(On(left_));
    MouseTo(On(left_) + Vec2(3, 3)); // still on the same tile: nothing new
    MouseTo(On(right_));
    MouseTo({5, 5});
    // The old object's exit precedes the new one's enter, and moving off to empty space gives an
    // exit alone.
    EXPECT_THAT(Take(), ElementsAre("Left.enter(-1)", "Left.exit(-1)", "Right.enter(-1)",
                                    "Right.exit(-1)"));
    EXPECT_EQ(EventSystem::current()->hoveredObject(), nullptr);
}

TEST_F(EventSystemTest, PressReleasedOverAnotherObjectIsNoClick) {
    MouseTo(On(left_));
    MouseButton(true);
    MouseTo(On(right_));
    EXPECT_EQ(EventSystem::current()->pressedObject(), left_);
    MouseButton(false);
    // The up goes to the pressed tile although the pointer has left it.
    EXPECT_THAT(Take(), ElementsAre("Left.enter(-1)", "Left.down(-1)", "Left.exit(-1)",
                                    "Right.enter(-1)", "Left.up(-1)"));
    EXPECT_EQ(EventSystem::current()->pressedObject(), nullptr);

    // Back and forth while held, released where it began: that was a drag, not a click.
    MouseButton(true);
    MouseTo(On(left_));
    MouseTo(On(right_));
    MouseButton(false);
    // The pointer was already over Right, so the list opens with the down. Ending where it started
    // does not make a click once the pointer has travelled that far.
    EXPECT_THAT(Take(), ElementsAre("Right.down(-1)", "Right.exit(-1)", "Left.enter(-1)",
                                    "Left.exit(-1)", "Right.enter(-1)", "Right.up(-1)"));
}

TEST_F(EventSystemTest, ClickWithinOneFrame) {
    // All three inputs are queued before a single frame. By its end the button is up again, so a
    // system that looked only at the final state would miss the click.
    Input::InjectMouseMove(On(right_));
    Input::InjectMouseButton(true);
    Input::InjectMouseButton(false);
    Frame();
    EXPECT_THAT(Take(), ElementsAre("Right.enter(-1)", "Right.down(-1)", "Right.up(-1)",
                                    "Right.click(-1)"));
}

TEST_F(EventSystemTest, TouchesAndMouseAreSeparatePointers) {
    MouseTo(On(left_));
    MouseButton(true);
    Touch(0, TouchPhase::Began, On(right_));
    Touch(1, TouchPhase::Began, On(left_));
    EXPECT_EQ(EventSystem::current()->pressedObject(-1), left_);
    EXPECT_EQ(EventSystem::current()->pressedObject(0), right_);
    EXPECT_EQ(EventSystem::current()->pressedObject(1), left_);
    // The second finger slides to the right and lifts there; only the mouse still holds Left.
    Touch(1, TouchPhase::Moved, On(right_));
    Touch(1, TouchPhase::Ended, On(right_));
    Touch(0, TouchPhase::Ended, On(right_));
    MouseButton(false);
    // Hover and press are kept per pointer: Left gets a second enter from finger 1 while the mouse
    // is still on it. A finger's exit follows its up, because a lifted touch points at nothing;
    // the mouse gets no exit.
    EXPECT_THAT(Take(), ElementsAre("Left.enter(-1)", "Left.down(-1)",                //
                                    "Right.enter(0)", "Right.down(0)",                //
                                    "Left.enter(1)", "Left.down(1)",                  //
                                    "Left.exit(1)", "Right.enter(1)",                 //
                                    "Left.up(1)", "Right.exit(1)",                    //
                                    "Right.up(0)", "Right.click(0)", "Right.exit(0)", //
                                    "Left.up(-1)", "Left.click(-1)"));
    // A lifted finger leaves no pointer behind; the mouse still hovers.
    EXPECT_EQ(EventSystem::current()->pointerData(0), nullptr);
    EXPECT_EQ(EventSystem::current()->hoveredObject(-1), left_);
}

TEST_F(EventSystemTest, TapWithinOneFrameAndCancelledTouch) {
    Input::InjectTouch(3, TouchPhase::Began, On(left_));
    Input::InjectTouch(3, TouchPhase::Ended, On(left_));
    Frame();
    EXPECT_THAT(Take(), ElementsAre("Left.enter(3)", "Left.down(3)", "Left.up(3)", "Left.click(3)",
                                    "Left.exit(3)"));
    Touch(4, TouchPhase::Began, On(left_));
    Touch(4, TouchPhase::Canceled, On(left_));
    // A cancelled touch still gives the up, so nothing stays pressed, but no click.
    EXPECT_THAT(Take(), ElementsAre("Left.enter(4)", "Left.down(4)", "Left.up(4)", "Left.exit(4)"));
    // A touch that disappears without an end is released all the same.
    Touch(5, TouchPhase::Began, On(right_));
    // Drops the touch without an Ended or Canceled phase; the system has to notice by itself that
    // finger 5 is gone.
    Input::Reset();
    Frame();
    EXPECT_THAT(Take(),
                ElementsAre("Right.enter(5)", "Right.down(5)", "Right.up(5)", "Right.exit(5)"));
}

TEST_F(EventSystemTest, HandlerOnAParentReceivesTheEventsOfItsChild) {
    SceneObject* block = scene().CreateObject("Block");
    block->AddComponent<Recorder>(&log_);
    // The face has the collider but no handler, and the block the handler but no collider, so each
    // event has to climb one level.
    SceneObject* face = scene().CreateObject("Face", &block->transform());
    face->transform().SetPosition({0, 2, 0});
    face->AddComponent<BoxCollider>();

    MouseTo(On(face));
    MouseButton(true);
    MouseButton(false);
    MouseTo({5, 5});
    EXPECT_THAT(Take(), ElementsAre("Block.enter(-1)", "Block.down(-1)", "Block.up(-1)",
                                    "Block.click(-1)", "Block.exit(-1)"));
}

TEST_F(EventSystemTest, TheNearestHandlerTakesItAndMovingWithinAnObjectKeepsItsHover) {
    // A block whose face is a child with its own collider and handler.
    SceneObject* block = Tile("Block", {0, 2, 0});
    SceneObject* face = scene().CreateObject("Face", &block->transform());
    // The face is 0.1 thick around z -0.6 and so spans -0.65 to -0.55, in front of the block's own
    // front at -0.5. At 0.8 of the width it leaves a rim of 0.1 on each side.
    face->transform().SetPosition({0, 2, -0.6f});
    face->transform().SetLocalScale({0.8f, 0.8f, 0.1f});
    face->AddComponent<BoxCollider>();
    face->AddComponent<Recorder>(&log_);

    MouseTo(On(block) + Vec2(0, 33)); // the block's rim, outside the face
    MouseTo(On(face));
    MouseButton(true);
    MouseButton(false);
    MouseTo(On(block) + Vec2(0, 33));
    // Entering the face leaves the block hovered; only the face gets the press and click.
    EXPECT_THAT(Take(), ElementsAre("Block.enter(-1)", "Face.enter(-1)", "Face.down(-1)",
                                    "Face.up(-1)", "Face.click(-1)", "Face.exit(-1)"));
}

TEST_F(EventSystemTest, ADownHandlerOnAParentLeavesTheClickToTheChild) {
    SceneObject* view = scene().CreateObject("View");
    view->AddComponent<Recorder>(&log_);
    SceneObject* item = scene().CreateObject("Item", &view->transform());
    item->transform().SetPosition({0, -2, 0});
    item->AddComponent<BoxCollider>();
    // Each kind of event looks for its own nearest handler: the item takes clicks only, so down
    // and up climb to the view while the click stays with the item.
    item->AddComponent<Clicker>(&log_);

    MouseTo(On(item));
    MouseButton(true);
    MouseButton(false);
    EXPECT_THAT(Take(),
                ElementsAre("View.enter(-1)", "View.down(-1)", "View.up(-1)", "Item.click"));
}

TEST_F(EventSystemTest, DragTakenByAParentEndsThePressWithoutClick) {
    SceneObject* view = scene().CreateObject("View");
    auto* dragger = view->AddComponent<Dragger>(&log_);
    SceneObject* item = Tile("Item", {0, -2, 0}, view);

    const Vec2 start = On(item);
    MouseTo(start);
    MouseButton(true);
    MouseTo(start + Vec2(6, 0)); // under the threshold
    MouseTo(start + Vec2(12, 0));
    MouseTo(start + Vec2(15, 0));
    // The delta counts from the previous frame: 15 - 12 = 3, not 15 from the press.
    EXPECT_EQ(dragger->lastDelta, Vec2(3, 0));
    MouseTo(start);
    MouseButton(false);
    // The move to 12 begins the drag, takes the press from the item with an early up, and sends
    // the first drag; the moves to 15 and back to 0 send the other two. The release then brings
    // endDrag alone, with no second up and no click.
    EXPECT_THAT(Take(),
                ElementsAre("Item.enter(-1)", "Item.down(-1)", "View.beginDrag", "Item.up(-1)",
                            "View.drag", "View.drag", "View.drag", "View.endDrag"));
}

// Handles clicks and drags itself, like a slider knob.
class ClickDragger : public Clicker, public IDragHandler {
    QV_COMPONENT(ClickDragger)
public:
    using Clicker::Clicker;
    // Nothing to record: the test needs only that the object can take a drag.
    void OnDrag(PointerEventData&) override {}
};

// The rule must hold alike for an object without a drag handler (Left) and for one that takes both
// clicks and drags (Knob), so each path runs on both.
TEST_F(EventSystemTest, APressThatBecameADragNeverClicks) {
    struct Case {
        const char* what;
        Vec2 path[2]; // where the pointer goes while down, released at the last point
        bool clicks;
    };
    const Case cases[] = {
        {"a tremble under the threshold", {{4, 0}, {6, 3}}, true},
        {"a 20 pixel drag", {{10, 0}, {20, 0}}, false},
        {"a 40 pixel drag", {{20, 0}, {40, 0}}, false},
        {"past the threshold and back", {{0, 25}, {0, 0}}, false},
        {"past the threshold within the frame of the release", {{0, 0}, {30, 0}}, false},
    };
    SceneObject* knob = scene().CreateObject("Knob");
    knob->transform().SetPosition({0, -2, 0});
    knob->AddComponent<BoxCollider>();
    knob->AddComponent<ClickDragger>(&log_);
    for (const Case& c : cases) {
        for (SceneObject* target : {left_, knob}) {
            const Vec2 start = On(target);
            MouseTo(start);
            MouseButton(true);
            MouseTo(start + c.path[0]);
            // Only injected, without a frame of its own, so this move and the release arrive
            // together; the last case, a jump from 0 to 30 pixels, depends on that.
            Input::InjectMouseMove(start + c.path[1]);
            MouseButton(false);
            const EventLog log = Take();
            // Left has a Recorder, which logs the pointer number; the knob's handler does not.
            const std::string click = target->name() + (target == left_ ? ".click(-1)" : ".click");
            EXPECT_EQ(std::count(log.begin(), log.end(), click), c.clicks ? 1 : 0)
                << c.what << " on " << target->name() << ": " << ::testing::PrintToString(log);
        }
    }
}

TEST_F(EventSystemTest, DestroyedObjectsGetNoEvents) {
    MouseTo(On(left_));
    MouseButton(true);
    // Destroyed while hovered and pressed. Once it is gone, neither the release nor the move away
    // may send it an up or an exit.
    Destroy(left_);
    Frame();
    MouseButton(false);
    MouseTo(On(right_));
    EXPECT_THAT(Take(), ElementsAre("Left.enter(-1)", "Left.down(-1)", "Right.enter(-1)"));
}

TEST_F(EventSystemTest, DisabledHandlersAreSkipped) {
    left_->GetComponent<Recorder>()->SetEnabled(false);
    MouseTo(On(left_));
    MouseButton(true);
    MouseButton(false);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EventSystemTest, PressingElsewhereClearsTheSelection) {
    EventSystem& es = *EventSystem::current();
    es.SetSelectedGameObject(left_);
    MouseTo(On(left_));
    MouseButton(true);
    MouseButton(false);
    EXPECT_EQ(es.currentSelectedGameObject(), left_);
    MouseTo(On(right_));
    MouseButton(true);
    // Cleared by the press already; the button has not been released yet.
    EXPECT_EQ(es.currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, WithoutAMainCameraNothingIsHit) {
    // On() uses the camera directly, so the pointer still aims at the tile; only the tag is
    // missing.
    cam_->gameObject()->tag.clear();
    MouseTo(On(left_));
    MouseButton(true);
    MouseButton(false);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(EventSystemTest, InstalledOncePerEngineAndGoneWithIt) {
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);
    // A second install for the same engine returns the system already there instead of making
    // another.
    EXPECT_EQ(&EventSystem::Install(engine()), es);
    EventSystem::Uninstall();
    EXPECT_EQ(EventSystem::current(), nullptr);
    MouseTo(On(left_));
    EXPECT_THAT(Take(), IsEmpty());

    EventSystem::Install(engine());
    // Ends the engine ahead of TearDown; the event system must go with it, and so must the physics
    // raycaster, which the loop below would recognise by its priority of 0. The fixture's pointers
    // to scene objects are invalid from here on.
    engine_.reset();
    EXPECT_EQ(EventSystem::current(), nullptr);
    // Only the UI raycaster of a test may be left registered, never the physics one.
    for (PointerRaycaster* r : PointerRaycaster::all()) {
        EXPECT_NE(r->priority(), 0);
    }
}

} // namespace
} // namespace qv
