/*
 * Lays out the printed report on a ReportJob. The first part holds the event, measurement,
 * correction, calibration, verification and information sections; the results follow on a new page
 * with summary, informative values, correction factors, the interval table, special events and the
 * signature block. Each section writes at the job's writing rectangle rl and moves it down, and
 * valueRect is kept at rl's top so values line up with their labels. The sections must run in
 * Print's order, because each one starts where the previous one left rl. PrintReportPages builds
 * one ReportPages per print and runs it once.
 */
#include "protocol/ReportContent.h"

#include "foundation/Labels.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "protocol/ReportJob.h"
#include "protocol/ReportTexts.h"

#include <cmath>

namespace {

using namespace reporttext;

// The Leq 120 label: the Leq's weighting over 7200 s.

// The interval table's pages end at three quarters of the page.
constexpr double kTableBottom = 0.75;

// Holds references to the job and the data, so both must outlive Print; the columns and protocol
// flags are copied in.
class ReportPages {
public:
    ReportPages(ReportJob& job, const TDaten& data, const ReportColumns& columns, const TPrintInfo& protocol)
        : j(job), d(data), cols(columns), prot(protocol)
    {
    }

    void Print(bool singleValuesFollow, bool graphFollows)
    {
        // The first part opens on a fresh page. rl is set to a tenth of the page height and
        // valueRect is aligned with its top before the first section writes.
        j.NewPage(ReportJob::BoldFont(), ReportAlign::Center, false);
        j.rl.setHeight(j.fullR.height() * 0.1);
        j.valueRect.moveTop(j.rl.y());
        EventData();
        MeasurementData();
        Correction();
        Calibration();
        Verification();
        Information();
        // The results start on a page of their own.
        j.NextPage();
        j.NewPage(ReportJob::BoldFont(), ReportAlign::Center, false);
        j.valueRect.moveTop(j.rl.y());
        Summary();
        Informative();
        CorrectionFactors();
        // The interval table is printed only when the Leq interval length is positive; otherwise
        // the results go straight from the factors to the special events.
        if (d.measures().GetLEQDauer() > 0)
            IntervalTable();
        // Moves below the last row plus a hundredth of the page height and a row gap, so the
        // special events start clear of the table.
        j.rl.moveTop(j.rl.y() + j.rl.height() + H(0.01) + j.RowGap());
        j.valueRect.moveTop(j.rl.y());
        SpecialEvents();
        Signature(singleValuesFollow, graphFollows);
    }

private:
    // Turns a fraction of the full page height into pixels: on a page 3000 pixels high, H(0.01) is
    // 30.
    double H(double f) const { return f * j.fullR.height(); }
    QString T(int id) const { return j.T(id); }

    // Any id other than Leq and short Leq falls through to the peak flag.
    bool selected(int measure) const
    {
        return measure == TDaten::kMessLeq ? prot.leq : measure == TDaten::kMessLeqK ? prot.leqK : prot.peak;
    }

    QString measureLabel(int measure) const
    {
        switch (measure) {
        case TDaten::kMessLeq:
            return d.measures().GetLEQLabel(j.language());
        case TDaten::kMessLeqK:
            return d.measures().GetLEQKLabel(j.language());
        default:
            return d.measures().GetPeakLabel();
        }
    }

    // The measure's maximum with its time, "---" without one.
    QString maximumText(int measure, const TMaxInfo& m) const
    {
        // The value and its time are picked for the same measure. A value that is NaN, infinite,
        // zero or negative counts as missing.
        const double value = measure == TDaten::kMessLeq ? m.maxLeqVal
                           : measure == TDaten::kMessLeqK ? m.maxLeqKVal
                                                          : m.maxPeakVal;
        const TDateTime time = measure == TDaten::kMessLeq ? m.maxLeqTime
                             : measure == TDaten::kMessLeqK ? m.maxLeqKTime
                                                            : m.maxPeakTime;
        if (!std::isfinite(value) || value <= 0)
            return GetNoValueText();
        return j.Db(value) + QStringLiteral(", ") + j.DateTime(time);
    }

