/*
 * Ties three buttons and the keys E, R and T to the world's history. Awake finds each button's
 * image and adds its click listener. Update then matches what shows to the history before it polls
 * the keys.
 */
#include "world/HistoryButtons.h"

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

void HistoryButtons::Reflect(FieldVisitor& v) {
    QV_FIELD(v, btnUndo);
    QV_FIELD(v, btnRedo);
    QV_FIELD(v, btnReset);
}

void HistoryButtons::Awake() {
    const auto wire = [this](const Handle<Button>& b, Handle<Image>& img,
                             void (HistoryButtons::*fn)()) {
        // An unset button leaves its image handle empty too, and Show skips both.
        if (!b) {
            return;
        }
        img = b->gameObject()->GetComponent<Image>();
        b->onClick.AddListener([this, fn] { (this->*fn)(); });
    };
    wire(btnUndo, undoImg, &HistoryButtons::Undo);
    wire(btnRedo, redoImg, &HistoryButtons::Redo);
    wire(btnReset, resetImg, &HistoryButtons::Reset);
}

void HistoryButtons::Undo() {
    World::Undo();
}
void HistoryButtons::Redo() {
    World::Redo();
}
void HistoryButtons::Reset() {
    World::RequestReset();
}

void HistoryButtons::Update() {
    Show(btnUndo, undoImg, World::CanUndo());
    Show(btnRedo, redoImg, World::CanRedo());
    // Reset shares undo's condition, so both disappear together when there is nothing to undo.
    Show(btnReset, resetImg, World::CanUndo());
    if (World::CanUndo() && Input::GetKeyDown(Key::E)) {
        World::Undo();
    }
    // Asked afresh, because an undo just above can change what may be redone.
    if (World::CanRedo() && Input::GetKeyDown(Key::R)) {
        World::Redo();
    }
    if (World::CanUndo() && Input::GetKeyDown(Key::T)) {
        World::RequestReset();
    }
}

} // namespace qv
