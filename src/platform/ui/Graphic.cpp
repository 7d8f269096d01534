/*
 * Caches a local-space mesh and runs a tint fade beside it. GetMesh gathers what the mesh depends
 * on, and on a change has OnPopulateMesh fill the cache, passes it through the enabled modifiers
 * and ends with MarkBuilt. CrossFadeColor only sets up a fade; AdvanceTint must then be called
 * with the elapsed time to move it. The tint never enters the mesh, so fading causes no rebuild.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/ComponentCast.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MeshModifier.h"

namespace qv {

void Graphic::Reflect(FieldVisitor& v) {
    QV_FIELD(v, color);
    QV_FIELD(v, raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    return gameObject()->GetComponentInParent<Canvas>();
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale) {
    tintUnscaled_ = ignoreTimeScale;
    // With no time to fade, the target applies at once, and the zero duration makes AdvanceTint
    // return early.
    if (duration <= 0.0f) {
        tint_ = tintFrom_ = tintTo_ = target;
        tintDuration_ = tintTime_ = 0.0f;
        return;
    }
    // Starting from the current tint lets a fade that interrupts another continue without a jump.
    tintFrom_ = tint_;
    tintTo_ = target;
    tintTime_ = 0.0f;
    tintDuration_ = duration;
}

void Graphic::AdvanceTint(float dt, float unscaledDt) {
    if (tintDuration_ <= 0.0f) {
        return;
    }
    tintTime_ += tintUnscaled_ ? unscaledDt : dt;
    // The cap at 1 makes a late frame land exactly on the target: 0.05 s into a 0.2 s fade gives
    // 0.25, while 0.3 s gives 1.
    const float t = tintTime_ >= tintDuration_ ? 1.0f : tintTime_ / tintDuration_;
    tint_ = tintFrom_ + (tintTo_ - tintFrom_) * t;
    if (t >= 1.0f) {
        tintDuration_ = 0.0f;
    }
}

const VertexHelper& Graphic::GetMesh(float scale) {
    RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    std::vector<IMeshModifier*> modifiers;
    for (auto* c : gameObject()->GetComponents<Component>()) {
        if (auto* m = ComponentCast<IMeshModifier>(c); m && c->enabled()) {
            modifiers.push_back(m);
        }
    }
    // Modifiers read fields that may change at any time (a tweened angle), so they always
    // rebuild; everything else only when what it was built from changed.
    if (dirty_ || !modifiers.empty() || r != builtRect_ || color != builtColor_ ||
        scale != builtScale_ || ContentChanged()) {
        builtRect_ = r;
        builtColor_ = color;
        builtScale_ = scale;
        dirty_ = false;
        mesh_.Clear();
        OnPopulateMesh(mesh_);
        // Modifiers run in component order, each editing what the previous one left.
        for (IMeshModifier* m : modifiers) {
            m->ModifyMesh(mesh_);
        }
        MarkBuilt();
    }
    return mesh_;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    vh.AddQuad(r.min(), r.max(), ToColor32(color), Vec2(0.0f), Vec2(1.0f));
}

bool Graphic::HitTest(const Vec2& screen) {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsScreenPoint(screen);
}

} // namespace qv