    QString referenceSpl(double value) const
    {
        // Printed with one decimal and the unit dB.
        return j.Fixed(value, 1) + QStringLiteral(" dB");
    }

    // A label and a value drawn unchanged in the value column; the writing position
    // moves below whichever reaches lower.
    void DrawPair(const QString& label, const QString& value, bool pageTestOnLabel)
    {
        // The label box is measured at the current position before any page break; only its height
        // is used below, for labelBottom.
        const QRectF labelBox = j.Measure(label, j.LabelRect(), ReportJob::NormalFont(), ReportAlign::TopLeft);
        if (pageTestOnLabel)
            j.CheckPageBreak();
        j.valueRect.moveTop(j.rl.y());
        j.Draw(label, j.LabelRect(), ReportJob::NormalFont(), ReportAlign::TopLeft);
        j.Draw(value, j.valueRect, ReportJob::BoldFont(), ReportAlign::TopLeft);
        const QRectF valueBox = j.Measure(value, j.valueRect, ReportJob::BoldFont(), ReportAlign::TopLeft);
        // The lower of the two bottoms sets the next row. For example, a label 40 high from y 500
        // and a value ending at 520 put the next row at 540 plus the row gap.
        const double labelBottom = j.rl.y() + labelBox.height();
        j.rl.moveTop(std::max(valueBox.bottom(), labelBottom) + j.RowGap());
        j.valueRect.moveTop(j.rl.y());
    }

    void EventData()
    {
        j.PrintHeading(T(kEventHeading));
        // A field left empty leaves no separator behind.
        auto join = [](const QStringList& parts, const QString& separator) {
            QStringList given;
            for (const QString& p : parts)
                if (!p.trimmed().isEmpty())
                    given << p;
            return given.join(separator);
        };
        // Parts are joined only where given. For example, town "Town", an empty address and
        // location "Hall" give "Hall", a line break, then "Town". When every part is empty the
        // place is empty.
        const QString town = join({d.eventTexts().GetPLZ(), d.eventTexts().GetORT()}, QStringLiteral(" "));
        const QString street = join({d.eventTexts().GetAdresse(), town}, QStringLiteral(", "));
        const QString place = join({d.eventTexts().GetLocationText(), street}, QStringLiteral("\r\n"));
        // Drawn as a pair so a place of several lines pushes the next row below all of them; no
        // page test is made on the label here.
        DrawPair(T(kLocation), place, false);
        j.PrintRowById(kEventName, d.eventTexts().GetVeranstaltung());
        const TDateTime start = d.run().GetStartTime();
        j.PrintRowById(kEventDate, start > 10 ? j.Date(start) : GetNoValueText());
        j.PrintRowById(kOrganizer, d.eventTexts().GetVeranstalter());
        j.PrintRowById(kStartAndEnd, d.eventTexts().GetZeitraum());
    }

    void MeasurementData()
    {
        j.PrintHeading(T(kMeasurementHeading));
        j.PrintRowById(kCompany, d.eventTexts().GetMessFirma());
        j.PrintRowById(kSignatory, d.eventTexts().GetUnterzeichner());
        // Contact and crew rows appear only for texts longer than one character.
        if (d.eventTexts().GetPAKontakt().size() > 1)
            j.PrintRowById(kContact, d.eventTexts().GetPAKontakt());
        if (d.eventTexts().GetPATeam().size() > 1)
            j.PrintRowById(kCrew, d.eventTexts().GetPATeam());
        const QString noTime = QStringLiteral("--:--");
        const TDateTime start = d.run().GetStartTime();
        const TDateTime stop = d.run().GetStopTime();
        // A start or stop time not above zero shows --:-- instead of a date and time.
        j.PrintRowById(kStarted, start > 0 ? j.DateTime(start) : noTime);
        j.PrintRowById(kEnded, stop > 0 ? j.DateTime(stop) : noTime);
        j.PrintRowById(kPaSystem, d.eventTexts().GetPAText());
    }

