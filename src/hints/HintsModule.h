#pragma once
namespace qv {

// Registers the hint button, its "hint" section of the state dump and the overlay's question
// whether this play of the level used a hint.
void RegisterHintsModule();

} // namespace qv
