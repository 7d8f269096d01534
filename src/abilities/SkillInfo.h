#pragma once
// Announces abilities as a level gives or takes them: the ability's icon pops up in a panel,
// grows and fades out (learnt), or is crossed out by an overlay that fades in (lost). A level
// that introduces an ability announces it on its first frame.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/TweenSequence.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace qv {

class Image;

class SkillInfo : public Component {
    QV_COMPONENT(SkillInfo)
public:
    static constexpr float kGrownScale = 1.4f;
    static constexpr float kFadeOut = 0.2f;
    static constexpr float kLostAlpha = 0.7f;

    static inline Handle<SkillInfo> instance;
    Handle<SceneObject> container; // the panel, shown only while an announcement runs
    Handle<Image> skillImg;
    Handle<Image> deactivateImg; // the crossing-out overlay of a loss
    std::shared_ptr<Sprite> teleport;
    std::shared_ptr<Sprite> time;
    float duration = 1.0f; // seconds of the fade-in
    float delay = 0.5f;    // the icon keeps growing this much longer
    bool learnTeleOnStart = false;
    bool learnTimeOnStart = false;
    TweenSequence s;

    void Reflect(FieldVisitor& v) override;

    void LearnTeleportAnchor() { Learn(teleport); }
    void LearnTimeAnchor() { Learn(time); }
    void DeactivateTeleport() { Deactivate(teleport); }
    void DeactivateTimeAnchor() { Deactivate(time); }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Learn(const std::shared_ptr<Sprite>& sprite);
    void Deactivate(const std::shared_ptr<Sprite>& sprite);
};

} // namespace qv
