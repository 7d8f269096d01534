#pragma once
// A clip decoded a little at a time into the mixer's sample format, for clips too long to keep
// decoded whole (the music). The audio thread reads it; the main thread keeps a few hundred
// milliseconds decoded ahead (Fill), so the audio thread decodes only when that has run out.
// The samples are those of decoding the whole file at once; a looping stream starts over as
// the whole decode, played again, would.
#include <SDL_audio.h>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

class ClipStream {
public:
    // The file's samples as stored: Ogg Vorbis decoded to 16 bits, or PCM WAV as it is.
    class Source;

    // Opens an Ogg Vorbis or PCM WAV file for output at `rate` Hz, `format`, `channels`. Null,
    // and the reason in `error`, when the file cannot be streamed: a WAV file at another rate
    // is one (its rate converted piece by piece would not give the samples of a whole decode).
    static std::unique_ptr<ClipStream> Open(const std::string& file, int rate,
                                            SDL_AudioFormat format, int channels, bool loop,
                                            std::string& error);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // Main thread: decodes until `bytes` are ready, or up to the end of the pass.
    void Fill(size_t bytes);
    // Audio thread: the next `len` bytes; silence once a stream that does not loop has ended.
    void Read(uint8_t* out, int len);
    // A stream that does not loop has been read to its end, or decoding failed.
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // A decoding error not yet reported (empty when none); reading it clears it.
    std::string TakeError();

private:
    ClipStream(std::unique_ptr<Source> source, SDL_AudioStream* stream, bool loop,
               SDL_AudioFormat format);
    // Decodes one piece into the converter; false when nothing more will come. Holds mutex_.
    bool DecodeSome();
    void Fail(const std::string& why);

    std::mutex mutex_;
    std::unique_ptr<Source> source_;
    SDL_AudioStream* stream_;
    std::vector<uint8_t> piece_;
    bool loop_;
    uint8_t silence_;
    bool draining_ = false; // the pass's last samples are in the converter
    bool ended_ = false;
    uint64_t passBytes_ = 0; // decoded in this pass; a pass of none ends a looping stream
    std::string error_;
    std::atomic<bool> finished_{false};
};

} // namespace qv