    void Correction()
    {
        j.PrintHeading(T(kCorrectionHeading));
        // When the copy mode has the bit of value 2 set, a row names where the correction was
        // copied from, with a page test on its label.
        if (d.run().GetCopyMode() & 2)
            DrawPair(T(kCopiedFrom), d.techTexts().GetCopyKorFrom(), true);
        j.CheckPageBreak();
        const int kind = d.correction().GetKorrArt();
        switch (kind) {
        case TDaten::kKorrSerial:
            j.PrintTextLine(T(kMethodSerial));
            break;
        case TDaten::kKorrNone:
            j.PrintTextLine(T(kMethodNone));
            break;
        case TDaten::kKorrParallel: {
            const TDateTime micCal = d.calibration().GetVMicCalDate();
            // The parallel method's text gets the microphone calibration's date and its time of
            // day filled in.
            j.PrintTextLine(FormatText(T(kMethodParallel), {j.Date(micCal), FormatTimeOfDay(micCal, j.language())}));
            break;
        }
        default:
            j.PrintTextLine(GetNoValueText());
            break;
        }
        const TFilterStatus fs = d.measures().GetFilterStatus();
        // With a single time count, one location is printed: the first used weighting in the order
        // A, C, otherwise Z. For example, useA false and useC true print the C location and time.
        if (fs.timeCount == 1) {
            const int id = fs.useA ? TDaten::kWeightA : fs.useC ? TDaten::kWeightC : TDaten::kWeightZ;
            j.PrintRowById(kRelevantLocation, d.correction().GetKorrText(id));
            // Without correction the time row is labelled time of day; otherwise it is labelled
            // timestamp.
            j.PrintRowById(kind == TDaten::kKorrNone ? kTimeOfDay : kTimestamp, j.DateHhMm(d.correction().GetKorrTime(id)));
            j.AddGap();
        } else {
            struct Group {
                bool used;
                int id;
                int abbreviation; // "RIA", "RIC", "RIZ"
            } groups[] = {{fs.useA, TDaten::kWeightA, 1071}, {fs.useC, TDaten::kWeightC, 1072},
                          {fs.useF, TDaten::kWeightZ, 1073}};
            for (const Group& g : groups) {
                if (!g.used)
                    continue;
                // Each group's label is the location text followed by its abbreviation text. The
                // gap after a group is left out only for the Z group.
                j.PrintRow(T(kRelevantLocation) + QLatin1Char(' ') + T(g.abbreviation), d.correction().GetKorrText(g.id));
                j.PrintRowById(kTimestamp, j.DateHhMm(d.correction().GetKorrTime(g.id)));
                if (g.id != TDaten::kWeightZ)
                    j.AddGap();
            }
        }
        // Where the microphone stood, as the text form shows it.
        if (kind == TDaten::kKorrSerial || kind == TDaten::kKorrParallel) {
            j.PrintRowById(kMeasurementLocation, d.correction().GetKorrText(TDaten::kKorrLoudest));
            // Parallel correction prints the location without its time.
            if (kind != TDaten::kKorrParallel)
                j.PrintRowById(kTimestamp, j.DateHhMm(d.correction().GetKorrTime(TDaten::kKorrLoudest)));
        }
    }

    void Calibration()
    {
        j.PrintHeading(T(kCalibrationHeading));
        const int art = d.calibration().GetCalArt();
        // Calibration kind 0 prints the calibrator text, 1 the comparison text, and any other
        // value the no-valid-data text.
        j.PrintTextLine(T(art == 0 ? kCalibrator : art == 1 ? kComparison : kNoValidData));
        j.PrintRowById(kCalibrationDevice, d.techTexts().GetCalText());
        const TDateTime cal = d.calibration().GetCalTime();
        j.PrintRowById(kCalibration, cal > 0 ? j.DateHhMm(cal) : GetNoValueText());
        // Precision and reference level rows appear only for positive values. This section prints
        // reference level 1; Verification uses 3 and 4.
        if (d.limits().GetPrecision() > 0)
            j.PrintRowById(kPrecision, GetPrecisionClassText(d.limits().GetPrecision(), j.language()));
        if (d.calibration().GetSplRef(1) > 0)
            j.PrintRowById(kReferenceSpl, referenceSpl(d.calibration().GetSplRef(1)));
    }

