/*
 * Stores the state of platforms, pushblocks and the teleport anchor, and later rewinds to it in
 * two stages. With nothing stored, a release on the button stores; after that a press opens a
 * preview that applies the stored states on top of an undo snapshot. Releasing on the button
 * commits the preview with a fade, while dragging off it or opening a menu pops the snapshot
 * again. `pressed`, `hover` and `previewing_` carry this between the pointer events, the Q key and
 * Update. The stored list goes by position: Movement::all first, then Pushblock::all.
 */
#include "abilities/TimeAnchor.h"

#include "abilities/PostProcessing.h"
#include "abilities/TimeAnchorEffect.h"
#include "input/InputManager.h"
#include "input/TargetIndicator.h"
#include "localization/TooltipActivator.h"
#include "mechanics/Movement.h"
#include "mechanics/Pushblock.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "world/Tile.h"
#include "world/World.h"

namespace qv {

std::string TimeAnchor::TimeAnchorState::Key() const {
    if (storedRevStates.empty() && !teleanchorstate) {
        return "time none";
    }
    std::string k = "time [";
    for (const auto& s : storedRevStates) {
        // A missing state still takes its place as a dash, so the later entries keep their
        // positions: states "a", null and "b" give "a;-;b;".
        k += (s ? s->Key() : std::string("-")) + ";";
    }
    return k + "] " + (teleanchorstate ? teleanchorstate->Key() : std::string("anchor none"));
}

void TimeAnchor::Reflect(FieldVisitor& v) {
    QV_FIELD(v, set);
    QV_FIELD(v, unset);
    QV_FIELD(v, activeIndicator);
    QV_FIELD(v, activeIndicator2);
    QV_FIELD(v, auds);
    QV_FIELD(v, setSFX);
    QV_FIELD(v, activateSFX);
    QV_FIELD(v, inactiveIndicator);
}

void TimeAnchor::Awake() {
    instance = this;
    World::AddRevertable(this);
    img = GetComponent<Image>();
    tip = GetComponent<TooltipActivator>();
    button_ = GetComponent<Button>();
    // A source assigned through the reflected field wins over one found on this object.
    if (!auds) {
        auds = GetComponent<AudioSource>();
    }
    FindCameras();
}

void TimeAnchor::Start() {
    FindCameras();
    ShowStored(HasStoredState());
    ShowIndicators(HasStoredState());
}

// Looks up only what is still missing, so it can be called again whenever a camera may have
// appeared since. Each step needs the one before: main camera, effect camera, then the effect on
// it.
void TimeAnchor::FindCameras() {
    if (!mainCam) {
        mainCam = Camera::main();
    }
    if (!effectCam) {
        if (const Camera* main = mainCam.get()) {
            effectCam = TimeAnchorEffect::EffectCameraOf(*main);
        }
    }
    if (!postProcessing) {
        if (Camera* cam = effectCam.get()) {
            postProcessing = cam->gameObject()->GetComponent<PostProcessing>();
        }
    }
}

void TimeAnchor::OnDisable() {
    anim.Kill();
}

void TimeAnchor::OnDestroy() {
    anim.Kill();
}

bool TimeAnchor::Interactable() const {
    const Button* b = button_.get();
    return b ? b->IsInteractable() : isActiveAndEnabled();
}

bool TimeAnchor::HasStoredState() const {
    // A stored teleport anchor state counts by itself, even one that says no anchor was set.
    return !storedRevStates.empty() || teleanchorstate.has_value();
}

void TimeAnchor::ShowStored(bool on) {
    if (Image* i = img.get()) {
        i->sprite = on ? set : unset;
    }
    if (TooltipActivator* a = tip.get()) {
        a->textKey = on ? "tooltip_time2" : "tooltip_time1";
    }
}

void TimeAnchor::ShowIndicators(bool on) {
    if (SceneObject* o = activeIndicator.get()) {
        o->SetActive(on);
    }
    if (SceneObject* o = activeIndicator2.get()) {
        o->SetActive(on);
    }
}

void TimeAnchor::Update() {
    // More entries than when the preview began mean that something, such as a menu, opened on top
    // of it. This comes before the early return, so the preview ends even if the button no longer
    // takes input.
    if (previewing_ && InputManager::stack.size() > previewDepth_) {
        CancelUnderMenu();
    }
    if (!gameObject()->activeInHierarchy() || !Interactable()) {
        return;
    }
    // The key is the button held with the pointer over it.
    const bool wasHover = hover;
    hover = true;
    if (Input::GetKeyDown(Key::Q)) {
        OnPress();
    }
    if (Input::GetKeyUp(Key::Q)) {
        OnRelease();
    }
    // Puts the pointer's real state back, so using the key does not leave the button hovered.
    hover = wasHover;
}

void TimeAnchor::OnPress() {
    if (!InputManager::MayNavigate() || !Interactable()) {
        return;
    }
    pressed = true;
    if (HasStoredState()) {
        UseAnchorPart1();
    }
}

void TimeAnchor::OnRelease() {
    if (!Interactable()) {
        return;
    }
    // Off the button there is nothing to commit: OnHoverExit has already taken the preview back.
    if (hover) {
        // Using needs a press accepted by OnPress, so a release that merely ends over the button
        // leaves the stored state alone.
        if (HasStoredState() && pressed) {
            if (!previewing_) {
                Log::Error("something strange is happening. trying to recover", this);
                UseAnchorPart1();
            }
            UseAnchorPart2();
        } else if (!HasStoredState() && InputManager::MayNavigate()) {
            PlaceAnchor(false);
        }
    }
    pressed = false;
}

void TimeAnchor::OnHoverEnter() {
    hover = true;
    // Dragging back on with the press still held opens the preview again after OnHoverExit closed
    // it.
    if (pressed && HasStoredState() && InputManager::MayUseUI()) {
        UseAnchorPart1();
    }
}

void TimeAnchor::OnHoverExit() {
    hover = false;
    if (pressed && HasStoredState() && previewing_) {
        UndoAnchorPart1();
    }
}

void TimeAnchor::PlaceAnchor(bool dontReleaseControl) {
    World::UndoStackPush(false);
    storedRevStates.clear();
    // ApplyStored relies on this order, platforms before blocks, to find the owner of each entry.
    for (Movement* m : Movement::all) {
        storedRevStates.push_back(m->GetRevertableState());
    }
    for (Pushblock* b : Pushblock::all) {
        storedRevStates.push_back(b->GetRevertableState());
    }
    teleanchorstate.reset();
    if (const Teleportanchor* t = Teleportanchor::instance.get()) {
        teleanchorstate = t->GetTeleportationAnchorState();
    }
    ShowStored(HasStoredState());
    if (!HasStoredState()) {
        return; // a level without mechanisms has nothing to remember
    }
    ShowIndicators(true);
    const SceneObject* target = activeIndicator.get();
    TimeAnchorEffect::Play(target ? target->transform().position() : transform().position(),
                           dontReleaseControl);
    if (AudioSource* a = auds.get(); a && setSFX) {
        a->PlayOneShot(setSFX);
    }
}

// Works in three passes: everything leaves the grid, everything takes its stored state, everything
// registers again. Doing it object by object would let one register in a cell that another, not
// yet moved, still holds.
void TimeAnchor::ApplyStored() {
    for (Movement* m : Movement::all) {
        m->DeRegisterChildTiles();
    }
    for (Pushblock* b : Pushblock::all) {
        b->DeRegister();
    }
    const size_t platforms = Movement::all.size();
    for (size_t k = 0; k < storedRevStates.size(); ++k) {
        if (!storedRevStates[k]) {
            continue;
        }
        // With 2 platforms and 3 blocks, entries 0 and 1 go to the platforms and entry 4 to block
        // 2. The subtraction below is reached only when k is at least `platforms`, so it cannot
        // wrap around.
        if (k < platforms) {
            Movement::all[k]->ApplyState(*storedRevStates[k]);
        } else if (k - platforms < Pushblock::all.size()) {
            Pushblock::all[k - platforms]->ApplyState(*storedRevStates[k]);
        }
    }
    for (Movement* m : Movement::all) {
        m->RegisterChildTiles();
    }
    for (Pushblock* b : Pushblock::all) {
        b->RegisterPosition();
    }
}

void TimeAnchor::UseAnchorPart1() {
    // A second run would push another snapshot, and the single pop in UndoAnchorPart1 would then
    // only return to the preview.
    if (previewing_) {
        return;
    }
    // Comes before any change, because popping this snapshot is how the preview is undone. After a
    // commit it stays on the stack.
    World::UndoStackPush(false);
    Player* p = Player::instance.get();
    if (p && p->mover.IsActive() && !p->dead) {
        // A walk does not go on through the rewound level: the player stops on the cell it is
        // crossing, as the snapshot just taken recorded it.
        p->StopWalking(true);
        p->path.clear();
        p->currentTarget = nullptr;
        p->onMoveEnd = nullptr;
        if (auto state = p->GetRevertableState()) {
            p->ApplyState(*state);
        }
        if (TargetIndicator* t = TargetIndicator::instance.get()) {
            t->CancelMark();
        }
    }
    // Read before ApplyStored moves anything; FinishCommit compares it with the tile found after
    // the rewind.
    tileBefore = p ? p->TryGetCurrentTile() : nullptr;
    TimeAnchorEffect::Interrupt();
    ApplyStored();
    if (Teleportanchor* t = Teleportanchor::instance.get(); t && teleanchorstate) {
        t->ForceSetAnchor(*teleanchorstate);
    }
    ShowIndicators(false);
    TimeAnchorEffect::ShowPicture(true);
    FindCameras();
    if (PostProcessing* pp = postProcessing.get()) {
        pp->intensity = 1.0f;
    }
    InputManager::SetMode(InputManager::UI_ONLY);
    previewing_ = true;
    // Measured after SetMode, so only entries pushed later count as lying above the preview.
    previewDepth_ = InputManager::stack.size();
}

void TimeAnchor::UndoAnchorPart1() {
    // Cleared before the pop, so that a restore reaching ApplyState does not find a preview still
    // open.
    previewing_ = false;
    World::UndoStackPop();
    TimeAnchorEffect::ShowPicture(false);
    ShowIndicators(HasStoredState());
    Player* p = Player::instance.get();
    // Read again, since the pop may have put the player or the platforms somewhere else.
    tileBefore = p ? p->TryGetCurrentTile() : nullptr;
    InputManager::SetMode(InputManager::FULL_INTERACTION);
}

void TimeAnchor::CancelUnderMenu() {
    // The entries pushed above the preview come off while it is cancelled, and go back on.
    std::vector<InputManager::InputMode> above(InputManager::stack.begin() +
                                                   static_cast<std::ptrdiff_t>(previewDepth_),
                                               InputManager::stack.end());
    // UndoAnchorPart1 sets the mode and must do so on the preview's entry, not the menu's. With a
    // depth of 1 and 2 entries, the menu's one is saved, cut off and pushed back afterwards.
    InputManager::stack.resize(previewDepth_);
    UndoAnchorPart1();
    for (InputManager::InputMode m : above) {
        InputManager::PushMode(m);
    }
}

// The level is already rewound by the preview, so what remains is fading the picture, using up the
// stored states and, in FinishCommit, the tile checks.
void TimeAnchor::UseAnchorPart2() {
    Player* p = Player::instance.get();
    const Handle<Tile> tileAfter = p ? p->TryGetCurrentTile() : nullptr;
    anim.Kill();
    if (TargetIndicator* t = TargetIndicator::instance.get()) {
        t->CancelMark();
    }
    // From here Update no longer treats a menu as a reason to undo; the commit stands while the
    // fade runs.
    previewing_ = false;
    FindCameras();
    const Handle<PostProcessing> pp = postProcessing;
    anim = Tween::Sequence();
    anim.Append(Tween::Float(1.0f, 0.0f, kCommitFade, [pp](float v) {
                    if (PostProcessing* x = pp.get()) {
                        x->intensity = v;
                    }
                }).SetTarget(this));
    anim.AppendCallback([this, tileAfter] { FinishCommit(tileAfter); });
    // Emptied right away rather than after the fade, so the same states cannot be used twice.
    storedRevStates.clear();
    teleanchorstate.reset();
    if (AudioSource* a = auds.get(); a && activateSFX) {
        a->PlayOneShot(activateSFX);
    }
    ShowStored(false);
}

void TimeAnchor::FinishCommit(Handle<Tile> tileAfter) {
    TimeAnchorEffect::ShowPicture(false);
    // Control comes back first, so that a death or a tile that holds the player keeps its mode.
    InputManager::SetMode(InputManager::FULL_INTERACTION);
    Player* p = Player::instance.get();
    if (!p) {
        return;
    }
    p->CheckForCollision();
    Tile* before = tileBefore.get();
    // Exit and entry run only if the rewind changed the tile under the player. If a platform has
    // moved away, `before` is that platform's tile: it gets its exit, and the player falls when
    // EnterTile reports failure.
    if (before != tileAfter.get()) {
        if (before) {
            before->OnPlayerExit();
        }
        if (!p->dead && !p->EnterTile()) {
            p->TryFall();
        }
    }
    Physics::SyncTransforms();
}

void TimeAnchor::DeactivateEffect() {
    storedRevStates.clear();
    teleanchorstate.reset();
    if (SceneObject* o = activeIndicator2.get()) {
        o->SetActive(false);
    }
}

void TimeAnchor::DeactivateButton() {
    // Has to happen while the button still works: OnRelease ignores a button that is not
    // interactable and could not end the preview.
    if (previewing_) {
        // An open preview ends as if dragged off: nothing of it stays.
        UndoAnchorPart1();
    }
    pressed = false;
    if (Image* indicator = inactiveIndicator.get()) {
        indicator->gameObject()->SetActive(true);
        indicator->SetEnabled(true);
    }
    if (Button* b = button_.get()) {
        b->interactable = false;
    }
}

std::shared_ptr<RevertableState> TimeAnchor::GetRevertableState() {
    // The entries are shared pointers, so snapshots refer to the same state objects; treat those
    // as fixed once stored.
    return std::make_shared<TimeAnchorState>(storedRevStates, teleanchorstate);
}

void TimeAnchor::ApplyState(const RevertableState& state) {
    const auto* s = StateAs<TimeAnchorState>(state, "TimeAnchor");
    if (!s) {
        return;
    }
    if (anim.IsActive() || previewing_) {
        // A restore in the middle of a commit: the platforms and blocks are out of the grid
        // right now, so the commit's entry and fall checks must not run. Only the picture goes.
        anim.Kill();
        TimeAnchorEffect::ShowPicture(false);
        previewing_ = false;
    }
    storedRevStates = s->storedRevStates;
    teleanchorstate = s->teleanchorstate;
    // The indicators and the button follow from the restored data, so they are set after it.
    ShowIndicators(HasStoredState());
    ShowStored(HasStoredState());
}

} // namespace qv
