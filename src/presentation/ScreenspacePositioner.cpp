#include "presentation/ScreenspacePositioner.h"

#include "camera/CameraResizer.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "world/Tile.h"

namespace qv {

void ScreenspacePositioner::Reflect(FieldVisitor& v) {
    QV_FIELD(v, targetTile);
}

void ScreenspacePositioner::Start() {
    CalculatePosition();
    CameraResizer::AddOnZoom(
        CameraResizer::Callback::Of<&ScreenspacePositioner::CalculatePosition>(this));
    listening_ = true;
}

void ScreenspacePositioner::OnDestroy() {
    if (listening_) {
        CameraResizer::RemoveOnZoom(
            CameraResizer::Callback::Of<&ScreenspacePositioner::CalculatePosition>(this));
    }
}

void ScreenspacePositioner::CalculatePosition() {
    RectTransform* rt = GetComponent<RectTransform>();
    const Camera* cam = Camera::main();
    if (!rt || !cam || !targetTile) {
        return;
    }
    const Vec3 p = cam->WorldToScreenPoint(targetTile->transform().position());
    PinToScreenPoint(*rt, Vec2(p.x, p.y));
}

void ScreenspacePositioner::PinToScreenPoint(RectTransform& rt, Vec2 screenPoint) {
    // Anchors are fractions of the parent's rectangle: the screen point is put in those units,
    // so the parent may be any rectangle (one pixel at the screen's corner gives pixels).
    Vec2 anchor = screenPoint;
    if (RectTransform* parent = rt.parentRect()) {
        parent->SyncChain(); // this pass may have resized it already
        Vec3 corners[4];
        parent->GetWorldCorners(corners);
        const Vec2 min(corners[0]);
        const Vec2 size = Vec2(corners[2]) - min;
        if (size.x > 0.0f && size.y > 0.0f) {
            anchor = (screenPoint - min) / size;
        }
    }
    rt.anchorMin = anchor;
    rt.anchorMax = anchor;
}

} // namespace qv