    void Verification()
    {
        const TDateTime cal = d.calibration().GetCalTime();
        const TDateTime before = d.calibration().GetOffTimeVor();
        const TDateTime after = d.calibration().GetOffTimeNach();
        // The section appears only when a check before or after lies later than the calibration
        // time. For example, a before equal to cal and an after earlier than cal print nothing.
        if (!(before > cal) && !(after > cal))
            return;
        j.PrintHeading(T(kVerification));
        j.PrintRowById(kVerificationDevice, d.techTexts().GetOffDeviceText());
        // Once the heading is printed because of a later after-check, a before-time not above 10
        // still adds no before block.
        if (before > 10) {
            j.PrintRowById(kBefore, j.DateHhMm(before));
            // The times are compared in whole milliseconds. A before-check at the calibration's
            // own time prints the calibration-used line in place of a reference level and
            // deviation.
            if (TDateTimeToMs(before) == TDateTimeToMs(cal)) {
                j.PrintRow(QString(), T(kCalibrationUsed));
            } else {
                if (d.calibration().GetSplRef(3) > 0)
                    j.PrintRowById(kReferenceSpl, referenceSpl(d.calibration().GetSplRef(3)));
                j.PrintRowById(kDeviation, j.Deviation(d.calibration().GetOffValVor()));
            }
            j.AddGap();
        }
        // Unlike the before block, the after block needs after to be later than cal, not merely
        // above 10.
        if (after > cal) {
            j.PrintRowById(kAfter, j.DateHhMm(after));
            if (d.calibration().GetSplRef(4) > 0)
                j.PrintRowById(kReferenceSpl, referenceSpl(d.calibration().GetSplRef(4)));
            j.PrintRowById(kDeviation, j.Deviation(d.calibration().GetOffValNach()));
            j.AddGap();
        }
        // The difference is after minus before: offsets of 0.3 before and 0.5 after pass 0.2 to
        // Deviation.
        if (before > cal && after > cal) {
            j.PrintRowById(kDifference, j.Deviation(d.calibration().GetOffValNach() - d.calibration().GetOffValVor()));
            j.AddGap();
        }
    }

    void Information()
    {
        j.PrintHeading(T(kInformation));
        j.AddGap();
        j.PrintRowById(kLimiting, d.techTexts().GetLimitText());
        j.AddGap();
        // The stored version is widened to quint64 before MakeVersionString turns it into the
        // version text.
        j.PrintRowById(kSoftware, ProductVersionText(MakeVersionString(quint64(d.run().GetOBVersion())), j.language()));
        j.PrintRowById(kAudioDevice, d.techTexts().GetSoundCard());
        j.PrintRowById(kMaxBeforeClipping, j.Db(d.correction().GetRechMax()));
        j.AddGap();
        j.PrintRowById(kInformation, d.eventTexts().GetHinweisText());
    }

    void Summary()
    {
        j.PrintHeading(T(kSummary));
        const TMaxInfo maxima = d.run().GetMaxData();
        // The limits are indexed by measure id, so the ids must run in the Leq, short Leq, peak
        // order the array lists.
        const int limits[3] = {d.limits().GetMaxLEQ(), d.limits().GetMaxLeqK(), d.limits().GetMaxPeak()};
        for (int id = TDaten::kMessLeq; id <= TDaten::kMessPeak; ++id) {
            // A measure is listed only when the protocol selects it and ForceProt holds for it.
            if (!selected(id) || !d.measures().ForceProt(id))
                continue;
            j.PrintHeading(measureLabel(id));
            j.PrintRowById(kBenchmark, j.Db(limits[id]));
            j.PrintRowById(kMaximum, maximumText(id, maxima));
        }
    }

