/*
 * Tests the virtual audio source. ParseVirtualAudioSpec turns text such as sine:1000:-20, pink:-30
 * or wav:-6:path into a spec, and VirtualSignal::create builds a generator from it or refuses with
 * a reason. generate fills separate left and right doubles and carries its phase or table position
 * across calls. render writes interleaved little-endian integers. Each level is checked against a
 * sine whose peak is that level in dBFS.
 */
#include "platform/audio/VirtualSignal.h"

#include "platform/base/LittleEndian.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Root mean square; a sine with peak p gives p / sqrt(2), so 0.1 gives about 0.0707.
double rms(const std::vector<double>& v)
{
    double s = 0;
    for (double x : v)
        s += x * x;
    return std::sqrt(s / v.size());
}

// Amplitude ratio to decibels: a ratio of 1 gives 0 and 0.1 gives -20.
double db(double ratio) { return 20.0 * std::log10(ratio); }

struct ParseCase {
    const char* text;
    bool valid;
    VirtualAudioSpec::Kind kind;
    double frequency;
    double level;
    const char* path;
};

TEST(VirtualAudioSpec, ParsesTheVariableSyntax)
{
    using K = VirtualAudioSpec::Kind;
    // The defaults show in the cases: a bare sine is 1000 at -20, a bare pink is -20, and wav
    // without a level is 0. After the optional level, the rest is the path, colons included. The
    // parser refuses frequency 0 or 24000, a positive level, extra fields, unknown kinds and an
    // empty path.
    const ParseCase cases[] = {
        {"sine:1000:-20", true, K::Sine, 1000, -20, ""},
        {"sine", true, K::Sine, 1000, -20, ""},
        {"SINE:440", true, K::Sine, 440, -20, ""},
        {" sine:997.5:-3.5 ", true, K::Sine, 997.5, -3.5, ""},
        {"pink:-30", true, K::Pink, 1000, -30, ""},
        {"pink", true, K::Pink, 1000, -20, ""},
        {"wav:/tmp/a.wav", true, K::Wav, 1000, 0, "/tmp/a.wav"},
        {"wav:-6:/tmp/a:b.wav", true, K::Wav, 1000, -6, "/tmp/a:b.wav"},
        {"wav:relative.wav", true, K::Wav, 1000, 0, "relative.wav"},
        {"", false, K::Sine, 0, 0, ""},
        {"1", false, K::Sine, 0, 0, ""},
        {"noise:-20", false, K::Sine, 0, 0, ""},
        {"sine:abc", false, K::Sine, 0, 0, ""},
        {"sine:0", false, K::Sine, 0, 0, ""},
        {"sine:24000", false, K::Sine, 0, 0, ""},
        {"sine:1000:3", false, K::Sine, 0, 0, ""},
        {"sine:1000:-20:1", false, K::Sine, 0, 0, ""},
        {"pink:-20:1", false, K::Sine, 0, 0, ""},
        {"pink:loud", false, K::Sine, 0, 0, ""},
        {"wav:", false, K::Sine, 0, 0, ""},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto spec = ParseVirtualAudioSpec(QString::fromLatin1(c.text));
        ASSERT_EQ(spec.has_value(), c.valid);
        if (!spec)
            continue;
        EXPECT_EQ(spec->kind, c.kind);
        if (c.kind == K::Sine) {
            EXPECT_EQ(spec->frequency, c.frequency);
        }
        EXPECT_EQ(spec->levelDb, c.level);
        EXPECT_EQ(spec->path, QString::fromLatin1(c.path));
    }
}

// Returns the left channel of frames samples and copies the right into *right when it is given.
std::vector<double> generate(VirtualSignal& s, int frames, std::vector<double>* right = nullptr)
{
    std::vector<double> l(frames), r(frames);
    s.generate(l.data(), r.data(), frames);
    if (right)
        *right = r;
    return l;
}

TEST(VirtualSignal, SineLevelIsItsPeakInDbfs)
{
    for (double level : {-20.0, -6.0, -45.5}) {
        SCOPED_TRACE(level);
        auto s = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("sine:1000:%1").arg(level)), nullptr);
        ASSERT_TRUE(s);
        std::vector<double> right;
        // Since 48000 frames are one second, 1000 cycles fit whole in the block, and the RMS meets
        // peak / sqrt(2) within a relative 1e-9.
        const auto left = generate(*s, 48000, &right); // 1000 whole periods
        // A level L in dBFS is a peak of 10^(L/20): -20 gives 0.1 and -6 gives about 0.501.
        const double peak = std::pow(10.0, level / 20.0);
        EXPECT_NEAR(rms(left), peak / std::numbers::sqrt2, 1e-9 * peak);
        EXPECT_EQ(left, right);
        double maxAbs = 0;
        for (double x : left)
            maxAbs = std::max(maxAbs, std::abs(x));
        EXPECT_NEAR(maxAbs, peak, 1e-9);
    }
}

