/*
 * Turns a WAV file, a pink-noise generator, a sine generator or a chain of mono sources into
 * frames of doubles at 48000 samples/s for the engine simulator. Each source hands out frames
 * through read until it returns 0. WavSource parses and maps the file once in its constructor and
 * then reads samples straight from that mapping. PinkSource and SineSource count down a frame
 * budget derived from their seconds. SequenceSource drains its parts in order and moves to the
 * next part when one gives 0.
 */
#include "SimSource.h"

#include "platform/base/LittleEndian.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 48000;
constexpr quint16 kFormatPcm = 1;
constexpr quint16 kFormatFloat = 3;
constexpr quint16 kFormatExtensible = 0xFFFE;

// Rounds to the nearest frame: 0.5 s gives 24000 frames.
qint64 Frames(double seconds) { return static_cast<qint64>(std::llround(seconds * kRate)); }

} // namespace

WavSource::WavSource(const QString& path)
    : file_(path)
{
    if (!file_.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot open %1: %2").arg(path, file_.errorString());
        return;
    }
    const qint64 size = file_.size();
    // data_ later points into this mapping, so the QFile must stay open while frames are read.
    const uchar* base = file_.map(0, size);
    if (!base) {
        error_ = QStringLiteral("cannot map %1").arg(path);
        return;
    }
    LeReader r(reinterpret_cast<const char*>(base), size);
    if (r.bytes(4) != "RIFF") {
        error_ = QStringLiteral("not a RIFF file");
        return;
    }
    r.u32();
    if (r.bytes(4) != "WAVE") {
        error_ = QStringLiteral("not a WAVE file");
        return;
    }
    bool haveFmt = false;
    quint16 format = 0;
    quint16 blockAlign = 0;
    // Each chunk starts with a 4-byte id and a 4-byte length; chunks other than fmt and data are
    // passed over by the seek at the end of the loop.
    while (r.ok() && r.remaining() >= 8) {
        const QByteArray id = r.bytes(4);
        const quint32 len = r.u32();
        const qint64 body = r.pos();
        if (id == "fmt ") {
            format = r.u16();
            channels_ = r.u16();
            const quint32 rate = r.u32();
            r.u32(); // bytes per second
            blockAlign = r.u16();
            bits_ = r.u16();
            // In the extensible form the format tag sits at the start of the sub-format GUID, so
            // an extensible float file ends with 3 here.
            if (format == kFormatExtensible && len >= 40) {
                r.u16(); // extension size
                r.u16(); // valid bits
                r.u32(); // channel mask
                format = r.u16(); // the sub-format GUID starts with the format tag
            }
            if (rate != kRate) {
                error_ = QStringLiteral("sample rate %1, not 48000").arg(rate);
                return;
            }
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) {
                error_ = QStringLiteral("data before fmt");
                return;
            }
            // A truncated file gives only the bytes present: len 48000 with 40000 bytes left and
            // blockAlign 4 yields 10000 frames.
            const qint64 avail = std::min<qint64>(len, size - body);
            data_ = base + body;
            frames_ = blockAlign > 0 ? avail / blockAlign : 0;
            break;
        }
        // Chunks are padded to an even length.
        r.seek(std::min<qint64>(size, body + len + (len & 1)));
    }
    if (!haveFmt || !data_) {
        error_ = QStringLiteral("no fmt or data chunk");
        return;
    }
    if (channels_ < 1 || channels_ > 2) {
        error_ = QStringLiteral("%1 channels; one or two are supported").arg(channels_);
        return;
    }
    float_ = format == kFormatFloat;
    const bool okInt = format == kFormatPcm && (bits_ == 16 || bits_ == 24 || bits_ == 32);
    const bool okFloat = float_ && (bits_ == 32 || bits_ == 64);
    if (!okInt && !okFloat) {
        error_ = QStringLiteral("format %1 with %2 bits is not supported").arg(format).arg(bits_);
        return;
    }
    // read steps through frames by channels times bytes per sample, so padded layouts are refused:
    // stereo 24-bit needs a block alignment of 6.
    if (blockAlign != channels_ * bits_ / 8) {
        error_ = QStringLiteral("unexpected block alignment %1").arg(blockAlign);
        return;
    }
}

