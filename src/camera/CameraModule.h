#pragma once
// Registers the camera's components and its state dump section.
namespace qv {

void RegisterCameraModule();

} // namespace qv
