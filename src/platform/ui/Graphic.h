#pragma once
// Base of everything a canvas draws: a colour, whether the pointer can hit it, and a mesh in
// local space that the graphic builds for itself (OnPopulateMesh) and that mesh modifiers on the
// same object then edit. The mesh is rebuilt only when something it depends on changed.
// Controls tint a graphic without touching its colour (CrossFadeColor).
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexHelper.h"

namespace qv {

class Canvas;
class RenderTexture;
class Texture2D;

class Graphic : public Component {
public:
    // Name for references to any graphic; concrete graphics declare their own.
    static constexpr const char* kTypeName = "Graphic";

    Color color{1.0f};
    bool raycastTarget = true;

    void Reflect(FieldVisitor& v) override;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    // Forces a rebuild at the next pass (for changes the graphic cannot see itself).
    void SetVerticesDirty() { dirty_ = true; }

    virtual const Texture2D* mainTexture() const { return nullptr; }
    virtual const RenderTexture* mainRenderTexture() const { return nullptr; }

    // Fades the tint (multiplied into the drawn colour) to `target` over `duration` seconds.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale);
    Color tint() const { return tint_; }
    void AdvanceTint(float dt, float unscaledDt);

    // The mesh in local units, rebuilt first if needed; `scale` is screen pixels per unit.
    const VertexHelper& GetMesh(float scale);
    // Whether the screen point lies on this graphic.
    virtual bool HitTest(const Vec2& screen);

protected:
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Whether fields particular to the graphic changed since the last build; a graphic that
    // answers true is rebuilt, then MarkBuilt lets it remember what it built from.
    virtual bool ContentChanged() const { return false; }
    virtual void MarkBuilt() {}
    float buildScale() const { return builtScale_; }

private:
    VertexHelper mesh_;
    bool dirty_ = true;
    Rect builtRect_;
    Color builtColor_{-1.0f};
    float builtScale_ = 0.0f;
    Color tint_{1.0f}, tintFrom_{1.0f}, tintTo_{1.0f};
    float tintTime_ = 0.0f, tintDuration_ = 0.0f;
    bool tintUnscaled_ = true;
};

} // namespace qv
