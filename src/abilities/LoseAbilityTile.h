#pragma once
// A pressure plate that takes an ability away for the rest of the level, the first time the
// player stands on it: any anchor in place goes, the ability's button is switched off, the loss
// is announced, and once the plate's wait is over the history is cut, so that neither undo nor
// a reset brings the ability back.
#include "mechanics/TriggerPlate.h"
#include "platform/tween/TweenSequence.h"

namespace qv {

class LoseAbilityTile : public TriggerPlate {
    QV_COMPONENT(LoseAbilityTile)
public:
    enum class EAbility { TIME = 0, SPACE = 1 };

    static constexpr float kMinWait = 1.0f;

    EAbility ability = EAbility::TIME;
    Handle<SceneObject> effect; // shown until the tile has been used
    bool activated = false;     // used once this level load; in no snapshot

    void Reflect(FieldVisitor& v) override;
    float OnPlayerEnter() override;

    bool cutPending() const { return cut_.IsActive(); }

protected:
    void OnDestroy() override;

private:
    TweenSequence cut_;
};

} // namespace qv
