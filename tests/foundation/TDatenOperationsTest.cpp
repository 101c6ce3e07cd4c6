/*
 * Tests TDaten, whose accessor groups (lists, measures, limits, correction, calibration, run,
 * eventTexts) all read and write one TsaveItHeader13 and the record lists. The tests cover the
 * lists of values, blocks and messages with their refusal and substitute rules; limits and
 * durations derived from header fields; correction and calibration keys with their fallback
 * values; bit-packed filter, protocol and graph fields; header sanitising; whole-object copying;
 * and reads from another thread while values are added. Most tests start from a
 * default-constructed TDaten. A few build it from a hand-filled header to feed in out-of-range
 * fields.
 */
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Fills only the fields the tests compare. The default time stamp is 45000 days.
TSaveIT6 wert(qint32 id, double leq, double leqK = 90.0, double peak = 120.0, TDateTime t = 45000.0)
{
    TSaveIT6 w;
    w.id = id;
    w.leq = leq;
    w.LeqK = leqK;
    w.Peak = peak;
    w.TimeStamp = t;
    return w;
}

// One second as a fraction of a day, the unit of TDateTime.
constexpr double kSec = 1.0 / 86400.0;

} // namespace

// With IsValCont on, a low field is replaced by the previous record's value, field by field.
// Record 2's LeqK of 1.9 becomes 80. Record 3 keeps LeqK 85 but takes leq 80 and Peak 130. The
// first record has no predecessor, so it keeps its low values. AddWert returns the new index.
TEST(TDatenLists, HoldLastReplacesLowLevelsEachOnItsOwn)
{
    TDaten d;
    d.measures().SetIsValCont(true);
    EXPECT_EQ(d.lists().AddWert(wert(1, 1.5, 80.0, 0.0)), 0); // first record keeps its values
    EXPECT_EQ(d.lists().AddWert(wert(2, 80.0, 1.9, 130.0)), 1);
    EXPECT_EQ(d.lists().AddWert(wert(3, 1.5, 85.0, 1.0)), 2);
    EXPECT_EQ(d.lists().AddWert(wert(4, 0.0, 0.0, 0.0)), 3);
    const double expectLeq[] = {1.5, 80.0, 80.0, 80.0};
    const double expectLeqK[] = {80.0, 80.0, 85.0, 85.0};
    const double expectPeak[] = {0.0, 130.0, 130.0, 130.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.lists().GetWert(i).leq, expectLeq[i]) << i;
        EXPECT_EQ(d.lists().GetWert(i).LeqK, expectLeqK[i]) << i;
        EXPECT_EQ(d.lists().GetWert(i).Peak, expectPeak[i]) << i;
    }
    d.measures().SetIsValCont(false);
    // With IsValCont off, a zero is stored as given.
    d.lists().AddWert(wert(5, 0.0));
    EXPECT_EQ(d.lists().GetWert(4).leq, 0.0);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 5);
}

TEST(TDatenLists, NegativeIdsAreRefusedAndBadIndexesGiveSubstitutes)
{
    TDaten d;
    // A negative id is refused with -1 and nothing is stored.
    EXPECT_EQ(d.lists().AddWert(wert(-1, 90.0)), -1);
    TBlockDaten7 k;
    k.id = -3;
    EXPECT_EQ(d.lists().AddBlock(k), -1);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(d.lists().GetNumBlocks(), 0);

    d.lists().AddWert(wert(0, 90.0));
    for (qint32 id : {-1, 1, std::numeric_limits<qint32>::max()}) {
        // Any index outside the list gives a substitute record with id -1, time stamp -1 and leq
        // 0.
        const TSaveIT6 w = d.lists().GetWert(id);
        EXPECT_EQ(w.id, -1) << id;
        EXPECT_EQ(w.TimeStamp, -1.0) << id;
        EXPECT_EQ(w.leq, 0.0) << id;
    }

    k.id = 7;
    k.remark = "---";
    EXPECT_EQ(d.lists().AddBlock(k), 0);
    TBlockDaten7 out;
    out.id = 99;
    // GetBlock with a bad index leaves the output block as it was.
    d.lists().GetBlock(1, out);
    EXPECT_EQ(out.id, 99); // untouched
    d.lists().GetBlock(0, out);
    EXPECT_EQ(out, k);
    d.lists().ClearBlock();
    d.lists().ClearWerte();
    EXPECT_EQ(d.lists().GetNumBlocks(), 0);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
}

