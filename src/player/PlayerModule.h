#pragma once
// Registers the player's components.
namespace qv {

void RegisterPlayerModule();

} // namespace qv
