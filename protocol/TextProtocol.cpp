/*
 * Builds a measurement's plain-text protocol and its single-value list as lines of a QStringList.
 * TextWriter::Write appends the sections in a fixed order: event, measurement, correction,
 * calibration and verification, information, summary, long Leqs, correction factors, regulation,
 * interval table, special events and signer. Each section writes through Line, Empty or Row. Row
 * uses AddWrappedRow, which puts label and value on one tab-separated line and wraps long values.
 * MemoProtokoll runs the writer and turns an exception into an error text, and DatenStringList
 * writes the value list with the same number formats and limit marks.
 */
#include "protocol/TextProtocol.h"

#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/StreamString.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "protocol/ReportColumns.h"
#include "protocol/ReportTexts.h"
#include "protocol/ValueMarkRule.h"

#include <cmath>
#include <exception>

namespace {

using namespace reporttext;

// The duration given to the long Leq's label, in seconds: 120 minutes.
constexpr int kTextProtocolLeq120Seconds = 7200;

// A value longer than this is wrapped; a wrapped line stays below it.
constexpr int kWrapWidth = 90;
// The value list cuts longer measure labels to 15 characters and "..".
constexpr int kListLabelWidth = 17;
// A message count above this skips the special events section altogether.
constexpr int kMaxEventMessages = 10000;

// The separator under the interval table's header and after each block.
const QString kStars(65, QLatin1Char('*'));

// A text shorter than two characters counts as missing.
QString OrDashes(const QString& text)
{
    // For typed-in texts, where a single character counts as missing; OrDashesIfEmpty replaces
    // only an empty text.
    return text.size() < 2 ? GetNoValueText() : text;
}

QString OrDashesIfEmpty(const QString& text)
{
    return text.isEmpty() ? GetNoValueText() : text;
}

class TextWriter {
public:
    // The writer appends straight into lines, so lines written before a failure stay there; the
    // language is fixed when the writer is built.
    TextWriter(const TDaten& data, const ReportLocale& locale, QStringList& lines)
        : d(data), loc(locale), out(lines), lang(CurrentLanguage())
    {
    }

    void Write()
    {
        Event();
        Measurement();
        // Serial and parallel correction get their section, and no correction gets its own note;
        // any other kind writes neither.
        const int kind = d.correction().GetKorrArt();
        if (kind == TDaten::kKorrSerial || kind == TDaten::kKorrParallel)
            Correction(kind);
        if (kind == TDaten::kKorrNone)
            NoCorrection();
        Calibration();
        const bool before = VerificationBefore();
        const bool after = VerificationAfter();
        // One blank line closes the verification part when either half was written.
        if (before || after)
            Empty();
        Information();
        Summary();
        LongLeqs();
        CorrectionFactors();
        if (!d.techTexts().GetVorschrift().isEmpty())
            Row(T(kRegulation), d.techTexts().GetVorschrift());
        Empty();
        // The interval table needs a block duration and at least one block.
        if (d.measures().GetLEQDauer() != 0 && d.lists().GetNumBlocks() > 0)
            IntervalTable();
        SpecialEvents();
        Signer();
    }

private:
    QString T(int id) const { return GetTextById(id); }
    void Line(const QString& text) { out << text; }
    void Empty() { out << QString(); }
    void Row(const QString& label, const QString& value) { AddWrappedRow(out, label, value); }
    // Lets VerificationAfter avoid a second blank line in a row.
    bool EndsEmpty() const { return !out.isEmpty() && out.last().isEmpty(); }

    QString Date(TDateTime t) const { return FormatReportDate(t, lang); }
    QString DateTime(TDateTime t) const { return FormatReportDateTime(t, lang); }
    QString DateHhMm(TDateTime t) const { return FormatReportDateHhMm(t, lang); }
    // Levels use the measurement's decimals; deviations are signed with one decimal, and the
    // reference level has one decimal.
    QString Db(double v) const { return FormatDb(v, d.limits().GetNKS(), loc.numbers); }
    QString Deviation(double v) const { return FormatSignedDb(v, 1, loc.numbers); }
    QString ReferenceSpl(double v) const { return FormatDb(v, 1, loc.numbers); }

