/*
 * Carries the teleport anchor through setting, picking up, teleporting and restoring. One press
 * handler chooses between setting and using by `isSet`; using it either removes the marker or
 * moves the player to the anchor's tile at once and leaves the visible part to the sequence `seq`,
 * whose last step, Arrive, does the tile exit, the collision check and the tile entry. During that
 * sequence the player cannot move, and the clone and the clip planes are detached from the
 * figures. ResetFigures gathers them again, on arrival as well as when ForceSetAnchor cancels the
 * trip.
 */
#include "abilities/Teleportanchor.h"

#include "abilities/PlayerClone.h"
#include "abilities/Portal.h"
#include "input/InputManager.h"
#include "localization/TooltipActivator.h"
#include "mechanics/TriggerPlate.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/scene/SceneLoader.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/Player.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Degrees between two directions; 0 when either has no length.
float AngleBetweenAxes(const Vec3& a, const Vec3& b) {
    const float la = glm::length(a);
    const float lb = glm::length(b);
    if (la <= 0.0f || lb <= 0.0f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp.
    // Perpendicular axes give 0 and so 90 degrees.
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return glm::degrees(std::acos(c));
}

// Puts `part` on `figure` at the figure's own place and facing.
void AttachAtOrigin(SceneObject* part, Transform& figure) {
    if (!part) {
        return;
    }
    part->transform().SetParent(&figure, false);
    part->transform().SetLocalPosition(Vec3(0.0f));
    part->transform().SetLocalRotation(Quat(1, 0, 0, 0));
}

} // namespace

// A state whose tile is gone reads the same as one without an anchor. The rotation is local to the
// tile, so the up axis in the key is relative to the tile too.
std::string Teleportanchor::TeleportationAnchorState::Key() const {
    const Tile* tile = t.get();
    if (!isSet || !tile) {
        return "anchor none";
    }
    const Vec3 up = rotation * Vec3(0, 1, 0);
    return "anchor " + World::GetCoordinates(tile->transform().position()).ToString() + " up " +
           World::GetCoordinates(up).ToString();
}

void Teleportanchor::Reflect(FieldVisitor& v) {
    QV_FIELD(v, set);
    QV_FIELD(v, unset);
    QV_FIELD(v, anchorPrefab);
    QV_FIELD(v, setEffect);
    QV_FIELD(v, exitEffect);
    QV_FIELD(v, inactiveIndicator);
}

void Teleportanchor::Awake() {
    instance = this;
    World::AddRevertable(this);
    img = GetComponent<Image>();
    tip = GetComponent<TooltipActivator>();
    button_ = GetComponent<Button>();
    if (Button* b = button_.get()) {
        b->onClick.AddListener([this] { TeleportationAnchorButton(); });
    }
}

void Teleportanchor::Start() {
    if (Player* p = Player::instance.get()) {
        PlayerClone::ClipFigure(*p->gameObject(), p->clippingPlane.get());
    }
    ResetFigures();
    ShowSet(isSet);
}

void Teleportanchor::OnDestroy() {
    seq.Kill();
}

bool Teleportanchor::Interactable() const {
    const Button* b = button_.get();
    // Without a Button the component's own active state decides, so the key can work on an object
    // that has none.
    return b ? b->IsInteractable() : isActiveAndEnabled();
}

void Teleportanchor::Update() {
    if (gameObject()->activeInHierarchy() && Interactable() && Input::GetKeyDown(Key::W)) {
        TeleportationAnchorButton();
    }
}

// The click listener and the W key both come through here, so the one navigation check covers
// both.
void Teleportanchor::TeleportationAnchorButton() {
    if (!InputManager::MayNavigate()) {
        return;
    }
    if (isSet) {
        UseTeleportAnchor();
    } else {
        SetTeleportAnchor();
    }
}

void Teleportanchor::ShowSet(bool on) {
    if (Image* i = img.get()) {
        i->sprite = on ? set : unset;
    }
    if (TooltipActivator* a = tip.get()) {
        a->textKey = on ? "tooltip_tele2" : "tooltip_tele1";
    }
}

