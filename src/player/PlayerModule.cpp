#include "player/PlayerModule.h"

#include "platform/reflect/ComponentRegistry.h"
#include "player/Player.h"

namespace qv {

void RegisterPlayerModule() {
    ComponentRegistry::instance().Register<Player>();
}

} // namespace qv
