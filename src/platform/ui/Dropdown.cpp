/*
 * Show builds the open list from scratch under the root canvas: a blocker first, then the list
 * with one button per option; Hide destroys both. Whether the list is open is read from list_
 * alone. A click on a row goes through SetValue, so it updates the caption and notifies just as a
 * change from code does. Disabling or destroying the dropdown has to call Hide, because the list
 * is not a child of the dropdown and would stay on screen.
 */
#include "platform/ui/Dropdown.h"

#include "platform/core/Scene.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace qv {

void Dropdown::OptionData::Reflect(FieldVisitor& v) {
    QV_FIELD(v, text);
    QV_FIELD(v, image);
}

void Dropdown::Reflect(FieldVisitor& v) {
    Selectable::Reflect(v);
    QV_FIELD(v, captionText);
    QV_FIELD(v, captionImage);
    QV_FIELD(v, options);
    QV_FIELD(v, itemHeight);
    QV_FIELD(v, listColor);
    QV_FIELD(v, itemColor);
    QV_FIELD(v, selectedItemColor);
    QV_FIELD(v, itemTextColor);
    // Read as it stands, without a range check; Start clamps it against the options afterwards.
    Visit(v, "value", value_);
}

void Dropdown::Start() {
    value_ = Clamped(value_);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    Hide();
}

void Dropdown::OnDestroy() {
    Hide();
}

int Dropdown::Clamped(int v) const {
    // The empty case must be handled first, because std::clamp is undefined when the upper bound,
    // here -1, is below the lower. With three options, 5 becomes 2.
    return options.empty() ? 0 : std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::SetValue(int v) {
    const int old = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping, so a request that ends at the same value is silent: with three
    // options and value 2, SetValue(9) stays at 2 and invokes nothing.
    if (value_ != old) {
        onValueChanged.Invoke(value_);
    }
}

void Dropdown::SetValueWithoutNotify(int v) {
    value_ = Clamped(v);
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Reset directly, so clearing the options does not invoke onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) {
        options.push_back({t, nullptr});
    }
    // value_ is kept, so adding to an empty dropdown makes the first new option the shown one,
    // without a notification.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // `options` is public and can shrink without value_ following, so the index is checked here
    // again; out of range shows an empty caption.
    const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
    if (captionText) {
        captionText->text = has ? options[static_cast<size_t>(value_)].text : std::string();
    }
    if (captionImage) {
        captionImage->sprite = has ? options[static_cast<size_t>(value_)].image : nullptr;
        // An Image without a sprite still draws as a plain coloured rectangle, so it is switched
        // off when the option has no picture.
        captionImage->SetEnabled(captionImage->sprite != nullptr);
    }
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (!IsInteractable() || !ReleasedOver(e)) {
        return;
    }
    e.used = true;
    if (expanded()) {
        Hide();
    } else {
        Show();
    }
}

