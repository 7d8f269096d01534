#include "progression/Menu.h"

#include "platform/ui/UINavigation.h"

#include "input/InputManager.h"
#include "platform/device/Device.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/UINavigation.h"
#include "progression/FillButtoneffect.h"
#include "progression/KeyBindingButton.h"
#include "progression/Level.h"
#include "progression/Map.h"
#include "progression/UITab.h"

namespace qv {

namespace {

void Show(const Handle<SceneObject>& o, bool on) {
    if (o) {
        o->SetActive(on);
    }
}

void Drain(const Handle<FillButtoneffect>& b) {
    if (b) {
        b->Drain();
    }
}

void Fill(const Handle<FillButtoneffect>& b) {
    if (b) {
        b->Fill();
    }
}

void OpenMapPage() {
    if (Map::instance) {
        Map::instance->OpenMap();
    }
}

} // namespace

void Menu::Reflect(FieldVisitor& v) {
    QV_FIELD(v, menuObject);
    QV_FIELD(v, backgroundObject);
    QV_FIELD(v, background_Map);
    QV_FIELD(v, background_Story);
    QV_FIELD(v, background_Settings);
    QV_FIELD(v, background_Credits);
    QV_FIELD(v, background_Halloween);
    QV_FIELD(v, map);
    QV_FIELD(v, story);
    QV_FIELD(v, settings);
    QV_FIELD(v, credits);
    QV_FIELD(v, halloween);
    QV_FIELD(v, mapButton);
    QV_FIELD(v, storyButton);
    QV_FIELD(v, settingsButton);
    QV_FIELD(v, halloweenButton);
}

std::string Menu::TabName(Tab t) {
    switch (t) {
    case Tab::Map:
        return "Map";
    case Tab::Story:
        return "Story";
    case Tab::Settings:
        return "Settings";
    case Tab::Credits:
        return "Credits";
    case Tab::Halloween:
        return "Halloween";
    }
    return "Map";
}

void Menu::Awake() {
    instance = this;
}

void Menu::Start() {
    // The overlay is authored shown, so that the map under it wakes with the scene and can take
    // a solve before the menu was ever opened; it is put away before the first frame is drawn.
    if (!open_) {
        Show(menuObject, false);
        Show(backgroundObject, false);
    }
}

void Menu::OnDestroy() {
    if (instance.get() == this) {
        instance = nullptr;
    }
}

void Menu::Update() {
    // A key being rebound on the Settings page is no menu key.
    if (KeyBindingButton::AnyCapturing()) {
        return;
    }
    // A controller's B steps back through an open menu (closed, it undoes).
    if (open_ && Input::GetButtonDown(GamepadButton::B)) {
        BackButton();
        return;
    }
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Tab)) {
        if (open_) {
            BackButton();
        } else {
            OpenMenu();
        }
    }
}

void Menu::FocusTab(Tab newTab) {
    // Per page, in tab order: the page, its background, its tab button (credits has none) and
    // what refreshes it when it is shown.
    struct Page {
        Tab tab;
        Handle<SceneObject>& page;
        Handle<SceneObject>& background;
        Handle<FillButtoneffect>* button;
        std::function<void()> refresh;
    };
    const Page pages[] = {
        {Tab::Map, map, background_Map, &mapButton, OpenMapPage},
        {Tab::Story, story, background_Story, &storyButton, setupStory},
        {Tab::Settings, settings, background_Settings, &settingsButton, setupSettings},
        {Tab::Credits, credits, background_Credits, nullptr, nullptr},
        {Tab::Halloween, halloween, background_Halloween, &halloweenButton, OpenMapPage},
    };
    for (const Page& p : pages) {
        Show(p.page, false);
        Show(p.background, false);
        if (p.button) {
            Drain(*p.button);
        }
    }
    currentTab_ = newTab;
    for (const Page& p : pages) {
        if (p.tab != newTab) {
            continue;
        }
        Show(p.background, true);
        Show(p.page, true);
        if (p.refresh) {
            p.refresh();
        }
        if (p.button) {
            Fill(*p.button);
        }
    }
    // Time on each page is recorded under the page's name.
    Map::ReportLevel(TabName(newTab));
    // Keys and controllers move between the tabs and the controls of the shown page.
    if (UINavigation* nav = UINavigation::instance.get(); nav && open_) {
        nav->SetRoot(menuObject.get());
    }
}

void Menu::UIFocusTab(const UITab* tab) {
    if (tab) {
        FocusTab(tab->tab);
    }
}

void Menu::FocusTabByID(int id) {
    if (id >= 0 && id <= 4) {
        FocusTab(static_cast<Tab>(id));
    }
}

void Menu::OpenMenu() {
    Tab focus = Tab::Map;
    if (Map::instance) {
        if (Level* l = Map::instance->GetCurrentLevel();
            l && l->biome == Biome::EBiome::HALLOWEEN) {
            focus = Tab::Halloween;
        }
    }
    OpenMenu(focus);
}

void Menu::OpenMenu(Tab focus) {
    const bool wasOpen = open_;
    open_ = true;
    // A map node that takes the focus scrolls into view.
    UINavigation::onFocus = [](SceneObject* o) {
        if (o && o->GetComponent<Level>() && Map::instance) {
            Map::instance->ScrollTo(o->transform().position());
        }
    };
    Show(menuObject, true);
    Show(backgroundObject, true);
    FocusTab(focus);
    // Opening an open menu only changes the page: one entry per opening.
    if (!wasOpen) {
        InputManager::PushMode(InputManager::MENU);
    }
}

void Menu::CloseMenu() {
    if (UINavigation* nav = UINavigation::instance.get()) {
        nav->SetRoot(nullptr);
    }
    Show(menuObject, false);
    Show(backgroundObject, false);
    Map::ReportLevel(Map::lastloadedlevel);
    if (open_) {
        open_ = false;
        InputManager::PopMode();
    }
}

void Menu::BackButton() {
    switch (currentTab_) {
    case Tab::Map:
    case Tab::Halloween:
        CloseMenu();
        break;
    case Tab::Credits:
        FocusTab(Tab::Settings);
        break;
    case Tab::Story:
    case Tab::Settings:
        FocusTab(Tab::Map);
        break;
    }
}

void Menu::CloseGame() {
    Application::Quit();
}

} // namespace qv
