#pragma once

#include <QString>

#include <vector>

// Signals of an input as a converter of 16 or 24 bits delivers them (full scale 1.0,
// 48000 samples/s): the virtual input's generators and what a failing input or a
// signal at its limits makes of them. For the tests and the measurements of what is a
// break of the input.
namespace inputsignals {

constexpr double kRate = 48000.0;

// Seconds of the virtual input's generator (sine[:Hz[:dBFS]], pink[:dBFS]) as doubles;
// empty when the text names no generator.
std::vector<double> Generated(const QString& spec, double seconds);
// Each sample on the grid of a converter of that many bits (16 or 24) as the input
// delivers it: 16 bits as steps of 1/32767, 24 bits in the upper three bytes of a
// 32-bit word (steps of 256/2147483647).
std::vector<double> Quantized(std::vector<double> v, int bits);
// The generator through such a converter.
std::vector<double> Converted(const QString& spec, double seconds, int bits);

// v through a windowed-sinc low-pass of taps samples (as a sample-rate converter
// passes it): between the converter's steps, and exactly zero only where v was zero
// for all its taps.
std::vector<double> Resampled(const std::vector<double>& v, int taps);
// samples of v from at on replaced by value (0: digital silence, 1.0: full scale).
void Hold(std::vector<double>& v, size_t at, size_t samples, double value);
// The sound fading into digital silence at dbPerSecond from fadeAt on, held silent
// for silentSeconds, then fading out of it at the same rate back to its level; a
// fade goes down to 160 dB below the sound, below the last step of any converter.
std::vector<double> FadedThroughSilence(const std::vector<double>& sound, double fadeAt, double dbPerSecond,
                                        double silentSeconds);
// The sound with its level moving from fromDb to toDb (relative to it) at dbPerSecond
// from its start, then held at toDb.
std::vector<double> Ramped(std::vector<double> sound, double fromDb, double toDb, double dbPerSecond);
// A square wave of that frequency whose flat tops lie at dBFS (its peak).
std::vector<double> Square(double hz, double dbfs, double seconds);
// A full-scale sine of that frequency clipped at dBFS.
std::vector<double> ClippedSine(double hz, double clipDbfs, double seconds);

} // namespace inputsignals
