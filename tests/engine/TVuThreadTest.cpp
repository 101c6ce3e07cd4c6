/*
 * Exercises the level-meter pipeline without a real thread. The Meter fixture owns a SampleRings
 * buffer and a TVuThread reading from it, and calls tick() by hand, so each Feed writes one block
 * of samples and then ticks once. getLevels then returns the peak and RMS values that the
 * LevelScale functions turn into segment fills and rectangles. Tests that look at posted commands
 * set the global MainWindowReady around their work, and a CommandRecorder captures the messages.
 * The last tests check the LevelScale functions directly: thresholds, labels, shading and layout.
 */
#include "engine/EngineGlobals.h"
#include "engine/IVuHost.h"
#include "engine/LevelScale.h"
#include "engine/SampleRings.h"
#include "engine/TVuThread.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Host stub. GetRLZ returns rlz: 0 latches the peak until a reset, and a nonzero value makes it
// decay, as PeakHoldDecays shows. InputAssignment returns assignment; with 3 the clip test below
// counts no clips.
struct VuHost : IVuHost {
    double rlz = 0.0;
    qint32 assignment = 1;
    bool UseSecondIn() const override { return false; }
    double GetRLZ() const override { return rlz; }
    qint32 InputAssignment() const override { return assignment; }
};

struct Levels {
    double peak1, peak2, rms1, rms2;
};

class Meter {
public:
    // rings is declared before vu, so it is built first; vu keeps a reference to *rings, and a
    // different member order would hand it an unbuilt object.
    explicit Meter(VuHost& host)
        : rings(std::make_unique<SampleRings>())
        , vu(*rings)
    {
        vu.SetHost(&host);
        // The host must be set before this tick, because the reset reads it.
        // ResetRequestedDuringAResetIsNotLost counts one GetRLZ call for this first reset.
        vu.tick(); // the reset at thread start
    }
    // Splits in1 into blocks of perTick samples, with a tick after each block. The default of 2400
    // is 50 ms at 48 kHz. 5000 samples become 2400, 2400 and 200. in2, when given, is read at the
    // same offsets, so it must be at least as long as in1.
    void Feed(const std::vector<double>& in1, const std::vector<double>* in2 = nullptr, size_t perTick = 2400)
    {
        for (size_t pos = 0; pos < in1.size(); pos += perTick) {
            const size_t n = std::min(perTick, in1.size() - pos);
            rings->Write(in1.data() + pos, in2 ? in2->data() + pos : nullptr, static_cast<qint32>(n));
            vu.tick();
        }
    }
    Levels Get() const
    {
        Levels l{};
        vu.getLevels(l.peak1, l.peak2, l.rms1, l.rms2);
        return l;
    }
    std::unique_ptr<SampleRings> rings;
    TVuThread vu;
};

// Samples at 48 kHz, so 1000 Hz gives 48 samples per period. At i = 12 the phase is exactly pi/2,
// which makes the peak equal to amp exactly, as the sine test's EXPECT_EQ relies on.
std::vector<double> VuThreadSine(double amp, size_t n, double hz = 1000.0)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = amp * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / 48000.0);
    return v;
}

// Alternates 24 samples at +amp with 24 at -amp: a 1000 Hz square at 48 kHz whose RMS equals its
// peak.
std::vector<double> Square(double amp, size_t n)
{
    std::vector<double> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (i / 24) % 2 == 0 ? amp : -amp;
    return v;
}

} // namespace

// The thresholds are amplitudes: t[0] is -0.5 dB, t[9] is -20 dB, t[15] is -32.5 dB and t[26] is
// -80 dB. They strictly fall row by row, and the labels are indexed the same way, with some rows
// unlabelled.
TEST(LevelScale, ThresholdsAndLabels)
{
    const auto& t = LevelThresholds();
    EXPECT_DOUBLE_EQ(t[0], std::pow(10.0, -0.5 / 20));
    EXPECT_DOUBLE_EQ(t[9], 0.1);
    EXPECT_DOUBLE_EQ(t[15], std::pow(10.0, -32.5 / 20));
    EXPECT_DOUBLE_EQ(t[26], 1e-4);
    for (int i = 1; i < kLevelSegments; ++i)
        EXPECT_LT(t[i], t[i - 1]);
    const auto& l = LevelLabels();
    EXPECT_EQ(l[0], QStringLiteral("CLIP"));
    EXPECT_EQ(l[2], QStringLiteral("-6"));
    EXPECT_EQ(l[14], QStringLiteral("-30"));
    EXPECT_EQ(l[16], QStringLiteral("-35"));
    EXPECT_EQ(l[26], QStringLiteral("-80"));
    EXPECT_TRUE(l[1].isEmpty());
    EXPECT_TRUE(l[25].isEmpty());
}

