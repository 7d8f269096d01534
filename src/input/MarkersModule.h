#pragma once
// Registers the target and hover markers, the restore hook that cancels a waiting mark on
// every undo, redo and reset, and the "input" state dump section.
namespace qv {

void RegisterMarkersModule();

} // namespace qv
