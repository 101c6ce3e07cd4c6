/*
 * Builds the content of the dialog shown before a measurement starts from the settings data, the
 * current regulation and the calibration time, and turns clicks on its areas into actions.
 * ShowPreStartDialog gathers the input, BuildPreStartContent fills the location, regulation and
 * calibration blocks and picks the symbol and button text, and PreStartFileLine gives the line
 * about the file. Lines within a block are joined with CRLF.
 */
#include "protocol/PreStartContent.h"

#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"


namespace {

constexpr int kTextNoCalibration = 28;
constexpr int kTextPleaseCalibrate = 29;
constexpr int kTextLastCalibration = 30;
constexpr int kTextAt = 31;
constexpr int kTextRepeatCalibration = 32;
constexpr int kTextSelectedConfiguration = 161;
constexpr int kTextLimit = 163;
constexpr int kTextWarning = 164;
constexpr int kTextStartMeasurement = 270;
constexpr int kTextMeasure = 316;
constexpr int kTextFilename = 833;
constexpr int kTextNoSpace = 916;
constexpr int kTextCannotSave = 919;

// Only measurement slots with this status are listed in the regulation block.
constexpr int kPreStartContentStatusMonitored = 2;
constexpr qint64 kOneDayMs = 86400000;

QString wholeDb(double v)
{
    return QString::number(RoundHalfEven(v));
}

} // namespace

// An empty block takes the line without a separator, so leading empty lines vanish: an empty event
// name leaves the address line first.
void AddBlockLine(QString& block, const QString& line)
{
    if (block.isEmpty())
        block = line;
    else
        block += QStringLiteral("\r\n") + line;
}

PreStartContent BuildPreStartContent(const PreStartInput& in)
{
    PreStartContent c;
    c.fileCheck = in.fileCheck;
    c.fileName = in.fileName;

    AddBlockLine(c.locS, in.veranstaltung);
    // The separators stay even when postcode, place or address are empty.
    AddBlockLine(c.locS, in.plz + QStringLiteral(" ") + in.ort + QStringLiteral(", ") + in.adresse);

    AddBlockLine(c.modS, GetTextById(kTextSelectedConfiguration) + QStringLiteral(": ") + in.regulationText);
    if (!in.regulationName.isEmpty())
        AddBlockLine(c.modS, in.regulationName);
    AddBlockLine(c.modS, QString());

    bool firstGroup = true;
    // Slot 0 uses its filter's weighting unit, slots 1 and 2 plain dB, and slot 2 is labelled as
    // the peak; every group after the first is preceded by a blank line.
    for (int i = 0; i < 3; ++i) {
        const TPresetMessung& m = in.regulation.messungen[size_t(i)];
        if (m.Status != kPreStartContentStatusMonitored)
            continue;
        if (!firstGroup)
            AddBlockLine(c.modS, QString());
        firstGroup = false;
        const bool peak = i == 2;
        const QString label = peak ? GetPeakMeasureLabel(m) : GetLeqMeasureLabel(m, true, in.language);
        const QString unit = i == 0 ? GetWeightingUnit(m.Filter) : QStringLiteral(" dB");
        AddBlockLine(c.modS, label);
        AddBlockLine(c.modS, GetTextById(kTextLimit) + QStringLiteral("  ") + wholeDb(m.Rot) + unit);
        AddBlockLine(c.modS, GetTextById(kTextWarning) + wholeDb(m.Gelb) + unit);
    }

    // A calibration time of zero or below counts as no calibration; llabs makes one that is a day
    // off in either direction count as old.
    const bool noCalibration = in.calTime <= 0.0;
    const bool calibrationOld =
        !noCalibration && std::llabs(TDateTimeToMs(in.now) - TDateTimeToMs(in.calTime)) >= kOneDayMs;
    // An old calibration only asks for a new one when the regulation sets kalAb: calibrated 30
    // hours ago with kalAb false, the dialog offers Measure with the plain info symbol and no
    // calibrate button.
    if (noCalibration || (calibrationOld && in.regulation.kalAb)) {
        c.showCalibrate = true;
        c.doItText = GetTextById(kTextStartMeasurement);
        if (noCalibration) {
            AddBlockLine(c.es, GetTextById(kTextNoCalibration));
            AddBlockLine(c.es, GetTextById(kTextPleaseCalibrate));
            c.warnMode = kPreStartSymbolWarning;
        } else {
            AddBlockLine(c.es, GetTextById(kTextLastCalibration) + DateText(in.calTime, in.language)
                    + GetTextById(kTextAt) + TimeText(in.calTime, in.language));
            AddBlockLine(c.es, GetTextById(kTextRepeatCalibration));
            c.warnMode = kPreStartSymbolInfoFilled;
        }
    } else {
        c.doItText = GetTextById(kTextMeasure);
        c.warnMode = kPreStartSymbolInfo;
    }
    // The measure button needs a usable file (fileCheck 0) and any calibration, old or not.
    c.showDoIt = in.fileCheck == 0 && !noCalibration;
    return c;
}

// Regulation, language and the current time stay default here; ShowPreStartDialog fills them.
PreStartInput PreStartInputFrom(const TDaten& settingsData, int fileCheck)
{
    PreStartInput in;
    in.fileCheck = fileCheck;
    in.fileName = settingsData.techTexts().GetSaveName();
    in.veranstaltung = settingsData.eventTexts().GetVeranstaltung();
    in.plz = settingsData.eventTexts().GetPLZ();
    in.ort = settingsData.eventTexts().GetORT();
    in.adresse = settingsData.eventTexts().GetAdresse();
    in.calTime = settingsData.calibration().GetCalTime();
    return in;
}

// 0 labels the file name that follows, 1 reports no space, 2 puts the name into the cannot-save
// text; other codes give an empty line.
QString PreStartFileLine(int fileCheck, const QString& fileName)
{
    switch (fileCheck) {
    case 0:
        return GetTextById(kTextFilename) + QStringLiteral(": ");
    case 1:
        return GetTextById(kTextNoSpace);
    case 2:
        return FormatText(GetTextById(kTextCannotSave), {fileName});
    default:
        return {};
    }
}

int PreStartClickResult(const QRect& error, const QRect& location, const QRect& regulation, QPoint at)
{
    // Checked in this order, so where areas overlap the calibration area wins; a click outside all
    // three gives 0.
    if (error.contains(at))
        return kPreStartCalibrate;
    if (location.contains(at))
        return kPreStartEditHeader;
    if (regulation.contains(at))
        return kPreStartEditRegulation;
    return 0;
}

int ShowPreStartDialog(IPreStartDialog& dialog, const TDaten& settingsData, const TOBPresetHandler& presets,
    const TOBPreset& currentRegulation, int fileCheck, TDateTime calTime)
{
    PreStartInput in = PreStartInputFrom(settingsData, fileCheck);
    // The caller's calibration time replaces the one read from the settings data.
    in.calTime = calTime;
    in.regulation = currentRegulation;
    in.language = CurrentLanguage();
    in.regulationText = presets.GetPresetText(TOBPresetHandler::kCurrentId, in.language);
    in.regulationName = presets.GetVorschrift(TOBPresetHandler::kCurrentId);
    in.now = NowCorrected();
    return dialog.Show(BuildPreStartContent(in));
}
