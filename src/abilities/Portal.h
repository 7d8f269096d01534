#pragma once
// The opening and closing look of a portal marker: it grows out of nothing with a sound and
// shrinks away again, then the marker it belongs to goes. On a stair it lies on the slope.
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenSequence.h"

#include <memory>

namespace qv {

class AudioSource;

class Portal : public Component {
    QV_COMPONENT(Portal)
public:
    float duration = 0.5f;                   // seconds, of opening and of closing
    std::shared_ptr<AudioClip> portalSFX;    // played on opening
    std::shared_ptr<AudioClip> portalSFXout; // played by PlayClosePortalSound
    Ease ease = Ease::OutCubic;
    TweenSequence seq;
    Handle<AudioSource> auds;
    // Authoring aids: the next frame opens or closes the portal and clears both.
    bool doOpen = false;
    bool doClose = false;

    void Reflect(FieldVisitor& v) override;

    // Finds the sound source; on a stair, lays the portal on the slope.
    void Setup();
    void OpenPortal();
    // Shrinks the portal, then destroys the marker it is part of once the opening sound is over.
    void ClosePortal();
    void CancelAnimation();
    void PlayClosePortalSound();

protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
};

} // namespace qv
