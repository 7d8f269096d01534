#pragma once
// Registers the progression components (map, nodes, menu and its widgets, start logic) and the
// "map" and "menu" sections of the state dump.
namespace qv {

void RegisterProgressionModule();
// Forgets everything progression keeps for a run (the map's queue, the first-start flag, ...),
// as at program start.
void ResetProgressionRun();

} // namespace qv