    void Informative()
    {
        bool infoMeasure = false;
        for (int id = TDaten::kMessLeq; id <= TDaten::kMessPeak; ++id)
            infoMeasure |= selected(id) && d.measures().ProtInfo(id);
        // With no Leq 120, no full Leq and no selected informative measure, the heading is skipped
        // and only a gap is left.
        if (!prot.l120 && !prot.lFull && !infoMeasure) {
            j.AddGap();
            return;
        }
        j.PrintHeading(T(kInformative));
        const TMaxInfo maxima = d.run().GetMaxData();
        for (int id = TDaten::kMessLeq; id <= TDaten::kMessPeak; ++id) {
            if (!selected(id) || !d.measures().ProtInfo(id))
                continue;
            j.PrintRow(measureLabel(id), maximumText(id, maxima));
            j.AddGap();
        }
        if (prot.l120)
            j.PrintRow(BuildLeqLabel(d.measures().GetFilter(TDaten::kMessLeq), kLeq120Duration, false, j.language()),
                       j.Level(d.run().GetLEQ120()));
        if (prot.lFull)
            j.PrintRowById(kLeqFull, j.Level(d.run().GetLeqFull()));
    }

    void CorrectionFactors()
    {
        j.PrintHeading(T(kFactorsHeading));
        struct Row {
            bool used;
            int textId;
            int id;
        } rows[] = {{cols.useA, kFactorA, TDaten::kWeightA}, {cols.useC, kFactorC, TDaten::kWeightC},
                    {cols.useZ, kFactorZ, TDaten::kWeightZ}};
        for (const Row& r : rows) {
            if (!r.used)
                continue;
            const double k = d.correction().GetKorr(r.id);
            // A factor not above -100 counts as missing and prints the no-value text.
            j.PrintRowById(r.textId, k > -100 ? j.Factor(k) : GetNoValueText());
        }
    }

    // ---- Interval table ---------------------------------------------------------------

    QString columnLabel(int measure) const
    {
        // The Leq and short Leq headings are built from each measure's own weighting and interval
        // length. Ids outside the three, such as -1 for an unused column, give an empty heading.
        switch (measure) {
        case TDaten::kMessLeq:
            return BuildLeqLabel(d.measures().GetFilter(TDaten::kMessLeq), d.measures().GetLEQDauer(), false, j.language());
        case TDaten::kMessLeqK:
            return BuildLeqLabel(d.measures().GetFilter(TDaten::kMessLeqK), d.measures().GetLEQKurzDauer(), false, j.language());
        case TDaten::kMessPeak:
            return d.measures().GetPeakLabel();
        default:
            return QString();
        }
    }

    QString blockValue(int measure, const TBlockDaten7& b) const
    {
        switch (measure) {
        case TDaten::kMessLeq:
            // A column whose measure the protocol does not select still appears but shows the
            // no-value text. The peak column shows the block's dBCMax.
            return prot.leq ? j.Level(b.leq) : GetNoValueText();
        case TDaten::kMessLeqK:
            return prot.leqK ? j.Level(b.leqK) : GetNoValueText();
        case TDaten::kMessPeak:
            return prot.peak ? j.Level(b.dBCMax) : GetNoValueText();
        default:
            return QString();
        }
    }

    // The four cells of a table row; line 2 sits half a row lower.
    void DrawCells(const QStringList& texts, double lineOffset)
    {
        // Four equal cells, each a quarter of rl's width, start a tenth of the row height below
        // its top. For example, rl 800 wide puts cells at x, x+200, x+400 and x+600. An empty text
        // leaves its framed cell blank. cellH_ must already be set by PrintTableHeader.
        const double cellW = 0.25 * j.rl.width();
        for (int i = 0; i < 4 && i < texts.size(); ++i) {
            if (texts.at(i).isEmpty())
                continue;
            const QRectF cell(j.rl.x() + i * cellW, j.rl.y() + 0.1 * j.rl.height() + lineOffset, cellW, cellH_);
            j.Draw(texts.at(i), cell, ReportJob::BoldFont(), ReportAlign::TopLeft);
        }
    }

