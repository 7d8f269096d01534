/*
 * Puts four tile classes into the shared component registry, each by its type, which is why their
 * headers are included.
 */
#include "world/SpecialTiles.h"

#include "platform/reflect/ComponentRegistry.h"
#include "world/BlockingTile.h"
#include "world/Stairs.h"
#include "world/VirtualTile.h"
#include "world/WinTile.h"

namespace qv {

void RegisterSpecialTilesModule() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.Register<Stairs>();
    registry.Register<BlockingTile>();
    registry.Register<VirtualTile>();
    registry.Register<WinTile>();
}

} // namespace qv