TEST(TDatenLists, MessagesWithinTwoSecondsAreNotRepeated)
{
    TDaten d;
    const TDateTime t0 = EncodeDateTime(2026, 6, 1, 20, 0, 0);
    // A message repeating the last one less than 2 s later is dropped, ignoring A-to-Z case. At
    // exactly 2.0 s it is stored again.
    d.lists().AddSmsAt("Limit exceeded", t0);
    d.lists().AddSmsAt("Limit exceeded", t0 + 0.9 * kSec);
    d.lists().AddSmsAt("LIMIT EXCEEDED", t0 + 1.9 * kSec);
    EXPECT_EQ(d.lists().GetSmsCount(), 1);
    d.lists().AddSmsAt("Limit exceeded", t0 + 2.0 * kSec);
    EXPECT_EQ(d.lists().GetSmsCount(), 2);
    // Only A to Z fold: other letters must match exactly.
    d.lists().AddSmsAt("Grenzwert Überschritten", t0 + 3 * kSec);
    d.lists().AddSmsAt("Grenzwert überschritten", t0 + 3 * kSec);
    // Ü and ü do not fold together, so both messages are stored and the count reaches 4.
    EXPECT_EQ(d.lists().GetSmsCount(), 4);
    EXPECT_EQ(d.lists().GetSms(1).zeitpunkt, t0 + 2.0 * kSec);
    EXPECT_EQ(d.lists().GetSms(3).meldung, "Grenzwert überschritten");
}

TEST(TDatenLists, BadMessageIndexGivesInvalidIdText)
{
    TDaten d;
    for (int i = 0; i < 3; ++i)
        d.lists().AddSmsAt(QString::number(i), 45000.0 + i);
    // A bad index yields the text "Invalid Id: " plus the index, time stamped with the current
    // time.
    EXPECT_EQ(d.lists().GetSms(5).meldung, "Invalid Id: 5");
    EXPECT_EQ(d.lists().GetSms(-1).meldung, "Invalid Id: -1");
    EXPECT_GT(d.lists().GetSms(5).zeitpunkt, 40000.0);
    d.lists().ClearSms();
    EXPECT_EQ(d.lists().GetSmsCount(), 0);
}

TEST(TDatenAccessors, RealLimitsAddHalfADisplayStep)
{
    TDaten d;
    d.limits().SetMaxLEQ(99);
    // The real limit adds half a step of the last shown digit: NKS 1 gives 99 + 0.05. NKS 3 gets
    // 0.5, as NKS 0 does.
    const double expected[] = {99.5, 99.05, 99.005, 99.5};
    for (int nks = 0; nks <= 3; ++nks) {
        d.limits().SetNKS(nks);
        EXPECT_DOUBLE_EQ(d.limits().GetRealLeqLimit(), expected[nks]) << nks;
    }
    // NKS is clamped to 0..3.
    d.limits().SetNKS(7);
    EXPECT_EQ(d.limits().GetNKS(), 3);
    d.limits().SetNKS(-2);
    EXPECT_EQ(d.limits().GetNKS(), 0);
}

TEST(TDatenAccessors, ShortLeqLimitRoundsHalfToEven)
{
    TsaveItHeader13 h;
    // The stored double rounds half to even: 100.5 gives 100, 101.5 gives 102.
    for (auto [stored, expected] : {std::pair{100.5, 100}, {101.5, 102}, {99.4, 99}}) {
        h.theData.LimitLeqK = stored;
        TDaten d(h);
        EXPECT_EQ(d.limits().GetMaxLeqK(), expected) << stored;
    }
}

