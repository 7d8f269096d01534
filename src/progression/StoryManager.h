#pragma once
// The story page: a row of picture cards in a horizontal scroll view that snaps to the nearest
// card. Story nodes and full collectible groups unlock cards; the next time the page opens each
// newly unlocked card turns over and shows its picture. The two ending cards (8 and 9) can be
// flipped between their two pictures once the final story node is solved.
#include "platform/core/Component.h"
#include "platform/tween/TweenSequence.h"
#include "progression/Panel.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Button;
class DraggDetector;
class Image;
class ScrollRect;
struct Sprite;

class StoryManager : public Component {
    QV_COMPONENT(StoryManager)
public:
    static inline Handle<StoryManager> instance;

    std::vector<Handle<Image>> panelImages; // the shown picture of each card
    std::vector<Handle<Image>> flipbuttons;
    Handle<Image> flipLock;
    std::vector<Panel> panels; // story order; 8 and 9 are the endings
    std::shared_ptr<Sprite> lockedImage;
    Handle<ScrollRect> storyScroll;
    float velocityThreshold = 10.0f;
    float transitionduration = 0.5f;
    int collectablesOwned = 0;
    Handle<SceneObject> star;
    TweenSequence seq;
    bool moving = false;
    bool inAnimation = false;
    std::optional<int> desiredPanelIndex;
    int currentPanelIndex = 0;
    Handle<Button> previousButton, nextButton;
    std::vector<Handle<Button>> shortcutButtons;
    std::shared_ptr<Sprite> shortcutButtonNormal, shortcutButtonSelected;
    Handle<DraggDetector> draggable;
    std::vector<Handle<SceneObject>> captions; // each card's caption, hidden until it is revealed

    void Reflect(FieldVisitor& v) override;

    void Unlock(const std::string& unlockName, bool scrollThere);
    void SetupStoryUI();
    void ToPanel(int i);
    void NextPanel();
    void PreviousPanel();
    void ScrollToPanelInstant(int i);
    void ToggleEndings();
    const Panel& ClosestPanel() const;
    void UpDateButtons();
    void UpdateStar();
    Panel::State GetCollectibleState(int collectibleIndex);
    bool GetPanelUnlockState(const std::string& sceneName) const;
    void SavePanelUnlockStates();
    void UpdatePanelUnlockStates();

    // The picture a card shows now (its path), for tests and dumps.
    std::string ShownPicture(int i) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void AnimateAllUnlocks();
    void AnimateUnlock(Panel& p);
    void AnimateScrollToPanel(Handle<SceneObject> target);
    void Show(int i, const std::string& picture);
    void ShowLocked(int i);
    void ShowCaption(int i, bool shown);
    std::shared_ptr<Sprite> Picture(const std::string& path);
    float PanelX(int i) const;
    float ContentX() const;
    void SetContentX(float x);
    bool FinalCleared() const;

    std::map<std::string, std::shared_ptr<Sprite>> pictures_;
    std::vector<std::string> shown_; // "" for the locked picture
};

} // namespace qv
