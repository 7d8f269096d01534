// The menu with a controller and keys in the first level: every page reached through its tab,
// every control of a page reached from the first by the d-pad, and the back button.
#include "app/Modules.h"
#include "input/InputManager.h"
#include "platform/scene/SceneManager.h"
#include "platform/storage/Storage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UINavigation.h"
#include "progression/Menu.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <set>

namespace qv {
namespace {

class MenuNavigationScenario : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Storage::SetDataPathOverride(dir_.path());
        InputManager::blockedUntil = 0.0f;
        RegisterModules();
        InstallSystems(engine());
        ASSERT_TRUE(SceneManager::LoadBuildList());
        ASSERT_TRUE(SceneManager::LoadSceneNow("Tut_1"));
        Tick();
        nav_ = UINavigation::instance.get();
        menu_ = Menu::instance.get();
        ASSERT_TRUE(nav_);
        ASSERT_TRUE(menu_);
    }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Step();
            Input::BeginFrame();
        }
    }
    void Pad(GamepadButton b) {
        Input::InjectButton(b, true);
        Tick();
        Input::InjectButton(b, false);
        Tick();
    }
    std::string Focused() const { return nav_->focused() ? nav_->focused()->name() : "none"; }
    // Every control the d-pad reaches from the focused one, without pressing anything.
    std::set<SceneObject*> Reachable() {
        std::set<SceneObject*> seen;
        std::vector<SceneObject*> todo{nav_->focused()};
        while (!todo.empty()) {
            SceneObject* o = todo.back();
            todo.pop_back();
            if (!o || !seen.insert(o).second) {
                continue;
            }
            for (Vec2 d : {Vec2(1, 0), Vec2(-1, 0), Vec2(0, 1), Vec2(0, -1)}) {
                nav_->Focus(o);
                if (nav_->Move(d)) {
                    todo.push_back(nav_->focused());
                }
            }
        }
        return seen;
    }
    bool FocusNamed(const std::string& name) {
        for (SceneObject* o : nav_->Candidates()) {
            if (o->name() == name) {
                nav_->Focus(o);
                return true;
            }
        }
        return false;
    }
    test::TempDir dir_;
    UINavigation* nav_ = nullptr;
    Menu* menu_ = nullptr;
};

TEST_F(MenuNavigationScenario, StartOpensTheMenuWithTheFocusOnIt) {
    Pad(GamepadButton::Start);
    ASSERT_TRUE(menu_->isOpen());
    EXPECT_NE(nav_->focused(), nullptr);
    EXPECT_TRUE(nav_->frame->gameObject()->activeInHierarchy());
    // B steps back and closes it; the focus goes with it.
    Pad(GamepadButton::B);
    EXPECT_FALSE(menu_->isOpen());
    EXPECT_EQ(nav_->root(), nullptr);
}

TEST_F(MenuNavigationScenario, EveryPageIsReachedThroughItsTabAndEveryControlByTheDPad) {
    Pad(GamepadButton::Start);
    ASSERT_TRUE(menu_->isOpen());
    struct Page {
        const char* tab;
        Menu::Tab expected;
    };
    const Page pages[] = {
        {"Tab_Story", Menu::Tab::Story},
        {"Tab_Settings", Menu::Tab::Settings},
        {"Tab_Event", Menu::Tab::Halloween},
        {"Tab_Map", Menu::Tab::Map},
    };
    int pagesSeen = 0;
    for (const Page& p : pages) {
        if (!FocusNamed(p.tab)) {
            // Only the event tab hides, out of its season.
            EXPECT_EQ(p.expected, Menu::Tab::Halloween) << p.tab << " is not on the menu";
            continue;
        }
        ++pagesSeen;
        Pad(GamepadButton::A);
        EXPECT_EQ(menu_->currentTab(), p.expected) << p.tab;
        const auto all = nav_->Candidates();
        ASSERT_FALSE(all.empty()) << p.tab;
        nav_->Focus(all.front());
        const auto reached = Reachable();
        for (SceneObject* o : all) {
            EXPECT_TRUE(reached.count(o)) << p.tab << ": " << o->name() << " cannot be reached";
        }
        // The tab buttons themselves and the back button count among them.
        EXPECT_GE(all.size(), 3u) << p.tab;
    }
    EXPECT_GE(pagesSeen, 3);
}

} // namespace
} // namespace qv
