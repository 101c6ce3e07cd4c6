#include "foundation/DateTime.h"
#include "foundation/TDaten.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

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

constexpr double kSec = 1.0 / 86400.0;

} // namespace

TEST(TDatenLists, HoldLastReplacesLowLevelsEachOnItsOwn)
{
    TDaten d;
    d.SetIsValCont(true);
    EXPECT_EQ(d.AddWert(wert(1, 1.5, 80.0, 0.0)), 0); // first record keeps its values
    EXPECT_EQ(d.AddWert(wert(2, 80.0, 1.9, 130.0)), 1);
    EXPECT_EQ(d.AddWert(wert(3, 1.5, 85.0, 1.0)), 2);
    EXPECT_EQ(d.AddWert(wert(4, 0.0, 0.0, 0.0)), 3);
    const double expectLeq[] = {1.5, 80.0, 80.0, 80.0};
    const double expectLeqK[] = {80.0, 80.0, 85.0, 85.0};
    const double expectPeak[] = {0.0, 130.0, 130.0, 130.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.GetWert(i).leq, expectLeq[i]) << i;
        EXPECT_EQ(d.GetWert(i).LeqK, expectLeqK[i]) << i;
        EXPECT_EQ(d.GetWert(i).Peak, expectPeak[i]) << i;
    }
    d.SetIsValCont(false);
    d.AddWert(wert(5, 0.0));
    EXPECT_EQ(d.GetWert(4).leq, 0.0);
    EXPECT_EQ(d.GetWerteAnzahl(), 5);
}

TEST(TDatenLists, NegativeIdsAreRefusedAndBadIndexesGiveSubstitutes)
{
    TDaten d;
    EXPECT_EQ(d.AddWert(wert(-1, 90.0)), -1);
    TBlockDaten7 k;
    k.id = -3;
    EXPECT_EQ(d.AddBlock(k), -1);
    EXPECT_EQ(d.GetWerteAnzahl(), 0);
    EXPECT_EQ(d.GetNumBlocks(), 0);

    d.AddWert(wert(0, 90.0));
    for (qint32 id : {-1, 1, std::numeric_limits<qint32>::max()}) {
        const TSaveIT6 w = d.GetWert(id);
        EXPECT_EQ(w.id, -1) << id;
        EXPECT_EQ(w.TimeStamp, -1.0) << id;
        EXPECT_EQ(w.leq, 0.0) << id;
    }

    k.id = 7;
    k.remark = "---";
    EXPECT_EQ(d.AddBlock(k), 0);
    TBlockDaten7 out;
    out.id = 99;
    d.GetBlock(1, out);
    EXPECT_EQ(out.id, 99); // untouched
    d.GetBlock(0, out);
    EXPECT_EQ(out, k);
    d.ClearBlock();
    d.ClearWerte();
    EXPECT_EQ(d.GetNumBlocks(), 0);
    EXPECT_EQ(d.GetWerteAnzahl(), 0);
}

TEST(TDatenLists, MessagesWithinTwoSecondsAreNotRepeated)
{
    TDaten d;
    const TDateTime t0 = EncodeDateTime(2026, 6, 1, 20, 0, 0);
    d.AddSmsAt("Limit exceeded", t0);
    d.AddSmsAt("Limit exceeded", t0 + 0.9 * kSec);
    d.AddSmsAt("LIMIT EXCEEDED", t0 + 1.9 * kSec);
    EXPECT_EQ(d.GetSmsCount(), 1);
    d.AddSmsAt("Limit exceeded", t0 + 2.0 * kSec);
    EXPECT_EQ(d.GetSmsCount(), 2);
    // Only A to Z fold: other letters must match exactly.
    d.AddSmsAt("Grenzwert Überschritten", t0 + 3 * kSec);
    d.AddSmsAt("Grenzwert überschritten", t0 + 3 * kSec);
    EXPECT_EQ(d.GetSmsCount(), 4);
    EXPECT_EQ(d.GetSms(1).zeitpunkt, t0 + 2.0 * kSec);
    EXPECT_EQ(d.GetSms(3).meldung, "Grenzwert überschritten");
}

