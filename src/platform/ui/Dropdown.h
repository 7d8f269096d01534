#pragma once
// A choice among options: the caption shows the chosen option; a click opens a list of all
// options above everything else on the canvas, a click on an option chooses it and closes the
// list, and a click anywhere else closes it unchanged. onValueChanged reports every change of
// the value, by the list or by code (SetValue), but not SetValueWithoutNotify.
#include "platform/ui/Selectable.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace qv {

class Image;
class Text;

class Dropdown : public Selectable, public IPointerClickHandler {
    QV_COMPONENT(Dropdown)
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
        void Reflect(FieldVisitor& v);
    };

    Handle<Text> captionText;
    Handle<Image> captionImage;
    std::vector<OptionData> options;
    // Look of the list.
    float itemHeight = 0.0f; // 0: the dropdown's own height
    Color listColor{0.12f, 0.12f, 0.14f, 0.96f};
    Color itemColor{0.22f, 0.22f, 0.26f, 1.0f};
    Color selectedItemColor{0.36f, 0.46f, 0.70f, 1.0f};
    Color itemTextColor{1.0f};
    UiEvent<int> onValueChanged;

    void Reflect(FieldVisitor& v) override;

    int value() const { return value_; }
    // Values outside the options are brought into range (0 when there are none).
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);
    void RefreshShownValue();

    void Show();
    void Hide();
    bool expanded() const { return static_cast<bool>(list_); }
    // The open list's root object (for tests and scripts), or null.
    SceneObject* list() const { return list_.get(); }

    void OnPointerClick(PointerEventData& e) override;

protected:
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int Clamped(int v) const;

    int value_ = 0;
    Handle<SceneObject> list_;
    Handle<SceneObject> blocker_;
};

} // namespace qv
