#pragma once
// The camera step buttons of the level UI: one entry per camera step, shown only where the
// level's range allows that step; the current step shows its marker in place of its button.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

#include <vector>

namespace qv {

class FieldVisitor;
class SceneObject;

// One camera step and its widgets.
struct CameraPosition {
    int position = 0;
    Handle<SceneObject> wrapper;
    Handle<SceneObject> button;
    Handle<SceneObject> selectedMarker;

    void Reflect(FieldVisitor& v);
};

class CameraUI : public Component {
    QV_COMPONENT(CameraUI)
public:
    std::vector<CameraPosition> positions;
    int lastRotation = 0;

    void Reflect(FieldVisitor& v) override;

    void Refresh();
    // Turns the view to step `pos` with the usual snap; what the step buttons call.
    void SetPosition(int pos);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

} // namespace qv
