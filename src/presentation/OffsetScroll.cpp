/*
 * Scrolls a renderer's main texture sideways by moving its offset. Start sets the picture to
 * repeat, and Update then writes the offset each frame unless motion is reduced.
 */
#include "presentation/OffsetScroll.h"

#include "platform/core/Time.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture2D.h"
#include "presentation/ReducedMotion.h"

namespace qv {

void OffsetScroll::Reflect(FieldVisitor& v) {
    QV_FIELD(v, rend);
    QV_FIELD(v, speed);
}

void OffsetScroll::Start() {
    // A scrolled picture must repeat, or its edge texels would smear across the band.
    if (auto* sprite = dynamic_cast<SpriteRenderer*>(rend.get()); sprite && sprite->sprite()) {
        sprite->sprite()->wrapMode = WrapMode::Repeat;
        sprite->sprite()->MarkChanged();
    } else if (rend) {
        if (auto mat = rend->sharedMaterial()) {
            if (auto tex = mat->GetTexture("_MainTex")) {
                tex->wrapMode = WrapMode::Repeat;
                tex->MarkChanged();
            }
        }
    }
}

void OffsetScroll::Update() {
    if (!rend || ReducedMotion::enabled()) {
        return;
    }
    // Computed from the clock instead of added up, so the frame rate does not affect the pace: at
    // speed 0.05, 10 seconds give an offset of 0.5, half the picture's width.
    rend->material()->SetTextureOffset("_MainTex", Vec2(Time::time() * speed, 0.0f));
}

} // namespace qv
