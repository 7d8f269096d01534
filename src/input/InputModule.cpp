#include "input/InputModule.h"

#include "input/InputManager.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterInputModule() {
    ComponentRegistry::instance().Register<InputManager>();
}

} // namespace qv
