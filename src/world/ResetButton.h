#pragma once
// The undo, redo and reset controls of the level screen, and the keys E, R and T. A button and
// its image show only while the history it needs is there.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace qv {

class Button;
class Image;

class ResetButton : public Component {
    QV_COMPONENT(ResetButton)
public:
    Handle<Button> btnUndo;
    Handle<Button> btnRedo;
    Handle<Button> btnReset;
    Handle<Image> undoImg;
    Handle<Image> redoImg;
    Handle<Image> resetImg;

    void Reflect(FieldVisitor& v) override;

    void Undo();
    void Redo();
    void Reset();

protected:
    void Awake() override;
    void Update() override;
};

} // namespace qv
