#pragma once
// Reading the format and length of an Ogg Vorbis file from its pages, without decoding: the
// rate and channels come from the identification header, the length from the granule position
// of the last page. Lets a clip know its length without an audio device.
#include "platform/audio/Wav.h"

#include <string>

namespace qv {

// Fills channels, sampleRate and frames (bitsPerSample and formatTag stay 0). On failure
// returns false and says why.
bool ReadOggInfo(const std::string& file, WavInfo& info, std::string& error);

} // namespace qv
