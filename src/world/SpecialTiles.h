#pragma once
// Registers the stairs and the special tiles (blocking, virtual and goal tiles).
namespace qv {

void RegisterSpecialTilesModule();

} // namespace qv