    void Event()
    {
        Line(T(kEventHeading));
        Empty();
        Line(T(kLocation));
        // The location text line is left out when it is empty; the address lines are written even
        // when empty.
        if (!d.eventTexts().GetLocationText().isEmpty())
            Line(QLatin1Char(' ') + d.eventTexts().GetLocationText());
        Empty();
        Line(QLatin1Char(' ') + d.eventTexts().GetAdresse());
        Line(QLatin1Char(' ') + d.eventTexts().GetPLZ() + QLatin1Char(' ') + d.eventTexts().GetORT());
        Row(T(kEventName), d.eventTexts().GetVeranstaltung());
        const TDateTime start = d.run().GetStartTime();
        // A start time of 10 or less counts as unset here, while Measurement accepts any time
        // above 0.
        Row(T(kEventDate), start > 10 ? Date(start) : GetNoValueText());
        Empty();
        Row(T(kOrganizer), OrDashes(d.eventTexts().GetVeranstalter()));
        Row(T(kStartAndEnd), OrDashes(d.eventTexts().GetZeitraum()));
        Empty();
    }

    void Measurement()
    {
        Line(T(kMeasurementHeading));
        const QString indent = QStringLiteral("  ");
        Row(indent + T(kCompany), OrDashes(d.eventTexts().GetMessFirma()));
        // The signatory is written as it is, without dashes for a missing text.
        Row(indent + T(kSignatory), d.eventTexts().GetUnterzeichner());
        Row(indent + T(kContact), OrDashes(d.eventTexts().GetPAKontakt()));
        Row(indent + T(kPaOperators), OrDashes(d.eventTexts().GetPATeam()));
        const QString noTime = QStringLiteral("--:--");
        const TDateTime start = d.run().GetStartTime();
        const TDateTime stop = d.run().GetStopTime();
        Row(indent + T(kStarted), start > 0 ? DateTime(start) : noTime);
        Row(indent + T(kEnded), stop > 0 ? DateTime(stop) : noTime);
        Empty();
        Row(T(kPaSystem), OrDashesIfEmpty(d.eventTexts().GetPAText()));
        Empty();
    }

    void Correction(int kind)
    {
        // The factors count as determined when the time kept for kKorrLoudest is positive.
        const TDateTime determined = d.correction().GetKorrTime(TDaten::kKorrLoudest);
        if (determined > 0) {
            if (kind == TDaten::kKorrSerial) {
                Line(T(kMethodSerial));
            } else {
                Line(T(kTwoMicrophones));
                // Parallel correction also writes when it was taken and when the reference
                // microphone was calibrated, each as a date and a time of day.
                Line(FormatText(T(kParallelTaken), {Date(determined), FormatTimeOfDay(determined, lang)}));
                const TDateTime micCal = d.calibration().GetVMicCalDate();
                Line(FormatText(T(kReferenceMicCalibrated), {Date(micCal), FormatTimeOfDay(micCal, lang)}));
            }
            // With bit 2 of the copy mode set, the text of GetCopyKorFrom follows the copied-from
            // label.
            if (d.run().GetCopyMode() & 2)
                Line(T(kCopiedFrom) + QLatin1Char(' ') + d.techTexts().GetCopyKorFrom());
        } else {
            // Factors of a measured kind without the time they were determined at
            // were never determined.
            Line(T(kNotDone));
        }
        Empty();
        const QString relevant = T(kRelevantLocation);
        const TFilterStatus fs = d.measures().GetFilterStatus();
        // With one weighting in use, the location is the first of A, C and Z in use. With several,
        // the A and C rows carry texts 1071 and 1072 after the label and are each followed by a
        // blank line; the Z row (useF) has neither.
        if (fs.timeCount == 1) {
            const int id = fs.useA ? TDaten::kWeightA : fs.useC ? TDaten::kWeightC : TDaten::kWeightZ;
            Row(relevant, d.correction().GetKorrText(id));
            Row(T(kTimestamp), DateHhMm(d.correction().GetKorrTime(id)));
        } else if (fs.timeCount > 1) {
            if (fs.useA) {
                Row(relevant + QLatin1Char(' ') + T(1071) + QLatin1Char(':'), d.correction().GetKorrText(TDaten::kWeightA));
                Row(T(kTimestamp), DateHhMm(d.correction().GetKorrTime(TDaten::kWeightA)));
                Empty();
            }
            if (fs.useC) {
                Row(relevant + QLatin1Char(' ') + T(1072) + QLatin1Char(':'), d.correction().GetKorrText(TDaten::kWeightC));
                Row(T(kTimestamp), DateHhMm(d.correction().GetKorrTime(TDaten::kWeightC)));
                Empty();
            }
            if (fs.useF) {
                Row(relevant, d.correction().GetKorrText(TDaten::kWeightZ));
                Row(T(kTimestamp), DateHhMm(d.correction().GetKorrTime(TDaten::kWeightZ)));
            }
        }
        Empty();
        Row(T(kMeasurementLocation), OrDashesIfEmpty(d.correction().GetKorrText(TDaten::kKorrLoudest)));
        // The parallel case wrote its time above, so only the other kinds add it here.
        if (kind != TDaten::kKorrParallel)
            Row(T(kTimestamp), DateHhMm(determined));
    }

