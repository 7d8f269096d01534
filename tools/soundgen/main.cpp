// Synthesises the game's sound effects and music from recipes into 16-bit mono WAV files.
//   soundgen RECIPES.json OUTPUT_DIR
// A recipe named "step1" becomes OUTPUT_DIR/audio/step1.wav, the clip at resource path "step1".
// Deterministic: the same recipes give the same bytes.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
constexpr double kPi = 3.14159265358979323846;

// Small deterministic noise source, so builds are reproducible.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state / 4294967295.0) * 2.0 - 1.0;
    }
};

double Wave(const std::string& kind, double phase, Noise& noise, double& lowpass, double cutoff,
            int rate) {
    const double p = phase - std::floor(phase);
    if (kind == "sine") {
        return std::sin(2 * kPi * p);
    }
    if (kind == "triangle") {
        return 4 * std::fabs(p - 0.5) - 1;
    }
    if (kind == "square") {
        return p < 0.5 ? 0.6 : -0.6;
    }
    if (kind == "saw") {
        return 2 * p - 1;
    }
    // Noise through a one-pole low-pass whose cutoff follows the glide.
    const double a = std::exp(-2 * kPi * cutoff / rate);
    lowpass = a * lowpass + (1 - a) * noise.Next();
    return lowpass * 2.5;
}

struct Voice {
    std::string kind = "sine";
    double f0 = 440, f1 = 440, at = 0, attack = 0.01, decay = 0.2, volume = 0.5;
};

Voice Tone(const std::string& kind, double f, double at, double attack, double decay,
           double volume) {
    Voice v;
    v.kind = kind;
    v.f0 = v.f1 = f;
    v.at = at;
    v.attack = attack;
    v.decay = decay;
    v.volume = volume;
    return v;
}

Voice ReadVoice(const json& v) {
    Voice r;
    r.kind = v.value("wave", "sine");
    r.f0 = v.value("freq", 440.0);
    r.f1 = v.value("to", r.f0);
    r.at = v.value("at", 0.0);
    r.attack = v.value("attack", 0.01);
    r.decay = v.value("decay", 0.2);
    r.volume = v.value("volume", 0.5);
    return r;
}

// Adds one voice into the buffer.
void AddVoice(std::vector<double>& buf, const Voice& v, int rate, uint32_t seed) {
    const std::string& kind = v.kind;
    const double f0 = v.f0;
    const double f1 = v.f1;
    const double at = v.at;
    const double attack = std::max(1e-4, v.attack);
    const double decay = std::max(1e-3, v.decay);
    const double volume = v.volume;
    const double length = attack + decay;
    const size_t start = static_cast<size_t>(at * rate);
    const size_t n = static_cast<size_t>(length * rate);
    if (buf.size() < start + n) {
        buf.resize(start + n, 0.0);
    }
    Noise noise(seed);
    double phase = 0, lowpass = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double k = std::min(1.0, t / length);
        const double f = f0 * std::pow(f1 / f0, k); // exponential glide
        const double env = t < attack ? t / attack : std::exp(-5.0 * (t - attack) / decay);
        buf[start + i] += volume * env * Wave(kind, phase, noise, lowpass, f, rate);
        phase += f / rate;
    }
}

