/*
 * Steps an engine through whole frames and checks which component callbacks run, in what order,
 * and when destroyed objects really go. Recorder appends its tag and the callback's name to one
 * shared list, so a test can compare a full sequence across several objects. Tests typically build
 * a scene, step once to get the first callbacks over, clear the list, act, step again and compare.
 * The time tests use the same component merely as the owner of scheduled calls.
 */
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qv {
namespace {

// Shared by all recorders, so entries from different objects keep their true order. It outlives a
// single test, which is why LifecycleTest empties it in SetUp.
std::vector<std::string> calls;

class Recorder : public Component {
    QV_COMPONENT(Recorder)
public:
    std::string tagName;
    std::function<void(Recorder&)> onUpdate;

protected:
    void Awake() override { calls.push_back(tagName + ".Awake"); }
    void OnEnable() override { calls.push_back(tagName + ".OnEnable"); }
    void Start() override { calls.push_back(tagName + ".Start"); }
    void Update() override {
        calls.push_back(tagName + ".Update");
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void LateUpdate() override { calls.push_back(tagName + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tagName + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tagName + ".OnDestroy"); }
};

// Runs a callback when destroyed.
class Probe : public Component {
    QV_COMPONENT(Probe)
public:
    std::function<void()> onDestroy;

protected:
    // The callback must be set before the component is destroyed, since calling an empty
    // std::function throws.
    void OnDestroy() override { onDestroy(); }
};

// The tag goes in before the component is attached because attaching to an active object may call
// Awake right away, and that entry already needs it. Ownership passes to the object; the returned
// pointer only refers to the component.
Recorder* AddRecorder(SceneObject* o, const std::string& tag) {
    auto r = std::make_unique<Recorder>();
    r->tagName = tag;
    return static_cast<Recorder*>(o->AttachComponent(std::move(r)));
}

class LifecycleTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
};

TEST_F(LifecycleTest, SuspendedSceneAwakesInCreationOrderThenStartsBeforeFirstUpdate) {
    auto s = std::make_unique<Scene>(&engine(), "Level");
    s->Suspend();
    // Tags are set after AddComponent, so the suspended scene must not call Awake yet.
    for (auto name : {"World", "Player", "Tile"}) {
        auto* r = s->CreateObject(name)->AddComponent<Recorder>();
        r->tagName = name;
    }
    EXPECT_TRUE(calls.empty());
    engine().SetActiveScene(std::move(s));
    Step();
    // Awake and OnEnable run as a pair for each object, whereas Start, Update and LateUpdate are
    // separate passes over all three: Tile has started before World gets its first Update.
    const std::vector<std::string> expected = {
        "World.Awake",      "World.OnEnable",    "Player.Awake",   "Player.OnEnable",
        "Tile.Awake",       "Tile.OnEnable",     "World.Start",    "Player.Start",
        "Tile.Start",       "World.Update",      "Player.Update",  "Tile.Update",
        "World.LateUpdate", "Player.LateUpdate", "Tile.LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
    SceneObject* a = scene().CreateObject("A");
    SceneObject* b = scene().CreateObject("B");
    AddRecorder(a, "A");
    Recorder* rb = AddRecorder(b, "B");
    Handle<Recorder> hb(rb);
    Handle<SceneObject> ob(b);
    Step();
    calls.clear();
    rb->onUpdate = [&](Recorder&) { Destroy(b); };
    // A's update comes first, B destroys itself in its update; both still get LateUpdate.
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "B.Update", "A.LateUpdate",
                                               "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
    // Destroying the object empties the handle to its component too, not only the one to the
    // object itself.
    EXPECT_FALSE(hb);
    EXPECT_FALSE(ob);
    EXPECT_EQ(hb.get(), nullptr);
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyedChildComponentsDieWithTheirParent) {
    SceneObject* parent = scene().CreateObject("P");
    SceneObject* child = scene().CreateObject("C", &parent->transform());
    Handle<Recorder> hc(AddRecorder(child, "C"));
    Destroy(parent);
    EXPECT_TRUE(hc); // still there until the frame ends
    Step();
    EXPECT_FALSE(hc);
    EXPECT_EQ(scene().Find("P"), nullptr);
}

TEST_F(LifecycleTest, InactiveObjectsGetNoCallbacksUntilActivated) {
    SceneObject* root = scene().CreateObject("Root");
    SceneObject* child = scene().CreateObject("Child", &root->transform());
    root->SetActive(false);
    // The recorder is added under a root that is already inactive, so even Awake is held back, not
    // just the updates.
    AddRecorder(child, "C");
    Step(2);
    EXPECT_TRUE(calls.empty());
    root->SetActive(true);
    Step();
    // Activation makes up for everything: the held Awake and OnEnable, then Start and a full
    // update, all by the end of one frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"C.Awake", "C.OnEnable", "C.Start", "C.Update",
                                               "C.LateUpdate"}));
    calls.clear();
    root->SetActive(false);
    // No frame has been stepped since SetActive, so OnDisable has to come from within that call.
    EXPECT_EQ(calls, (std::vector<std::string>{"C.OnDisable"}));
    calls.clear();
    Step();
    EXPECT_TRUE(calls.empty());
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotUpdatedOrStarted) {
    SceneObject* o = scene().CreateObject("O");
    auto c = std::make_unique<Recorder>();
    c->tagName = "R";
    // Disabled before it is attached; otherwise OnEnable could already be in the list by the time
    // it was switched off.
    c->SetEnabled(false);
    Recorder* r = static_cast<Recorder*>(o->AttachComponent(std::move(c)));
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"R.Awake"}));
    calls.clear();
    r->SetEnabled(true);
    Step();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    SceneObject* o = scene().CreateObject("O");
    Recorder* r = AddRecorder(o, "A");
    Step();
    calls.clear();
    r->onUpdate = [&](Recorder& self) {
        self.onUpdate = nullptr;
        AddRecorder(o, "B");
    };
    Step();
    // B joins in the middle of the update pass: it wakes on the spot but gets no Start, Update or
    // LateUpdate in this frame.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"A.Update", "B.Awake", "B.OnEnable", "A.LateUpdate"}));
    calls.clear();
    Step();
    // Pending starts run ahead of the update pass, so B.Start comes even before A.Update although
    // A is the older component.
    EXPECT_EQ(calls, (std::vector<std::string>{"B.Start", "A.Update", "B.Update", "A.LateUpdate",
                                               "B.LateUpdate"}));
}

