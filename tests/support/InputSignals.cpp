/*
 * Builds test signals at 48000 samples per second as plain vectors: Generated runs the virtual
 * input's generator, Quantized and Resampled imitate a converter's grid and a rate converter, and
 * the rest shape levels or make clipped waveforms. Each takes or returns a whole vector, so they
 * chain, as Converted does.
 */
#include "InputSignals.h"

#include "platform/audio/VirtualSignal.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace inputsignals {

std::vector<double> Generated(const QString& spec, double seconds)
{
    const std::optional<VirtualAudioSpec> parsed = ParseVirtualAudioSpec(spec);
    // WAV specs and unparsable text give an empty vector.
    if (!parsed || parsed->kind == VirtualAudioSpec::Kind::Wav)
        return {};
    std::unique_ptr<VirtualSignal> signal = VirtualSignal::create(*parsed, nullptr);
    if (!signal)
        return {};
    std::vector<double> left(size_t(seconds * kRate));
    std::vector<double> right(left.size());
    signal->generate(left.data(), right.data(), left.size());
    // Both channels are generated; only the left is returned.
    return left;
}

std::vector<double> Quantized(std::vector<double> v, int bits)
{
    const double top = bits == 24 ? 8388607.0 : 32767.0;
    const double unit = bits == 24 ? 256.0 / 2147483647.0 : 1.0 / 32767.0;
    for (double& x : v)
        x = std::clamp(std::nearbyint(x * top), -top - 1.0, top) * unit;
    return v;
}

std::vector<double> Converted(const QString& spec, double seconds, int bits)
{
    return Quantized(Generated(spec, seconds), bits);
}

std::vector<double> Resampled(const std::vector<double>& v, int taps)
{
    std::vector<double> h(static_cast<size_t>(taps));
    const double middle = (taps - 1) / 2.0;
    for (int k = 0; k < taps; ++k) {
        const double t = (k - middle) * 0.9; // cut off at 0.45 of the rate
        const double sinc = t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (k + 0.5) / taps);
        // Hann-windowed sinc stretched by 0.9, scaled by 0.9 so the taps sum to about one.
        h[size_t(k)] = 0.9 * sinc * window;
    }
    std::vector<double> out(v.size(), 0.0);
    for (size_t i = 0; i < v.size(); ++i)
        for (size_t k = 0; k < h.size() && k <= i; ++k)
            out[i] += h[k] * v[i - k];
    return out;
}

void Hold(std::vector<double>& v, size_t at, size_t samples, double value)
{
    std::fill(v.begin() + std::min(at, v.size()), v.begin() + std::min(at + samples, v.size()), value);
}

std::vector<double> FadedThroughSilence(const std::vector<double>& sound, double fadeAt, double dbPerSecond,
                                        double silentSeconds)
{
    constexpr double kDepthDb = 160.0;
    // Example: 80 dB/s gives a 2 s fade down, then silentSeconds at -160 dB, then 2 s back up.
    const double fade = kDepthDb / dbPerSecond;
    std::vector<double> v(sound.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const double t = double(i) / kRate - fadeAt;
        double db = 0.0;
        if (t >= 0.0 && t < fade)
            db = -t * dbPerSecond;
        else if (t >= fade && t < fade + silentSeconds)
            db = -kDepthDb;
        else if (t >= fade + silentSeconds && t < 2 * fade + silentSeconds)
            db = -kDepthDb + (t - fade - silentSeconds) * dbPerSecond;
        // Reaching -160 dB makes the sample exactly zero rather than a tiny value.
        v[i] = db <= -kDepthDb ? 0.0 : sound[i] * std::pow(10.0, db / 20.0);
    }
    return v;
}

std::vector<double> Ramped(std::vector<double> sound, double fromDb, double toDb, double dbPerSecond)
{
    const double seconds = std::abs(toDb - fromDb) / dbPerSecond;
    for (size_t i = 0; i < sound.size(); ++i) {
        // With fromDb equal to toDb the ramp takes no time and toDb applies from the first sample.
        const double t = seconds > 0.0 ? std::min(1.0, double(i) / kRate / seconds) : 1.0;
        sound[i] *= std::pow(10.0, (fromDb + t * (toDb - fromDb)) / 20.0);
    }
    return sound;
}

std::vector<double> Square(double hz, double dbfs, double seconds)
{
    const double top = std::pow(10.0, dbfs / 20.0);
    std::vector<double> v(size_t(seconds * kRate));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::fmod(double(i) * hz / kRate, 1.0) < 0.5 ? top : -top;
    return v;
}

std::vector<double> ClippedSine(double hz, double clipDbfs, double seconds)
{
    const double clip = std::pow(10.0, clipDbfs / 20.0);
    std::vector<double> v(size_t(seconds * kRate));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = std::clamp(std::sin(2.0 * std::numbers::pi * hz * double(i) / kRate + 0.1), -clip, clip);
    return v;
}

} // namespace inputsignals
