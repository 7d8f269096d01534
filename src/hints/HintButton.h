#pragma once
// "Show me a move": the hint control of the level screen (its button, the H key and the
// controller's Back button). Asked, it waits until the level is at rest, looks the position up
// in the level's hint table (written by the level checker when the game was built) and shows
// the first move of a shortest way to the goal with the tutorial hand: a tap on the tile or the
// block face, a swipe for a turn of the view, a tap on an ability's button. From a position the
// goal cannot be reached from any more it says so and points at undo and reset. Nothing of the
// level is touched; the hint goes as soon as the position changes. The "hintsEnabled" setting
// hides the button and ignores the keys.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "solver/HintTable.h"

#include <string>

namespace qv {

class Button;
class SceneObject;
class TapIndicator;
class Text;

class HintButton : public Component {
    QV_COMPONENT(HintButton)
public:
    static constexpr const char* kEnabledKey = "hintsEnabled";

    Handle<Button> button;          // hidden while hints are switched off
    Handle<Text> message;           // the dead-end and no-hint lines
    Handle<SceneObject> messageBox; // shown with a message
    static inline Handle<HintButton> instance;

    enum class Shown { None, Action, DeadEnd, NoHint };

    void Reflect(FieldVisitor& v) override;

    // Asks for a hint; it shows once the level is at rest.
    void Ask();
    // Looks the position up and shows its hint now; Ask's hint comes through here once the
    // level is at rest.
    void Show();
    // Takes the hint away.
    void Clear();

    Shown shown() const { return shown_; }
    bool pending() const { return pending_; }
    // The hinted action in the level checker's words ("tap 5 0 4"), while one is shown.
    const std::string& action() const { return action_; }
    // Hints given in this play of the level.
    int given() const { return given_; }
    // Whether the dead-end or no-hint line is on the screen.
    bool messageShown() const;

    // On unless the player switched hints off in the settings.
    static bool Enabled();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Point(const std::string& action);
    void Say(const std::string& key);
    TapIndicator* Hand();
    const HintTable& Table();

    HintTable table_;
    bool tableRead_ = false;
    bool pending_ = false;
    bool handShown_ = false;
    Shown shown_ = Shown::None;
    std::string action_;
    std::string shownKey_; // the position the hint is for
    int given_ = 0;
};

} // namespace qv