    void PrintTableHeader()
    {
        // The table starts 1.5% of the page height below textBox's bottom, not at rl.
        const double top = j.textBox.bottom() + H(0.015);
        // A cell holds one bold line, whatever was measured before the table: a row
        // label of two lines would otherwise double every row on the table's first page.
        cellH_ = j.Measure(T(kDate), j.rl, ReportJob::BoldFont(), ReportAlign::TopLeft).height();
        j.rl.moveTop(top);
        // A row is 2.5 cell heights, enough for both lines. For example, cellH_ 40 gives rows 100
        // high with lines at 10 and 60.
        j.rl.setHeight(2.5 * cellH_);
        j.DrawFrame(j.rl);
        DrawCells({T(kDate), T(kDuration), columnLabel(cols.first), columnLabel(cols.second)}, 0);
        // On line two, the third heading names the peak when peak is the third column; otherwise
        // it heads the clipping durations, matching the block rows below.
        const bool peakThird = cols.third == TDaten::kMessPeak;
        DrawCells({T(kStart), T(kEnd), peakThird ? d.measures().GetPeakLabel() : T(kClipping), T(kRemark)},
                  0.5 * j.rl.height());
    }

    void IntervalTable()
    {
        PrintTableHeader();
        const bool peakThird = cols.third == TDaten::kMessPeak;
        bool footnote = false;
        const int n = d.lists().GetNumBlocks();
        for (int i = 0; i < n; ++i) {
            TBlockDaten7 b;
            d.lists().GetBlock(i, b);
            // Each block row sits directly under the previous one, because the header and the rows
            // share rl's height.
            j.rl.moveTop(j.rl.y() + j.rl.height());
            j.DrawFrame(j.rl);
            // cols.second may be -1, which leaves the fourth cell of line one empty.
            DrawCells({j.Date(b.start), FormatIntervalLength(b.start, b.ende), blockValue(cols.first, b),
                       cols.second >= 0 ? blockValue(cols.second, b) : QString()},
                      0);
            QString remark = b.remark;
            if (!remark.isEmpty()) {
                // A remark starting with "delta" in any letter case gets an asterisk and sets the
                // footnote flag.
                footnote = remark.left(5).compare(QLatin1String("delta"), Qt::CaseInsensitive) == 0;
                if (footnote)
                    remark += QLatin1Char('*');
            }
            DrawCells({FormatTimeOfDay(b.start, j.language()), FormatEndOfInterval(b.start, b.ende, j.language()),
                       peakThird ? j.Level(b.dBCMax) : FormatClipDuration(b.clipCount, j.setup().locale.numbers),
                       remark},
                      0.5 * j.rl.height());
            // Breaks when the row's bottom passes 0.75 of fullR's y plus height; with y 100 and
            // height 1000, that is past 825. The header is repeated on the new page only when more
            // blocks follow.
            if (j.rl.y() + j.rl.height() > kTableBottom * (j.fullR.y() + j.fullR.height())) {
                j.StartNewPage();
                // textBox is moved to the new page's top, because PrintTableHeader places the
                // header below textBox's bottom.
                j.textBox.moveTop(j.rl.y());
                if (i < n - 1)
                    PrintTableHeader();
            }
        }
        if (footnote) {
            // Below the last row, not over it.
            j.rl.moveTop(j.rl.y() + j.rl.height() + j.RowGap());
            // A zero height makes the footnote line start at that top without carrying the row's
            // height.
            j.rl.setHeight(0);
            j.PrintTextLine(T(kFootnote));
        }
    }

    // ---- Closing part -----------------------------------------------------------------