std::vector<int> Scale(const std::string& name) {
    if (name == "minor") {
        return {0, 2, 3, 5, 7, 8, 10};
    }
    if (name == "dorian") {
        return {0, 2, 3, 5, 7, 9, 10};
    }
    if (name == "lydian") {
        return {0, 2, 4, 6, 7, 9, 11};
    }
    if (name == "mixolydian") {
        return {0, 2, 4, 5, 7, 9, 10};
    }
    return {0, 2, 4, 5, 7, 9, 11};
}

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A calm looping track: soft pad chords, a bass note per bar and a sparse arpeggio, all from
// one scale. The loop ends where it starts, so playback can wrap without a click.
std::vector<double> Music(const json& m, int rate) {
    const int root = m.value("root", 57);
    const auto scale = Scale(m.value("scale", "major"));
    const double beat = 60.0 / m.value("tempo", 80);
    const auto prog = m.value("progression", std::vector<int>{0, 5, 3, 4});
    const int bars = m.value("bars", 8);
    Noise pick(m.value("seed", 1));
    const double barLen = beat * 4;
    std::vector<double> buf(static_cast<size_t>(bars * barLen * rate), 0.0);
    auto degree = [&](int d) {
        const int n = static_cast<int>(scale.size());
        const int oct = d >= 0 ? d / n : -((-d + n - 1) / n);
        return root + scale[static_cast<size_t>(((d % n) + n) % n)] + 12 * oct;
    };
    for (int b = 0; b < bars; ++b) {
        const int chord = prog[static_cast<size_t>(b) % prog.size()];
        const double t0 = b * barLen;
        for (int k = 0; k < 3; ++k) {
            const double f = Midi(degree(chord + 2 * k));
            AddVoice(buf, Tone("sine", f, t0, barLen * 0.3, barLen * 0.9, 0.09), rate, 1);
            AddVoice(buf, Tone("triangle", f * 1.003, t0, barLen * 0.4, barLen * 0.8, 0.04), rate,
                     1);
        }
        AddVoice(buf, Tone("sine", Midi(degree(chord) - 12), t0, 0.02, barLen * 0.8, 0.16), rate,
                 1);
        for (int s = 0; s < 8; ++s) {
            if (pick.Next() < -0.2) {
                continue; // leave air between notes
            }
            const int step = static_cast<int>((pick.Next() + 1) * 3.5);
            AddVoice(buf,
                     Tone("triangle", Midi(degree(chord + step) + 12), t0 + s * beat * 0.5, 0.01,
                          beat * 0.9, 0.07),
                     rate, 1);
        }
    }
    // Fold the tail of the last bar back onto the start for a seamless loop.
    const size_t len = static_cast<size_t>(bars * barLen * rate);
    for (size_t i = len; i < buf.size(); ++i) {
        buf[i - len] += buf[i];
    }
    buf.resize(len);
    return buf;
}

bool WriteWav(const std::filesystem::path& file, const std::vector<double>& samples, int rate) {
    double peak = 0;
    for (double s : samples) {
        peak = std::max(peak, std::fabs(s));
    }
    const double gain = peak > 0.95 ? 0.95 / peak : 1.0;
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        pcm[i] = static_cast<int16_t>(std::lround(samples[i] * gain * 32767.0));
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = static_cast<uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate * 2));
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(pcm.data()), bytes);
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soundgen RECIPES.json OUTPUT_DIR\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "soundgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    json recipes = json::parse(in, nullptr, false);
    if (recipes.is_discarded() || !recipes.is_object()) {
        std::cerr << "soundgen: " << argv[1] << " is not valid JSON\n";
        return 1;
    }
    const int rate = recipes.value("rate", 22050);
    const std::filesystem::path outDir = std::filesystem::path(argv[2]) / "audio";
    int written = 0;
    uint32_t seed = 7;
    const json effects = recipes.value("effects", json::object());
    const json music = recipes.value("music", json::object());
    for (auto& [name, voices] : effects.items()) {
        std::vector<double> buf;
        for (auto& v : voices) {
            AddVoice(buf, ReadVoice(v), rate, seed++);
        }
        if (!WriteWav(outDir / (name + ".wav"), buf, rate)) {
            std::cerr << "soundgen: cannot write " << name << "\n";
            return 1;
        }
        ++written;
    }
    for (auto& [name, m] : music.items()) {
        if (!WriteWav(outDir / (name + ".wav"), Music(m, rate), rate)) {
            std::cerr << "soundgen: cannot write " << name << "\n";
            return 1;
        }
        ++written;
    }
    std::printf("soundgen: %d sounds in %s\n", written, argv[2]);
    return 0;
}
