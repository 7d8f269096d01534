/*
 * Plays a fixed list of named steps, built in Start and driven by Update. An action does its work
 * and lets the next step follow in the same frame, while a wait is polled once a frame until its
 * condition holds or its time is up. The steps share elements_, mov and camRot, which the level
 * steps fill for the steps after them, so the order of the list matters. Fail counts the errors,
 * and the total decides the result sent through stepReached at the end.
 */
#include "tutorial/TestManager.h"

#include "abilities/TimeAnchor.h"
#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "mechanics/Movement.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/events/EventSystem.h"
#include "platform/input/PointerEvents.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "player/Player.h"
#include "progression/GameOverUI.h"
#include "tutorial/TapIndicator.h"
#include "world/WinTile.h"

#include <memory>
#include <utility>

namespace qv {

namespace {

std::string ActiveSceneName() {
    // Without an engine the name is empty and matches none of the awaited scenes, so those waits
    // go on.
    return Engine::current() ? SceneManager::GetActiveScene().name() : std::string();
}

} // namespace

void TestManager::Awake() {
    instance = this;
}

void TestManager::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

// Logging an error does not stop the test; only a step that returns End does.
void TestManager::Fail(const std::string& text) {
    ++errors_;
    Log::Error(text);
}

// The level steps call this again after each load, because the handles found before belong to the
// previous scene. A missing element is logged and left null.
TestManager::CommonSceneElements TestManager::GetCommonSceneElements() {
    CommonSceneElements c;
    Engine* engine = Engine::current();
    c.eventSystem = EventSystem::current();
    if (engine) {
        c.player = engine->FindObjectOfType<Player>();
        c.goal = engine->FindObjectOfType<WinTile>();
        if (TimeAnchor* anchor = engine->FindObjectOfType<TimeAnchor>(true)) {
            // snapshot may stay null without an error, unlike the other elements.
            c.snapshot = anchor->GetComponent<Button>();
        }
        if (GameOverUI* over = engine->FindObjectOfType<GameOverUI>(true)) {
            c.continueButton = over->gameObject()->GetComponentInChildren<Button>(true);
        }
        if (SceneObject* back = engine->Find(kCloseMapPath)) {
            c.closeMapButton = back->GetComponent<Button>();
        }
    }
    if (TapIndicator* hand = TapIndicator::instance.get()) {
        c.tap = hand->tap;
    }
    if (!c.eventSystem) {
        Fail("no eventSystem found!");
    }
    if (!c.player) {
        Fail("no player found!");
    }
    if (!c.goal) {
        Fail("no goal found!");
    }
    if (!c.tap) {
        Fail(TapIndicator::instance ? "no tap found! (the TapIndicator has no touching hand)"
                                    : "no tap found! (no TapIndicator in the scene)");
    }
    if (!c.continueButton) {
        Fail("no continueButton found!");
    }
    if (!c.closeMapButton) {
        Fail("no closeMapButton found!");
    }
    return c;
}

TestManager::Step TestManager::WaitFor(std::function<bool()> condition, float timeout,
                                       std::string msg) {
    // The start time is shared because the lambda may be copied along with its Step. -1 means not
    // begun: the clock starts at the first poll, as all waits are built together in Start and
    // would otherwise run down while earlier steps play.
    auto began = std::make_shared<float>(-1.0f);
    Step s;
    s.name = msg;
    s.isWait = true;
    s.run = [this, condition = std::move(condition), timeout, msg, began] {
        const float now = Time::realtimeSinceStartup();
        if (*began < 0.0f) {
            *began = now;
        }
        // The condition is tested before the time, so one that comes true in the very frame of the
        // timeout still passes.
        if (condition()) {
            return StepResult::Next;
        }
        if (now - *began >= timeout) {
            Fail("reached a timeout! " + msg);
            // A timeout counts as an error but the test moves on, so one missing element can lead
            // to further errors in later steps.
            return StepResult::Next;
        }
        return StepResult::Wait;
    };
    return s;
}

// Calls the tile's handler directly, with an event that names the tile as both pressed and hit. A
// null tile is ignored, and the wait that follows then reports the missing effect.
void TestManager::Click(Tile* tile) {
    if (!tile) {
        return;
    }
    PointerEventData e;
    e.pointerId = EventSystem::kMousePointerId;
    e.hit = tile->gameObject();
    e.pressTarget = tile->gameObject();
    tile->OnClick(e);
}

void TestManager::Press(Button* button) {
    if (button) {
        button->onClick.Invoke();
    }
}

bool TestManager::Shown(const Handle<Button>& button) const {
    // A button under a switched-off parent counts as hidden.
    return button && button->gameObject()->activeInHierarchy();
}

void TestManager::Start() {
    BuildSteps();
    // Update must not run before the list exists: an empty list would finish at once as passed.
    started_ = true;
}

void TestManager::BuildSteps() {
    auto act = [](std::string name, std::function<StepResult()> fn) {
        return Step{std::move(name), std::move(fn), false};
    };
    // The lambdas run long after this method has returned. Capturing e by reference is valid
    // because it refers to the member elements_, not to a local object.
    auto& e = elements_;
    steps_.clear();
    steps_.push_back(act("keep alive", [this] {
        if (Engine* engine = Engine::current()) {
            // The root is kept so that this component outlives the scene loads of the later steps.
            engine->DontDestroyOnLoad(transform().root()->gameObject());
        }
        return StepResult::Next;
    }));
    steps_.push_back(act("first scene", [this] {
        const std::string first = SceneManager::GetScenePathByBuildIndex(0);
        if (first != std::string(kFirstScenePath) + kSceneExtension) {
            Fail("expectet to start Tut_1 as first scene in Builds, but launching " + first +
                 " instead.");
            return StepResult::End;
        }
        return StepResult::Next;
    }));
    steps_.push_back(act("load first scene", [] {
        // The load is asynchronous, so each load step is followed by a wait for the new scene.
        SceneManager::LoadSceneAsync(SceneManager::buildList()[0].name);
        return StepResult::Next;
    }));
    steps_.push_back(
        WaitFor([] { return Engine::current() && Engine::current()->FindObjectOfType<Player>(); },
                10.0f, "load 1"));
    steps_.push_back(act("level 1", [this, &e] {
        e = GetCommonSceneElements();
        if (Shown(e.closeMapButton)) {
            Press(e.closeMapButton.get());
        }
        // Timeouts count real time, so at this scale a limit of 2 s leaves the level 10 s of game
        // time.
        Time::SetTimeScale(kTimeScale);
        return StepResult::Next;
    }));
    // The touching hand is active for only part of each tap loop, so a single check could miss it.
    steps_.push_back(WaitFor([&e] { return e.tap && e.tap->activeInHierarchy(); }, 2.0f, "tap 1"));
    steps_.push_back(act("click goal 1", [this, &e] {
        Click(e.goal.get());
        return StepResult::Next;
    }));
    steps_.push_back(WaitFor([this, &e] { return Shown(e.continueButton); }, 2.0f, "win 1"));
    steps_.push_back(act("continue 1", [&e] {
        Press(e.continueButton.get());
        return StepResult::Next;
    }));
    steps_.push_back(WaitFor([] { return ActiveSceneName() == "Tut_2"; }, 10.0f, "load 2"));
    steps_.push_back(act("level 2", [this, &e] {
        e = GetCommonSceneElements();
        Time::SetTimeScale(kTimeScale);
        Engine* engine = Engine::current();
        Click(engine ? engine->FindObjectOfType<TriggerPlate>() : nullptr);
        // When no Movement is found, mov stays empty and the next wait runs into its timeout.
        mov = engine ? engine->FindObjectOfType<Movement>() : nullptr;
        return StepResult::Next;
    }));
    steps_.push_back(WaitFor([this] { return mov && mov->GetState() == 1; }, 2.0f, "mov 2"));
    steps_.push_back(act("blocked 2", [this] {
        Time::SetTimeScale(kTimeScale);
        // The wait before this ended on state 1, so this check falls into the platform's movement,
        // when navigation must be blocked.
        if (InputManager::MayNavigate()) {
            Fail("expected not to be able to move during movement");
            return StepResult::End;
        }
        return StepResult::Next;
    }));
    // The goal is clicked only after navigation is allowed again.
    steps_.push_back(WaitFor([] { return InputManager::MayNavigate(); }, 2.0f, "navigate 2"));
    steps_.push_back(act("click goal 2", [this, &e] {
        Time::SetTimeScale(kTimeScale);
        Click(e.goal.get());
        return StepResult::Next;
    }));
    steps_.push_back(WaitFor([this, &e] { return Shown(e.continueButton); }, 2.0f, "win 2"));
    steps_.push_back(act("load level 5", [] {
        SceneManager::LoadSceneAsync("Tut_5");
        return StepResult::Next;
    }));
    steps_.push_back(WaitFor([] { return ActiveSceneName() == "Tut_5"; }, 10.0f, "load 5"));
    steps_.push_back(act("level 5", [this, &e] {
        e = GetCommonSceneElements();
        Time::SetTimeScale(kTimeScale);
        // The goal must be out of reach before the camera turns. A missing player or goal skips
        // this check, having been logged just above.
        if (e.player && e.goal && e.player->FindPathTo(e.goal.get())) {
            Fail("expected not to be able to walk to the goal!");
            return StepResult::End;
        }
        Engine* engine = Engine::current();
        camRot = engine ? engine->FindObjectOfType<CameraRotation>() : nullptr;
        if (camRot) {
            camRot->SetRotation(1);
        }
        return StepResult::Next;
    }));
    // Two waits are needed: the view must first leave the iso state and then return to it. Waiting
    // for iso alone could pass at once, before the turn has begun.
    steps_.push_back(WaitFor([this] { return camRot && !CameraRotation::IsIso(); }, 2.0f, "rot 5"));
    steps_.push_back(WaitFor([this] { return camRot && CameraRotation::IsIso(); }, 2.0f, "iso 5"));
    steps_.push_back(act("click goal 5", [this, &e] {
        Click(e.goal.get());
        Time::SetTimeScale(kTimeScale);
        return StepResult::Next;
    }));
    steps_.push_back(WaitFor([this, &e] { return Shown(e.continueButton); }, 2.0f, "win 5"));
    steps_.push_back(Step{"end",
                          [waited = std::make_shared<bool>(false)] {
                              // The exchange returns false on the first call and true on the
                              // second, so this step holds the test for one more frame.
                              return std::exchange(*waited, true) ? StepResult::Next
                                                                  : StepResult::Wait;
                          },
                          true});
}

void TestManager::Update() {
    if (!started_ || finished_) {
        return;
    }
    while (next_ < steps_.size()) {
        Step& s = steps_[next_];
        const StepResult r = s.run();
        if (r == StepResult::Wait) {
            return;
        }
        if (stepReached) {
            // The listener is told of a step that ended the test or timed out as well, so a
            // reported name does not mean success.
            stepReached(s.name);
        }
        ++next_;
        if (r == StepResult::End) {
            // Moving past the last step skips the rest of the list.
            next_ = steps_.size();
            break;
        }
        if (s.isWait) {
            return; // a finished wait gives the scene a frame before the next action
        }
    }
    // Set before the last report, so a listener that asks finished() already gets true.
    finished_ = true;
    if (stepReached) {
        stepReached(errors_ == 0 ? "passed" : "failed with " + std::to_string(errors_) + " errors");
    }
}

} // namespace qv
