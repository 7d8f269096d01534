#pragma once
// An editable line (or block) of text. A press focuses it and places the caret; while focused
// it takes the text typed this frame (Input::inputString), Backspace, Delete, the arrow keys,
// and Return (ends a single line; breaks a multi-line one). Escape ends editing and restores
// the text it had when editing began; a press elsewhere ends editing. onEndEdit reports the
// text whenever editing ends.
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <string>

namespace qv {

class Image;
class Text;

class InputField : public Selectable, public IPointerClickHandler {
    QV_COMPONENT(InputField)
public:
    enum class LineType { SingleLine, MultiLineNewline };

    Handle<Text> textComponent;
    Handle<Graphic> placeholder; // shown while the text is empty
    int characterLimit = 0;      // characters at most; 0 for no limit
    LineType lineType = LineType::SingleLine;
    Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};
    float caretWidth = 2.0f;
    float caretBlinkRate = 0.85f; // blinks per second
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    void Reflect(FieldVisitor& v) override;

    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    bool isFocused() const { return focused_; }
    // Caret position in characters (code points) from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    void ActivateInputField();
    void DeactivateInputField();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void Insert(const std::string& utf8);
    void DeleteBack();
    void DeleteForward();
    void Refresh();
    void PlaceCaret();
    int CaretFromPoint(const Vec2& screen);
    int length() const;
    std::string Limited(const std::string& t) const;

    std::string text_;
    std::string original_;
    int caret_ = 0;
    bool focused_ = false;
    float blinkStart_ = 0.0f;
    Handle<Image> caretImage_;
};

} // namespace qv
