#pragma once
// The time anchor, the player's second ability, on its button (and the Q key). Releasing the
// button with no anchor stored records the level's mechanisms: every platform's stop, every
// push block's placement and the teleport anchor. Pressing it with an anchor stored previews
// the rewind: the mechanisms jump back and the level shows through the time effect. Releasing
// over the button commits the rewind and uses the anchor up; dragging off cancels it. The
// player is never moved: after a commit it leaves its old tile and enters, or falls from,
// whatever is under it now.
#include "abilities/Teleportanchor.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/input/PointerEvents.h"
#include "platform/tween/TweenSequence.h"
#include "platform/ui/Sprite.h"
#include "world/Revertable.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class AudioSource;
class Button;
class Camera;
class Image;
class PostProcessing;
class Tile;
class TooltipActivator;

class TimeAnchor : public Component,
                   public IRevertable,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
    QV_COMPONENT(TimeAnchor)
public:
    using AnchorState = Teleportanchor::TeleportationAnchorState;

    class TimeAnchorState : public RevertableState {
    public:
        TimeAnchorState(std::vector<std::shared_ptr<RevertableState>> states,
                        std::optional<AnchorState> tele)
            : storedRevStates(std::move(states)), teleanchorstate(std::move(tele)) {}
        std::vector<std::shared_ptr<RevertableState>> storedRevStates;
        std::optional<AnchorState> teleanchorstate;
        std::string TypeName() const override { return "TimeAnchorState"; }
        // What is stored: every stop and block record, then the teleport anchor.
        std::string Key() const override;
    };

    static constexpr float kCommitFade = 0.5f;

    static inline Handle<TimeAnchor> instance;
    std::shared_ptr<Sprite> set;          // button image while an anchor is stored
    std::shared_ptr<Sprite> unset;        // and while none is
    Handle<SceneObject> activeIndicator;  // shown while stored; the placement flies to it
    Handle<SceneObject> activeIndicator2; // also shown while stored
    Handle<AudioSource> auds;
    std::shared_ptr<AudioClip> setSFX;      // an anchor is placed
    std::shared_ptr<AudioClip> activateSFX; // a rewind is committed
    Handle<Image> inactiveIndicator;        // shown once the ability is taken away
    // Platform states in the order of Movement::all, then block states in that of
    // Pushblock::all; empty when none is stored.
    std::vector<std::shared_ptr<RevertableState>> storedRevStates;
    std::optional<AnchorState> teleanchorstate;
    Handle<Camera> mainCam;
    Handle<Camera> effectCam;
    Handle<PostProcessing> postProcessing;
    Handle<Image> img;
    Handle<TooltipActivator> tip;
    TweenSequence anim; // the running commit fade
    Handle<Tile> tileBefore;
    bool hover = false;
    bool pressed = false;

    void Reflect(FieldVisitor& v) override;

    bool HasStoredState() const;
    void PlaceAnchor(bool dontReleaseControl);
    void UseAnchorPart1();
    void UndoAnchorPart1();
    void UseAnchorPart2();
    // Forgets the stored anchor and hides the second indicator; the button keeps its look.
    void DeactivateEffect();
    void DeactivateButton();

    void OnPress();
    void OnRelease();
    void OnHoverEnter();
    void OnHoverExit();
    void OnPointerDown(PointerEventData&) override { OnPress(); }
    void OnPointerUp(PointerEventData&) override { OnRelease(); }
    void OnPointerEnter(PointerEventData&) override { OnHoverEnter(); }
    void OnPointerExit(PointerEventData&) override { OnHoverExit(); }

    // A preview is open: the mechanisms show the stored moment until release or drag-off.
    bool previewing() const { return previewing_; }
    bool committing() const { return anim.IsActive(); }
    // Whether the button takes presses (and the key works).
    bool Interactable() const;

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& state) override;
    Object* revertableObject() override { return this; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void ShowStored(bool on);
    void ShowIndicators(bool on);
    void FindCameras();
    // The stored states put onto the platforms and blocks, with their tiles out of the grid.
    void ApplyStored();
    // A preview cancelled because the menu opened above it: the menu's entries stay on top.
    void CancelUnderMenu();
    void FinishCommit(Handle<Tile> tileAfter);

    Handle<Button> button_;
    bool previewing_ = false;
    size_t previewDepth_ = 0; // height of the input mode stack when the preview started
};

} // namespace qv
