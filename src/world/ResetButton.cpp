/*
 * Offers undo, redo and reset through clicks and keys, both ending in the same World calls. Awake
 * has to run before Update can show or hide the images, since it fills their handles. Each frame
 * the controls are refreshed first, so a key's effect on them shows at the next Update.
 */
#include "world/ResetButton.h"

#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "world/World.h"

namespace qv {

namespace {

void Show(const Handle<Button>& b, const Handle<Image>& img, bool on) {
    if (b) {
        b->SetEnabled(on);
    }
    if (img) {
        img->SetEnabled(on);
    }
}

} // namespace

void ResetButton::Reflect(FieldVisitor& v) {
    QV_FIELD(v, btnUndo);
    QV_FIELD(v, btnRedo);
    QV_FIELD(v, btnReset);
}

void ResetButton::Awake() {
    const auto wire = [this](const Handle<Button>& b, Handle<Image>& img,
                             void (ResetButton::*fn)()) {
        // With a button unset, its image handle stays empty, yet its key still works.
        if (!b) {
            return;
        }
        img = b->gameObject()->GetComponent<Image>();
        b->onClick.AddListener([this, fn] { (this->*fn)(); });
    };
    wire(btnUndo, undoImg, &ResetButton::Undo);
    wire(btnRedo, redoImg, &ResetButton::Redo);
    wire(btnReset, resetImg, &ResetButton::Reset);
}

void ResetButton::Undo() {
    World::Undo();
}
void ResetButton::Redo() {
    World::Redo();
}
void ResetButton::Reset() {
    World::ResetButton();
}

void ResetButton::Update() {
    Show(btnUndo, undoImg, World::CanUndo());
    Show(btnRedo, redoImg, World::CanRedo());
    Show(btnReset, resetImg, World::CanUndo());
    if (World::CanUndo() && Input::GetKeyDown(Key::E)) {
        World::Undo();
    }
    if (World::CanRedo() && Input::GetKeyDown(Key::R)) {
        World::Redo();
    }
    // The history is queried again here, since the undo or redo above may have changed it.
    if (World::CanUndo() && Input::GetKeyDown(Key::T)) {
        World::ResetButton();
    }
}

} // namespace qv