TEST(TVuThread, SineOfOneTenthLightsMinus22AsPeakAndRmsFromMinus24)
{
    VuHost host;
    Meter m(host);
    m.Feed(VuThreadSine(0.1, 9600));
    const Levels l = m.Get();
    // A peak of exactly 0.1 equals t[9], yet row 9 stays dark below: a row lights only when the
    // level is above its threshold.
    EXPECT_EQ(l.peak1, 0.1);
    // Worked number: 0.1 / sqrt(2) is about 0.0707, roughly -23 dB, which lights rows 11 onward as
    // RMS.
    EXPECT_NEAR(l.rms1, 0.1 / std::sqrt(2.0), 1e-12);
    EXPECT_EQ(l.peak2, 0.0);
    EXPECT_EQ(l.rms2, 0.0);

    const LevelColumn col = EvaluateLevelColumn(l.peak1, l.rms1, 0.0, true);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(col.rows[i], SegmentFill::Background) << i;
    EXPECT_EQ(col.rows[10], SegmentFill::PeakGreen);
    for (int i = 11; i < kLevelSegments; ++i)
        EXPECT_EQ(col.rows[i], SegmentFill::RmsGreen) << i;
    EXPECT_FALSE(col.faintBottomMark);
}

TEST(TVuThread, FullScaleSquareClipsInOneInputModeOnly)
{
    CommandRecorder rec;
    MainWindowReady.store(true);
    {
        VuHost host;
        Meter m(host);
        EXPECT_EQ(ClipCounter.load(), 0);
        m.Feed(Square(1.0, 12000));
        // Every one of the 12000 full-scale samples counts once.
        EXPECT_EQ(ClipCounter.load(), 12000);
        // Just below the threshold square of 0.98 nothing counts.
        m.Feed(Square(0.9899, 4800));
        EXPECT_EQ(ClipCounter.load(), 12000);

        // The meter lights CLIP, and the notice comes once per clip episode.
        const Levels l = m.Get();
        EXPECT_EQ(EvaluateLevelColumn(l.peak1, l.rms1, 0.0, true).rows[0], SegmentFill::PeakRed);
        rec.clear();
        // Update returns true only when a clip episode starts. It returns false while the peak
        // stays clipped and false at exactly t[0], which ends the episode, so the next 1.0 starts
        // a new one. Each start posts a message, which gives the two messages below.
        VuClipNotice notice;
        EXPECT_TRUE(notice.Update(l.peak1));
        EXPECT_FALSE(notice.Update(l.peak1));
        EXPECT_FALSE(notice.Update(LevelThresholds()[0])); // at the threshold: not clipping
        EXPECT_TRUE(notice.Update(1.0));
        const auto msgs = rec.messages();
        ASSERT_EQ(msgs.size(), 2u);
        EXPECT_EQ(msgs[0], (CommandRecorder::Message{kMsgCommand, MainCmd::BringToFrontIfAllowed, 1, false}));

        // A reset clears the counter.
        m.vu.resetLevelCalc();
        // The reset only takes effect on a tick, so the counter clears here and not at
        // resetLevelCalc.
        m.vu.tick();
        EXPECT_EQ(ClipCounter.load(), 0);
    }
    {
        VuHost host;
        // With assignment 3 both inputs are read; the full-scale square on input 1 then adds
        // nothing to ClipCounter.
        host.assignment = 3;
        Meter m(host);
        const std::vector<double> sq = Square(1.0, 12000);
        const std::vector<double> quiet = VuThreadSine(0.5, 12000);
        m.Feed(sq, &quiet);
        EXPECT_EQ(ClipCounter.load(), 0);
        const Levels l = m.Get();
        EXPECT_EQ(l.peak1, 1.0);
        EXPECT_EQ(l.rms1, 1.0);
        EXPECT_NEAR(l.peak2, 0.5, 1e-12);
        EXPECT_NEAR(l.rms2, 0.5 / std::sqrt(2.0), 1e-9);
    }
    MainWindowReady.store(false);
}