// Teardown destroys roots in one sweep; a destroy callback that destroys, finds or creates
// other objects meanwhile must see only live ones and free nothing it still reads.
TEST_F(LifecycleTest, DestroyCallbacksDuringTeardownSeeOnlyLiveObjects) {
    std::vector<Handle<SceneObject>> roots;
    for (auto name : {"A", "B", "C", "D"}) {
        SceneObject* o = scene().CreateObject(name);
        AddRecorder(o, name);
        roots.emplace_back(o);
    }
    std::vector<std::string> seen;
    // A's OnDestroy runs first: it destroys C at once and looks the others up.
    auto probe = std::make_unique<Probe>();
    Probe* p = probe.get();
    scene().Find("A")->AttachComponent(std::move(probe));
    p->onDestroy = [&] {
        scene().DestroyImmediate(scene().Find("C"));
        for (auto name : {"A", "B", "C", "D"}) {
            seen.push_back(scene().Find(name) ? name : "-");
        }
        seen.push_back(scene().FindObjectOfType<Recorder>() ? "found" : "none");
    };
    Step();
    calls.clear();
    engine().SetActiveScene(std::make_unique<Scene>(&engine(), "Next"));
    // A is still there during its own OnDestroy; C is gone at once.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "-", "D", "found"}));
    // C's pair sits between A's and B's and appears once: the sweep must pass over C when its turn
    // comes, since the probe has already destroyed it.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.OnDisable", "A.OnDestroy", "C.OnDisable",
                                               "C.OnDestroy", "B.OnDisable", "B.OnDestroy",
                                               "D.OnDisable", "D.OnDestroy"}));
    for (const auto& h : roots) {
        EXPECT_FALSE(h);
    }
}

TEST_F(LifecycleTest, ManyRootsDestroyedInOneFrameLeaveTheOthersInOrder) {
    std::vector<SceneObject*> all;
    for (int i = 0; i < 50; ++i) {
        all.push_back(scene().CreateObject("O" + std::to_string(i)));
        AddRecorder(all.back(), std::to_string(i));
    }
    Step();
    // Every second object goes, numbers 0 to 48, which leaves the 25 odd ones. The pointers to the
    // even ones must not be used after the next step.
    for (int i = 0; i < 50; i += 2) {
        Destroy(all[static_cast<size_t>(i)]);
    }
    Step();
    calls.clear();
    Step();
    // All 25 updates come first, then all 25 late updates, both in creation order: removing half
    // of the roots must not shuffle the others.
    std::vector<std::string> expected;
    for (int i = 1; i < 50; i += 2) {
        expected.push_back(std::to_string(i) + ".Update");
    }
    for (int i = 1; i < 50; i += 2) {
        expected.push_back(std::to_string(i) + ".LateUpdate");
    }
    EXPECT_EQ(calls, expected);
    // A fatal check, because front() on an empty list would be undefined.
    ASSERT_EQ(scene().roots().size(), 25u);
    EXPECT_EQ(scene().roots().front()->gameObject()->name(), "O1");
    EXPECT_EQ(scene().objectCount(), 25u);
}

