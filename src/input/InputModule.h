#pragma once
// Registers the input-mode components.
namespace qv {

void RegisterInputModule();

} // namespace qv
