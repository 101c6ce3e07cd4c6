#pragma once

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// WAV files for the virtual input (wav:PATH): 16-bit (or 24-bit) PCM at 48000 Hz,
// which the program loops.

// The samples (16-bit little-endian) with their header; false when the file cannot be
// written whole.
bool WriteMonoWav(const QString& path, const QByteArray& samples);
// Samples of full scale 1.0, each rounded to the nearest 16-bit step.
bool WriteMonoWav16(const QString& path, const std::vector<double>& samples);
// Samples of full scale 1.0 as a 24-bit interface delivers them (each rounded to the
// nearest of its steps), in a 24-bit mono file.
bool WriteMonoWav24(const QString& path, const std::vector<double>& samples);
// The same with two channels of equal length.
bool WriteStereoWav16(const QString& path, const std::vector<double>& left, const std::vector<double>& right);
// A 1 kHz sine, each step `seconds` long at its peak level in dB full scale.
bool WriteToneSteps(const QString& path, const std::vector<std::pair<double, double>>& steps);
