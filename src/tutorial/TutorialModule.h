#pragma once
// Registers the hint scripts, the tap indicator and the self test, and the "hint" section of
// the state dump.
namespace qv {

void RegisterTutorialModule();

} // namespace qv