    void NoCorrection()
    {
        Line(T(kNoCorrection));
        Line(T(kAtImmission));
        // Without correction, the immission location is the text kept in the A weighting's slot.
        Row(T(kImmissionLocation), d.correction().GetKorrText(TDaten::kWeightA));
    }

    void Calibration()
    {
        Empty();
        Row(QString(), T(kCalibration));
        const TDateTime cal = d.calibration().GetCalTime();
        Row(T(kTime), cal > 0 ? DateHhMm(cal) : GetNoValueText());
        const int art = d.calibration().GetCalArt();
        // Calibration kind 0 is the calibrator and 1 the comparison; any other value gives the
        // no-value text.
        Line(art == 0 ? T(kCalibrator) : art == 1 ? T(kComparison) : GetNoValueText());
        Row(T(kCalibrationDevice), OrDashesIfEmpty(d.techTexts().GetCalText()));
        // Reference level 1 is written only when it is positive.
        if (d.calibration().GetSplRef(1) > 0)
            Row(T(kReferenceSpl), ReferenceSpl(d.calibration().GetSplRef(1)));
        Row(T(kPrecision), GetPrecisionClassText(d.limits().GetPrecision(), lang));
    }

    bool VerificationBefore()
    {
        const TDateTime before = d.calibration().GetOffTimeVor();
        // A time of 10 or less means no verification before; nothing is written and false is
        // returned.
        if (!(before > 10))
            return false;
        Empty();
        Row(QString(), T(kVerification));
        Row(T(kCalibrationDevice), d.techTexts().GetOffDeviceText());
        Row(T(kVerificationBefore), DateHhMm(before));
        // The two times are compared as milliseconds. When they match, the verification before is
        // the calibration itself, and only that is noted, with no reference level or deviation.
        if (TDateTimeToMs(d.calibration().GetCalTime()) == TDateTimeToMs(before)) {
            Row(QString(), T(kCalibrationUsed));
        } else {
            if (d.calibration().GetSplRef(3) > 0)
                Row(T(kReferenceSpl), ReferenceSpl(d.calibration().GetSplRef(3)));
            Row(T(kDeviation), Deviation(d.calibration().GetOffValVor()));
            // This branch ends with a blank line, which VerificationAfter then does not repeat.
            Empty();
        }
        return true;
    }

    bool VerificationAfter()
    {
        const TDateTime after = d.calibration().GetOffTimeNach();
        if (!(after > 10))
            return false;
        if (!EndsEmpty())
            Empty();
        Row(T(kRepeatCalibration), DateHhMm(after));
        Row(T(kDeviation), Deviation(d.calibration().GetOffValNach()));
        // The difference, after minus before, needs a verification before as well.
        if (d.calibration().GetOffTimeVor() > 10) {
            Empty();
            Row(T(kDifference), Deviation(d.calibration().GetOffValNach() - d.calibration().GetOffValVor()));
        }
        return true;
    }

    void Information()
    {
        Row(T(kLimiting), OrDashesIfEmpty(d.techTexts().GetLimitText()));
        Empty();
        Row(T(kSoftware), ProductVersionText(MakeVersionString(quint64(d.run().GetOBVersion())), lang));
        Empty();
        Row(T(kAudioDevice), OrDashes(d.techTexts().GetSoundCard()));
        Empty();
        Row(T(kMaxBeforeClipping), Db(d.correction().GetRechMax()));
        Empty();
        Row(T(kInformation) + QStringLiteral("  "), d.eventTexts().GetHinweisText());
        Empty();
    }