double WavSource::sample(const uchar* p) const
{
    LeReader r(reinterpret_cast<const char*>(p), bits_ / 8);
    if (float_) {
        if (bits_ == 64)
            return r.f64();
        const quint32 bits = r.u32();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    switch (bits_) {
    case 16:
        return static_cast<qint16>(r.u16()) / 32767.0;
    case 24: {
        // Three bytes in the upper part of a 32-bit word.
        const quint32 lo = r.u8(), mid = r.u8(), hi = r.u8();
        // Placing the top byte in bits 24..31 lets the cast carry the sign: bytes 00 00 40 give
        // 0x40000000, about 0.5.
        const qint32 v = static_cast<qint32>((hi << 24) | (mid << 16) | (lo << 8));
        return v / 2147483647.0;
    }
    default:
        return static_cast<qint32>(r.u32()) / 2147483647.0;
    }
}

int WavSource::read(double* in1, double* in2, int n)
{
    const int bytes = bits_ / 8;
    int given = 0;
    while (given < n && next_ < frames_) {
        const uchar* frame = data_ + next_ * channels_ * bytes;
        in1[given] = sample(frame);
        // A mono file leaves in2 untouched; a null in2 drops the second channel of a stereo file.
        if (channels_ == 2 && in2)
            in2[given] = sample(frame + bytes);
        ++given;
        ++next_;
    }
    return given;
}

PinkSource::PinkSource(double levelDbfs, double seconds)
    : gain_(1.0)
    , left_(Frames(seconds))
{
    // The RMS of the filter for unit white noise, from its impulse response.
    double energy = 0.0;
    for (int i = 0; i < 200000; ++i) {
        const double h = next(i == 0 ? 1.0 : 0.0);
        energy += h * h;
    }
    // The impulse left state behind; clearing it lets the real noise start from rest.
    std::fill(std::begin(b_), std::end(b_), 0.0);
    // At -20 dBFS this is 0.1 divided by the filter's RMS gain for unit white noise.
    gain_ = std::pow(10.0, levelDbfs / 20.0) / std::sqrt(energy);
}

double PinkSource::next(double white)
{
    b_[0] = 0.99886 * b_[0] + white * 0.0555179;
    b_[1] = 0.99332 * b_[1] + white * 0.0750759;
    b_[2] = 0.96900 * b_[2] + white * 0.1538520;
    b_[3] = 0.86650 * b_[3] + white * 0.3104856;
    b_[4] = 0.55000 * b_[4] + white * 0.5329522;
    b_[5] = -0.7616 * b_[5] - white * 0.0168980;
    const double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
    // b_[6] holds the previous sample's white term, so it is set only after the sum has used it.
    b_[6] = white * 0.115926;
    return pink;
}

int PinkSource::read(double* in1, double*, int n)
{
    // left_ counts the frames still owed; once it reaches 0 every read returns 0.
    const int given = static_cast<int>(std::min<qint64>(n, left_));
    for (int i = 0; i < given; ++i)
        in1[i] = gain_ * next(white_(gen_));
    left_ -= given;
    return given;
}

// The peak is sqrt(2) times the RMS, so 0 dBFS gives about 1.414, past full scale 1.0.
SineSource::SineSource(double hz, double levelDbfs, double seconds)
    : hz_(hz)
    , amplitude_(std::sqrt(2.0) * std::pow(10.0, levelDbfs / 20.0))
    , total_(Frames(seconds))
{
}

int SineSource::read(double* in1, double*, int n)
{
    const int given = static_cast<int>(std::min<qint64>(n, total_ - index_));
    // The phase comes from the absolute frame index, so the tone carries on unbroken across reads.
    for (int i = 0; i < given; ++i, ++index_)
        in1[i] = amplitude_ * std::sin(2.0 * std::numbers::pi * hz_ * static_cast<double>(index_) / kRate);
    return given;
}

int SequenceSource::read(double* in1, double* in2, int n)
{
    int given = 0;
    // A part returning 0 or less is finished and skipped; a part that gives fewer than asked is
    // read again in the same call until it reports 0.
    while (given < n && current_ < parts_.size()) {
        const int got = parts_[current_]->read(in1 + given, in2 ? in2 + given : nullptr, n - given);
        if (got <= 0)
            ++current_;
        else
            given += got;
    }
    return given;
}
