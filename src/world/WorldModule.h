#pragma once
// Registers the world's components, its "grid" state dump section and the "tap" script command.
namespace qv {

void RegisterWorldModule();

} // namespace qv
