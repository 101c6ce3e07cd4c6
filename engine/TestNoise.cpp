/*
 * Builds the looped pink-noise table and controls the test-noise output and its level.
 * MakePinkNoise computes the table, PreparePinkNoise installs it, and the output paths then read
 * table(), playPosition(), NoiseOn() and OutputGainRealtime() from their own threads while the
 * main thread changes only the flag and the gain. SetLevel writes the gain under OutputLock and
 * mirrors it into an atomic for lock-free readers. The mouse handler and the ramp timer never set
 * the level themselves: they post the NoiseLevel command with the next whole-dB value, clamped to
 * -80..0.
 */
#include "engine/TestNoise.h"

#include "engine/AudioInputFrame.h"
#include "engine/EngineGlobals.h"
#include "engine/IAudioFrameHost.h"
#include "engine/IAudioPath.h"
#include "engine/TBiQuad.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/SharedTools.h"
#include "foundation/TSchalter.h"

#include <algorithm>
#include <cmath>

namespace {


// A 32-bit linear congruential generator of our own, so the table never depends on
// a library's distribution code.
class NoiseGenerator {
public:
    explicit NoiseGenerator(quint32 seed) : seed_(seed) {}
    double uniform() // [0, 1)
    {
        // Unsigned arithmetic wraps modulo 2^32, so the state stays 32-bit on every platform;
        // dividing by 2^32 maps it into [0, 1).
        seed_ = seed_ * 134775813u + 1u;
        return seed_ / 4294967296.0;
    }

private:
    quint32 seed_;
};

int clampLevel(int dB)
{
    // A step past either end of -80..0 dB clamps back to the end, so the callers see no change and
    // post nothing.
    return std::clamp(dB, TestNoise::kMinLevelDb, TestNoise::kMaxLevelDb);
}

} // namespace

TestNoise::TestNoise(AudioInputFrame& frame) : frame_(frame)
{
}

std::vector<double> TestNoise::MakePinkNoise(qint32 length, bool doubled)
{
    std::vector<double> t(static_cast<size_t>(std::max<qint32>(length, 0)), 0.0);
    double s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, s6 = 0;
    double peak = 0.0;
    NoiseGenerator gen(38745);
    // The 200 iterations with negative i only run the six filter states in, so the table starts
    // after they settled; in doubled mode i also advances inside the body.
    for (qint32 i = -200; i < length;) {
        const double w = 2.0 * gen.uniform() - 1.0;
        s1 = 0.997 * s1 + 0.029591 * w;
        s2 = 0.987 * s2 + 0.032534 * w;
        s3 = 0.95 * s3 + 0.048056 * w;
        s4 = 0.85 * s4 + 0.090579 * w;
        s5 = 0.62 * s5 + 0.10899 * w;
        s6 = 0.25 * s6 + 0.255784 * w;
        if (i >= 0) {
            const double v = s1 + s2 + s3 + s4 + s5 + s6;
            t[i] = v;
            // Doubled mode writes each value into two slots: for length 4, slots 0 and 1 take the
            // first value and 2 and 3 the second; an odd length leaves the last slot single.
            if (doubled && i + 1 < length)
                t[++i] = v;
            peak = std::max(peak, std::abs(v));
        }
        ++i;
    }
    if (doubled)
        TBiQuad::DoBiQuad(t, TBiQuad().SetBiquad(TBiQuad::LowPass, 0.25, 1.0, 0.0));
    // Scales by the largest magnitude seen before the filter; an empty or all-zero table stays
    // unscaled.
    if (peak > 0.0) {
        const double k = 1.0 / peak;
        for (double& v : t)
            v *= k;
    }
    return t;
}

void TestNoise::PreparePinkNoise(int ioMode, bool asio96)
{
    // An output path reads the table without a lock; it is never replaced under it.
    if (HasOutput())
        return;
    std::lock_guard<std::mutex> lock(tableLock_);
    // The 96 kHz length follows asio96 alone, but the doubled, filtered table is built only for
    // I/O mode 1 with that option.
    table_ = MakePinkNoise(asio96 ? kTableLength96 : kTableLength, ioMode == 1 && asio96);
    playPosition_.store(0);
}

void TestNoise::SetLevel(double dB)
{
    {
        std::lock_guard<std::mutex> lock(OutputLock);
        // The level is kept in whole dB and the gain as the factor 10^(dB/20): -20 dB gives 0.1, 0
        // dB gives 1.0.
        outLevelDb_ = static_cast<int>(std::nearbyint(dB));
        gain_ = std::pow(10.0, dB / 20.0);
        gainRt_.store(gain_, std::memory_order_release);
    }
    PostMainCommand(MainCmd::RepaintLevelMeter, 0);
}

double TestNoise::OutputGain() const
{
    std::lock_guard<std::mutex> lock(OutputLock);
    return gain_;
}

int TestNoise::OutLevelDB() const
{
    std::lock_guard<std::mutex> lock(OutputLock);
    return outLevelDb_;
}

