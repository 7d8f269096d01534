#pragma once
// A tile with a pressure plate on top. When the player (or a push block) arrives, the plate
// sinks and fires its platforms; the entry hook returns how long the player must wait, at least
// the half-second press and at least the slowest platform it started. Leaving raises it again;
// a single-use plate fires once and stays down.
#include "mechanics/Movement.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenSequence.h"
#include "world/Revertable.h"
#include "world/Tile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class AudioSource;

class TriggerPlate : public Tile, public IRevertable {
    QV_COMPONENT(TriggerPlate)
public:
    class TriggerPlateState : public RevertableState {
    public:
        TriggerPlateState(bool used, bool down, bool single = false)
            : alreadyUsed(used), depressed(down), singleUse(single) {}
        bool alreadyUsed;
        bool depressed;
        bool singleUse; // not applied: only a single-use plate plays differently once used
        std::string TypeName() const override { return "TriggerPlateState"; }
        std::string Key() const override {
            return std::string("plate") + (singleUse && alreadyUsed ? " used" : "") +
                   (depressed ? " down" : "");
        }
    };

    // How far the plate sinks along its local up axis, and how long it takes.
    static constexpr float kDepth = 0.05f;
    static constexpr float kPressTime = 0.5f;
    // Plates woken since the program started: a plate's watchers (the palette) see a new one.
    static inline std::uint64_t woken = 0;

    Handle<SceneObject> regularPlate; // drives platforms of up to 2 stops
    Handle<SceneObject> singlePlate;  // single use
    Handle<SceneObject> complexPlate; // drives a platform of 3 or more stops
    std::vector<MovementTrigger> movementsToTrigger;
    std::shared_ptr<AudioClip> downClip;
    std::shared_ptr<AudioClip> upClip;
    bool singleUse = false;
    bool alreadyUsed = false;
    bool depressed = false;
    Handle<AudioSource> audioSource;
    TweenSequence mover;
    Handle<SceneObject> plateTransform; // the moving part: first child of the chosen variant
    Vec3 plateStartPos{0.0f};           // its raised local position

    void Reflect(FieldVisitor& v) override;

    float OnPlayerEnter() override;
    void OnPlayerExit() override;
    void OnClick(PointerEventData& e) override;
    void OnHoverEnter(PointerEventData& e) override;
    Vec3 FacePoint() const override { return MarkerPoint(); }
    void SelectPressurePlateVisuals();

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& s) override;
    Object* revertableObject() override { return this; }

protected:
    void Awake() override;
    void OnDestroy() override;

    // The plate and the player stand along the same snapped up axis.
    bool OrientationMatches() const;

private:
    // Where the click marker goes: above the plate along the player's up.
    Vec3 MarkerPoint() const;
    void MovePlateTo(float localY);
};

} // namespace qv
