/*
 * Shows a live picture of the level from a second camera, either still and full screen or
 * shrinking towards a point after a white flash. Play and ShowPicture both find the cameras,
 * prepare the texture and then switch the camera on, in that order, because the camera stays off
 * while it has no target. Play's sequence ends in Interrupt, which can also cut it short. The
 * cameras, texture, saved mask and sequence are static and outlive a component, so Awake clears
 * all but the texture.
 */
#include "abilities/TimeAnchorEffect.h"

#include "abilities/PostProcessing.h"
#include "input/InputManager.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace qv {

void TimeAnchorEffect::Reflect(FieldVisitor& v) {
    QV_FIELD(v, flash);
    QV_FIELD(v, screenshot);
    QV_FIELD(v, cullingMask);
}

void TimeAnchorEffect::Awake() {
    instance = this;
    // What the effect of a level before left behind is of no use here.
    anim.Kill();
    // While this is -1, Interrupt leaves the culling mask alone. The handles are emptied because
    // FindCameras fills only empty ones.
    oldMask = -1;
    mainCam = nullptr;
    effectCam = nullptr;
    post = nullptr;
    FindCameras();
}

void TimeAnchorEffect::OnDisable() {
    anim.Kill();
}

void TimeAnchorEffect::OnDestroy() {
    anim.Kill();
    // Another component may already have taken over `instance` in its Awake; the shared camera and
    // texture are then in its use and must stay.
    if (instance.get() == this) {
        // The texture goes with the level whose picture shows it.
        if (Camera* cam = effectCam.get()) {
            cam->targetTexture = nullptr;
        }
        render.reset();
        instance = nullptr;
    }
}

Camera* TimeAnchorEffect::EffectCameraOf(const Camera& main) {
    const Transform& t = main.transform();
    if (t.childCount() == 0) {
        return nullptr;
    }
    return t.GetChild(0)->gameObject()->GetComponent<Camera>();
}

// Can be called before each use: a filled handle is kept, an empty one is tried again. The effect
// camera is reached through the main camera and the blend through the effect camera, so the order
// matters.
void TimeAnchorEffect::FindCameras() {
    if (!mainCam) {
        mainCam = Camera::main();
    }
    if (!effectCam) {
        if (const Camera* main = mainCam.get()) {
            effectCam = EffectCameraOf(*main);
        }
    }
    if (!post) {
        if (Camera* cam = effectCam.get()) {
            post = cam->gameObject()->GetComponent<PostProcessing>();
        }
    }
}

void TimeAnchorEffect::LateUpdate() {
    if (const Camera* cam = effectCam.get(); cam && cam->isActiveAndEnabled()) {
        MatchMainCamera();
    }
}

void TimeAnchorEffect::MatchMainCamera() {
    // The picture frames the level exactly as the main camera does, also while it zooms, and
    // over the same sky, so that at no blend it is the plain picture.
    Camera* cam = effectCam.get();
    const Camera* main = mainCam.get();
    if (!cam || !main) {
        return;
    }
    // Position and rotation follow through the parent object. The culling mask is not copied,
    // since Play sets it and Interrupt puts it back.
    cam->orthographic = main->orthographic;
    cam->orthographicSize = main->orthographicSize;
    cam->fieldOfView = main->fieldOfView;
    cam->nearClipPlane = main->nearClipPlane;
    cam->farClipPlane = main->farClipPlane;
    cam->clearFlags = main->clearFlags;
    cam->backgroundColor = main->backgroundColor;
}

void TimeAnchorEffect::EnableEffectCamera(bool on) {
    Camera* cam = effectCam.get();
    if (!cam) {
        return;
    }
    // Without its texture the camera would draw over the whole screen.
    on = on && cam->targetTexture;
    if (on) {
        MatchMainCamera();
        cam->gameObject()->SetActive(true);
    }
    cam->SetEnabled(on);
}

