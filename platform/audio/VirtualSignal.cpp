/*
 * Builds a synthetic stereo test signal for a virtual audio device and writes it as interleaved
 * little-endian PCM. A text spec, taken from an environment variable or passed in, is parsed into
 * a sine, pink-noise or WAV source. create prepares that source once: the sine gets an amplitude
 * and a per-sample phase step, while pink noise and WAV files are stored as left_/right_ sample
 * tables. render then splits each request into chunks the size of the scratch buffers. For each
 * chunk, generate fills the buffers, by computing the sine or by looping through the tables with
 * position_, and writeFrames converts them to 16- or 32-bit integers.
 */
#include "platform/audio/VirtualSignal.h"

#include "platform/base/LittleEndian.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace {

// Everything assumes 48000 Hz: the sine phase step, the frequency limit in parsing and the
// sample-rate check for WAV files.
constexpr double kRate = 48000.0;
// render fills the output in pieces of at most this many frames, so the scratch buffers stay a
// fixed size.
constexpr std::size_t kScratchFrames = 1024;

// Rejects text that is not a number, and also inf and NaN, so "sine:inf" fails to parse.
std::optional<double> number(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double rmsForLevel(double levelDb)
{
    // Gives the RMS of a sine whose peak is at levelDb, so pink noise at a level matches a sine at
    // that level in RMS. For example, -20 dBFS gives a peak of 0.1 and an RMS of 0.0707.
    return std::pow(10.0, levelDb / 20.0) / std::numbers::sqrt2;
}

// Mono/stereo PCM 16/24/32 bit or 32-bit float at 48000 Hz, into two channels.
bool loadWav(const QString& path, double gain, std::vector<double>& left,
             std::vector<double>& right, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    LeReader r(bytes);
    if (r.bytes(4) != "RIFF") {
        *error = QStringLiteral("%1 is not a RIFF file").arg(path);
        return false;
    }
    // The RIFF size field is skipped; the loop below relies on each chunk's own size instead.
    r.u32();
    if (r.bytes(4) != "WAVE") {
        *error = QStringLiteral("%1 is not a WAVE file").arg(path);
        return false;
    }
    quint16 tag = 0, channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0;
    bool haveFormat = false;
    QByteArray data;
    // A chunk header is a 4-byte id plus a 4-byte size, so fewer than 8 remaining bytes ends the
    // scan.
    while (r.remaining() >= 8) {
        const QByteArray id = r.bytes(4);
        const quint32 size = r.u32();
        if (size > r.remaining()) {
            // A truncated last chunk: take what is there of the data.
            if (id == "data")
                data = r.bytes(r.remaining());
            break;
        }
        const qsizetype chunkStart = r.pos();
        if (id == "fmt " && size >= 16) {
            tag = r.u16();
            channels = r.u16();
            rate = r.u32();
            r.u32();
            blockAlign = r.u16();
            bits = r.u16();
            // For the extensible format, the real format code is read from the sub-format: 1 for
            // PCM and 3 for float, as checked below.
            if (tag == 0xFFFE && size >= 26) {
                r.u16();       // cbSize
                r.u16();       // valid bits
                r.u32();       // channel mask
                tag = r.u16(); // first two bytes of the sub-format GUID
            }
            haveFormat = true;
        } else if (id == "data") {
            data = r.bytes(size);
        }
        // Chunks are padded to an even length. A chunk of size 5 starting at 20 therefore moves
        // the reader to 26, not 25.
        r.seek(chunkStart + size + (size & 1));
        if (!r.ok())
            break;
    }
    if (!haveFormat || data.isEmpty()) {
        *error = QStringLiteral("%1 has no format or no samples").arg(path);
        return false;
    }
    const bool isFloat = tag == 3 && bits == 32;
    const bool isPcm = tag == 1 && (bits == 16 || bits == 24 || bits == 32);
    // blockAlign must equal channels times bytes per sample (6 for stereo 24-bit), which keeps
    // every sampleAt read for channels 0 and 1 inside data.
    if ((!isFloat && !isPcm) || channels < 1 || blockAlign != channels * (bits / 8)) {
        *error = QStringLiteral("%1: unsupported sample format").arg(path);
        return false;
    }
    if (rate != 48000) {
        *error = QStringLiteral("%1: sample rate %2, 48000 needed").arg(path).arg(rate);
        return false;
    }
    // Integer division drops any trailing partial frame.
    const qsizetype frames = data.size() / blockAlign;
    left.resize(frames);
    right.resize(frames);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data.constData());
    const int bytesPerSample = bits / 8;
    auto sampleAt = [&](qsizetype frame, int channel) -> double {
        const unsigned char* s = p + frame * blockAlign + channel * bytesPerSample;
        if (isFloat) {
            const quint32 u = qFromLittleEndian<quint32>(s);
            float f;
            std::memcpy(&f, &u, sizeof f);
            return f;
        }
        switch (bits) {
        case 16:
            // Dividing by 32767 means -32768 maps slightly below -1.0.
            return qFromLittleEndian<qint16>(s) / 32767.0;
        case 24: {
            // The three bytes go into the top of a 32-bit word so the sign lands in bit 31; the
            // value is then scaled like a 32-bit sample. Bytes 00 00 80 become 0x80000000, which
            // is about -1.0.
            const qint32 v = static_cast<qint32>((quint32(s[0]) << 8) | (quint32(s[1]) << 16)
                                                 | (quint32(s[2]) << 24));
            return v / 2147483647.0;
        }
        default:
            return qFromLittleEndian<qint32>(s) / 2147483647.0;
        }
    };
    for (qsizetype f = 0; f < frames; ++f) {
        left[f] = gain * sampleAt(f, 0);
        // A mono file feeds both outputs; any channels beyond the first two are ignored.
        right[f] = gain * sampleAt(f, channels > 1 ? 1 : 0);
    }
    return true;
}