    QString MeasureLabel(int id) const
    {
        switch (id) {
        case TDaten::kMessLeq:
            return d.measures().GetLEQLabel(lang);
        case TDaten::kMessLeqK:
            return d.measures().GetLEQKLabel(lang);
        case TDaten::kMessPeak:
            return d.measures().GetPeakLabel();
        default:
            return GetNoValueText();
        }
    }

    void Summary()
    {
        Line(T(kSummary));
        Empty();
        const TMaxInfo m = d.run().GetMaxData();
        // "Max" as a word of its own after the measure's name.
        const QString max = QLatin1Char(' ') + T(128).trimmed();
        // One entry per measure, in the fixed order Leq, short Leq, peak: its rating label, its
        // limit, and the maximum with its time. Only the short Leq's label goes without the "Max"
        // suffix.
        struct Measure {
            int id;
            QString rating;
            double limit;
            double max;
            TDateTime at;
        } measures[] = {
            {TDaten::kMessLeq, d.measures().GetLEQLabel(lang) + max, double(d.limits().GetMaxLEQ()), m.maxLeqVal,
             m.maxLeqTime},
            {TDaten::kMessLeqK, d.measures().GetLEQKLabel(lang), double(d.limits().GetMaxLeqK()), m.maxLeqKVal, m.maxLeqKTime},
            {TDaten::kMessPeak,
             BuildLevelLabel(d.measures().GetFilter(TDaten::kMessPeak), d.measures().GetPeakWerte()) + max,
             double(d.limits().GetMaxPeak()), m.maxPeakVal, m.maxPeakTime},
        };
        for (const Measure& k : measures) {
            // Measures not marked for the protocol are skipped; ForceProt adds a benchmark row
            // with the limit.
            if (!d.measures().InsProtokoll(k.id))
                continue;
            if (d.measures().ForceProt(k.id))
                Row(FormatText(T(kRatingBenchmark), {k.rating}), Db(k.limit));
            QString value = GetNoValueText();
            // A maximum counts only when it is finite and above 0. For Leq and short Leq, ", "
            // follows the level even when the time is 1 or less and left blank; the peak gets the
            // comma only with a time.
            if (std::isfinite(k.max) && k.max > 0) {
                value = Db(k.max);
                if (k.id != TDaten::kMessPeak)
                    value += QStringLiteral(", ") + (k.at > 1 ? DateTime(k.at) : QString());
                else if (k.at > 1)
                    value += QStringLiteral(", ") + DateTime(k.at);
            }
            Row(T(kPeakMeasured) + QLatin1Char(' ') + MeasureLabel(k.id), value);
            Empty();
        }
    }

    void LongLeqs()
    {
        const int weighting = d.measures().GetFilter(TDaten::kMessLeq);
        // Each long Leq is written only above 20, followed by a blank line.
        if (d.run().GetLEQ120() > 20) {
            Row(BuildLeqLabel(weighting, kTextProtocolLeq120Seconds, false, lang), Db(d.run().GetLEQ120()));
            Empty();
        }
        if (d.run().GetLeqFull() > 20) {
            Row(BuildLeqLabel(weighting, kLeqWholeMeasurement, false, lang), Db(d.run().GetLeqFull()));
            Empty();
        }
    }

    void CorrectionFactors()
    {
        const ReportColumns cols = ReportColumns::Of(d);
        auto factor = [&](int id) {
            const double k = d.correction().GetKorr(id);
            // A factor that is not finite, or is -100 or lower, is written as missing.
            return std::isfinite(k) && k > -100 ? FormatCorrectionDb(k, loc.numbers) : GetNoValueText();
        };
        // The A factor row has no blank line after it; the C and Z rows do.
        if (cols.useA)
            Row(T(kFactorA), factor(TDaten::kWeightA));
        if (cols.useC) {
            Row(T(kFactorC), factor(TDaten::kWeightC));
            Empty();
        }
        if (cols.useZ) {
            Row(T(kFactorZ), factor(TDaten::kWeightZ));
            Empty();
        }
    }

    // A block level: between 0.1 and 300 dB, else missing.
    QString BlockLevel(double v) const
    {
        // The negated range test also fails for NaN, so NaN, 0.05 and 301 are all written as
        // missing.
        if (!(v >= 0.1 && v <= 300))
            return GetNoValueText();
        return Db(v);
    }