TEST(TDatenAccessors, MeasurementDuration)
{
    TDaten d;
    // A negative LEQ duration in seconds gives the measurement duration in minutes: -1800 gives
    // 30, whatever SetMessDauer received.
    d.measures().SetLEQDauer(-1800);
    d.measures().SetMessDauer(99);
    EXPECT_EQ(d.measures().GetMessDauer(), 30);
    d.measures().SetLEQDauer(-2);
    EXPECT_EQ(d.measures().GetMessDauer(), 0);
    d.measures().SetMessDauer(45);
    EXPECT_EQ(d.measures().GetMessDauer(), 45);
    // A positive LEQ duration makes the measurement an interval and the duration 0. -2 makes it a
    // full-length LEQ.
    d.measures().SetLEQDauer(1800);
    EXPECT_EQ(d.measures().GetMessDauer(), 0);
    EXPECT_TRUE(d.measures().GetIsInterval());
    d.measures().SetLEQDauer(-2);
    EXPECT_TRUE(d.measures().IsLeqFull());
    EXPECT_FALSE(d.measures().GetIsInterval());

    d.run().SetStartTime(EncodeDateTime(2026, 6, 1, 20, 0, 0));
    d.run().SetStopTime(EncodeDateTime(2026, 6, 1, 21, 30, 59));
    // Minutes are counted whole: 20:00 to 21:30:59 is 90. Equal start and stop give -1.
    EXPECT_EQ(d.run().GetDauerInMinuten(), 90);
    d.run().SetStopTime(EncodeDateTime(2026, 6, 1, 20, 0, 0));
    EXPECT_EQ(d.run().GetDauerInMinuten(), -1);
}