    void SpecialEvents()
    {
        const int count = d.lists().GetSmsCount();
        // Without special events, not even the heading is printed.
        if (count <= 0)
            return;
        j.PrintHeading(T(kSpecialEvents));
        for (int i = 0; i < count; ++i) {
            const TSMS sms = d.lists().GetSms(i);
            j.PrintRow(j.DateTime(sms.zeitpunkt), sms.meldung);
        }
    }

    void Signature(bool singleValuesFollow, bool graphFollows)
    {
        const QString signer = d.eventTexts().GetUnterzeichner();
        // A signer name longer than one character is appended to the signatory label.
        const QString signedBy = signer.size() > 1 ? T(kSignatory) + QLatin1Char(' ') + signer : T(kSignatory);
        auto closingLine = [&] {
            // The page count printed is seitenZahl minus one, so seitenZahl 5 prints 4. Both
            // attachments give the plural label with both names, and one attachment gives the
            // singular label with its name.
            QString text = FormatText(T(kDocumentPages), {QString::number(j.seitenZahl - 1)}) + QLatin1Char('.');
            if (singleValuesFollow && graphFollows)
                text += QLatin1Char(' ') + T(kAttachments) + QStringLiteral(": ") + T(kSingleValues)
                    + QStringLiteral(", ") + T(kGraphic);
            else if (singleValuesFollow || graphFollows)
                text += QLatin1Char(' ') + T(kAttachment) + QStringLiteral(": ")
                    + T(singleValuesFollow ? kSingleValues : kGraphic);
            return text;
        };
        // The block moves to the next page as a whole: its height is that of all its
        // parts, so that the closing line never lands alone on a page of its own.
        const auto normal = ReportJob::NormalFont();
        const double top = j.rl.y();
        // The height adds 0.3% of the page, the signer line, the 6% space before the
        // place-date-signature line, that line, the closing line and three row gaps.
        const double blockHeight = H(0.003) + j.Measure(signedBy, j.rl, normal, ReportAlign::TopLeft).height()
            + H(0.06) + j.Measure(T(kPlaceDateSignature), j.rl, normal, ReportAlign::TopLeft).height()
            + j.Measure(closingLine(), j.rl, normal, ReportAlign::TopLeft).height() + 3 * j.RowGap();
        j.textBox = QRectF(j.rl.x(), top, j.rl.width(), blockHeight);
        j.CheckPageBreak();
        j.AddGap();
        j.PrintTextLine(signedBy);
        j.rl.moveTop(j.rl.y() + H(0.06));
        j.Draw(T(kPlaceDateSignature), j.rl, normal, ReportAlign::TopLeft);
        const QRectF place = j.Measure(T(kPlaceDateSignature), j.rl, normal, ReportAlign::TopLeft);
        j.rl.moveTop(place.bottom() + j.RowGap());
        j.Measure(closingLine(), j.rl, normal, ReportAlign::TopLeft);
        j.CheckPageBreak();
        const QString closing = closingLine();
        j.Draw(closing, j.rl, normal, ReportAlign::TopLeft);
        const QRectF m = j.Measure(closing, j.rl, normal, ReportAlign::TopLeft);
        // Leaves rl and valueRect below the closing line, where any later output continues.
        j.rl.moveTop(j.rl.y() + m.height() + j.RowGap());
        j.valueRect.moveTop(j.rl.y());
    }

    ReportJob& j;
    const TDaten& d;
    ReportColumns cols;
    TPrintInfo prot;
    // The height of one bold line, set by PrintTableHeader and used by DrawCells for every cell.
    double cellH_ = 0;
};

} // namespace

// A ReportPages lives for this one call. The job keeps the position where the writing ended.
void PrintReportPages(ReportJob& job, const TDaten& data, const ReportColumns& columns, const TPrintInfo& protocol,
                      bool singleValuesFollow, bool graphFollows)
{
    ReportPages(job, data, columns, protocol).Print(singleValuesFollow, graphFollows);
}