TEST(TVuThread, PeakHoldDecaysWithTheReturnTimeOrStaysUntilReset)
{
    {
        VuHost host;
        host.rlz = 1.0;
        Meter m(host);
        m.Feed(VuThreadSine(0.5, 2400));
        const double before = m.Get().peak1;
        m.Feed(std::vector<double>(2400, 0.0));
        const double after = m.Get().peak1;
        // Worked number: one block of 2400 silent samples (50 ms) lowers the held peak by about
        // 0.2171 dB when rlz is 1.0.
        EXPECT_NEAR(20 * std::log10(after / before), -0.2171, 1e-4);
        // A peak-latch request has no effect while a return time is set.
        m.vu.resetPeakLatch();
        m.Feed(std::vector<double>(2400, 0.0));
        EXPECT_GT(m.Get().peak1, 0.0);
    }
    {
        VuHost host;
        Meter m(host);
        m.Feed(VuThreadSine(0.5, 2400));
        m.Feed(std::vector<double>(48000, 0.0));
        // One second of silence leaves the latched peak at 0.5, while the RMS, which covers only
        // 6000 samples, drops to 0.
        EXPECT_NEAR(m.Get().peak1, 0.5, 1e-12);
        EXPECT_EQ(m.Get().rms1, 0.0);
        m.vu.resetPeakLatch();
        m.vu.tick(); // no samples: the request waits
        EXPECT_NEAR(m.Get().peak1, 0.5, 1e-12);
        m.Feed(VuThreadSine(0.25, 2400));
        EXPECT_NEAR(m.Get().peak1, 0.25, 1e-12);
    }
}

TEST(TVuThread, RmsCoversTheLast6000SamplesAndResetSkipsOldOnes)
{
    CommandRecorder rec;
    MainWindowReady.store(true);
    VuHost host;
    Meter m(host);
    m.Feed(std::vector<double>(6000, 0.8));
    m.Feed(std::vector<double>(5000, 0.2), nullptr, 5000);
    // The window holds the last 6000 samples: 1000 at 0.8 and 5000 at 0.2. That gives sqrt((640 +
    // 200) / 6000), about 0.374.
    EXPECT_NEAR(m.Get().rms1, std::sqrt((1000 * 0.64 + 5000 * 0.04) / 6000), 1e-12);
    m.Feed(std::vector<double>(1000, 0.2), nullptr, 1000);
    EXPECT_NEAR(m.Get().rms1, 0.2, 1e-12);
    const size_t ticks = rec.messages().size();
    // Ticks that had samples: three for the 6000-sample feed in 2400 blocks, plus one each for the
    // 5000 and 1000 feeds. The constructor's tick had none and posted nothing.
    EXPECT_EQ(ticks, 5u);
    for (const auto& msg : rec.messages())
        EXPECT_EQ(msg, (CommandRecorder::Message{kMsgCommand, MainCmd::RepaintLevelMeter, 2, false}));

    // Samples written before a reset are never shown; a tick without samples posts nothing.
    const std::vector<double> loud(3000, 0.9);
    // These 3000 loud samples are written before the reset, so the tick that takes the reset
    // discards them instead of metering them.
    m.rings->Write(loud.data(), nullptr, 3000);
    EXPECT_FALSE(m.vu.resetPending());
    m.vu.resetLevelCalc();
    // Until the thread takes the reset, a reader still gets the levels from before it.
    EXPECT_TRUE(m.vu.resetPending());
    EXPECT_NEAR(m.Get().rms1, 0.2, 1e-12);
    m.vu.tick();
    EXPECT_FALSE(m.vu.resetPending());
    EXPECT_EQ(m.Get().peak1, 0.0);
    EXPECT_EQ(m.Get().rms1, 0.0);
    EXPECT_EQ(rec.messages().size(), ticks);
    MainWindowReady.store(false);
}

// A request that comes while a reset runs (the audio input restarted again) is not
// swallowed by that reset: the next tick resets once more, so samples written in
// between are never shown.
TEST(TVuThread, ResetRequestedDuringAResetIsNotLost)
{
    // resets counts GetRLZ calls, one per reset. On the second call this host requests a new reset
    // from inside the running reset.
    struct RequestingHost : VuHost {
        TVuThread* vu = nullptr;
        mutable int resets = 0;
        double GetRLZ() const override
        {
            if (++resets == 2)
                vu->resetLevelCalc();
            return rlz;
        }
    } host;
    Meter m(host); // the first reset
    host.vu = &m.vu;
    m.vu.resetLevelCalc();
    m.vu.tick(); // the second reset, during which the third is asked for
    EXPECT_EQ(host.resets, 2);
    EXPECT_TRUE(m.vu.resetPending());
    const std::vector<double> stale(3000, 0.9);
    m.rings->Write(stale.data(), nullptr, 3000);
    m.vu.tick();
    EXPECT_EQ(host.resets, 3);
    EXPECT_FALSE(m.vu.resetPending());
    EXPECT_EQ(m.Get().peak1, 0.0);
}

