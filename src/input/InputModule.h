#pragma once
// Registers the input-mode components and installs the input rules the world asks.
namespace qv {

void RegisterInputModule();

} // namespace qv
