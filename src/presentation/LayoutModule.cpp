/*
 * Adds the layout and UI mesh components to the shared ComponentRegistry, one Register call per
 * type. The type is passed as a template argument, so each component's header has to be included
 * above.
 */
#include "presentation/LayoutModule.h"

#include "platform/reflect/ComponentRegistry.h"
#include "presentation/DeactivateOnMobile.h"
#include "presentation/LayoutElementWithReference.h"
#include "presentation/MobileSafeArea.h"
#include "presentation/OptionalElementsByAspectRatio.h"
#include "presentation/PlatformSpecificEnable.h"
#include "presentation/ScreenspacePositioner.h"
#include "presentation/UIFrameRenderer.h"
#include "presentation/UIGradient.h"
#include "presentation/UIScaleSetting.h"

namespace qv {

void RegisterLayoutModule() {
    // Bound by reference, so the registrations land in the shared registry and not in a local
    // copy.
    auto& r = ComponentRegistry::instance();
    r.Register<UIFrameRenderer>();
    r.Register<UIGradient>();
    r.Register<MobileSafeArea>();
    r.Register<OptionalElementsByAspectRatio>();
    r.Register<LayoutElementWithReference>();
    r.Register<ScreenspacePositioner>();
    r.Register<PlatformSpecificEnable>();
    r.Register<DeactivateOnMobile>();
    r.Register<UIScaleSetting>();
}

} // namespace qv
