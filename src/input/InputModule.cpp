#include "input/InputModule.h"

#include "input/InputManager.h"
#include "input/WorldInputRules.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterInputModule() {
    ComponentRegistry::instance().Register<InputManager>();
    WorldInputRules::Install();
}

} // namespace qv
