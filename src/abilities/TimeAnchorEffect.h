#pragma once
// The screen effects of the time anchor. Placing an anchor flashes the screen white and a
// full-screen picture of the level shrinks and flies into the anchor's indicator. The picture
// is the effect camera's (the camera on the main camera's first child): it renders into a
// screen-sized texture that `screenshot` shows above the level, through the PostProcessing
// blend on that camera. The time anchor's preview shows the same live picture full screen.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/tween/TweenSequence.h"

#include <memory>

namespace qv {

class Camera;
class Image;
class PostProcessing;
class RawImage;
class RenderTexture;

class TimeAnchorEffect : public Component {
    QV_COMPONENT(TimeAnchorEffect)
public:
    static constexpr float kFlashTime = 0.4f;
    static constexpr float kHoldTime = 0.2f; // after the flash, before control comes back
    static constexpr float kFlightTime = 0.7f;
    static constexpr float kFlightScale = 0.05f;

    static inline Handle<TimeAnchorEffect> instance;
    Handle<Image> flash;         // full-screen white
    Handle<RawImage> screenshot; // full-screen picture of the effect camera's texture
    int cullingMask = ~0;        // what the effect camera draws while the effect runs

    static inline std::shared_ptr<RenderTexture> render; // the effect camera's target
    static inline Handle<Camera> mainCam;
    static inline Handle<Camera> effectCam;
    static inline Handle<PostProcessing> post;
    static inline TweenSequence anim;
    static inline int oldMask = -1; // the effect camera's own mask, saved by Play

    void Reflect(FieldVisitor& v) override;

    // Runs the effect towards the world position `pos`; input comes back 0.6 s after the start
    // unless `dontReleaseControl`.
    static void Play(const Vec3& pos, bool dontReleaseControl);
    // Ends the effect at once and puts the picture back to full screen, hidden.
    static void Interrupt();
    // Switches the effect camera and the picture on or off (the time anchor's preview).
    static void ShowPicture(bool on);
    // The camera on the main camera's first child, or null.
    static Camera* EffectCameraOf(const Camera& main);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void FindCameras();
    static void EnableEffectCamera(bool on);
    static void MatchMainCamera();
    // A screen-sized target for the effect camera, made anew when the screen's size changed.
    static void EnsureTexture();
};

} // namespace qv
