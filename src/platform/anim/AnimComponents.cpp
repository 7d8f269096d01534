/*
 * Adds the one animation component, Animator, to the shared registry.
 */
#include "platform/anim/AnimComponents.h"

#include "platform/anim/Animator.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterAnimComponents() {
    ComponentRegistry::instance().Register<Animator>();
}

} // namespace qv