    QString BlockValue(int measure, const TBlockDaten7& b) const
    {
        switch (measure) {
        case TDaten::kMessLeq:
            return BlockLevel(b.leq);
        case TDaten::kMessLeqK:
            return BlockLevel(b.leqK);
        case TDaten::kMessPeak:
            // The peak column takes the block's dBCMax.
            return BlockLevel(b.dBCMax);
        default:
            return GetNoValueText();
        }
    }

    static QString Tabbed(const QStringList& cells) { return cells.join(QLatin1Char('\t')); }

    void IntervalTable()
    {
        const ReportColumns cols = ReportColumns::Of(d);
        // The third column is the peak only when the report columns name it there; otherwise it
        // shows the clipping.
        const bool peakThird = cols.third == TDaten::kMessPeak;
        // Each block takes two lines under the two header lines: first its date, duration and the
        // first two measures; then its start time, end, third column and remark.
        Line(Tabbed({T(kDate), T(kDuration), MeasureLabel(cols.first), MeasureLabel(cols.second)}));
        Line(Tabbed({T(kStart), T(kEnd), peakThird ? d.measures().GetPeakLabel() : T(kClipping), T(kRemark)}));
        Line(kStars);
        bool footnote = false;
        const int n = d.lists().GetNumBlocks();
        for (int i = 0; i < n; ++i) {
            TBlockDaten7 b;
            d.lists().GetBlock(i, b);
            // A block time of 10 or less counts as unknown; the duration and the end need both
            // times known.
            const bool startKnown = b.start > 10;
            const bool bothKnown = startKnown && b.ende > 10;
            Line(Tabbed({startKnown ? Date(b.start) : GetNoValueText(),
                         bothKnown ? FormatIntervalLength(b.start, b.ende) : GetNoValueText(),
                         BlockValue(cols.first, b), BlockValue(cols.second, b)}));
            // The footnote explains every "delta" remark of the table, not only one in
            // its last row.
            if (b.remark.left(5).compare(QLatin1String("delta"), Qt::CaseInsensitive) == 0)
                footnote = true;
            Line(Tabbed({startKnown ? FormatTimeOfDay(b.start, lang) : GetNoValueText(),
                         bothKnown ? FormatEndOfInterval(b.start, b.ende, lang) : GetNoValueText(),
                         peakThird ? BlockLevel(b.dBCMax) : FormatClipDuration(b.clipCount, loc.numbers),
                         OrDashesIfEmpty(b.remark)}));
            Line(kStars);
        }
        if (footnote)
            Line(T(kFootnote));
    }

    void SpecialEvents()
    {
        const int count = d.lists().GetSmsCount();
        // Fewer than one message, or more than kMaxEventMessages, writes nothing.
        if (count < 1 || count > kMaxEventMessages)
            return;
        Empty();
        Line(T(kSpecialEvents));
        for (int i = 0; i < count; ++i) {
            const TSMS sms = d.lists().GetSms(i);
            // One indented line per message: its date and time, a colon, then the text.
            Line(QLatin1Char(' ') + DateTime(sms.zeitpunkt) + QStringLiteral(": ") + sms.meldung);
        }
        Empty();
    }

    void Signer()
    {
        const QString signer = d.eventTexts().GetUnterzeichner();
        // A signer name of fewer than two characters writes no line.
        if (signer.size() < 2)
            return;
        Empty();
        Line(T(kSignatory) + QStringLiteral(": ") + signer);
    }

    const TDaten& d;
    const ReportLocale& loc;
    QStringList& out;
    int lang;
};

// The measure label of the value list's header, cut to fit its column.
QString ListLabel(const QString& label)
{
    // A label keeps at most 17 characters: a 20-character label becomes its first 15 and "..".
    return label.size() > kListLabelWidth ? label.left(kListLabelWidth - 2) + QStringLiteral("..") : label;
}

QString ValueId(qint32 id)
{
    // Non-negative ids are padded to five digits (42 gives "00042"); negative ids are written
    // plainly.
    return id >= 0 ? QStringLiteral("%1").arg(id, 5, 10, QLatin1Char('0')) : QString::number(id);
}

} // namespace

void AddMemoRow(QStringList& lines, const QString& label, const QString& text)
{
    // A memo row is the label, a tab, then the text; continuation rows use a single blank as the
    // label.
    lines << label + QLatin1Char('\t') + text;
}

