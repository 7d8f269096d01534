#pragma once
// The in-game self test: from its first frame it plays the first tutorial levels by simulated
// clicks at five times normal speed and logs an error for every hint, window, platform, input
// block or camera state that does not appear as expected. Nothing in the normal game creates it.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

class Button;
class CameraRotation;
class EventSystem;
class Movement;
class Player;
class SceneObject;
class Tile;
class WinTile;

class TestManager : public Component {
    QV_COMPONENT(TestManager)
public:
    struct CommonSceneElements {
        EventSystem* eventSystem = nullptr;
        Handle<Player> player;
        Handle<WinTile> goal;
        Handle<SceneObject> tap;
        Handle<Button> snapshot;
        Handle<Button> continueButton;
        Handle<Button> closeMapButton;
    };

    // One step of the test; Wait keeps it for the next frame, End stops the test.
    enum class StepResult { Next, Wait, End };
    struct Step {
        std::string name;
        std::function<StepResult()> run;
        bool isWait = false;
    };

    static constexpr const char* kFirstScenePath = "Assets/Scenes/Level Drafts/0_Tutorial/Tut_1";
    static constexpr const char* kSceneExtension = ".scene";
    static constexpr const char* kCloseMapPath =
        "UI/Menus/MobileSafeArea/AlwaysActiveWrapper/MainMenu/Footer/Btn_Back";
    static constexpr float kTimeScale = 5.0f;

    static inline Handle<TestManager> instance;
    // Told of every step the test reaches (the runner prints them).
    static inline std::function<void(const std::string&)> stepReached;

    CommonSceneElements GetCommonSceneElements();
    // Waits until condition holds or timeout seconds of real time have passed.
    Step WaitFor(std::function<bool()> condition, float timeout, std::string msg);

    bool finished() const { return finished_; }
    int errors() const { return errors_; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildSteps();
    void Fail(const std::string& text);
    void Click(Tile* tile);
    static void Press(Button* button);
    bool Shown(const Handle<Button>& button) const;

    std::vector<Step> steps_;
    size_t next_ = 0;
    bool started_ = false;
    bool finished_ = false;
    int errors_ = 0;
    CommonSceneElements elements_;
    Handle<Movement> mov;
    Handle<CameraRotation> camRot;
};

} // namespace qv
