#include "input/InputModule.h"

#include "input/InputManager.h"
#include "input/TileCursor.h"
#include "input/WorldInputRules.h"
#include "platform/reflect/ComponentRegistry.h"

namespace qv {

void RegisterInputModule() {
    ComponentRegistry::instance().Register<InputManager>();
    ComponentRegistry::instance().Register<TileCursor>();
    WorldInputRules::Install();
}

} // namespace qv
