#pragma once

#include "support/TestFiles.h"

#include <QByteArray>
#include <QString>

#include <cmath>
#include <vector>

// A mono 16-bit PCM WAV file at 48000 Hz of the given samples (full scale 1.0,
// rounded to the nearest step), as the virtual input's "wav:" signal plays it.
inline QByteArray MonoWav16(const std::vector<double>& samples)
{
    QByteArray pcm;
    pcm.reserve(qsizetype(samples.size() * 2));
    for (const double x : samples) {
        const qint16 s = qint16(std::lround(x * 32767.0));
        pcm.append(char(s & 0xFF)).append(char((s >> 8) & 0xFF));
    }
    QByteArray wav;
    const auto u32 = [&wav](quint32 v) {
        for (int b = 0; b < 4; ++b)
            wav.append(char((v >> (8 * b)) & 0xFF));
    };
    const auto u16 = [&wav](quint16 v) { wav.append(char(v & 0xFF)).append(char(v >> 8)); };
    wav.append("RIFF");
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(48000);
    u32(48000 * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

inline bool WriteMonoWav16(const QString& path, const std::vector<double>& samples)
{
    return WriteFileBytes(path, MonoWav16(samples));
}
