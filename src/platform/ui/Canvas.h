#pragma once
// A screen-space canvas: the root of a UI tree, drawn above the level. It fits its rectangle
// to the screen (through a CanvasScaler on the same object, if any), runs the layout pass,
// builds one batched draw list per frame in LateUpdate, and answers the pointer event system
// with the topmost graphic under a screen point (priority 100 plus its sorting order).
// Canvas units are screen pixels divided by scaleFactor; the canvas's local origin is the
// screen centre.
#include "platform/core/Component.h"
#include "platform/events/Raycaster.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiBatcher.h"

#include <vector>

namespace qv {

class Graphic;
class RectTransform;

class Canvas : public Component, public PointerRaycaster {
    QV_COMPONENT(Canvas)
public:
    int sortingOrder = 0;

    void Reflect(FieldVisitor& v) override;

    // Screen pixels per canvas unit, as of the last pass.
    float scaleFactor() const { return scaleFactor_; }
    RectTransform* rectTransform() const;
    // A canvas below another canvas is drawn as part of that one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Conversions between screen pixels (origin bottom left) and the canvas's local space.
    Vec2 ScreenToCanvasPoint(const Vec2& screen);
    Vec2 CanvasToScreenPoint(const Vec2& local);

    // Screen fit, layout and positions; the drawing-independent half of a pass.
    void UpdateLayout();
    // A whole pass: layout, then the draw list.
    void Rebuild();
    const UiDrawList& drawList() const { return drawList_; }

    int priority() const override { return 100 + sortingOrder; }
    void Raycast(const Vec2& screenPoint, std::vector<RaycastResult>& out) override;
    // Graphics under the point that take pointer hits, topmost first.
    std::vector<Graphic*> RaycastGraphics(const Vec2& screenPoint);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void FitToScreen();
    void Register(bool on);

    float scaleFactor_ = 1.0f;
    bool registered_ = false;
    UiDrawList drawList_;
    UiBatcher batcher_;
};

} // namespace qv