void Dropdown::Show() {
    if (expanded() || !IsInteractable()) {
        return;
    }
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    auto* own = GetComponent<RectTransform>();
    if (!canvas || !own) {
        return;
    }
    // The outermost canvas is used so that the list is not confined to a nested one, and its
    // layout is refreshed because the corners measured below must be current.
    canvas = canvas->rootCanvas();
    canvas->UpdateLayout();
    Transform& root = canvas->transform();

    // The blocker covers the screen below the list and closes it when hit.
    RectTransform* blocker = RectTransform::Create("Blocker", root);
    // Anchors on opposite corners and a zero sizeDelta stretch the blocker over the whole canvas.
    blocker->anchorMin = Vec2(0.0f);
    blocker->anchorMax = Vec2(1.0f);
    blocker->sizeDelta = Vec2(0.0f);
    blocker->SetAnchoredPosition(Vec2(0.0f));
    // The canvas's hit test finds only graphics, so the blocker needs an Image to receive clicks
    // even though it shows nothing.
    blocker->gameObject()->AddComponent<Image>()->color = Color(0.0f);
    auto* blockerButton = blocker->gameObject()->AddComponent<Button>();
    blockerButton->colors.fadeDuration = 0.0f;
    // The blocker lives outside the dropdown's subtree, so the listener holds a Handle and checks
    // it instead of trusting a raw `this`.
    blockerButton->onClick.AddListener([self = Handle<Dropdown>(this)] {
        if (self) {
            self->Hide();
        }
    });
    blocker_ = blocker->gameObject();

    // The list hangs below the dropdown, or above it when the screen ends first.
    Vec3 corners[4];
    own->GetWorldCorners(corners);
    const float scale = canvas->scaleFactor();
    const Vec2 bottomLeft = canvas->ScreenToCanvasPoint(Vec2(corners[0]));
    const Vec2 topLeft = canvas->ScreenToCanvasPoint(Vec2(corners[1]));
    // Corners are in pixels and sizes in canvas units: 300 pixels at scale 1.5 give a width of
    // 200.
    const float width = (corners[3].x - corners[0].x) / scale;
    const float rowHeight = itemHeight > 0 ? itemHeight : own->rect().height;
    const float height = rowHeight * static_cast<float>(options.size());
    const float canvasBottom = canvas->rectTransform()->rect().y;
    // With a canvas bottom at -360, a dropdown bottom at -250 and five rows of 30, the list would
    // end at -400, so it opens upwards.
    const bool above = bottomLeft.y - height < canvasBottom;

    RectTransform* list = RectTransform::Create("Dropdown List", root);
    // The pivot sits on the edge that touches the dropdown, so the list grows away from it: down
    // from its bottom left corner or up from its top left one.
    list->pivot = Vec2(0.0f, above ? 0.0f : 1.0f);
    list->sizeDelta = Vec2(width, height);
    list->SetAnchoredPosition(above ? topLeft : bottomLeft);
    list->gameObject()->AddComponent<Image>()->color = listColor;
    list_ = list->gameObject();

    const Text* caption = captionText.get();
    for (size_t i = 0; i < options.size(); ++i) {
        RectTransform* item = RectTransform::Create(
            "Item " + std::to_string(i) + ": " + options[i].text, list->transform());
        item->anchorMin = Vec2(0.0f, 1.0f);
        item->anchorMax = Vec2(1.0f, 1.0f);
        item->pivot = Vec2(0.5f, 1.0f);
        item->sizeDelta = Vec2(0.0f, rowHeight);
        // Rows are anchored to the list's top edge and stack downwards: with a height of 30, row 2
        // sits at -60.
        item->SetAnchoredPosition(Vec2(0.0f, -rowHeight * static_cast<float>(i)));
        auto* bg = item->gameObject()->AddComponent<Image>();
        bg->color = static_cast<int>(i) == value_ ? selectedItemColor : itemColor;
        auto* button = item->gameObject()->AddComponent<Button>();
        button->targetGraphic = bg;
        button->colors.fadeDuration = 0.0f;
        button->onClick.AddListener([self = Handle<Dropdown>(this), i] {
            if (self) {
                // The value is set first, so listeners of onValueChanged run while the list still
                // counts as expanded.
                self->SetValue(static_cast<int>(i));
                self->Hide();
            }
        });
        RectTransform* label = RectTransform::Create("Item Label", item->transform());
        label->anchorMin = Vec2(0.0f);
        label->anchorMax = Vec2(1.0f);
        // With stretched anchors a negative sizeDelta is a margin: the label is 20 units narrower
        // than its row.
        label->sizeDelta = Vec2(-20.0f, 0.0f);
        label->SetAnchoredPosition(Vec2(0.0f));
        auto* text = label->gameObject()->AddComponent<Text>();
        text->text = options[i].text;
        // The label lies over the row's background and would otherwise take the hit in its place.
        text->raycastTarget = false;
        text->alignment = TextAnchor::MiddleLeft;
        text->wrap = false;
        text->color = itemTextColor;
        if (caption) {
            text->font = caption->font;
            text->fontSize = caption->fontSize;
            text->characterSpacing = caption->characterSpacing;
        }
    }
}

void Dropdown::Hide() {
    if (list_) {
        Destroy(list_.get());
    }
    if (blocker_) {
        Destroy(blocker_.get());
    }
    // The handles are reset at once, so expanded() is false right away and a second Hide, as when
    // disabling is followed by destruction, does nothing.
    list_.Reset();
    blocker_.Reset();
}

} // namespace qv
