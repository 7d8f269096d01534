#pragma once
// A sprite that rises one unit along its parent's up axis over `duration` seconds and fades
// out over the last 40 % of that time (sparks, the glow over a goal).
//   {"type": "ScanUp", "duration": 1.5}
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

namespace qv {

class SpriteRenderer;

class ScanUp : public Component {
    QV_COMPONENT(ScanUp)
public:
    float duration = 1.0f;
    float spawntime = 0.0f; // game time of the first frame
    float runtime = 0.0f;
    float progress = 0.0f; // of the fade, 0..1
    Handle<SpriteRenderer> sr;
    Color col{1.0f};

    void Reflect(FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    TweenSequence rise_;
};

} // namespace qv