// Takes null and answers null, so the result of an expired handle can be passed straight in.
Portal* Teleportanchor::PortalOf(SceneObject* marker) {
    return marker ? marker->GetComponentInChildren<Portal>(true) : nullptr;
}

// A template without a Portal is destroyed and reported here, so callers may use PortalOf on a
// non-null result without checking it.
SceneObject* Teleportanchor::MakeMarker(Transform* parent) {
    SceneObject* marker = SceneLoader::Instantiate(*gameObject()->scene(), anchorPrefab, parent);
    if (marker && !PortalOf(marker)) {
        Log::Error("Teleportanchor: template '" + anchorPrefab + "' has no Portal below its root",
                   this);
        Destroy(marker);
        return nullptr;
    }
    return marker;
}

void Teleportanchor::SetTeleportAnchor() {
    Player* p = Player::instance.get();
    if (!p) {
        return;
    }
    if (auto* plate = dynamic_cast<TriggerPlate*>(p->NextTile())) {
        // The plate holds the player when the step ends, and its wait gives control back.
        InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);
        // Remembered so that OnPlayerEntry can recognise this plate and give control back if it
        // does not hold the player.
        plateStep_ = plate;
    } else {
        // Taken before `t` and `isSet` change, so the snapshot still describes the level without
        // this anchor.
        World::UndoStackPush(false);
    }
    pos = p->GetCurrentPosition();
    Tile* tile = World::TryGetTile(pos);
    t = tile;
    if (!tile) {
        Log::Error("Tried to set teleport anchor while not standing on a tile?! pos " +
                   pos.ToString());
        return;
    }
    SceneObject* marker = MakeMarker(nullptr);
    if (!marker) {
        return;
    }
    const Transform& pt = p->transform();
    // Half a unit from the cell's coordinates along the player's up axis: an upright player at (2,
    // 0, 3) leaves the marker at (2, 0.5, 3).
    marker->transform().SetPosition(Vec3(pos.x, pos.y, pos.z) + pt.up() * 0.5f);
    marker->transform().SetRotation(pt.rotation());
    // Parented after it is placed, keeping the world placement. UseTeleportAnchor compares this
    // parent with the player's tile to decide on a pick-up, and snapshots store the placement
    // relative to it.
    marker->transform().SetParent(&tile->transform(), true);
    activeEffect = marker;
    PortalOf(marker)->OpenPortal();
    // On the marker, so taking the anchor back takes its effect along.
    MakeEffect(setEffect, marker->transform(), &marker->transform());
    isSet = true;
    ShowSet(true);
}

void Teleportanchor::MakeEffect(const std::string& name, const Transform& at, Transform* parent) {
    if (name.empty()) {
        return;
    }
    if (SceneObject* fx = SceneLoader::Instantiate(*gameObject()->scene(), name, nullptr)) {
        fx->transform().SetPosition(at.position());
        fx->transform().SetRotation(at.rotation());
        fx->transform().SetParent(parent, true);
    }
}

void Teleportanchor::OnPlayerEntry(Tile& tile, bool held) {
    // Entries onto other tiles do not end the wait; it lasts until this plate is entered or
    // ForceSetAnchor clears it.
    if (plateStep_.get() != &tile) {
        return;
    }
    plateStep_ = nullptr;
    // A used single-use plate, or one seen from another side, does not hold the player.
    if (!held) {
        InputManager::SetMode(InputManager::FULL_INTERACTION);
    }
}

