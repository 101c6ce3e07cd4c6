#pragma once

#include "foundation/TDaten.h"

#include <QString>

// A measurement as the report tests print it: an evening of fixed 30-minute
// intervals, A and C corrections measured at different times, a verification before
// the measurement that is the calibration itself and one after it, three special
// events and a block remark that starts with "delta".
namespace reportfixture {

// 18:00 to 02:00 of the next day.
constexpr int kBlocks = 16;

inline TDateTime At(int hour, int minute, int second = 0, int ms = 0)
{
    return EncodeDateTime(2026, 6, 5, hour, minute, second, ms);
}

inline TDateTime NextDay(int hour, int minute)
{
    return EncodeDateTime(2026, 6, 6, hour, minute);
}

inline void Fill(TDaten& d, const QString& saveName)
{
    d.SetSaveName(saveName);
    d.SetVeranstaltung(QStringLiteral("Summer Open Air"));
    d.SetVeranstalter(QStringLiteral("City Events Ltd"));
    d.SetLocationText(QStringLiteral("Festival ground north"));
    d.SetAdresse(QStringLiteral("Harbour Road 1"));
    d.SetPLZ(QStringLiteral("20457"));
    d.SetORT(QStringLiteral("Hamburg"));
    d.SetZeitraum(QStringLiteral("18:00 - 02:00"));
    d.SetMessFirma(QStringLiteral("Acoustic Survey"));
    d.SetUnterzeichner(QStringLiteral("Jane Roe"));
    d.SetPAKontakt(QStringLiteral("foh@example.org"));
    d.SetPATeam(QStringLiteral("FoH crew"));
    d.SetPAText(QStringLiteral("Line array, desk 30 m from stage"));
    d.SetSoundCard(QStringLiteral("Virtual input"));
    d.SetLimitText(QStringLiteral("Limiter at 132 dB"));
    d.SetHinweisText(QStringLiteral("Wind from the west"));
    d.SetCalText(QStringLiteral("Calibrator class 1, 94 dB"));
    d.SetOffDeviceText(QStringLiteral("Calibrator class 1"));

    d.SetFilter(TDaten::kMessLeq, TDaten::kWeightA);
    d.SetFilter(TDaten::kMessLeqK, TDaten::kWeightA);
    d.SetFilter(TDaten::kMessPeak, TDaten::kWeightC);
    d.SetProtStatus(2, 1, 2); // Leq and peak monitored, short Leq informative
    d.SetLEQDauer(1800);
    d.SetLEQKurzDauer(10);
    d.SetPeakWerte(2);
    d.SetNKS(1);
    d.SetMaxLEQ(99);
    d.SetMaxPeak(135);
    d.SetStartTime(At(18, 0));
    d.SetStopTime(NextDay(2, 0));

    d.SetCalArt(0);
    d.SetCalTime(At(17, 0));
    d.SetOffTimeVor(At(17, 0));
    d.SetOffTimeNach(NextDay(2, 10));
    d.SetOffValNach(0.3);

    d.SetKorrArt(1);
    d.SetKorrTime(TDaten::kWeightA, At(17, 20));
    d.SetKorrTime(TDaten::kWeightC, At(17, 35));
    d.SetKorrText(TDaten::kWeightA, QStringLiteral("Barrier centre"));
    d.SetKorrText(TDaten::kWeightC, QStringLiteral("Barrier left"));
    d.SetKorrText(TDaten::kKorrLoudest, QStringLiteral("FoH tower"));
    d.SetKorrTime(TDaten::kKorrLoudest, At(17, 40));
    d.SetKorrVal(TDaten::kWeightA, 1.25);
    d.SetKorrVal(TDaten::kWeightC, -0.5);

    d.SetLEQmax(97.4, At(21, 30));
    d.SetLEQKmax(101.3, At(21, 42, 10));
    d.SetPeakMax(131.2, At(22, 5, 3));
    d.SetLEQ120(96.1);
    d.SetLeqFull(95.0);

    for (int i = 0; i < kBlocks; ++i) {
        TBlockDaten7 b;
        b.id = i + 1;
        b.start = At(18, 0) + i * 1800.0 / kSecondsPerDay;
        b.ende = b.start + 1800.0 / kSecondsPerDay;
        b.leq = 90.0 + (i % 10) * 0.5;
        b.leqK = 95.0 + (i % 10) * 0.5;
        b.dBCMax = 125.0 + (i % 10);
        b.clipCount = 480 * i;
        if (i == kBlocks - 2)
            b.remark = QStringLiteral("delta 2.2%");
        d.AddBlock(b);
    }
    d.AddSmsAt(QStringLiteral("Support act started"), At(18, 30));
    d.AddSmsAt(QStringLiteral("Main act started"), At(20, 15));
    d.AddSmsAt(QStringLiteral("Encore"), At(22, 40));
}

} // namespace reportfixture
