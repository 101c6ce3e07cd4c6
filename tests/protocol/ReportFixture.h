/*
 * Puts one complete measurement into a TDaten for the report tests. At and NextDay turn clock
 * times into TDateTime values on two consecutive days. Fill sets the event and technical texts,
 * the measurement setup and limits, the calibration and correction, and the run's maxima. It then
 * adds sixteen blocks and three special events. The report tests compare their printed output with
 * these values, so changing one changes what those tests expect.
 */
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

// A time on the measurement's first day, used for everything before midnight.
inline TDateTime At(int hour, int minute, int second = 0, int ms = 0)
{
    return EncodeDateTime(2026, 6, 5, hour, minute, second, ms);
}

// Times after midnight, on the following day, given to whole minutes.
inline TDateTime NextDay(int hour, int minute)
{
    return EncodeDateTime(2026, 6, 6, hour, minute);
}

// An empty saveName is allowed; the PDF tests use it to get a report without a file footer.
inline void Fill(TDaten& d, const QString& saveName)
{
    d.techTexts().SetSaveName(saveName);
    d.eventTexts().SetVeranstaltung(QStringLiteral("Summer Open Air"));
    d.eventTexts().SetVeranstalter(QStringLiteral("City Events Ltd"));
    d.eventTexts().SetLocationText(QStringLiteral("Festival ground north"));
    d.eventTexts().SetAdresse(QStringLiteral("Harbour Road 1"));
    d.eventTexts().SetPLZ(QStringLiteral("20457"));
    d.eventTexts().SetORT(QStringLiteral("Hamburg"));
    d.eventTexts().SetZeitraum(QStringLiteral("18:00 - 02:00"));
    d.eventTexts().SetMessFirma(QStringLiteral("Acoustic Survey"));
    d.eventTexts().SetUnterzeichner(QStringLiteral("Jane Roe"));
    d.eventTexts().SetPAKontakt(QStringLiteral("foh@example.org"));
    d.eventTexts().SetPATeam(QStringLiteral("FoH crew"));
    d.eventTexts().SetPAText(QStringLiteral("Line array, desk 30 m from stage"));
    d.techTexts().SetSoundCard(QStringLiteral("Virtual input"));
    d.techTexts().SetLimitText(QStringLiteral("Limiter at 132 dB"));
    d.eventTexts().SetHinweisText(QStringLiteral("Wind from the west"));
    d.techTexts().SetCalText(QStringLiteral("Calibrator class 1, 94 dB"));
    d.techTexts().SetOffDeviceText(QStringLiteral("Calibrator class 1"));

    d.measures().SetFilter(TDaten::kMessLeq, TDaten::kWeightA);
    d.measures().SetFilter(TDaten::kMessLeqK, TDaten::kWeightA);
    d.measures().SetFilter(TDaten::kMessPeak, TDaten::kWeightC);
    d.measures().SetProtStatus(2, 1, 2); // Leq and peak monitored, short Leq informative
    // 1800 matches the 1800-second blocks built below.
    d.measures().SetLEQDauer(1800);
    d.measures().SetLEQKurzDauer(10);
    d.measures().SetPeakWerte(2);
    d.limits().SetNKS(1);
    d.limits().SetMaxLEQ(99);
    d.limits().SetMaxPeak(135);
    d.run().SetStartTime(At(18, 0));
    d.run().SetStopTime(NextDay(2, 0));

    d.calibration().SetCalArt(0);
    d.calibration().SetCalTime(At(17, 0));
    d.calibration().SetOffTimeVor(At(17, 0));
    d.calibration().SetOffTimeNach(NextDay(2, 10));
    d.calibration().SetOffValNach(0.3);

    d.correction().SetKorrArt(1);
    d.correction().SetKorrTime(TDaten::kWeightA, At(17, 20));
    d.correction().SetKorrTime(TDaten::kWeightC, At(17, 35));
    d.correction().SetKorrText(TDaten::kWeightA, QStringLiteral("Barrier centre"));
    d.correction().SetKorrText(TDaten::kWeightC, QStringLiteral("Barrier left"));
    d.correction().SetKorrText(TDaten::kKorrLoudest, QStringLiteral("FoH tower"));
    d.correction().SetKorrTime(TDaten::kKorrLoudest, At(17, 40));
    // These values print as +1.25 dB and -0.50 dB beside their labels.
    d.correction().SetKorrVal(TDaten::kWeightA, 1.25);
    d.correction().SetKorrVal(TDaten::kWeightC, -0.5);

    d.run().SetLEQmax(97.4, At(21, 30));
    d.run().SetLEQKmax(101.3, At(21, 42, 10));
    d.run().SetPeakMax(131.2, At(22, 5, 3));
    d.run().SetLEQ120(96.1);
    d.run().SetLeqFull(95.0);

    for (int i = 0; i < kBlocks; ++i) {
        TBlockDaten7 b;
        b.id = i + 1;
        // Block i starts i half-hours after 18:00, counted as a fraction of a day. Block 11 runs
        // from 23:30 to midnight, which the report prints as 24:00:00, and block 15 ends at the
        // 02:00 stop time.
        b.start = At(18, 0) + i * 1800.0 / kSecondsPerDay;
        b.ende = b.start + 1800.0 / kSecondsPerDay;
        // Levels climb by 0.5 dB per block and start over after ten blocks: block 9 has 94.5 dB,
        // and block 10 has 90 dB again.
        b.leq = 90.0 + (i % 10) * 0.5;
        b.leqK = 95.0 + (i % 10) * 0.5;
        b.dBCMax = 125.0 + (i % 10);
        // 480 clips per block step, which FormatClipDuration prints as 0.01 s for block 1.
        b.clipCount = 480 * i;
        // Block 14, the second to last, gets the remark that the report marks with an asterisk and
        // a footnote.
        if (i == kBlocks - 2)
            b.remark = QStringLiteral("delta 2.2%");
        d.lists().AddBlock(b);
    }
    d.lists().AddSmsAt(QStringLiteral("Support act started"), At(18, 30));
    d.lists().AddSmsAt(QStringLiteral("Main act started"), At(20, 15));
    d.lists().AddSmsAt(QStringLiteral("Encore"), At(22, 40));
}

} // namespace reportfixture
