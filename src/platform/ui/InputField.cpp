/*
 * Edits a UTF-8 string through a caret counted in code points. A press or ActivateInputField
 * starts editing, Update applies each frame's keys to text_ and caret_, and DeactivateInputField
 * ends it and reports the text. Refresh copies the state to the text component and placeholder,
 * then PlaceCaret positions the caret image from the same text layout that CaretFromPoint searches
 * for a press. The insert and delete helpers change only the string and caret and notify
 * listeners, so their caller must refresh.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
// Turns a character index into a byte offset, with indices past the end giving the string's size.
// In "aéb" the é takes two bytes, so index 2 gives byte 3.
size_t ByteOf(const std::string& s, int index) {
    const auto cps = TextGenerator::Decode(s);
    return index >= static_cast<int>(cps.size())
               ? s.size()
               : cps[static_cast<size_t>(std::max(0, index))].second;
}
} // namespace

void InputField::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    QV_FIELD(v, textComponent);
    QV_FIELD(v, placeholder);
    QV_FIELD(v, characterLimit);
    QV_FIELD(v, lineType);
    QV_FIELD(v, caretColor);
    QV_FIELD(v, caretWidth);
    QV_FIELD(v, caretBlinkRate);
    Visit(v, "text", text_);
}

void InputField::Start() {
    // Reflect gives visitors text_ directly, without a refresh, so the display is brought into
    // line here.
    Refresh();
}

int InputField::length() const {
    return static_cast<int>(TextGenerator::Decode(text_).size());
}

// Only characters that are kept count towards the limit: with a limit of 3, "a", a tab and "bcd"
// give "abc".
std::string InputField::Limited(const std::string& t) const {
    std::string out;
    int count = 0;
    for (auto [cp, offset] : TextGenerator::Decode(t)) {
        if (characterLimit > 0 && count >= characterLimit) {
            break;
        }
        if (cp == '\r' || (cp == '\n' && lineType == LineType::SingleLine) ||
            (cp < 0x20 && cp != '\n') || cp == 0x7F) {
            continue; // control characters never enter the text
        }
        out += TextGenerator::Encode(cp);
        ++count;
    }
    return out;
}

void InputField::SetText(const std::string& t) {
    const std::string old = text_;
    SetTextWithoutNotify(t);
    // The comparison follows the limiting, so a new value that is cut back to the old text raises
    // no event.
    if (text_ != old) {
        onValueChanged.Invoke(text_);
    }
}

void InputField::SetTextWithoutNotify(const std::string& t) {
    text_ = Limited(t);
    // The caret is only pulled back when the text got shorter; otherwise it keeps its index.
    caret_ = std::min(caret_, length());
    Refresh();
}

void InputField::SetCaretPosition(int p) {
    caret_ = std::clamp(p, 0, length());
    // Restarting the blink shows the caret at once in its new place.
    blinkStart_ = Time::unscaledTime();
    PlaceCaret();
}

void InputField::ActivateInputField() {
    // Returning while already focused keeps original_ from the start of editing, so a second press
    // does not change what Escape restores.
    if (focused_ || !IsInteractable()) {
        return;
    }
    focused_ = true;
    original_ = text_;
    caret_ = length();
    blinkStart_ = Time::unscaledTime();
    Refresh();
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Focus is dropped before the event, so a listener sees the field as unfocused and a nested
    // call returns at once.
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (!IsInteractable()) {
        return;
    }
    ActivateInputField();
    // This must follow activation, which puts the caret at the end of the text.
    SetCaretPosition(CaretFromPoint(e.position));
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (IsInteractable()) {
        e.used = true;
    }
}

void InputField::Insert(const std::string& utf8) {
    std::string add = Limited(utf8);
    if (characterLimit > 0) {
        // Only as many characters as still fit.
        const auto cps = TextGenerator::Decode(add);
        // With a limit of 5 and "abc" present, room is 2, so "xyz" is cut at the byte offset of
        // its third character and "xy" goes in. The floor at 0 covers text already longer than the
        // limit.
        const int room = std::max(0, characterLimit - length());
        if (static_cast<int>(cps.size()) > room) {
            add.resize(room < static_cast<int>(cps.size()) ? cps[static_cast<size_t>(room)].second
                                                           : add.size());
        }
    }
    if (add.empty()) {
        return;
    }
    text_.insert(ByteOf(text_, caret_), add);
    caret_ += static_cast<int>(TextGenerator::Decode(add).size());
    onValueChanged.Invoke(text_);
}

void InputField::DeleteBack() {
    if (caret_ <= 0) {
        return;
    }
    // Both offsets are taken before the erase, so a character of several bytes is removed whole.
    const size_t from = ByteOf(text_, caret_ - 1), to = ByteOf(text_, caret_);
    text_.erase(from, to - from);
    --caret_;
    onValueChanged.Invoke(text_);
}

void InputField::DeleteForward() {
    if (caret_ >= length()) {
        return;
    }
    // The caret index stays, as the following character moves into its place.
    const size_t from = ByteOf(text_, caret_), to = ByteOf(text_, caret_ + 1);
    text_.erase(from, to - from);
    onValueChanged.Invoke(text_);
}

void InputField::Update() {
    Selectable::Update();
    if (!focused_) {
        return;
    }
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // A press anywhere else ends editing.
    auto* rt = GetComponent<RectTransform>();
    // Without a RectTransform there is no area to compare with, so no press counts as elsewhere.
    bool pressedElsewhere =
        Input::GetMouseButtonDown(0) && rt && !rt->ContainsScreenPoint(Input::mousePosition());
    for (const Touch& t : Input::touches()) {
        pressedElsewhere = pressedElsewhere || (t.phase == TouchPhase::Began && rt &&
                                                !rt->ContainsScreenPoint(t.position));
    }
    if (pressedElsewhere) {
        DeactivateInputField();
        return;
    }
    if (Input::GetKeyDown(Key::Escape)) {
        const std::string typed = text_;
        // The text is restored before deactivation so that both the display and onEndEdit get the
        // original.
        text_ = original_;
        caret_ = std::min(caret_, length());
        if (text_ != typed) {
            onValueChanged.Invoke(text_);
        }
        DeactivateInputField();
        return;
    }
    // One comparison with these copies covers all edits of the frame, which apply in a fixed
    // order: deletions, arrows, typed text, then Return. Text typed in the same frame as Return is
    // therefore part of what onEndEdit reports.
    const int caretBefore = caret_;
    const std::string before = text_;
    if (Input::GetKeyDown(Key::Backspace)) {
        DeleteBack();
    }
    if (Input::GetKeyDown(Key::Delete)) {
        DeleteForward();
    }
    if (Input::GetKeyDown(Key::LeftArrow)) {
        caret_ = std::max(0, caret_ - 1);
    }
    if (Input::GetKeyDown(Key::RightArrow)) {
        caret_ = std::min(length(), caret_ + 1);
    }
    if (!Input::inputString().empty()) {
        Insert(Input::inputString());
    }
    if (Input::GetKeyDown(Key::Return)) {
        if (lineType == LineType::SingleLine) {
            Refresh();
            DeactivateInputField();
            return;
        }
        // The line break goes through Insert, so it counts towards characterLimit.
        Insert("\n");
    }
    if (caret_ != caretBefore || text_ != before) {
        blinkStart_ = Time::unscaledTime(); // the caret stays lit while typing
        Refresh();
    } else {
        // Blinking depends on time, so the caret is updated even when nothing was edited.
        PlaceCaret();
    }
}

void InputField::Refresh() {
    if (textComponent) {
        textComponent->text = text_;
    }
    if (placeholder) {
        placeholder->SetEnabled(text_.empty() && !focused_);
    }
    PlaceCaret();
}

void InputField::PlaceCaret() {
    Text* tc = textComponent.get();
    if (!tc) {
        return;
    }
    // The image is created on first focus and is later hidden, not removed. It takes no raycasts,
    // so it cannot intercept presses meant for the field.
    if (!caretImage_ && focused_) {
        RectTransform* rt = RectTransform::Create("Caret", tc->transform());
        auto* img = rt->gameObject()->AddComponent<Image>();
        img->raycastTarget = false;
        caretImage_ = img;
    }
    if (!caretImage_) {
        return;
    }
    // At 2 blinks per second the period is 0.5 s, with the caret lit for the first 0.25 s. A rate
    // of zero or less keeps it lit.
    const float period = caretBlinkRate > 0 ? 1.0f / caretBlinkRate : 0.0f;
    const bool lit =
        period <= 0.0f || std::fmod(Time::unscaledTime() - blinkStart_, period) < period * 0.5f;
    caretImage_->color = caretColor;
    caretImage_->SetEnabled(focused_ && lit);
    if (!focused_) {
        return;
    }
    RectTransform* textRect = tc->rectTransform();
    Canvas* canvas = tc->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const TextLayout layout =
        TextGenerator::Generate(text_, tc->settings(scale), textRect ? textRect->rect() : Rect{});
    const auto& carets = layout.carets;
    // The lookup relies on the layout holding at least one caret, even for empty text.
    const TextLayout::Caret c =
        carets[static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(carets.size()) - 1))];
    RectTransform* crt = caretImage_->rectTransform();
    // Anchoring at the text's pivot makes the layout's local coordinates usable as the anchored
    // position.
    crt->anchorMin = crt->anchorMax = textRect ? textRect->pivot : Vec2(0.5f);
    crt->pivot = Vec2(0.5f, 0.0f);
    crt->sizeDelta = Vec2(caretWidth, layout.ascent - layout.descent);
    // Descent is negative: with ascent 12 and descent -4 the caret is 16 high and its bottom lies
    // 4 below the caret position.
    crt->SetAnchoredPosition(Vec2(c.position.x, c.position.y + layout.descent));
}

int InputField::CaretFromPoint(const Vec2& screen) {
    Text* tc = textComponent.get();
    RectTransform* textRect = tc ? tc->rectTransform() : nullptr;
    Vec2 local;
    if (!textRect || !textRect->ScreenPointToLocalPoint(screen, local)) {
        // With no text rectangle, or a point that cannot be mapped onto it, the caret goes to the
        // end.
        return length();
    }
    Canvas* canvas = tc->canvas();
    const TextLayout layout = TextGenerator::Generate(
        text_, tc->settings(canvas ? canvas->scaleFactor() : 1.0f), textRect->rect());
    // The line under the point, then the nearest character boundary on it.
    int bestLine = 0;
    float bestDy = 1e30f;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        // Distance is measured to the middle of the line: baseline 0, ascent 12 and descent -4
        // give 4. A tie keeps the earlier line.
        const float mid = layout.lines[i].baseline + (layout.ascent + layout.descent) * 0.5f;
        if (std::abs(local.y - mid) < bestDy) {
            bestDy = std::abs(local.y - mid);
            bestLine = static_cast<int>(i);
        }
    }
    int best = length();
    float bestDx = 1e30f;
    for (size_t i = 0; i < layout.carets.size(); ++i) {
        // Skipping other lines stops a caret with a closer x on another line from winning. The
        // index in carets is the character index that gets returned.
        if (layout.carets[i].line != bestLine) {
            continue;
        }
        const float dx = std::abs(layout.carets[i].position.x - local.x);
        if (dx < bestDx) {
            bestDx = dx;
            best = static_cast<int>(i);
        }
    }
    return best;
}

} // namespace qv
