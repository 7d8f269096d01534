#pragma once
// The look of a menu tab button: filled with a coloured icon or label while its page is shown,
// an outline with a white icon otherwise; the icon grows a little under the pointer.
#include "platform/core/Component.h"
#include "platform/input/PointerEvents.h"
#include "platform/ui/Sprite.h"

#include <memory>

namespace qv {

class Image;

class FillButtoneffect : public Component, public IPointerEnterHandler, public IPointerExitHandler {
    QV_COMPONENT(FillButtoneffect)
public:
    Handle<Image> fillRect;        // the button body
    Handle<SceneObject> detail;    // the icon or label
    std::shared_ptr<Sprite> frame; // the outlined, unfocused body
    std::shared_ptr<Sprite> fill;  // the filled body (none: a plain one)
    Color detailColor{0.27f, 0.33f, 0.36f, 1.0f};
    float scaleFactor = 1.15f;
    Vec3 initialScale{1.0f};

    void Reflect(FieldVisitor& v) override;

    void Fill();
    void Drain();
    void ScaleDetail();
    void ReScaleDetail();
    bool filled() const { return filled_; }

    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

protected:
    void Start() override;

private:
    void Tint(const Color& c);
    bool filled_ = false;
};

} // namespace qv