TEST(TDatenLists, BadMessageIndexGivesInvalidIdText)
{
    TDaten d;
    for (int i = 0; i < 3; ++i)
        d.AddSmsAt(QString::number(i), 45000.0 + i);
    EXPECT_EQ(d.GetSms(5).meldung, "Invalid Id: 5");
    EXPECT_EQ(d.GetSms(-1).meldung, "Invalid Id: -1");
    EXPECT_GT(d.GetSms(5).zeitpunkt, 40000.0);
    d.ClearSms();
    EXPECT_EQ(d.GetSmsCount(), 0);
}

TEST(TDatenAccessors, RealLimitsAddHalfADisplayStep)
{
    TDaten d;
    d.SetMaxLEQ(99);
    const double expected[] = {99.5, 99.05, 99.005, 99.5};
    for (int nks = 0; nks <= 3; ++nks) {
        d.SetNKS(nks);
        EXPECT_DOUBLE_EQ(d.GetRealLeqLimit(), expected[nks]) << nks;
    }
    d.SetNKS(7);
    EXPECT_EQ(d.GetNKS(), 3);
    d.SetNKS(-2);
    EXPECT_EQ(d.GetNKS(), 0);
}

TEST(TDatenAccessors, ShortLeqLimitRoundsHalfToEven)
{
    TsaveItHeader13 h;
    for (auto [stored, expected] : {std::pair{100.5, 100}, {101.5, 102}, {99.4, 99}}) {
        h.theData.LimitLeqK = stored;
        TDaten d(h);
        EXPECT_EQ(d.GetMaxLeqK(), expected) << stored;
    }
}

TEST(TDatenAccessors, MeasurementDuration)
{
    TDaten d;
    d.SetLEQDauer(-1800);
    d.SetMessDauer(99);
    EXPECT_EQ(d.GetMessDauer(), 30);
    d.SetLEQDauer(-2);
    EXPECT_EQ(d.GetMessDauer(), 0);
    d.SetMessDauer(45);
    EXPECT_EQ(d.GetMessDauer(), 45);
    d.SetLEQDauer(1800);
    EXPECT_EQ(d.GetMessDauer(), 0);
    EXPECT_TRUE(d.GetIsInterval());
    d.SetLEQDauer(-2);
    EXPECT_TRUE(d.IsLeqFull());
    EXPECT_FALSE(d.GetIsInterval());

    d.SetStartTime(EncodeDateTime(2026, 6, 1, 20, 0, 0));
    d.SetStopTime(EncodeDateTime(2026, 6, 1, 21, 30, 59));
    EXPECT_EQ(d.GetDauerInMinuten(), 90);
    d.SetStopTime(EncodeDateTime(2026, 6, 1, 20, 0, 0));
    EXPECT_EQ(d.GetDauerInMinuten(), -1);
}