TEST_F(LifecycleTest, KeptObjectsSurviveASceneChange) {
    SceneObject* keep = scene().CreateObject("Music");
    AddRecorder(keep, "M");
    SceneObject* gone = scene().CreateObject("Level");
    AddRecorder(gone, "L");
    engine().DontDestroyOnLoad(keep);
    Step();
    calls.clear();
    engine().SetActiveScene(std::make_unique<Scene>(&engine(), "Next"));
    // The kept object gets no callback at all from the change: it is neither disabled nor enabled
    // anew.
    EXPECT_EQ(calls, (std::vector<std::string>{"L.OnDisable", "L.OnDestroy"}));
    EXPECT_NE(engine().Find("Music"), nullptr);
    EXPECT_EQ(engine().Find("Level"), nullptr);
}

TEST_F(LifecycleTest, FindByPathAndTypeIncludingInactive) {
    SceneObject* ui = scene().CreateObject("UI");
    SceneObject* menus = scene().CreateObject("Menus", &ui->transform());
    SceneObject* back = scene().CreateObject("Btn_Back", &menus->transform());
    AddRecorder(back, "B");
    menus->SetActive(false);
    // A path lookup reaches inactive objects without being asked to, unlike the searches by type
    // below, which need the true argument.
    EXPECT_EQ(scene().Find("UI/Menus/Btn_Back"), back);
    EXPECT_EQ(back->path(), "UI/Menus/Btn_Back");
    EXPECT_EQ(scene().FindObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(scene().FindObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(ui->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(ui->GetComponentInChildren<Recorder>(true), nullptr);
    // The search upwards begins with the object itself, and it finds the component even though the
    // object is inactive through Menus.
    EXPECT_EQ(back->GetComponentInParent<Recorder>(), back->GetComponent<Recorder>());
}

TEST_F(LifecycleTest, GetComponentFollowsAddsAndRemovalsWhenAskedAgain) {
    SceneObject* o = scene().CreateObject("O");
    // Each step asks twice, so the second answer comes from what the object remembers.
    auto ask = [&](Recorder* want, const char* step) {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(o->GetComponent<Recorder>(), want) << step;
            EXPECT_EQ(o->GetComponent<Probe>(), nullptr) << step;
        }
    };
    ask(nullptr, "none yet");
    Recorder* a = AddRecorder(o, "A");
    ask(a, "first added");
    Recorder* b = AddRecorder(o, "B");
    ask(a, "second added after the first");
    Destroy(a);
    // A component queued for destruction is passed over at once, although it is not destroyed
    // until the frame ends.
    ask(b, "first queued for destruction");
    Step();
    ask(b, "first gone");
    scene().DestroyImmediate(b);
    ask(nullptr, "second destroyed at once");
    // By now the object may remember that it has no Recorder; adding one must overturn that
    // answer.
    Recorder* c = AddRecorder(o, "C");
    ask(c, "added after all were gone");
}

class TimeTest : public test::EngineTest {};

TEST_F(TimeTest, TimeScaleZeroFreezesGameTimeButNotUnscaledTime) {
    // A step is 1/60 second by default, so 60 of them make one second, and the 30 frozen ones
    // below add half a second of unscaled time.
    Step(60);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    Time::SetTimeScale(0.0f);
    Step(30);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::unscaledTime(), 1.5f, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.5f, 1e-4);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60.0f, 1e-6);
}

TEST_F(TimeTest, LongStallIsCappedForGameTimeButRealTimeKeepsTheTruth) {
    // One frame lasting two seconds: game time advances by the cap alone, the real-time clock by
    // the full two.
    Step(1, 2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-4);
}

TEST_F(TimeTest, ScheduledCallsRunOnGameTimeAndStopWithTheirOwner) {
    SceneObject* o = scene().CreateObject("O");
    auto* r = o->AddComponent<Recorder>();
    std::vector<std::string> fired;
    r->Invoke([&] { fired.push_back("late"); }, 0.5f);
    r->Invoke([&] { fired.push_back("early"); }, 0.25f);
    // 14 frames are about 0.233 seconds, just short of the 0.25 that the early call waits for.
    Step(14);
    EXPECT_TRUE(fired.empty());
    Time::SetTimeScale(0.0f);
    Step(60);
    EXPECT_TRUE(fired.empty()); // frozen game time holds timers
    Time::SetTimeScale(1.0f);
    // Frames 15 and 16 of running game time pass 0.25 seconds; the 60 frozen ones counted for
    // nothing.
    Step(2);
    EXPECT_EQ(fired, (std::vector<std::string>{"early"}));
    Destroy(o);
    // Game time reaches about 0.77 seconds here, past the 0.5 of the late call, so it is the
    // owner's destruction that keeps it from running.
    Step(30);
    EXPECT_EQ(fired, (std::vector<std::string>{"early"}));
}

TEST_F(TimeTest, CancelInvokeDropsPendingCalls) {
    auto* r = scene().CreateObject("O")->AddComponent<Recorder>();
    int n = 0;
    r->Invoke([&] { ++n; }, 0.1f);
    r->CancelInvoke();
    // 20 frames are about 0.33 seconds, well past the 0.1 at which the call was due.
    Step(20);
    EXPECT_EQ(n, 0);
}

} // namespace
} // namespace qv
