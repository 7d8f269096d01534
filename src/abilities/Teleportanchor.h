#pragma once
// The teleport anchor, the player's first ability, on its button (and the W key). The first
// press drops an anchor marker on the tile under the player; the next one sends the player back
// to it: a portal opens under the player, a clone sinks into it, and the player rises out of the
// anchor's portal. Pressed on the anchor's own tile, upright as when it was set, it picks the
// anchor up instead. The marker is a child of its tile, so it rides a moving platform. The
// anchor is part of every undo snapshot; restoring one also stops a teleport in progress.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"
#include "platform/ui/Sprite.h"
#include "world/GridPos.h"
#include "world/Revertable.h"

#include <memory>
#include <string>

namespace qv {

class Button;
class Image;
class Portal;
class Tile;
class TooltipActivator;

class Teleportanchor : public Component, public IRevertable {
    QV_COMPONENT(Teleportanchor)
public:
    class TeleportationAnchorState : public RevertableState {
    public:
        TeleportationAnchorState(bool s, Handle<Tile> tile, Vec3 p, Quat r)
            : isSet(s), t(std::move(tile)), position(p), rotation(r) {}
        bool isSet;
        Handle<Tile> t;
        Vec3 position; // the marker's local placement on t; zero and identity without a marker
        Quat rotation;
        std::string TypeName() const override { return "TeleportationAnchorState"; }
        // The anchor's cell and the up axis it was set with, or that there is none.
        std::string Key() const override;
    };

    // Seconds the clone takes to sink and the player to rise.
    static constexpr float kSinkTime = 0.3f;
    // Up axes closer than this (degrees) count as the same standing, for picking up.
    static constexpr float kPickUpAngle = 10.0f;

    static inline Handle<Teleportanchor> instance;
    std::shared_ptr<Sprite> set;   // button image while an anchor is set
    std::shared_ptr<Sprite> unset; // and while none is
    Handle<Image> img;
    Handle<TooltipActivator> tip;
    std::string anchorPrefab = "PortalMarker"; // template with a Portal below its root
    // Effects made where the anchor is set (on its marker) and where the player comes out of a
    // teleport; templates, none when empty. They run and tidy up by themselves.
    std::string setEffect;
    std::string exitEffect;
    GridPos pos;
    Handle<SceneObject> activeEffect; // the anchor marker
    bool isSet = false;
    Handle<Image> inactiveIndicator; // shown once the ability is taken away
    Handle<Tile> t;                  // the tile the anchor lies on
    TweenSequence seq;               // the running teleport
    Handle<SceneObject> backPortal;  // departure portal of the running or last teleport

    void Reflect(FieldVisitor& v) override;

    void TeleportationAnchorButton();
    void SetTeleportAnchor();
    void UseTeleportAnchor();
    TeleportationAnchorState GetTeleportationAnchorState() const;
    // The anchor exactly as in `state`, at once; a teleport in progress is cancelled.
    void ForceSetAnchor(const TeleportationAnchorState& state);
    void OnReset();
    // Closes the anchor's portal and forgets the anchor; the button keeps its look.
    void DeactivateAnchor();
    void DeactivateButton();

    // Told of every tile entry; gives control back after a plate step that did not hold.
    void OnPlayerEntry(Tile& tile, bool held);

    bool teleporting() const { return seq.IsActive(); }
    // Whether the button takes presses (and the key works).
    bool Interactable() const;

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& state) override;
    Object* revertableObject() override { return this; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowSet(bool on);
    // A new marker from the template; null (and an error) when it cannot be made.
    SceneObject* MakeMarker(Transform* parent);
    // An effect template at `at`'s placement, under `parent` (the scene root when null).
    void MakeEffect(const std::string& name, const Transform& at, Transform* parent);
    static Portal* PortalOf(SceneObject* marker);
    // The clone hidden on the player, each clip plane on its figure.
    void ResetFigures();
    void Arrive(Handle<Tile> oldTile);

    Handle<Button> button_;
    // Set while the anchor was dropped during a step onto a plate: that entry gives control back.
    Handle<Tile> plateStep_;
};

} // namespace qv
