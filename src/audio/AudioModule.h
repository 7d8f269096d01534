#pragma once
// Registers the music and effect components and the "audio" state dump section.
namespace qv {

void RegisterAudioModule();

} // namespace qv
