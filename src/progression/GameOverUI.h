#pragma once
// The level-complete overlay. Reaching the goal shows it and fades its completion symbol in;
// every undo, redo and reset hides it again. Its continue button goes on to the next level; a
// map button beside it opens the level map.
// One per level scene, reached through `instance`.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenSequence.h"

#include <functional>

namespace qv {

class Button;
class Image;
class Text;

class GameOverUI : public Component {
    QV_COMPONENT(GameOverUI)
public:
    Handle<SceneObject> gOScreen; // the overlay
    Handle<Image> symbolFull;     // the completion symbol
    Handle<Text> statistics;      // time and steps of the first solve, and the par; optional
    float fadeDuration = 1.0f;    // seconds of the symbol's fade-in
    TweenSequence fade;
    Handle<Button> btnContinue;                // none: the first button below the overlay
    Handle<SceneObject> noHintMark;            // shown for a solve without hints; optional
    static inline Handle<GameOverUI> instance; // set when created
    // Whether the player asked for a hint in this play of the level; the hint button sets it.
    // Unset, every solve counts as one without hints.
    static inline std::function<bool()> hintsUsed;

    void Reflect(FieldVisitor& v) override;

    // The goal was reached: show the overlay, fade the symbol in and record the solve.
    void Win();
    // "Time 0:42   Steps 3   Par 2" for the level; the par is left out when unknown.
    static std::string StatisticsText(const std::string& level);
    // Every restore takes the overlay away again.
    void Hide();
    bool shown() const { return gOScreen && gOScreen->activeSelf(); }
    // The continue button's action: the level that follows on the map, or the menu when the
    // way on is not plain; without a map, the scene after this one in the build list.
    void Continue();
    // btnContinue, else the first button below the overlay, inactive ones included.
    Button* continueButton() const;

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void RecordSolve();
};

// Registers GameOverUI, the restore hook that hides the overlay and the goal listener that
// shows it and holds the player.
void RegisterGameOverUI();

} // namespace qv