int TestNoise::NoiseCommand(qint64 arg, bool korrOn, int statusMessung)
{
    if (!korrOn && statusMessung != 1 && statusMessung != 4)
        return statusMessung;
    // Switching on needs an open output and turns status 1 into 4; switching off, for any other
    // arg or without an output, turns 4 back into 1.
    if (arg == 1 && HasOutput()) {
        SetNoiseOn(true);
        return statusMessung == 1 ? 4 : statusMessung;
    }
    SetNoiseOn(false);
    return statusMessung == 4 ? 1 : statusMessung;
}

int TestNoise::StartPinkNoise()
{
    SetNoiseOn(false);
    if (!frame_.OutputChosen() || table_.size() < 2)
        return 2;
    switch (frame_.IOMode()) {
    case 0:
        frame_.StartWaveOutput();
        break;
    case 1:
        // The JACK path opens its output only together with the input.
        frame_.StopAudioDevice(true);
        // Returns 1 only when the restarted device came up; modes 0 and 2 return 2 even after
        // starting.
        return frame_.StartAudioDevice(true) ? 1 : 2;
    case 2:
        if (IAudioOutputPath* out = frame_.outputPath())
            out->start();
        break;
    default:
        break;
    }
    return 2;
}

void TestNoise::StopAudioOut()
{
    if (!HasOutput())
        return;
    if (frame_.host().StatusMessung() == 4)
        frame_.host().SetStatusMessung(1);
    switch (frame_.IOMode()) {
    case 0:
        frame_.StopWaveOutput();
        break;
    case 1: {
        // Stopping the device ends input and output together, so the input is restarted alone when
        // it had been running.
        const bool inputRan = IsInputRunning();
        frame_.StopAudioDevice(true);
        if (inputRan)
            frame_.StartAudioDevice(false);
        break;
    }
    case 2:
        if (IAudioOutputPath* out = frame_.outputPath())
            out->stop();
        SetHasOutput(false);
        break;
    default:
        break;
    }
}

void TestNoise::postLevel(int dB)
{
    PostMainCommand(MainCmd::NoiseLevel, dB);
}

void TestNoise::TPNLevelTimer()
{
    // The first tick comes after the 350 ms set on the press; later ticks follow every 125 ms.
    if (rampTimer_)
        rampTimer_->setInterval(125);
    const int current = OutLevelDB();
    int next = current;
    if (rampTag_ == 1)
        next = current - 1;
    else if (rampTag_ == 2)
        next = current + 1;
    next = clampLevel(next);
    // With no direction, or at either end of the range, next equals current and the timer stops.
    if (next == current) {
        if (rampTimer_)
            rampTimer_->stop();
    } else {
        postLevel(next);
    }
}

void TestNoise::PinkNoiseMouse(int x, int y, bool pressed, const NoiseControlsLayout& l,
                               const TSchalter& sw)
{
    const int current = OutLevelDB();
    if (y >= l.rowTop && y <= l.rowBottom) {
        int hit = 0;
        if (sw.IsOn(x, y))
            hit = 2;
        else if (sw.IsOff(x, y))
            hit = 1;
        const bool wanted = hit == 2;
        if (hit != 0 && wanted != NoiseOn() && HasOutput()) {
            PostMainCommand(MainCmd::TestNoise, wanted ? 1 : 0);
            PostMainCommand(MainCmd::RefreshValues, 7);
        }
        // One click is one step: the release only ends the ramp.
        if (pressed && x >= l.arrowsLeft && x <= l.arrowsRight) {
            // A dead zone around the centre picks no direction: with arrows from 100 to 120 the
            // centre is 110, x below 109 steps down, above 112 up, and 109 to 112 changes nothing.
            const double centre = l.arrowsLeft + (l.arrowsRight - l.arrowsLeft) * 0.5;
            int next = current;
            if (x < centre - 1) {
                rampTag_ = 1;
                next = current - 1;
            } else if (x > centre + 2) {
                rampTag_ = 2;
                next = current + 1;
            }
            next = clampLevel(next);
            if (next != current) {
                postLevel(next);
                if (rampTimer_) {
                    rampTimer_->setInterval(350);
                    rampTimer_->start();
                }
            }
        }
    }
    if (pressed && y >= l.wedgeTop && y <= l.wedgeBottom) {
        // Outside the wedge a click steps by 1 dB; inside, x maps linearly from -80 at wedgeLeft
        // to 0 at its right end: with width 200, x 100 past the left edge gives 100/200*80-80 =
        // -40.
        int next;
        if (x > l.wedgeLeft + l.wedgeWidth)
            next = current + 1;
        else if (x < l.wedgeLeft)
            next = current - 1;
        else if (l.wedgeWidth > 0)
            next = static_cast<int>(std::nearbyint(double(x - l.wedgeLeft) / l.wedgeWidth * 80.0 - 80.0));
        else
            next = current;
        next = clampLevel(next);
        if (next != current)
            postLevel(next);
    }
}
