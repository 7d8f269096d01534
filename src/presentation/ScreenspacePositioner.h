#pragma once
// Pins a UI element over a tile of the level: its anchors follow the tile's screen point as
// seen by the main camera. It follows every change of the view (zoom steps, the glide back,
// turns, resizes) because it takes part in every layout pass of its canvas.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/LayoutRebuilder.h"

namespace qv {

class RectTransform;
class Tile;

class ScreenspacePositioner : public Component, public ILayoutController {
    QV_COMPONENT(ScreenspacePositioner)
public:
    Handle<Tile> targetTile;

    void Reflect(FieldVisitor& v) override;
    void CalculatePosition();
    // Puts the anchors of rt on a screen point (pixels, origin bottom left).
    static void PinToScreenPoint(RectTransform& rt, Vec2 screenPoint);

    void SetLayoutHorizontal() override { CalculatePosition(); }
    void SetLayoutVertical() override {}

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool listening_ = false;
};

} // namespace qv
