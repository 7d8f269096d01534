#pragma once
// The in-game menu: a full-screen overlay over the level with five pages (the level map, the
// story, the settings, the credits and a seasonal event map) and a row of tab buttons. While it
// is open the level stands still: the menu's input mode stops game time and player input.
// Escape and Tab open it and step back through it.
#include "platform/core/Component.h"

#include <functional>
#include <string>

namespace qv {

class FillButtoneffect;
class UITab;

class Menu : public Component {
    QV_COMPONENT(Menu)
public:
    enum class Tab { Map = 0, Story = 1, Settings = 2, Credits = 3, Halloween = 4 };

    static inline Handle<Menu> instance;
    Handle<SceneObject> menuObject; // the overlay; the menu is open while it is shown
    Handle<SceneObject> backgroundObject;
    Handle<SceneObject> background_Map, background_Story, background_Settings, background_Credits,
        background_Halloween;
    Handle<SceneObject> map, story, settings, credits, halloween;
    Handle<FillButtoneffect> mapButton, storyButton, settingsButton, halloweenButton;

    // Refresh the story and settings pages when they are focused; those pages install them.
    static inline std::function<void()> setupStory;
    static inline std::function<void()> setupSettings;

    void Reflect(FieldVisitor& v) override;

    Tab currentTab() const { return currentTab_; }
    void SetCurrentTab(Tab t) { currentTab_ = t; }
    bool isOpen() const { return open_; }

    void FocusTab(Tab newTab);
    void UIFocusTab(const UITab* tab);
    void FocusTabByID(int id);
    // On the map, or on the event map when the loaded level is an event level.
    void OpenMenu();
    void OpenMenu(Tab focus);
    void CloseMenu();
    void BackButton();
    void CloseGame();

    static std::string TabName(Tab t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Tab currentTab_ = Tab::Map;
    bool open_ = false;
};

} // namespace qv