// Start runs the real thread; Terminate only asks it to stop, and WaitFor blocks until it has
// finished, so IsRunning is false only after both.
TEST(TVuThread, ThreadStartsAndStops)
{
    VuHost host;
    auto rings = std::make_unique<SampleRings>();
    TVuThread vu(*rings);
    vu.SetHost(&host);
    vu.Start();
    EXPECT_TRUE(vu.IsRunning());
    vu.Terminate();
    vu.WaitFor();
    EXPECT_FALSE(vu.IsRunning());
}

TEST(LevelScale, ShadingAndTheFaintBottomMark)
{
    const auto& t = LevelThresholds();
    // Silence: no peak segment, the bottom mark; shading at and above threshold 20.
    LevelColumn left = EvaluateLevelColumn(0.0, 0.0, t[20], true);
    LevelColumn right = EvaluateLevelColumn(0.0, 0.0, t[20], false);
    EXPECT_TRUE(left.faintBottomMark);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(left.rows[i], SegmentFill::Background) << i;
    for (int i = 20; i < 26; ++i) {
        EXPECT_EQ(left.rows[i], SegmentFill::Shade) << i;
        EXPECT_EQ(right.rows[i], SegmentFill::Shade) << i;
    }
    EXPECT_EQ(left.rows[26], SegmentFill::Background);
    EXPECT_EQ(right.rows[26], SegmentFill::Shade);
    // Lit segments cover the shading; the colours change by row.
    const LevelColumn loud = EvaluateLevelColumn(t[3] * 1.01, t[2] * 1.01, t[20], true);
    EXPECT_EQ(loud.rows[2], SegmentFill::Background);
    EXPECT_EQ(loud.rows[3], SegmentFill::PeakYellow);
    EXPECT_EQ(loud.rows[4], SegmentFill::RmsGreen);
    EXPECT_EQ(loud.rows[22], SegmentFill::RmsGreen);
    // At full scale row 0 is the red peak, rows 1 to 3 are yellow RMS and row 4 onward green.
    const LevelColumn top = EvaluateLevelColumn(1.0, 1.0, 0.0, true);
    EXPECT_EQ(top.rows[0], SegmentFill::PeakRed);
    EXPECT_EQ(top.rows[1], SegmentFill::RmsYellow);
    EXPECT_EQ(top.rows[3], SegmentFill::RmsYellow);
    EXPECT_EQ(top.rows[4], SegmentFill::RmsGreen);
    EXPECT_EQ(EvaluateLevelColumn(t[5] * 1.01, 0.0, 0.0, true).rows[5], SegmentFill::PeakYellow);
    EXPECT_EQ(EvaluateLevelColumn(t[6] * 1.01, 0.0, 0.0, true).rows[6], SegmentFill::PeakGreen);
}

TEST(LevelScale, Layout)
{
    // A 280 px tall area gives a 10 px pitch for rows 0 to 26, each 3 px high. Row 26 therefore
    // starts 260 px down. One column leaves right empty.
    const LevelMeterLayout one = LayoutLevelMeter(QRect(8, 16, 100, 280), false);
    EXPECT_EQ(one.rowPitch, 10);
    EXPECT_EQ(one.left[0], QRect(8, 16, 100, 3));
    EXPECT_EQ(one.left[26], QRect(8, 16 + 260, 100, 3));
    EXPECT_TRUE(one.right[0].isNull());
    // Two columns in 101 px are 45 px wide each, with the right one starting at 56 so that its
    // right edge reaches the area's edge.
    const LevelMeterLayout two = LayoutLevelMeter(QRect(0, 0, 101, 270), true);
    EXPECT_EQ(two.left[1], QRect(0, 10, 45, 3));
    EXPECT_EQ(two.right[1], QRect(56, 10, 45, 3));
    EXPECT_EQ(two.right[1].right() + 1, 101);
}