TEST(TDatenAccessors, KeyedFieldsAndFallbacks)
{
    TDaten d;
    EXPECT_EQ(d.GetMinKorrSpl(), -60);
    EXPECT_TRUE(d.SetMinKorrSpl(-90));
    EXPECT_EQ(d.GetMinKorrSpl(), -60);
    EXPECT_TRUE(d.SetMinKorrSpl(-40));
    EXPECT_FALSE(d.SetMinKorrSpl(-40));
    EXPECT_EQ(d.GetMinKorrSpl(), -40);
    EXPECT_TRUE(d.SetTioGain(5));
    EXPECT_FALSE(d.SetTioGain(5));

    d.SetKorrVal(2, 3.5);
    d.SetKorrVal(8, 9.0); // not a value key
    EXPECT_EQ(d.GetKorr(2), 3.5);
    EXPECT_EQ(d.GetKorr(8), -333.0);
    d.SetKorrVal(4, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(d.GetKorr(4), -333.0);
    d.SetKorrVal(1, std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.GetKorr(1), -333.0);

    d.SetKorrText(8, "front of stage");
    d.SetKorrText(3, "ignored");
    EXPECT_EQ(d.GetKorrText(8), "front of stage");
    EXPECT_EQ(d.GetKorrText(3), "");
    d.SetKorrTime(8, 45001.0);
    d.SetKorrTime(5, 45002.0);
    EXPECT_EQ(d.GetKorrTime(8), 45001.0);
    EXPECT_EQ(d.GetKorrTime(5), 0.0);

    d.SetSplRef(3, 94.0);
    d.SetSplRef(2, 114.0);
    EXPECT_EQ(d.GetSplRef(3), 94.0);
    EXPECT_EQ(d.GetSplRef(1), -1.0);
    EXPECT_EQ(d.GetSplRef(2), -1.0);

    EXPECT_EQ(d.GetVMicCalVal(), 130.0);
    d.SetVMicCal(112.5);
    EXPECT_EQ(d.GetVMicCalVal(), 112.5);
    EXPECT_GT(d.GetVMicCalDate(), 0.0);
}

TEST(TDatenAccessors, ProtocolRolesAndWeightings)
{
    TDaten d;
    d.SetProtStatus(2, 1, 0);
    EXPECT_EQ(d.GetHeader().theData.ProtokollStatus, 33);
    EXPECT_TRUE(d.ForceProt(0));
    EXPECT_TRUE(d.ProtInfo(1));
    EXPECT_FALSE(d.InsProtokoll(2));
    EXPECT_FALSE(d.ForceProt(3));

    EXPECT_EQ(d.GetFilter(0), 1);
    EXPECT_EQ(d.GetFilter(1), 1);
    EXPECT_EQ(d.GetFilter(2), 2);
    EXPECT_EQ(d.GetFilter(5), 4);
    d.SetFilter(1, 0x12); // only the low nibble counts
    EXPECT_EQ(d.GetFilter(1), 2);
    d.SetFilter(7, 4);
    EXPECT_EQ(d.GetHeader().theData.GEWICHTUNG, 0x212);
}

TEST(TDatenAccessors, SetFilterClearsTheHighHalf)
{
    TsaveItHeader13 h;
    h.theData.GEWICHTUNG = 0x7FFF0112;
    TDaten d(h);
    d.SetFilter(2, 4);
    EXPECT_EQ(d.GetHeader().theData.GEWICHTUNG, 0x0114);
}

TEST(TDatenAccessors, FilterStatus)
{
    TDaten d;
    d.SetFilter(0, 1);
    d.SetFilter(1, 2);
    d.SetFilter(2, 2);
    d.SetProtStatus(2, 0, 2); // ProtokollStatus 5
    TFilterStatus s = d.GetFilterStatus();
    EXPECT_TRUE(s.useA);
    EXPECT_TRUE(s.useC);
    EXPECT_FALSE(s.useF);
    EXPECT_TRUE(s.forceA);
    EXPECT_TRUE(s.forceC);
    EXPECT_FALSE(s.forceF);

    const TDateTime ten = EncodeDateTime(2026, 6, 1, 10, 0, 0);
    d.SetKorrTime(1, ten);
    d.SetKorrTime(2, EncodeDateTime(2026, 6, 2, 10, 0, 0)); // same time of day, other date
    d.SetKorrTime(4, EncodeDateTime(2026, 6, 1, 11, 0, 0));
    s = d.GetFilterStatus();
    EXPECT_TRUE(s.ac);
    EXPECT_FALSE(s.af);
    EXPECT_FALSE(s.cf);
    EXPECT_EQ(s.timeCount, 2);
    d.SetKorrTime(4, ten);
    EXPECT_EQ(d.GetFilterStatus().timeCount, 1);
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
    const Case cases[] = {
        {ten, ten, eleven, 2, 3, 4, 0},
        {ten, eleven, twelve, 3, 1, 2, 4},
        {ten, eleven, ten, 2, 5, 2, 0},
        {ten, eleven, eleven, 2, 1, 6, 0},
        {ten, ten, ten, 1, 7, 0, 0},
    };
    for (const Case& c : cases) {
        d.SetKorrTime(1, c.a);
        d.SetKorrTime(2, c.c);
        d.SetKorrTime(4, c.z);
        EXPECT_EQ(d.GetNumDifLoc(), c.loc);
        EXPECT_EQ(d.GetKorrPattern(1), c.p1);
        EXPECT_EQ(d.GetKorrPattern(2), c.p2);
        EXPECT_EQ(d.GetKorrPattern(3), c.p3);
        EXPECT_EQ(d.GetKorrPattern(9), 0);
    }
    // A millisecond apart is another location.
    d.SetKorrTime(1, ten);
    d.SetKorrTime(2, ten + 1.0 / 86400000.0);
    d.SetKorrTime(4, ten);
    EXPECT_EQ(d.GetNumDifLoc(), 2);
}

TEST(TDatenAccessors, LastCorrectionKeyPrefersTheSmallerOnTies)
{
    TDaten d;
    d.SetKorrText(1, "A");
    d.SetKorrText(2, "C");
    d.SetKorrText(4, "Z");
    d.SetKorrTime(1, 45000.5);
    d.SetKorrTime(2, 45000.5);
    d.SetKorrTime(4, 45000.4);
    EXPECT_EQ(d.GetLastKorrId(), 1);
    d.SetKorrTime(4, 45000.6);
    EXPECT_EQ(d.GetLastKorrId(), 4);
    EXPECT_EQ(d.GetLastKorrText(), "Z");
}

TEST(TDatenAccessors, GraphRangeRewritesTheShowBits)
{
    TsaveItHeader13 h;
    h.theData.GRANGE = 0x7FFFF800 | 80; // junk above bit 10, no show bit
    TDaten d(h);
    d.SetGraRange(90);
    EXPECT_EQ(d.GetHeader().theData.GRANGE, 7 * 256 + 90);
    d.SetShowLeqK(false);
    d.SetGraRange(70);
    EXPECT_EQ(d.GetHeader().theData.GRANGE, 5 * 256 + 70);
    EXPECT_EQ(d.GetGraRange(), 70);
    EXPECT_EQ(TDaten::FlagsToByte(true, false, true), 5);
}

TEST(TDatenAccessors, VerificationAndCalibration)
{
    TDaten d;
    EXPECT_EQ(d.GetOffDif(), -200.0);
    d.SetOffTimeVor(45000.0);
    d.SetOffTimeNach(45000.5);
    d.SetOffValVor(0.4);
    d.SetOffValNach(0.1);
    EXPECT_DOUBLE_EQ(d.GetOffDif(), 0.3);
    EXPECT_EQ(d.GetLastOffTime(), 45000.5);
    EXPECT_EQ(d.GetLastOffValue(), 0.1);
    d.SetOffTimeNach(45000.0);
    EXPECT_EQ(d.GetLastOffTime(), 45000.0);
    EXPECT_EQ(d.GetLastOffValue(), 0.4);

    // Previous value: the latest check done.
    d.SetCalTime(44990.0);
    d.SetCalVal(114.0);
    d.SetOffTimeNach(-1.0);
    EXPECT_EQ(d.GetPreviousValue(), 0.4);
    d.SetOffTimeVor(-1.0);
    EXPECT_EQ(d.GetPreviousValue(), 114.0);

    const TDateTime now = EncodeDateTime(2026, 6, 1, 12, 0, 0);
    d.SetCalTime(-1.0);
    EXPECT_FALSE(d.IsValidCalAt(now));
    d.SetCalTime(now - 359.0);
    EXPECT_TRUE(d.IsValidCalAt(now));
    d.SetCalTime(now - 360.0);
    EXPECT_FALSE(d.IsValidCalAt(now));
    d.SetCalTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(d.IsValidCalAt(now));
}

TEST(TDatenAccessors, StartAndStopFallbacks)
{
    TDaten d;
    EXPECT_GT(d.GetStartTime(), 40000.0); // now
    EXPECT_EQ(d.GetStopTime(), 0.0);
    d.AddWert(wert(1, 90.0, 90.0, 120.0, 45000.25));
    EXPECT_EQ(d.GetStopTime(), 45000.25);
    d.SetStopTime(45001.0);
    EXPECT_EQ(d.GetStopTime(), 45001.0);
}

TEST(TDatenAccessors, ValueAtTime)
{
    TDaten d;
    const TDateTime t0 = EncodeDateTime(2026, 6, 1, 20, 0, 0);
    d.SetStartTime(t0);
    d.SetDrawInterval(60);
    for (int i = 0; i < 4; ++i)
        d.AddWert(wert(i, 90.0 + i, 80.0, 120.0, t0 + (i + 1) * 60 * kSec));
    EXPECT_NEAR(d.GetRefTime(), t0 + 60 * kSec, 1e-9); // index 1 minus the interval

    TSaveIT6 w;
    EXPECT_TRUE(d.GetValueAtTime(w, t0 + 60 * kSec + 150 * kSec)); // 2.5 intervals: even -> 2
    EXPECT_EQ(w.leq, 92.0);
    EXPECT_TRUE(d.GetValueAtTime(w, t0 + 60 * kSec + 95 * kSec)); // 1.58 -> 2
    EXPECT_EQ(w.leq, 92.0);

    w.leq = 55.0;
    EXPECT_FALSE(d.GetValueAtTime(w, t0)); // before the reference
    EXPECT_EQ(w.leq, 0.0);
    EXPECT_EQ(w.TimeStamp, 0.0);
    EXPECT_FALSE(d.GetValueAtTime(w, t0 + 60 * kSec + 240 * kSec)); // index = NumWerte
    EXPECT_FALSE(d.GetValueAtTime(w, t0 + 60 * kSec + 100000 * kSec)); // beyond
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

    for (qint32 keep : {-2, -60, 60, 86400}) {
        d.SetLEQDauer(keep);
        d.SanitizeHeader();
        EXPECT_EQ(d.GetLEQDauer(), keep);
    }
    for (qint32 bad : {0, -1, -59, 59}) {
        d.SetLEQDauer(bad);
        d.SanitizeHeader();
        EXPECT_EQ(d.GetLEQDauer(), 1800) << bad;
    }
}

TEST(TDatenWhole, SetDatenTakesTheHeaderAndKeepsTheLists)
{
    TDaten source;
    source.SetMaxLEQ(100);
    source.SetPeakWerte(1); // sanitised on the way in
    source.SetORT("Hamburg");
    source.AddWert(wert(0, 90.0));
    source.AddWert(wert(1, 91.0));

    TDaten target;
    target.AddWert(wert(0, 70.0));
    target.SetDaten(source);
    EXPECT_EQ(target.GetMaxLEQ(), 100);
    EXPECT_EQ(target.GetPeakWerte(), 1680);
    EXPECT_EQ(target.GetORT(), "Hamburg");
    // The counter came with the header; the list is the caller's to empty.
    EXPECT_EQ(target.GetWerteAnzahl(), 2);
    EXPECT_EQ(target.GetWert(0).leq, 70.0);
    target.ClearWerte();
    EXPECT_EQ(target.GetWerteAnzahl(), 0);
}

TEST(TDatenWhole, CopyToCopiesEverythingAsStored)
{
    TDaten source;
    source.SetIsValCont(true);
    source.AddWert(wert(0, 1.0)); // a low first value stays as it was stored
    source.SetIsValCont(false);
    source.AddWert(wert(1, 0.5));
    source.SetIsValCont(true);
    TBlockDaten7 k;
    k.id = 0;
    k.remark = "Delta: 1%";
    source.AddBlock(k);
    source.AddSmsAt("start", 45000.0);
    source.SetHinweisText("hint");

    TDaten target;
    target.AddWert(wert(0, 99.0));
    target.AddWert(wert(1, 99.0));
    target.AddWert(wert(2, 99.0));
    source.CopyTo(target);
    EXPECT_TRUE(target.Loaded());
    EXPECT_EQ(target.GetWerteAnzahl(), 2);
    EXPECT_EQ(target.GetWert(1).leq, 0.5);
    EXPECT_EQ(target.GetNumBlocks(), 1);
    EXPECT_EQ(target.GetSmsCount(), 1);
    EXPECT_EQ(target.GetSms(0).meldung, "start");
    EXPECT_EQ(target.GetHinweisText(), "hint");
    EXPECT_EQ(target.GetHeader(), source.GetHeader());
}

TEST(TDatenWhole, ReadersOnOtherThreadsSeeWholeRecords)
{
    TDaten d;
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const qint32 n = d.GetWerteAnzahl();
            const TSaveIT6 w = d.GetWert(n - 1);
            if (w.id >= 0 && w.leq != 50.0 + w.id)
                ++torn;
            const qint32 f = d.GetFilter(0);
            if (f != 1 && f != 2)
                ++torn;
        }
    });
    for (int i = 0; i < 20000; ++i) {
        d.AddWert(wert(i, 50.0 + i));
        d.SetFilter(0, i % 2 ? 1 : 2);
        if (i % 1000 == 999)
            d.ClearWerte();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
}