// Pink noise (Kellet's refined filter over white noise from a fixed seed), its mean
// removed and scaled to exactly the wanted RMS over the whole looped table.
void buildPink(double rms, std::vector<double>& table, std::size_t samples, std::uint32_t seed)
{
    table.resize(samples);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    // The first 4800 samples (0.1 s) only warm up the filter state and are not stored, so the
    // table starts from settled filter values.
    for (int i = -4800; i < static_cast<int>(table.size()); ++i) {
        const double white = uniform(gen);
        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        // b6 is updated after it is used, so each pink value includes the previous white sample's
        // term.
        b6 = white * 0.115926;
        if (i >= 0)
            table[i] = pink;
    }
    double mean = 0;
    for (double v : table)
        mean += v;
    mean /= table.size();
    double sum = 0;
    for (double& v : table) {
        v -= mean;
        sum += v * v;
    }
    // The scale makes the table's RMS exactly rms once the mean has been removed.
    const double scale = rms / std::sqrt(sum / table.size());
    for (double& v : table)
        v *= scale;
}

template<typename Sample>
void writeFrames(std::byte* out, const double* left, const double* right, std::size_t frames,
                 double maxValue)
{
    unsigned char* p = reinterpret_cast<unsigned char*>(out);
    auto convert = [maxValue](double x) {
        // Rounds, then clamps to the integer range. For 16-bit, 1.5 gives 49150.5, which clamps to
        // 32767, and -1.0 gives -32767.
        const double v = std::clamp(std::nearbyint(x * maxValue), -maxValue - 1, maxValue);
        return static_cast<Sample>(v);
    };
    // Writes each frame as left then right, each sizeof(Sample) bytes in little-endian order.
    for (std::size_t f = 0; f < frames; ++f, p += 2 * sizeof(Sample)) {
        qToLittleEndian<Sample>(convert(left[f]), p);
        qToLittleEndian<Sample>(convert(right[f]), p + sizeof(Sample));
    }
}

} // namespace

// Returns a human-readable description of the spec.
QString VirtualAudioSpec::signal() const
{
    switch (kind) {
    case Kind::Sine:
        return QStringLiteral("sine %1 Hz, %2 dBFS").arg(frequency).arg(levelDb);
    case Kind::Pink:
        return QStringLiteral("pink noise, %1 dBFS").arg(levelDb);
    case Kind::Wav:
        return QStringLiteral("%1, %2 dB").arg(path).arg(levelDb);
    }
    return {};
}

std::vector<double> VirtualSignal::PinkNoise(double levelDb, std::size_t samples, std::uint32_t seed)
{
    std::vector<double> noise;
    buildPink(rmsForLevel(levelDb), noise, samples, seed);
    return noise;
}

std::optional<VirtualAudioSpec> ParseVirtualAudioSpec(const QString& text)
{
    const QString t = text.trimmed();
    VirtualAudioSpec spec;
    // The prefix is case-insensitive. "wav:-6:/a.wav" gives -6 dB and the path "/a.wav", while
    // "wav:/a.wav" keeps 0 dB. The gain pattern needs digits before the colon, so "C:\x.wav" is
    // taken whole as the path.
    if (t.startsWith(QLatin1String("wav:"), Qt::CaseInsensitive)) {
        spec.kind = VirtualAudioSpec::Kind::Wav;
        // WAV gain may be positive, unlike the sine and pink levels, which must be at most 0.
        spec.levelDb = 0.0;
        const QString rest = t.mid(4);
        static const QRegularExpression withGain(
            QStringLiteral("^([-+]?[0-9]+(?:\\.[0-9]+)?):(.+)$"));
        const QRegularExpressionMatch m = withGain.match(rest);
        if (m.hasMatch()) {
            spec.levelDb = m.captured(1).toDouble();
            spec.path = m.captured(2);
        } else {
            spec.path = rest;
        }
        if (spec.path.isEmpty())
            return std::nullopt;
        return spec;
    }
    // For example, "sine:1000:-20" becomes kind, Hz and dBFS. Fields that are left out keep their
    // values from the default-constructed spec.
    const QStringList parts = t.split(QLatin1Char(':'));
    const QString kind = parts.value(0).toLower();
    if (kind == QLatin1String("sine") && parts.size() <= 3) {
        spec.kind = VirtualAudioSpec::Kind::Sine;
        if (parts.size() > 1) {
            const auto f = number(parts[1]);
            // The frequency must lie strictly between 0 and 24000 Hz, the Nyquist limit at 48000
            // Hz.
            if (!f || *f <= 0 || *f >= kRate / 2)
                return std::nullopt;
            spec.frequency = *f;
        }
        if (parts.size() > 2) {
            const auto l = number(parts[2]);
            if (!l || *l > 0)
                return std::nullopt;
            spec.levelDb = *l;
        }
        return spec;
    }
    if (kind == QLatin1String("pink") && parts.size() <= 2) {
        spec.kind = VirtualAudioSpec::Kind::Pink;
        if (parts.size() > 1) {
            const auto l = number(parts[1]);
            if (!l || *l > 0)
                return std::nullopt;
            spec.levelDb = *l;
        }
        return spec;
    }
    return std::nullopt;
}