TEST(VirtualSignal, SineAtMinusTwentyHasRmsOneTenthOverRootTwo)
{
    auto s = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("sine:997:-20")), nullptr);
    const auto x = generate(*s, 48000); // 997 whole periods in one second
    EXPECT_NEAR(rms(x), 0.1 / std::sqrt(2.0), 1e-10);
    // The phase runs on across calls: the second second equals the first.
    const auto y = generate(*s, 48000);
    for (int i = 0; i < 48000; i += 4801)
        EXPECT_NEAR(x[i], y[i], 1e-9);
}

TEST(VirtualSignal, PinkNoiseHasTheRmsOfASineOfTheSameLevelAndIsNotWhite)
{
    auto s = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("pink:-20")), nullptr);
    ASSERT_TRUE(s);
    std::vector<double> right;
    // This is exactly one pass over the pink table, so the next call starting at the table's first
    // value shows the wrap to index zero.
    const auto x = generate(*s, VirtualSignal::kPinkTableLength, &right);
    EXPECT_NEAR(db(rms(x) / (0.1 / std::sqrt(2.0))), 0.0, 1e-9);
    EXPECT_EQ(x, right);
    double mean = 0, lag1 = 0, energy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        mean += x[i];
        energy += x[i] * x[i];
        if (i > 0)
            lag1 += x[i] * x[i - 1];
    }
    EXPECT_NEAR(mean / x.size(), 0.0, 1e-12);
    // Pink noise is strongly correlated from sample to sample; white noise is not.
    EXPECT_GT(lag1 / energy, 0.5);
    // The table loops.
    const auto again = generate(*s, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(again[i], x[i]);
}

TEST(VirtualSignal, RenderRoundsIntoTheDeviceFormat)
{
    for (int bits : {16, 32}) {
        SCOPED_TRACE(bits);
        auto s = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("sine:1000:-20")), nullptr);
        // A frame holds two samples of bits/8 bytes, which is bits/4 bytes per frame: 4 at 16 bits
        // and 8 at 32.
        std::vector<std::byte> out(4800 * bits / 4);
        s->render(out.data(), 4800, bits);
        const double full = bits == 16 ? 32767.0 : 2147483647.0;
        std::vector<double> left;
        for (int i = 0; i < 4800; ++i) {
            const double l = bits == 16 ? qFromLittleEndian<qint16>(out.data() + 4 * i)
                                        : qFromLittleEndian<qint32>(out.data() + 8 * i);
            const double r = bits == 16 ? qFromLittleEndian<qint16>(out.data() + 4 * i + 2)
                                        : qFromLittleEndian<qint32>(out.data() + 8 * i + 4);
            EXPECT_EQ(l, r);
            // At 1000 cycles per 48000 frames, a period is 48 samples. Each scaled sample must be
            // rounded to nearest, not truncated.
            EXPECT_EQ(l, std::nearbyint(0.1 * std::sin(2 * std::numbers::pi * i / 48.0) * full)) << i;
            left.push_back(l / full);
        }
        EXPECT_NEAR(db(rms(left) / (0.1 / std::sqrt(2.0))), 0.0, 0.001);
    }
}