void Teleportanchor::UseTeleportAnchor() {
    Player* p = Player::instance.get();
    SceneObject* marker = activeEffect.get();
    Tile* anchorTile = t.get();
    if (!p) {
        return;
    }
    if (!marker || !anchorTile) {
        // The tile went and took the marker with it: there is nowhere to go back to.
        Log::Warning("the teleport anchor's tile is gone", this);
        activeEffect = nullptr;
        isSet = false;
        ShowSet(false);
        return;
    }
    World::UndoStackPush(true);
    Transform& pt = p->transform();
    Tile* here = World::TryGetTile(p->GetCurrentPosition());
    // Being on the right tile is not enough. A player on a side face of the same tile has an up
    // axis 90 degrees off, past the limit of 10, and so teleports to the anchor's side instead of
    // picking it up.
    if (here && marker->transform().parent() == &here->transform() &&
        AngleBetweenAxes(marker->transform().up(), pt.up()) <= kPickUpAngle) {
        Destroy(marker);
        activeEffect = nullptr;
        isSet = false;
        ShowSet(false);
        return;
    }

    p->StopWalking(true);
    // Nothing of an interrupted walk is left to resume on arrival.
    p->path.clear();
    p->currentTarget = nullptr;
    p->onMoveEnd = nullptr;
    // Stays in force for the whole sequence; Arrive gives control back.
    InputManager::SetMode(InputManager::NO_PLAYER_MOVEMENT);

    SceneObject* back = MakeMarker(nullptr);
    if (back) {
        // Opens at the player's feet, half a unit against its up axis, facing as the player does.
        back->transform().SetPosition(pt.position() - pt.up() * 0.5f);
        back->transform().SetRotation(pt.rotation());
        PortalOf(back)->OpenPortal();
    }
    backPortal = back;
    // Kept from before the player is moved below, because Arrive has to call OnPlayerExit on the
    // tile being left.
    const Handle<Tile> oldTile = p->TryGetCurrentTile();

    PlayerClone* clone = PlayerClone::instance.get();
    if (clone) {
        clone->gameObject()->SetActive(true);
        // The clone rests as a child of the player, so it is let go with its world placement
        // before the player moves. Otherwise it would jump along to the anchor instead of sinking
        // at the departure point.
        clone->transform().SetParent(nullptr, true);
    }
    const Vec3 tilePos = anchorTile->transform().position();
    const Vec3 markerUp = marker->transform().up();
    const Quat markerRot = marker->transform().rotation();
    // The player starts inside the anchor's tile and later rises one unit along the marker's up
    // axis: from a tile at (4, 0, 1) with up (0, 1, 0) to (4, 1, 1).
    pt.SetPosition(tilePos);
    pt.SetRotation(markerRot);
    if (SceneObject* plane = p->clippingPlane.get()) {
        // Detached so that it stays still while the player rises; as a child it would move along
        // with the figure it clips.
        plane->transform().SetParent(nullptr, true);
        plane->transform().SetPosition(tilePos + markerUp);
        plane->transform().SetRotation(markerRot);
    }
    if (clone) {
        if (SceneObject* plane = clone->clippingPlane.get()) {
            plane->transform().SetParent(nullptr, true);
        }
    }

    seq.Kill();
    seq = Tween::Sequence();
    const Portal* backLook = PortalOf(back);
    // Gives the departure portal its own duration before the clone sinks; if no portal could be
    // made there is no wait.
    seq.AppendInterval(backLook ? backLook->duration : 0.0f);
    if (clone) {
        Transform& ct = clone->transform();
        seq.Append(Tween::Move(ct, ct.position() - ct.up(), kSinkTime));
    } else {
        // Takes the place of the sinking, so the player rises at the same moment with or without a
        // clone.
        seq.AppendInterval(kSinkTime);
    }
    const Handle<SceneObject> anchorMarker = marker;
    seq.AppendCallback([anchorMarker] {
        if (Portal* portal = PortalOf(anchorMarker.get())) {
            portal->PlayClosePortalSound();
        }
    });
    seq.Append(Tween::Move(pt, tilePos + markerUp, kSinkTime));
    // The callback uses `this`, which is why OnDestroy and ForceSetAnchor kill the sequence.
    seq.AppendCallback([this, oldTile] { Arrive(oldTile); });
}

