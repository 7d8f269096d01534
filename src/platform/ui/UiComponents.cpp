/*
 * Hands the UI component types, one by one, to the shared ComponentRegistry instance.
 */
#include "platform/ui/UiComponents.h"

#include "platform/reflect/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UINavigation.h"

namespace qv {

// Each type is a template argument, so its header is included above. A new UI component needs both
// its include and a line here to be registered by this call.
void RegisterUiComponents() {
    auto& r = ComponentRegistry::instance();
    r.Register<RectTransform>();
    r.Register<Canvas>();
    r.Register<CanvasScaler>();
    r.Register<RectMask2D>();
    r.Register<Image>();
    r.Register<RawImage>();
    r.Register<Text>();
    r.Register<Button>();
    r.Register<Toggle>();
    r.Register<Slider>();
    r.Register<Dropdown>();
    r.Register<InputField>();
    r.Register<ScrollRect>();
    r.Register<UINavigation>();
}

} // namespace qv