void AddWrappedRow(QStringList& lines, const QString& label, const QString& value)
{
    // Each line of a text of several lines (the hints, the PA description) stays a
    // line of its own, as it was written; a long one is refilled at its blanks.
    bool first = true;
    const auto add = [&](const QString& text) {
        AddMemoRow(lines, first ? label : QStringLiteral(" "), text);
        first = false;
    };
    // Line breaks are normalized and control characters trimmed before the split, so an empty
    // paragraph still gives a row with an empty value.
    for (const QString& paragraph : NormalizeLineBreaks(TrimControl(value)).split(QLatin1Char('\n'))) {
        const QString flat = TrimControl(paragraph);
        // A paragraph of up to kWrapWidth characters stays on one line.
        if (flat.size() <= kWrapWidth) {
            add(flat);
            continue;
        }
        QStringList words;
        for (const QString& word : flat.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word longer than kWrapWidth - 1 is cut into pieces of 89 characters, so every
            // piece fits on a line with its leading blank.
            for (qsizetype at = 0; at < word.size(); at += kWrapWidth - 1)
                words << word.mid(at, kWrapWidth - 1);
        }
        QString line;
        for (const QString& word : words) {
            // Every word enters with one blank before it, and the line is flushed when its length
            // plus the next word's reaches kWrapWidth. Each written line therefore starts with a
            // blank and holds at most kWrapWidth characters: at 80 characters, a 10-letter word
            // flushes the line, while a 9-letter word extends it to 90.
            if (!line.isEmpty() && line.size() + word.size() >= kWrapWidth) {
                add(line);
                line.clear();
            }
            line += QLatin1Char(' ') + word;
        }
        if (!line.isEmpty())
            add(line);
    }
}

TextProtocol MemoProtokoll(const TDaten* data, const ReportLocale& locale)
{
    TextProtocol result;
    // No data, or data not loaded, gives no lines and no error.
    if (!data || !data->Loaded())
        return result;
    try {
        TextWriter(*data, locale, result.lines).Write();
    } catch (const std::exception& e) {
        // The message is read in the local 8-bit encoding, and any other exception gets the
        // unknown-error text; lines already written stay in result.lines.
        result.error = QString::fromLocal8Bit(e.what());
    } catch (...) {
        result.error = GetTextById(kTextUnknownError);
    }
    return result;
}

void DatenStringList(const TDaten* data, QStringList& list, bool isMarkMax, bool wLeq, bool wLeqK, bool wPeak,
                     const ReportLocale& locale)
{
    if (!data)
        return;
    const int lang = CurrentLanguage();
    // The header always names all three measures, in the order short Leq, Leq, peak, whether they
    // are chosen or not.
    list << QStringList{GetTextById(kValueListHeader), ListLabel(data->measures().GetLEQKLabel(lang)),
                        ListLabel(data->measures().GetLEQLabel(lang)), data->measures().GetPeakLabel(), GetTextById(kClipping)}
                .join(QLatin1Char('\t'));
    list << QString();
    const ValueMarkRule rule = ValueMarkRule::FromDaten(*data);
    const int nks = data->limits().GetNKS();
    // Unchosen or unmeasured values keep the column's width with "---" and blanks.
    const QString none = QStringLiteral("---    ");
    auto column = [&](bool chosen, double v) {
        return QStringLiteral("\t* ")
            + (chosen && IsMeasuredLevel(v) ? FormatFixed(v, nks, locale.numbers) + QStringLiteral(" dB") : none);
    };
    const int n = data->lists().GetWerteAnzahl();
    for (int i = 0; i < n; ++i) {
        const TSaveIT6 v = data->lists().GetWert(i);
        // Each line holds the id, the time of day, the short Leq, the Leq, the peak and the
        // clipping, each value after a tab and "* ".
        QString line = ValueId(v.id) + QLatin1Char(' ') + FormatTimeOfDay(v.TimeStamp, lang) + column(wLeqK, v.LeqK)
            + column(wLeq, v.leq) + column(wPeak, v.Peak) + QStringLiteral("\t* ")
            + FormatClipDuration(v.clipCount, locale.numbers);
        // With isMarkMax set, a value with a limit mark gets " <---" appended.
        if (isMarkMax && (rule.MarkOf(v) & kMarkLimits))
            line += QStringLiteral(" <---");
        list << line;
        // A blank line follows every tenth value.
        if ((i + 1) % 10 == 0)
            list << QString();
    }
}