void TimeAnchorEffect::EnsureTexture() {
    TimeAnchorEffect* self = instance.get();
    RawImage* shot = self ? self->screenshot.get() : nullptr;
    const int w = std::max(Device::screenWidth(), 1);
    const int h = std::max(Device::screenHeight(), 1);
    // After a resize from 1280x720 to 1920x1080 the next call makes a new texture. `render` owns
    // it, so the image must be pointed at the new one as soon as the old one is replaced.
    if (shot && (!shot->renderTexture || shot->renderTexture->width() != w ||
                 shot->renderTexture->height() != h)) {
        render = std::make_shared<RenderTexture>(w, h);
        shot->renderTexture = render.get();
    }
    if (Camera* cam = effectCam.get()) {
        cam->targetTexture = render.get();
    }
}

void TimeAnchorEffect::ShowPicture(bool on) {
    FindCameras();
    if (on) {
        EnsureTexture();
    }
    EnableEffectCamera(on);
    const TimeAnchorEffect* self = instance.get();
    if (RawImage* shot = self ? self->screenshot.get() : nullptr) {
        shot->gameObject()->SetActive(on);
        shot->SetEnabled(on);
    }
}

// The flash fades until 0.4 s, the picture holds until 0.6 s, then flies until 1.3 s. If the flash
// or the picture is absent, an interval of the same length stands in, so control returns at the
// same moment.
void TimeAnchorEffect::Play(const Vec3& pos, bool dontReleaseControl) {
    TimeAnchorEffect* self = instance.get();
    FindCameras();
    RawImage* shot = self ? self->screenshot.get() : nullptr;
    Image* white = self ? self->flash.get() : nullptr;
    EnsureTexture();
    if (Camera* cam = effectCam.get()) {
        oldMask = cam->cullingMask;
        cam->cullingMask = self ? self->cullingMask : ~0;
    }
    EnableEffectCamera(true);
    if (PostProcessing* p = post.get()) {
        p->intensity = 1.0f;
    }
    anim.Kill();
    if (white) {
        white->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
        white->gameObject()->SetActive(true);
        white->SetEnabled(true);
    }
    if (shot) {
        shot->gameObject()->SetActive(true);
        shot->SetEnabled(true);
    }
    InputManager::SetMode(InputManager::NO_INTERACTION);

    anim = Tween::Sequence();
    if (white) {
        Handle<Image> fl(white);
        anim.Append(Tween::Fade(
            white, [fl] { return fl ? fl->color : Color(1.0f); },
            [fl](const Color& c) {
                if (Image* i = fl.get()) {
                    i->color = c;
                }
            },
            0.0f, kFlashTime));
    } else {
        anim.AppendInterval(kFlashTime);
    }
    anim.AppendInterval(kHoldTime);
    // With the flag set, neither this sequence nor Interrupt lifts NO_INTERACTION, so the caller
    // has to.
    if (!dontReleaseControl) {
        anim.AppendCallback([] { InputManager::SetMode(InputManager::FULL_INTERACTION); });
    }
    if (shot) {
        // Both tweens run together. At a scale of 0.05 a picture 1920 wide ends 96 wide.
        anim.Append(Tween::Scale(shot->transform(), kFlightScale, kFlightTime));
        anim.Join(Tween::Move(shot->transform(), pos, kFlightTime).SetEase(Ease::InQuad));
    } else {
        anim.AppendInterval(kFlightTime);
    }
    anim.AppendCallback([] { Interrupt(); });
}

void TimeAnchorEffect::Interrupt() {
    anim.Kill();
    TimeAnchorEffect* self = instance.get();
    if (Image* white = self ? self->flash.get() : nullptr) {
        white->SetEnabled(false);
    }
    RawImage* shot = self ? self->screenshot.get() : nullptr;
    if (shot) {
        shot->SetEnabled(false);
    }
    if (Camera* cam = effectCam.get(); cam && oldMask != -1) {
        cam->cullingMask = oldMask;
    }
    EnableEffectCamera(false);
    // Undoes the flight: anchors from 0 to 1 with zero offsets stretch the picture over its parent
    // again. Without this the next preview would appear tiny, at the place where the flight ended.
    if (shot) {
        if (RectTransform* rt = shot->rectTransform()) {
            rt->anchorMin = Vec2(0.0f);
            rt->anchorMax = Vec2(1.0f);
            rt->SetOffsetMin(Vec2(0.0f));
            rt->SetOffsetMax(Vec2(0.0f));
        }
        shot->transform().SetLocalScale(Vec3(1.0f));
    }
}

} // namespace qv
