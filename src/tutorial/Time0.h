#pragma once
// Hint of the first time-anchor level: the level shows the anchor by itself first (it places
// the anchor, lowers `orange` and presses the plate that drives `mover`), then taps in place
// until the player has rewound. Undoing to before the demonstration plays it again; redoing to
// after it does not.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"
#include "world/Revertable.h"

#include <string>
#include <vector>

namespace qv {

class Movement;
class SceneObject;
class TimeAnchor;
class TriggerPlate;

class Time0 : public Component, public IRevertable {
    QV_COMPONENT(Time0)
public:
    class TutorialState : public RevertableState {
    public:
        explicit TutorialState(bool used) : alreadyUsed(used) {}
        bool alreadyUsed;
        std::string TypeName() const override { return "TutorialState"; }
        std::string Key() const override { return alreadyUsed ? "shown" : "to show"; }
    };

    static constexpr float kHintDelay = 9.0f;
    static constexpr float kDrop = 0.95f; // how far the demonstration lowers `orange`

    float timeInScene = 0.0f;
    bool active = false;
    std::vector<Handle<Movement>> mover;
    Handle<TriggerPlate> button;
    Handle<SceneObject> orange;
    Handle<TimeAnchor> timeAnchor;
    TweenSequence seq;
    bool inAnimation = false;
    bool used = false;
    bool tutorialUsed = false;
    Vec3 orangePos{0.0f};

    void Reflect(FieldVisitor& v) override;

    void Reset();
    void Animate();

    std::shared_ptr<RevertableState> GetRevertableState() override;
    void ApplyState(const RevertableState& state) override;
    Object* revertableObject() override { return this; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

} // namespace qv