std::optional<VirtualAudioSpec> VirtualAudioFromEnvironment()
{
    const QString value = qEnvironmentVariable(kVirtualAudioVariable);
    // An unset or blank variable means no virtual audio and gives no warning; only text that fails
    // to parse triggers the warning.
    if (value.trimmed().isEmpty())
        return std::nullopt;
    auto spec = ParseVirtualAudioSpec(value);
    if (!spec)
        qWarning("%s: cannot read \"%s\" (sine[:Hz[:dBFS]], pink[:dBFS], wav:[dB:]path)",
                 kVirtualAudioVariable, qPrintable(value));
    return spec;
}

std::unique_ptr<VirtualSignal> VirtualSignal::create(const VirtualAudioSpec& spec, QString* error)
{
    // When the caller passes a null pointer, loadWav writes its error into dummy instead.
    QString dummy;
    if (!error)
        error = &dummy;
    std::unique_ptr<VirtualSignal> s(new VirtualSignal);
    s->spec_ = spec;
    switch (spec.kind) {
    case VirtualAudioSpec::Kind::Sine:
        // The amplitude is the peak value: -6 dBFS gives 0.501.
        s->amplitude_ = std::pow(10.0, spec.levelDb / 20.0);
        // At 1000 Hz this is about 0.1309 rad per sample.
        s->phaseStep_ = 2.0 * std::numbers::pi * spec.frequency / kRate;
        break;
    case VirtualAudioSpec::Kind::Pink:
        buildPink(rmsForLevel(spec.levelDb), s->left_, kPinkTableLength, kPinkSeed);
        // Both channels carry the same noise.
        s->right_ = s->left_;
        break;
    case VirtualAudioSpec::Kind::Wav:
        if (!loadWav(spec.path, std::pow(10.0, spec.levelDb / 20.0), s->left_, s->right_, error))
            return nullptr;
        break;
    }
    s->scratchLeft_.resize(kScratchFrames);
    s->scratchRight_.resize(kScratchFrames);
    return s;
}

void VirtualSignal::generate(double* left, double* right, std::size_t frames)
{
    if (spec_.kind == VirtualAudioSpec::Kind::Sine) {
        for (std::size_t i = 0; i < frames; ++i) {
            const double v = amplitude_ * std::sin(phase_);
            left[i] = v;
            right[i] = v;
            phase_ += phaseStep_;
            // Wrapping keeps the phase in [0, 2π), so sin keeps its precision over long runs.
            if (phase_ >= 2.0 * std::numbers::pi)
                phase_ -= 2.0 * std::numbers::pi;
        }
        return;
    }
    // The table is read in a loop, with position_ wrapping to 0, so a WAV file repeats without a
    // break. left_ and right_ always have the same length.
    for (std::size_t i = 0; i < frames; ++i) {
        left[i] = left_[position_];
        right[i] = right_[position_];
        if (++position_ >= left_.size())
            position_ = 0;
    }
}

void VirtualSignal::render(std::byte* out, std::size_t frames, int bitsPerSample)
{
    // 32-bit stereo frames take 8 bytes; any other bit depth is written as 16-bit, 4 bytes per
    // frame.
    const std::size_t frameBytes = bitsPerSample == 32 ? 8 : 4;
    while (frames > 0) {
        // Each pass handles at most the scratch size; the position in out and the remaining frame
        // count carry over to the next pass.
        const std::size_t n = std::min(frames, scratchLeft_.size());
        generate(scratchLeft_.data(), scratchRight_.data(), n);
        if (bitsPerSample == 32)
            writeFrames<qint32>(out, scratchLeft_.data(), scratchRight_.data(), n, 2147483647.0);
        else
            writeFrames<qint16>(out, scratchLeft_.data(), scratchRight_.data(), n, 32767.0);
        out += n * frameBytes;
        frames -= n;
    }
}