TEST(TDatenAccessors, KeyedFieldsAndFallbacks)
{
    TDaten d;
    // -90 reports a change yet leaves -60, while setting the value already held returns false.
    EXPECT_EQ(d.correction().GetMinKorrSpl(), -60);
    EXPECT_TRUE(d.correction().SetMinKorrSpl(-90));
    EXPECT_EQ(d.correction().GetMinKorrSpl(), -60);
    EXPECT_TRUE(d.correction().SetMinKorrSpl(-40));
    EXPECT_FALSE(d.correction().SetMinKorrSpl(-40));
    EXPECT_EQ(d.correction().GetMinKorrSpl(), -40);
    EXPECT_TRUE(d.calibration().SetTioGain(5));
    EXPECT_FALSE(d.calibration().SetTioGain(5));

    // Correction values live on keys 1, 2 and 4. Other keys and non-finite values read back as
    // -333.
    d.correction().SetKorrVal(2, 3.5);
    d.correction().SetKorrVal(8, 9.0); // not a value key
    EXPECT_EQ(d.correction().GetKorr(2), 3.5);
    EXPECT_EQ(d.correction().GetKorr(8), -333.0);
    d.correction().SetKorrVal(4, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(d.correction().GetKorr(4), -333.0);
    d.correction().SetKorrVal(1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.correction().GetKorr(1), -333.0);

    // Texts and times are kept only for key 8 of these; other keys give an empty text and time 0.
    d.correction().SetKorrText(8, "front of stage");
    d.correction().SetKorrText(3, "ignored");
    EXPECT_EQ(d.correction().GetKorrText(8), "front of stage");
    EXPECT_EQ(d.correction().GetKorrText(3), "");
    d.correction().SetKorrTime(8, 45001.0);
    d.correction().SetKorrTime(5, 45002.0);
    EXPECT_EQ(d.correction().GetKorrTime(8), 45001.0);
    EXPECT_EQ(d.correction().GetKorrTime(5), 0.0);

    // Of keys 1 to 3, only key 3 holds a reference level; the others read -1.
    d.calibration().SetSplRef(3, 94.0);
    d.calibration().SetSplRef(2, 114.0);
    EXPECT_EQ(d.calibration().GetSplRef(3), 94.0);
    EXPECT_EQ(d.calibration().GetSplRef(1), -1.0);
    EXPECT_EQ(d.calibration().GetSplRef(2), -1.0);

    EXPECT_EQ(d.calibration().GetVMicCalVal(), 130.0);
    // Setting the mic calibration value also stamps a date.
    d.calibration().SetVMicCal(112.5);
    EXPECT_EQ(d.calibration().GetVMicCalVal(), 112.5);
    EXPECT_GT(d.calibration().GetVMicCalDate(), 0.0);
}

TEST(TDatenAccessors, ProtocolRolesAndWeightings)
{
    TDaten d;
    // The three protocol roles pack into ProtokollStatus, giving 33 here. Each role is then read
    // back by its own query.
    d.measures().SetProtStatus(2, 1, 0);
    EXPECT_EQ(d.GetHeader().theData.ProtokollStatus, 33);
    EXPECT_TRUE(d.measures().ForceProt(0));
    EXPECT_TRUE(d.measures().ProtInfo(1));
    EXPECT_FALSE(d.measures().InsProtokoll(2));
    EXPECT_FALSE(d.measures().ForceProt(3));

    // Unset filters give 1, 1, 2 and 4 for indexes 0, 1, 2 and 5.
    EXPECT_EQ(d.measures().GetFilter(0), 1);
    EXPECT_EQ(d.measures().GetFilter(1), 1);
    EXPECT_EQ(d.measures().GetFilter(2), 2);
    EXPECT_EQ(d.measures().GetFilter(5), 4);
    d.measures().SetFilter(1, 0x12); // only the low nibble counts
    EXPECT_EQ(d.measures().GetFilter(1), 2);
    d.measures().SetFilter(7, 4);
    EXPECT_EQ(d.GetHeader().theData.GEWICHTUNG, 0x212);
}

TEST(TDatenAccessors, SetFilterClearsTheHighHalf)
{
    TsaveItHeader13 h;
    h.theData.GEWICHTUNG = 0x7FFF0112;
    TDaten d(h);
    d.measures().SetFilter(2, 4);
    // SetFilter writes the low 16 bits only. The upper half, 0x7FFF, is dropped, and 0x0112
    // becomes 0x0114.
    EXPECT_EQ(d.GetHeader().theData.GEWICHTUNG, 0x0114);
}

TEST(TDatenAccessors, FilterStatus)
{
    TDaten d;
    d.measures().SetFilter(0, 1);
    d.measures().SetFilter(1, 2);
    d.measures().SetFilter(2, 2);
    // With these arguments ProtokollStatus comes out as 5, which forces A and C.
    d.measures().SetProtStatus(2, 0, 2); // ProtokollStatus 5
    TFilterStatus s = d.measures().GetFilterStatus();
    EXPECT_TRUE(s.useA);
    EXPECT_TRUE(s.useC);
    EXPECT_FALSE(s.useF);
    EXPECT_TRUE(s.forceA);
    EXPECT_TRUE(s.forceC);
    EXPECT_FALSE(s.forceF);

    const TDateTime ten = EncodeDateTime(2026, 6, 1, 10, 0, 0);
    d.correction().SetKorrTime(1, ten);
    // The filter status compares only the time of day. Key 2 at 10:00 on the next day still pairs
    // with key 1 (ac) and counts as the same time, so moving key 4 to 10:00 leaves one time.
    d.correction().SetKorrTime(2, EncodeDateTime(2026, 6, 2, 10, 0, 0)); // same time of day, other date
    d.correction().SetKorrTime(4, EncodeDateTime(2026, 6, 1, 11, 0, 0));
    s = d.measures().GetFilterStatus();
    EXPECT_TRUE(s.ac);
    EXPECT_FALSE(s.af);
    EXPECT_FALSE(s.cf);
    EXPECT_EQ(s.timeCount, 2);
    d.correction().SetKorrTime(4, ten);
    EXPECT_EQ(d.measures().GetFilterStatus().timeCount, 1);
}

TEST(TDatenAccessors, CorrectionLocations)
{
    TDaten d;
    const TDateTime ten = EncodeDateTime(2026, 6, 1, 10, 0, 0);
    const TDateTime eleven = EncodeDateTime(2026, 6, 1, 11, 0, 0);
    const TDateTime twelve = EncodeDateTime(2026, 6, 1, 12, 0, 0);
    struct Case {
        TDateTime a, c, z;
        int loc, p1, p2, p3;
    };
    // Each pattern is the sum of the keys sharing one time. With A and Z at 10:00 and C at 11:00,
    // there are two locations: 1 + 4 = 5, then 2. A pattern index past the locations gives 0.
    const Case cases[] = {
        {ten, ten, eleven, 2, 3, 4, 0},
        {ten, eleven, twelve, 3, 1, 2, 4},
        {ten, eleven, ten, 2, 5, 2, 0},
        {ten, eleven, eleven, 2, 1, 6, 0},
        {ten, ten, ten, 1, 7, 0, 0},
    };
    for (const Case& c : cases) {
        d.correction().SetKorrTime(1, c.a);
        d.correction().SetKorrTime(2, c.c);
        d.correction().SetKorrTime(4, c.z);
        EXPECT_EQ(d.correction().GetNumDifLoc(), c.loc);
        EXPECT_EQ(d.correction().GetKorrPattern(1), c.p1);
        EXPECT_EQ(d.correction().GetKorrPattern(2), c.p2);
        EXPECT_EQ(d.correction().GetKorrPattern(3), c.p3);
        EXPECT_EQ(d.correction().GetKorrPattern(9), 0);
    }
    // A millisecond apart is another location.
    d.correction().SetKorrTime(1, ten);
    d.correction().SetKorrTime(2, ten + 1.0 / 86400000.0);
    d.correction().SetKorrTime(4, ten);
    EXPECT_EQ(d.correction().GetNumDifLoc(), 2);
}

TEST(TDatenAccessors, LastCorrectionKeyPrefersTheSmallerOnTies)
{
    TDaten d;
    d.correction().SetKorrText(1, "A");
    d.correction().SetKorrText(2, "C");
    d.correction().SetKorrText(4, "Z");
    // Keys 1 and 2 tie on the latest time and the smaller key wins. Once key 4 is later, it is the
    // last.
    d.correction().SetKorrTime(1, 45000.5);
    d.correction().SetKorrTime(2, 45000.5);
    d.correction().SetKorrTime(4, 45000.4);
    EXPECT_EQ(d.correction().GetLastKorrId(), 1);
    d.correction().SetKorrTime(4, 45000.6);
    EXPECT_EQ(d.correction().GetLastKorrId(), 4);
    EXPECT_EQ(d.correction().GetLastKorrText(), "Z");
}

TEST(TDatenAccessors, GraphRangeRewritesTheShowBits)
{
    TsaveItHeader13 h;
    // GRANGE keeps the range in the low byte and three show flags in bits 8 to 10. SetGraRange
    // rewrites all the bits above, so 90 with every flag on gives 7 * 256 + 90. Clearing the
    // middle flag gives 5 * 256 + 70.
    h.theData.GRANGE = 0x7FFFF800 | 80; // junk above bit 10, no show bit
    TDaten d(h);
    d.limits().SetGraRange(90);
    EXPECT_EQ(d.GetHeader().theData.GRANGE, 7 * 256 + 90);
    d.limits().SetShowLeqK(false);
    d.limits().SetGraRange(70);
    EXPECT_EQ(d.GetHeader().theData.GRANGE, 5 * 256 + 70);
    EXPECT_EQ(d.limits().GetGraRange(), 70);
    EXPECT_EQ(TDatenLimits::FlagsToByte(true, false, true), 5);
}

TEST(TDatenAccessors, VerificationAndCalibration)
{
    TDaten d;
    // -200 stands for no check pair. Otherwise the difference is before minus after: 0.4 - 0.1 =
    // 0.3.
    EXPECT_EQ(d.calibration().GetOffDif(), -200.0);
    d.calibration().SetOffTimeVor(45000.0);
    d.calibration().SetOffTimeNach(45000.5);
    d.calibration().SetOffValVor(0.4);
    d.calibration().SetOffValNach(0.1);
    EXPECT_DOUBLE_EQ(d.calibration().GetOffDif(), 0.3);
    EXPECT_EQ(d.calibration().GetLastOffTime(), 45000.5);
    EXPECT_EQ(d.calibration().GetLastOffValue(), 0.1);
    // When the two check times are equal, the value from before is taken.
    d.calibration().SetOffTimeNach(45000.0);
    EXPECT_EQ(d.calibration().GetLastOffTime(), 45000.0);
    EXPECT_EQ(d.calibration().GetLastOffValue(), 0.4);

    // Previous value: the latest check done.
    d.calibration().SetCalTime(44990.0);
    d.calibration().SetCalVal(114.0);
    // The previous value comes from whichever of calibration and checks is latest. Once both check
    // times are -1, the calibration's 114 remains.
    d.calibration().SetOffTimeNach(-1.0);
    EXPECT_EQ(d.calibration().GetPreviousValue(), 0.4);
    d.calibration().SetOffTimeVor(-1.0);
    EXPECT_EQ(d.calibration().GetPreviousValue(), 114.0);

    const TDateTime now = EncodeDateTime(2026, 6, 1, 12, 0, 0);
    d.calibration().SetCalTime(-1.0);
    EXPECT_FALSE(d.calibration().IsValidCalAt(now));
    // A calibration is valid for less than 360 days. A negative or NaN calibration time is never
    // valid.
    d.calibration().SetCalTime(now - 359.0);
    EXPECT_TRUE(d.calibration().IsValidCalAt(now));
    d.calibration().SetCalTime(now - 360.0);
    EXPECT_FALSE(d.calibration().IsValidCalAt(now));
    d.calibration().SetCalTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(d.calibration().IsValidCalAt(now));
}

TEST(TDatenAccessors, StartAndStopFallbacks)
{
    TDaten d;
    // The start time defaults to now. The stop time is 0 with no values, then falls back to the
    // last value's time stamp until one is set.
    EXPECT_GT(d.run().GetStartTime(), 40000.0); // now
    EXPECT_EQ(d.run().GetStopTime(), 0.0);
    d.lists().AddWert(wert(1, 90.0, 90.0, 120.0, 45000.25));
    EXPECT_EQ(d.run().GetStopTime(), 45000.25);
    d.run().SetStopTime(45001.0);
    EXPECT_EQ(d.run().GetStopTime(), 45001.0);
}

TEST(TDatenAccessors, ValueAtTime)
{
    TDaten d;
    const TDateTime t0 = EncodeDateTime(2026, 6, 1, 20, 0, 0);
    d.run().SetStartTime(t0);
    d.limits().SetDrawInterval(60);
    for (int i = 0; i < 4; ++i)
        d.lists().AddWert(wert(i, 90.0 + i, 80.0, 120.0, t0 + (i + 1) * 60 * kSec));
    // The reference is index 1's stamp minus the draw interval, which here equals index 0's stamp.
    EXPECT_NEAR(d.lists().GetRefTime(), t0 + 60 * kSec, 1e-9); // index 1 minus the interval

    TSaveIT6 w;
    // The index is the time past the reference in intervals, rounded half to even: 150 s / 60 =
    // 2.5 gives 2, and 95 s gives 1.58, rounded to 2, whose leq is 92.
    EXPECT_TRUE(d.lists().GetValueAtTime(w, t0 + 60 * kSec + 150 * kSec)); // 2.5 intervals: even -> 2
    EXPECT_EQ(w.leq, 92.0);
    EXPECT_TRUE(d.lists().GetValueAtTime(w, t0 + 60 * kSec + 95 * kSec)); // 1.58 -> 2
    EXPECT_EQ(w.leq, 92.0);

    w.leq = 55.0;
    // On failure the record is cleared to zeros, not left as it was.
    EXPECT_FALSE(d.lists().GetValueAtTime(w, t0)); // before the reference
    EXPECT_EQ(w.leq, 0.0);
    EXPECT_EQ(w.TimeStamp, 0.0);
    // Index 4 equals the count, so it is already past the list.
    EXPECT_FALSE(d.lists().GetValueAtTime(w, t0 + 60 * kSec + 240 * kSec)); // index = NumWerte
    EXPECT_FALSE(d.lists().GetValueAtTime(w, t0 + 60 * kSec + 100000 * kSec)); // beyond
    EXPECT_EQ(w.leq, 0.0);
}

TEST(TDatenWhole, SanitizeHeader)
{
    TsaveItHeader13 h;
    TSaveData13& r = h.theData;
    r.WARNPEAK = 161;
    r.WARNLEQ = 60;
    r.LIMITLEQ = 59;
    r.LimitLeqK = std::numeric_limits<double>::quiet_NaN();
    r.LIMITPEAK = 150;
    r.GTOP = 79;
    r.GRANGE = 0x200 | 59;
    r.PEAKWERTE = 1;
    r.DAUERLEQ = 30;
    r.DAUERLEQKURZ = 1801;
    r.KALTIME = -1.0;
    r.kalVal = 114.0;
    r.offTimeNach = 45000.0;
    r.offValNach = std::numeric_limits<double>::infinity();
    r.offTimeVor = 45000.0;
    r.offValVor = 0.2;
    TDaten d(h);
    // Each out-of-range field gets a fixed default: GTOP 79 becomes 120, and GRANGE's low byte 59
    // becomes 100 while its 0x200 flag stays. A negative calibration time clears its value too. A
    // non-finite after-check value clears its own time as well, while the valid before-check pair
    // stays.
    d.SanitizeHeader();
    const TSaveData13 s = d.GetHeader().theData;
    EXPECT_EQ(s.WARNPEAK, 130);
    EXPECT_EQ(s.WARNLEQ, 60);
    EXPECT_EQ(s.LIMITLEQ, 100);
    EXPECT_EQ(s.LimitLeqK, 100.0);
    EXPECT_EQ(s.LIMITPEAK, 150);
    EXPECT_EQ(s.GTOP, 120);
    EXPECT_EQ(s.GRANGE, 0x200 | 100);
    EXPECT_EQ(s.PEAKWERTE, 1680);
    EXPECT_EQ(s.DAUERLEQ, 1800);
    EXPECT_EQ(s.DAUERLEQKURZ, 10);
    EXPECT_EQ(s.KALTIME, 0.0);
    EXPECT_EQ(s.kalVal, 0.0);
    EXPECT_EQ(s.offTimeNach, 0.0);
    EXPECT_EQ(s.offValNach, 0.0);
    EXPECT_EQ(s.offTimeVor, 45000.0);
    EXPECT_EQ(s.offValVor, 0.2);

    // An LEQ duration of -2, a whole minute or more, or up to a day is kept. 0, or anything under
    // a minute either way, becomes 1800.
    for (qint32 keep : {-2, -60, 60, 86400}) {
        d.measures().SetLEQDauer(keep);
        d.SanitizeHeader();
        EXPECT_EQ(d.measures().GetLEQDauer(), keep);
    }
    for (qint32 bad : {0, -1, -59, 59}) {
        d.measures().SetLEQDauer(bad);
        d.SanitizeHeader();
        EXPECT_EQ(d.measures().GetLEQDauer(), 1800) << bad;
    }
}

TEST(TDatenWhole, SetDatenTakesTheHeaderAndKeepsTheLists)
{
    TDaten source;
    source.limits().SetMaxLEQ(100);
    source.measures().SetPeakWerte(1); // sanitised on the way in
    source.eventTexts().SetORT("Hamburg");
    source.lists().AddWert(wert(0, 90.0));
    source.lists().AddWert(wert(1, 91.0));

    TDaten target;
    target.lists().AddWert(wert(0, 70.0));
    // The header is copied and sanitised, so PeakWerte 1 arrives as 1680.
    target.SetDaten(source);
    EXPECT_EQ(target.limits().GetMaxLEQ(), 100);
    EXPECT_EQ(target.measures().GetPeakWerte(), 1680);
    EXPECT_EQ(target.eventTexts().GetORT(), "Hamburg");
    // The counter came with the header; the list is the caller's to empty.
    EXPECT_EQ(target.lists().GetWerteAnzahl(), 2);
    EXPECT_EQ(target.lists().GetWert(0).leq, 70.0);
    target.lists().ClearWerte();
    EXPECT_EQ(target.lists().GetWerteAnzahl(), 0);
}

TEST(TDatenWhole, CopyToCopiesEverythingAsStored)
{
    TDaten source;
    source.measures().SetIsValCont(true);
    source.lists().AddWert(wert(0, 1.0)); // a low first value stays as it was stored
    source.measures().SetIsValCont(false);
    source.lists().AddWert(wert(1, 0.5));
    source.measures().SetIsValCont(true);
    TBlockDaten7 k;
    k.id = 0;
    k.remark = "Delta: 1%";
    source.lists().AddBlock(k);
    source.lists().AddSmsAt("start", 45000.0);
    source.eventTexts().SetHinweisText("hint");

    TDaten target;
    target.lists().AddWert(wert(0, 99.0));
    target.lists().AddWert(wert(1, 99.0));
    target.lists().AddWert(wert(2, 99.0));
    // CopyTo replaces the target's three values with the source's two, copies the blocks, messages
    // and texts, and marks the target loaded.
    source.CopyTo(target);
    EXPECT_TRUE(target.Loaded());
    EXPECT_EQ(target.lists().GetWerteAnzahl(), 2);
    EXPECT_EQ(target.lists().GetWert(1).leq, 0.5);
    EXPECT_EQ(target.lists().GetNumBlocks(), 1);
    EXPECT_EQ(target.lists().GetSmsCount(), 1);
    EXPECT_EQ(target.lists().GetSms(0).meldung, "start");
    EXPECT_EQ(target.eventTexts().GetHinweisText(), "hint");
    EXPECT_EQ(target.GetHeader(), source.GetHeader());
}

TEST(TDatenWhole, ReadersOnOtherThreadsSeeWholeRecords)
{
    TDaten d;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    // Reads the count, then the last record. Between the two, the writer may add or clear. Index
    // -1 gives the id -1 substitute, which is skipped. Any record whose leq is not 50 plus its id,
    // or any filter other than 1 or 2, counts as torn.
    std::thread reader([&] {
        while (!stop) {
            const qint32 n = d.lists().GetWerteAnzahl();
            const TSaveIT6 w = d.lists().GetWert(n - 1);
            if (w.id >= 0 && w.leq != 50.0 + w.id)
                ++torn;
            const qint32 f = d.measures().GetFilter(0);
            if (f != 1 && f != 2)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        d.lists().AddWert(wert(i, 50.0 + i));
        d.measures().SetFilter(0, i % 2 ? 1 : 2);
        // Clearing every 1000 values shrinks the list while the reader runs.
        if (i % 1000 == 999)
            d.lists().ClearWerte();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}
