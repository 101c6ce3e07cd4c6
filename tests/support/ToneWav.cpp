/*
 * Writes WAV files at 48000 Hz. Each public writer turns its samples into little-endian PCM bytes
 * and hands them to WriteWav. WriteWav puts a 44-byte header in front of them, holding one fmt
 * chunk and one data chunk, and writes header and samples in a single call.
 */
#include "ToneWav.h"

#include <QDataStream>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

bool WriteWav(const QString& path, const QByteArray& samples, quint16 channels, quint16 bits = 16)
{
    // 24 bits give 3 bytes per sample, 16 give 2.
    const quint16 bytes = bits / 8;
    QByteArray wav;
    QDataStream h(&wav, QIODevice::WriteOnly);
    h.setByteOrder(QDataStream::LittleEndian);
    h.writeRawData("RIFF", 4);
    // The RIFF size counts the 36 header bytes after this field plus the data.
    h << quint32(36 + samples.size());
    h.writeRawData("WAVEfmt ", 8);
    // Format chunk: length 16, PCM (1), channels, rate, bytes per second, bytes per frame, bits
    // per sample.
    h << quint32(16) << quint16(1) << channels << quint32(48000) << quint32(48000 * bytes * channels)
      << quint16(bytes * channels) << bits;
    h.writeRawData("data", 4);
    h << quint32(samples.size());
    QFile f(path);
    // True only when every byte of header and samples was written.
    return f.open(QIODevice::WriteOnly) && f.write(wav + samples) == wav.size() + samples.size();
}

} // namespace

bool WriteMonoWav(const QString& path, const QByteArray& samples)
{
    return WriteWav(path, samples, 1);
}

bool WriteMonoWav16(const QString& path, const std::vector<double>& samples)
{
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (const double x : samples)
        out << qint16(std::lround(x * 32767.0));
    return WriteMonoWav(path, pcm);
}

bool WriteMonoWav24(const QString& path, const std::vector<double>& samples)
{
    QByteArray pcm;
    pcm.reserve(qsizetype(samples.size()) * 3);
    for (const double x : samples) {
        // Clamped to the signed 24-bit range: 1.0 gives 8388607 and -1.0 gives -8388607.
        const qint32 v = qint32(std::clamp(std::nearbyint(x * 8388607.0), -8388608.0, 8388607.0));
        // The low three bytes, least significant first; a negative value keeps its two's
        // complement in the low 24 bits.
        pcm.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF)).append(char((v >> 16) & 0xFF));
    }
    return WriteWav(path, pcm, 1, 24);
}

bool WriteStereoWav16(const QString& path, const std::vector<double>& left, const std::vector<double>& right)
{
    // Channels of unequal length give no file.
    if (left.size() != right.size())
        return false;
    QByteArray pcm;
    QDataStream out(&pcm, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    for (size_t i = 0; i < left.size(); ++i)
        out << qint16(std::lround(left[i] * 32767.0)) << qint16(std::lround(right[i] * 32767.0));
    return WriteWav(path, pcm, 2);
}

bool WriteToneSteps(const QString& path, const std::vector<std::pair<double, double>>& steps)
{
    QByteArray samples;
    QDataStream out(&samples, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // n runs across all steps, so the sine's phase carries on unbroken from one step to the next.
    qint64 n = 0;
    for (const auto& [levelDb, seconds] : steps) {
        // For example, -45 dB gives 32767 × 10^(-2.25) ≈ 184.3 as the peak.
        const double amplitude = 32767.0 * std::pow(10.0, levelDb / 20.0);
        // The length is truncated to whole samples: 0.125 s is 6000 samples.
        for (qint64 end = n + qint64(seconds * 48000); n < end; ++n)
            out << qint16(std::nearbyint(amplitude * std::sin(2 * std::numbers::pi * 1000.0 * double(n) / 48000.0)));
    }
    return WriteMonoWav(path, samples);
}
