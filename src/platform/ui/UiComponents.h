#pragma once
// Makes the UI's component types known to the scene loader by their type names.
namespace qv {

void RegisterUiComponents();

} // namespace qv
