#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The generator behind the virtual input device. It exists only for demos and for
// tests on machines without a sound card, and only while the environment variable
// ORBALEN_VIRTUAL_AUDIO holds one of:
//   sine[:FREQUENCY_HZ[:LEVEL_DBFS]]   default 1000 Hz, -20 dBFS
//   pink[:LEVEL_DBFS]                  default -20 dBFS
//   wav:PATH  or  wav:GAIN_DB:PATH     a 48000 Hz WAV file, looped, with a gain
// A level in dBFS is the RMS relative to that of a full-scale sine (RMS 1/sqrt(2)),
// so a sine at L dBFS has the peak 10^(L/20) and every signal at L dBFS has the RMS
// 10^(L/20) / sqrt(2). Both channels carry the signal (a stereo WAV file keeps its
// channels; a mono one feeds both).

constexpr const char* kVirtualAudioVariable = "ORBALEN_VIRTUAL_AUDIO";

struct VirtualAudioSpec {
    enum class Kind { Sine, Pink, Wav };
    Kind kind = Kind::Sine;
    double frequency = 1000.0;
    double levelDb = -20.0; // sine and pink: dBFS; wav: gain in dB
    QString path;

    // The signal in a few words ("sine 1000 Hz, -20 dBFS"), for the device's details.
    QString signal() const;
};

// nullopt when the text is malformed.
std::optional<VirtualAudioSpec> ParseVirtualAudioSpec(const QString& text);
// nullopt when the variable is unset, empty or malformed (a malformed value is warned about).
std::optional<VirtualAudioSpec> VirtualAudioFromEnvironment();

class VirtualSignal {
public:
    static constexpr int kPinkTableLength = 10 * 48000;
    static constexpr std::uint32_t kPinkSeed = 38745;

    // Pink noise as the generator makes it (its table is this with kPinkTableLength
    // and kPinkSeed), samples long, at levelDb dBFS over the whole of it.
    static std::vector<double> PinkNoise(double levelDb, std::size_t samples, std::uint32_t seed);

    // Loads the WAV file or builds the pink-noise table; nullptr with a reason on failure.
    static std::unique_ptr<VirtualSignal> create(const VirtualAudioSpec& spec, QString* error);

    // The next frames as doubles (full scale 1.0); no allocation.
    void generate(double* left, double* right, std::size_t frames);

    // The next frames as interleaved stereo 16- or 32-bit samples, rounded half to even
    // and held to the format's range; no allocation.
    void render(std::byte* out, std::size_t frames, int bitsPerSample);

    const VirtualAudioSpec& spec() const { return spec_; }

private:
    VirtualSignal() = default;

    VirtualAudioSpec spec_;
    double amplitude_ = 0.0;   // sine peak
    double phase_ = 0.0;       // radians
    double phaseStep_ = 0.0;
    std::vector<double> left_; // pink table or WAV samples
    std::vector<double> right_;
    std::size_t position_ = 0;
    std::vector<double> scratchLeft_;
    std::vector<double> scratchRight_;
};