// Builds a RIFF WAVE file with a one-byte LIST chunk and its pad byte before fmt, so the reader
// must skip unknown chunks and honour even-size padding. The RIFF size counts WAVE (4), the LIST
// header and body (8 + 2), the fmt header and body (8 + 16), and the data header and data.
QByteArray wavFile(quint16 tag, quint16 channels, quint32 rate, quint16 bits, const QByteArray& data)
{
    QByteArray out;
    LeWriter w(out);
    w.bytes("RIFF", 4);
    w.u32(4 + 8 + 16 + 8 + data.size() + 8 + 2);
    w.bytes("WAVE", 4);
    w.bytes("LIST", 4); // a chunk to skip, odd-sized with its pad byte
    w.u32(1);
    w.u8('x');
    w.u8(0);
    w.bytes("fmt ", 4);
    w.u32(16);
    w.u16(tag);
    w.u16(channels);
    w.u32(rate);
    // Byte rate and block align follow from the other fields: 48000 stereo 16-bit gives 192000 and
    // 4.
    w.u32(rate * channels * bits / 8);
    w.u16(channels * bits / 8);
    w.u16(bits);
    w.bytes("data", 4);
    w.u32(data.size());
    w.bytes(data);
    return out;
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

TEST(VirtualSignal, WavFilesLoopWithTheirGain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray pcm16;
    LeWriter w(pcm16);
    // Three stereo frames: the left samples are 16384, 32767 and -32767, and the right are -16384,
    // 0 and 100.
    for (qint16 v : {16384, -16384, 32767, 0, -32767, 100})
        w.u16(static_cast<quint16>(v));
    const QString stereo = writeFile(dir, "s16.wav", wavFile(1, 2, 48000, 16, pcm16));

    auto s = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("wav:-6:") + stereo), nullptr);
    ASSERT_TRUE(s);
    std::vector<double> right;
    // Five frames from a three-frame file wrap, so frames 3 and 4 repeat frames 0 and 1 (hence i %
    // 3). Each sample is divided by 32767 and scaled by 10^(-6/20).
    const auto left = generate(*s, 5, &right);
    const double g = std::pow(10.0, -6.0 / 20.0);
    const std::vector<double> l = {16384 / 32767.0, 32767 / 32767.0, -32767 / 32767.0};
    const std::vector<double> r = {-16384 / 32767.0, 0.0, 100 / 32767.0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(left[i], g * l[i % 3]) << i;
        EXPECT_DOUBLE_EQ(right[i], g * r[i % 3]) << i;
    }

    // 24-bit mono feeds both channels; 32-bit float is taken as it is.
    QByteArray pcm24;
    // 0x400000 is half of 24-bit full scale, written as three little-endian bytes. It reads back
    // as 2^30 over the 32-bit maximum, so 24-bit samples are widened to 32 bits before scaling.
    for (qint32 v : {0x400000, -0x400000}) {
        pcm24.append(char(v & 0xFF));
        pcm24.append(char((v >> 8) & 0xFF));
        pcm24.append(char((v >> 16) & 0xFF));
    }
    const QString mono = writeFile(dir, "m24.wav", wavFile(1, 1, 48000, 24, pcm24));
    auto m = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("wav:") + mono), nullptr);
    ASSERT_TRUE(m);
    // right[1] is the second file sample, so each mono sample feeds both channels of its frame.
    const auto ml = generate(*m, 2, &right);
    EXPECT_DOUBLE_EQ(ml[0], 1073741824.0 / 2147483647.0);
    EXPECT_DOUBLE_EQ(right[1], -1073741824.0 / 2147483647.0);

    QByteArray f32;
    LeWriter fw(f32);
    // Format tag 3 marks float samples. Their bit patterns go in unchanged, and 0.25 and -0.5 come
    // back exactly because a wav without a level has 0 gain.
    for (float v : {0.25f, -0.5f}) {
        quint32 u;
        std::memcpy(&u, &v, 4);
        fw.u32(u);
    }
    const QString flt = writeFile(dir, "f32.wav", wavFile(3, 2, 48000, 32, f32));
    auto fs = VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("wav:") + flt), nullptr);
    ASSERT_TRUE(fs);
    const auto fl = generate(*fs, 1, &right);
    EXPECT_EQ(fl[0], 0.25);
    EXPECT_EQ(right[0], -0.5);
}

TEST(VirtualSignal, UnusableWavFilesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    QByteArray pcm16(8, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // These cases are refused: a rate of 44100 instead of 48000, an empty data chunk, 8-bit
    // samples, and a file with no RIFF header. Each reason must contain the file path.
    const Case cases[] = {
        {"rate.wav", wavFile(1, 2, 44100, 16, pcm16)},
        {"empty.wav", wavFile(1, 2, 48000, 16, QByteArray())},
        {"eight.wav", wavFile(1, 2, 48000, 8, pcm16)},
        {"text.wav", QByteArray("hello, not a wave file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const QString path = writeFile(dir, c.name, c.bytes);
        EXPECT_FALSE(VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("wav:") + path), &why));
        EXPECT_TRUE(why.contains(path)) << why.toStdString();
    }
    QString why;
    EXPECT_FALSE(VirtualSignal::create(*ParseVirtualAudioSpec(QStringLiteral("wav:") + dir.filePath("missing.wav")), &why));
    EXPECT_FALSE(why.isEmpty());
}

} // namespace
