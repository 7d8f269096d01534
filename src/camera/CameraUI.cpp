/*
 * Keeps the camera step widgets in line with the CameraRotation singleton. Awake wires the
 * buttons, Start draws the first state, and Update polls currentRotation against lastRotation, so
 * turns made elsewhere reach the widgets too. A click sets the rotation, snaps and redraws at
 * once.
 */
#include "camera/CameraUI.h"

#include "camera/CameraRotation.h"
#include "input/InputManager.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"

namespace qv {

void CameraPosition::Reflect(FieldVisitor& v) {
    QV_FIELD(v, position);
    QV_FIELD(v, wrapper);
    QV_FIELD(v, button);
    QV_FIELD(v, selectedMarker);
}

void CameraUI::Reflect(FieldVisitor& v) {
    QV_FIELD(v, positions);
}

void CameraUI::Awake() {
    for (const CameraPosition& p : positions) {
        Button* b = p.button ? p.button->GetComponent<Button>() : nullptr;
        if (!b) {
            continue;
        }
        // Copied so that the listener holds a plain number and not a reference into the positions
        // vector.
        const int step = p.position;
        b->onClick.AddListener([this, step] {
            // A button turns the view only when a drag or the keys could.
            if (InputManager::MayUseCamera()) {
                SetPosition(step);
            }
        });
    }
}

void CameraUI::Start() {
    Refresh();
}

void CameraUI::Update() {
    const CameraRotation* r = CameraRotation::instance;
    if (r && r->currentRotation != lastRotation) {
        Refresh();
        lastRotation = r->currentRotation;
    }
}

void CameraUI::Refresh() {
    const CameraRotation* r = CameraRotation::instance;
    if (!r) {
        return;
    }
    for (const CameraPosition& p : positions) {
        // With a range of 0 to 2 and the view at 1, step 1 shows its marker, steps 0 and 2 their
        // buttons, and step 3 nothing.
        const bool allowed = r->minRotation <= p.position && p.position <= r->maxRotation;
        const bool current = p.position == r->currentRotation;
        if (p.wrapper) {
            p.wrapper->SetActive(allowed);
        }
        if (p.button) {
            p.button->SetActive(allowed && !current);
        }
        if (p.selectedMarker) {
            p.selectedMarker->SetActive(allowed && current);
        }
    }
}

void CameraUI::SetPosition(int pos) {
    CameraRotation* r = CameraRotation::instance;
    if (!r) {
        return;
    }
    r->currentRotation = pos;
    r->SnapToRotation(0);
    Refresh();
}

} // namespace qv
