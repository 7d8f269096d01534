#pragma once
// Registers the hint scripts, the tap indicator and the self test, and the "tapHint" section of
// the state dump.
namespace qv {

void RegisterTutorialModule();

} // namespace qv