void Teleportanchor::Arrive(Handle<Tile> oldTile) {
    // The trip uses the anchor up. `activeEffect` is left alone because its portal is still to be
    // closed below.
    isSet = false;
    if (Tile* old = oldTile.get()) {
        old->OnPlayerExit();
    }
    Player* p = Player::instance.get();
    if (p) {
        // Control comes back now, unless the checks below take it: a death or a holding tile.
        InputManager::SetMode(InputManager::FULL_INTERACTION);
        p->CheckForCollision();
        // The collision check may have killed the player, and a dead player does not enter the
        // tile.
        if (!p->dead) {
            p->EnterTile();
        }
    }
    ResetFigures();
    if (p) {
        MakeEffect(exitEffect, p->transform(), nullptr);
    }
    if (Portal* portal = PortalOf(activeEffect.get())) {
        portal->ClosePortal();
    }
    if (Portal* portal = PortalOf(backPortal.get())) {
        portal->ClosePortal();
    }
    ShowSet(false);
}

// The resting arrangement, which can be restored at any point of a teleport; calling it twice
// changes nothing more. Without a player there is nothing to attach to, and it leaves everything
// where it is.
void Teleportanchor::ResetFigures() {
    Player* p = Player::instance.get();
    if (!p) {
        return;
    }
    if (PlayerClone* clone = PlayerClone::instance.get()) {
        clone->gameObject()->SetActive(false);
        AttachAtOrigin(clone->gameObject(), p->transform());
        AttachAtOrigin(clone->clippingPlane.get(), clone->transform());
    }
    AttachAtOrigin(p->clippingPlane.get(), p->transform());
}

Teleportanchor::TeleportationAnchorState Teleportanchor::GetTeleportationAnchorState() const {
    if (const SceneObject* marker = activeEffect.get()) {
        // Relative to the tile, so a restore puts the marker back in the right spot even if the
        // tile has moved since.
        return {isSet, t, marker->transform().localPosition(), marker->transform().localRotation()};
    }
    return {isSet, t, Vec3(0.0f), Quat(1, 0, 0, 0)};
}

void Teleportanchor::ForceSetAnchor(const TeleportationAnchorState& state) {
    if (SceneObject* marker = activeEffect.get()) {
        Destroy(marker);
    }
    if (SceneObject* back = backPortal.get()) {
        Destroy(back);
    }
    activeEffect = nullptr;
    backPortal = nullptr;
    plateStep_ = nullptr;
    // Cancelled before the figures are gathered: a sequence still running would go on moving the
    // player and end in Arrive, with tile exits and entries that do not belong to the restored
    // state.
    seq.Kill();
    ResetFigures();
    Tile* tile = state.t.get();
    // A state whose tile has gone, or a marker that cannot be made, falls through to having no
    // anchor.
    if (state.isSet && tile) {
        if (SceneObject* marker = MakeMarker(&tile->transform())) {
            marker->transform().SetLocalPosition(state.position);
            marker->transform().SetLocalRotation(state.rotation);
            PortalOf(marker)->Setup();
            activeEffect = marker;
            t = tile;
            isSet = true;
            ShowSet(true);
            return;
        }
    }
    isSet = false;
    ShowSet(false);
}

// Removes the marker at once and shows the unset look, where DeactivateAnchor lets the portal
// close and leaves the look alone.
void Teleportanchor::OnReset() {
    if (!isSet) {
        return;
    }
    if (SceneObject* marker = activeEffect.get()) {
        Destroy(marker);
    }
    activeEffect = nullptr;
    isSet = false;
    ShowSet(false);
}

void Teleportanchor::DeactivateAnchor() {
    if (!isSet) {
        return;
    }
    if (Portal* portal = PortalOf(activeEffect.get())) {
        portal->ClosePortal();
    }
    isSet = false;
}

void Teleportanchor::DeactivateButton() {
    if (Image* indicator = inactiveIndicator.get()) {
        indicator->gameObject()->SetActive(true);
        indicator->SetEnabled(true);
    }
    if (Button* b = button_.get()) {
        b->interactable = false;
    }
}

std::shared_ptr<RevertableState> Teleportanchor::GetRevertableState() {
    return std::make_shared<TeleportationAnchorState>(GetTeleportationAnchorState());
}

void Teleportanchor::ApplyState(const RevertableState& state) {
    // A state of another type gives null here, and the anchor stays as it is.
    if (const auto* s = StateAs<TeleportationAnchorState>(state, "Teleportanchor")) {
        ForceSetAnchor(*s);
    }
}

} // namespace qv
