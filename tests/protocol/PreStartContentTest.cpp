/*
 * Tests how the pre-start confirmation content and the headroom warning are built from settings
 * and a regulation, and how clicks on the confirmation's blocks are resolved. RegulationWith and
 * Input give a fixed regulation and input, which BuildPreStartContent turns into text blocks,
 * button visibility and a warn mode. ShowPreStartDialog and RunHeadroomCheck are driven through
 * recording dialogs. These keep what they were shown and return a scripted answer, so no window
 * opens. The file-check lines and the click resolution over overlapping rectangles are tested as
 * plain functions.
 */
#include "ProtocolTestTools.h"

#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Builds three measures: a 1800-second Leq, a 30-second Leq and a peak. The fourth field appears
// in the text as the warning threshold and the fifth as the limit. A flag that is set puts 2 in
// the last field, and only measures holding 2 are listed under the configuration.
TOBPreset RegulationWith(bool leq, bool leqK, bool peak)
{
    TOBPreset r;
    r.messungen[0] = TPresetMessung{1, 1, 1800, 95.0, 99.0, leq ? 2 : 1};
    r.messungen[1] = TPresetMessung{1, 1, 30, 95.6, 99.4, leqK ? 2 : 0};
    r.messungen[2] = TPresetMessung{2, 2, 2, 130.0, 135.0, peak ? 2 : 1};
    r.kalAb = true;
    return r;
}

PreStartInput Input(const TOBPreset& r)
{
    PreStartInput in;
    in.fileCheck = 0;
    in.fileName = "/home/op/Orbalen_2025/show.obm";
    in.veranstaltung = "Summer Open Air";
    in.plz = "12345";
    in.ort = "Springfield";
    in.adresse = "Main Street 1";
    in.regulation = r;
    in.regulationText = "DIN 15905-5 (2007)";
    in.regulationName = "DIN 15905-5";
    in.now = EncodeDateTime(2026, 3, 7, 20, 0, 0);
    // TDateTime counts in days, so subtracting 1/24 dates the calibration one hour before now,
    // which is well inside any age warning.
    in.calTime = in.now - 1.0 / 24.0;
    in.language = kLangEnglish;
    return in;
}

TEST(PreStartContentTest, BlocksOfAMonitoredShortLeq)
{
    EnglishTexts english;
    const PreStartContent c = BuildPreStartContent(Input(RegulationWith(false, true, false)));
    EXPECT_EQ(c.locS, "Summer Open Air\r\n12345 Springfield, Main Street 1");
    // Limits are whole numbers rounded half to even: 99.4 -> 99, 95.6 -> 96.
    EXPECT_EQ(c.modS, "Selected Configuration: DIN 15905-5 (2007)\r\nDIN 15905-5\r\n\r\n"
                      "LAeq30s (Fixed)\r\nLimit:   99 dB\r\nThreshold of warning: 96 dB");
    // With a calibration one hour old there is no error text.
    EXPECT_EQ(c.es, QString());
}

TEST(PreStartContentTest, GroupsOfAllMonitoredMeasures)
{
    EnglishTexts english;
    PreStartInput in = Input(RegulationWith(true, false, true));
    // Clearing the regulation name drops its line, so the blank line follows the configuration
    // line directly.
    in.regulationName.clear();
    const PreStartContent c = BuildPreStartContent(in);
    EXPECT_EQ(c.modS, "Selected Configuration: DIN 15905-5 (2007)\r\n\r\n"
                      "LAeq30min (Fixed)\r\nLimit:   99 dB(A)\r\nThreshold of warning: 95 dB(A)\r\n\r\n"
                      "LCpeak\r\nLimit:   135 dB\r\nThreshold of warning: 130 dB");
}

TEST(PreStartContentTest, NoMonitoredMeasureEndsWithTheEmptyLine)
{
    EnglishTexts english;
    const PreStartContent c = BuildPreStartContent(Input(RegulationWith(false, false, false)));
    // With no measure monitored, the block ends with the CRLF after the name line and has no
    // group.
    EXPECT_EQ(c.modS, "Selected Configuration: DIN 15905-5 (2007)\r\nDIN 15905-5\r\n");
}

TEST(PreStartContentTest, CalibrationAge)
{
    EnglishTexts english;
    struct Case {
        double hoursOld;
        bool kalAb;
        bool warn;
    };
    // With kalAb set, a calibration 23 hours old passes, while 24 hours and 25 hours both warn, so
    // the limit is inclusive. With kalAb cleared, even a 72-hour-old calibration does not warn. In
    // every case the start button stays visible.
    for (const Case k : {Case{23, true, false}, Case{25, true, true}, Case{24, true, true}, Case{72, false, false}}) {
        TOBPreset r = RegulationWith(true, false, false);
        r.kalAb = k.kalAb;
        PreStartInput in = Input(r);
        // hoursOld / 24 converts hours into the day units of TDateTime.
        in.calTime = EncodeDateTime(2026, 3, 7, 20, 0, 0) - k.hoursOld / 24.0;
        const PreStartContent c = BuildPreStartContent(in);
        SCOPED_TRACE(k.hoursOld);
        EXPECT_EQ(c.showCalibrate, k.warn);
        EXPECT_TRUE(c.showDoIt);
        if (k.warn) {
            // A warned start keeps its button but relabels it and fills the info symbol.
            EXPECT_EQ(c.doItText, "Start Measurement");
            EXPECT_EQ(c.warnMode, kPreStartSymbolInfoFilled);
        } else {
            EXPECT_EQ(c.doItText, "Measure");
            EXPECT_EQ(c.warnMode, kPreStartSymbolInfo);
            EXPECT_EQ(c.es, QString());
        }
    }
    PreStartInput in = Input(RegulationWith(true, false, false));
    in.calTime = EncodeDateTime(2026, 3, 6, 19, 0, 5); // 25 hours before the start
    // The error text quotes the calibration time in day/month/year form and asks for a new
    // calibration.
    EXPECT_EQ(BuildPreStartContent(in).es,
        "Last calibration performed 06/03/2026 at 19:00:05\r\nPlease repeat the calibration process.");
}

TEST(PreStartContentTest, NoCalibrationHidesTheStart)
{
    EnglishTexts english;
    PreStartInput in = Input(RegulationWith(true, false, false));
    // A calibration time of 0.0 counts as no calibration. Even with kalAb cleared, this hides the
    // start, shows the calibrate button and raises the warning symbol.
    in.calTime = 0.0;
    in.regulation.kalAb = false;
    const PreStartContent c = BuildPreStartContent(in);
    EXPECT_EQ(c.es, "No valid Calibration Data found, \r\nplease perform a calibration before the measurement.");
    EXPECT_FALSE(c.showDoIt);
    EXPECT_TRUE(c.showCalibrate);
    EXPECT_EQ(c.warnMode, kPreStartSymbolWarning);
}

TEST(PreStartContentTest, FileLineAndStartButtonFollowTheFileCheck)
{
    EnglishTexts english;
    const QString fn = "/data/x.obm";
    EXPECT_EQ(PreStartFileLine(0, fn), "Filename: ");
    EXPECT_EQ(PreStartFileLine(1, fn), "Not enough disk space available");
    EXPECT_EQ(PreStartFileLine(2, fn), "Unable to save the file /data/x.obm.");
    EXPECT_EQ(PreStartFileLine(3, "x.obm"), QString());
    // Every file problem, including check 3 with its empty line, hides the start button.
    for (int check : {1, 2, 3}) {
        PreStartInput in = Input(RegulationWith(true, false, false));
        in.fileCheck = check;
        EXPECT_FALSE(BuildPreStartContent(in).showDoIt) << check;
    }
}

TEST(PreStartContentTest, InputFromTheSettingsData)
{
    TDaten d;
    d.techTexts().SetSaveName("/x/y.obm");
    d.eventTexts().SetVeranstaltung("Gig");
    d.eventTexts().SetPLZ("1");
    d.eventTexts().SetORT("Town");
    d.eventTexts().SetAdresse("Road");
    // The calibration time is copied as the raw day number.
    d.calibration().SetCalTime(46000.5);
    // The second argument becomes fileCheck unchanged.
    const PreStartInput in = PreStartInputFrom(d, 2);
    EXPECT_EQ(in.fileCheck, 2);
    EXPECT_EQ(in.fileName, "/x/y.obm");
    EXPECT_EQ(in.veranstaltung, "Gig");
    EXPECT_EQ(in.plz + in.ort + in.adresse, "1TownRoad");
    EXPECT_EQ(in.calTime, 46000.5);
}

TEST(PreStartContentTest, ClickOnOverlappingBlocks)
{
    const QRect loc(0, 0, 100, 40);
    const QRect mode(0, 30, 100, 40);
    const QRect error(0, 60, 100, 20);
    // loc spans y 0 to 39, mode spans 30 to 69, and error spans 60 to 79. At y 35 location beats
    // the regulation block, and at y 65 the error block beats it. At y 50 only the regulation
    // block is hit, and y 95 lies in no block, giving 0.
    EXPECT_EQ(PreStartClickResult(error, loc, mode, {5, 5}), kPreStartEditHeader);
    EXPECT_EQ(PreStartClickResult(error, loc, mode, {5, 35}), kPreStartEditHeader);
    EXPECT_EQ(PreStartClickResult(error, loc, mode, {5, 50}), kPreStartEditRegulation);
    EXPECT_EQ(PreStartClickResult(error, loc, mode, {5, 65}), kPreStartCalibrate);
    EXPECT_EQ(PreStartClickResult(error, loc, mode, {5, 95}), 0);
}

// Keeps the last content it was given and always answers kPreStartEditRegulation, so the return
// value shows that ShowPreStartDialog passes the dialog's answer through.
class RecordingPreStartDialog : public IPreStartDialog {
public:
    PreStartContent content;
    int Show(const PreStartContent& c) override
    {
        content = c;
        return kPreStartEditRegulation;
    }
};

TEST(PreStartContentTest, FilledFromTheSettingsDataAndTheCurrentRegulation)
{
    EnglishTexts english;
    QTemporaryDir tmp;
    TOBPresetHandler presets(QDir(tmp.path()).filePath("lib"), QDir(tmp.path()).filePath("user"), "pw");
    TOBPreset current = RegulationWith(false, true, false);
    current.vor = "House rule";
    current.InfoE = "House rule for the club";
    current.InfoD = "Hausregel";
    // The regulation stored under kCurrentId supplies the configuration text (InfoE in English)
    // and the name line (vor).
    presets.SetPreset(TOBPresetHandler::kCurrentId, current);
    TDaten settings;
    settings.techTexts().SetSaveName("/x/show.obm");
    settings.eventTexts().SetVeranstaltung("Club night");
    RecordingPreStartDialog dlg;
    EXPECT_EQ(ShowPreStartDialog(dlg, settings, presets, current, 0, NowCorrected() - 0.5), kPreStartEditRegulation);
    EXPECT_EQ(dlg.content.fileName, "/x/show.obm");
    EXPECT_TRUE(dlg.content.locS.startsWith("Club night\r\n"));
    EXPECT_TRUE(dlg.content.modS.startsWith("Selected Configuration: House rule for the club\r\nHouse rule\r\n\r\nLAeq30s"));
    EXPECT_EQ(dlg.content.doItText, "Measure");
    EXPECT_TRUE(dlg.content.showDoIt);
    EXPECT_EQ(ShowPreStartDialog(dlg, settings, presets, current, 0, 0.0), kPreStartEditRegulation);
    EXPECT_FALSE(dlg.content.showDoIt);
}

class RecordingHeadroomDialog : public IHeadroomDialog {
public:
    int result = kHeadroomCancel;
    QString edit;
    int shown = 0;
    QString header;
    QString text;
    QString given;
    // Counts the calls and keeps the header, the text and the incoming limit text. It then
    // replaces the limit text with edit, the way an operator's typing would, and returns the
    // scripted result.
    int Show(const QString& h, const QString& t, QString& limitText) override
    {
        ++shown;
        header = h;
        text = t;
        given = limitText;
        limitText = edit;
        return result;
    }
};

TEST(HeadroomWarningTest, FullScaleBelowThePeakLimit)
{
    EnglishTexts english;
    TDaten settings;
    settings.limits().SetNKS(0);
    settings.limits().SetMaxPeak(135);
    settings.techTexts().SetLimitText("Limiter at 130 dB");
    RecordingHeadroomDialog dlg;
    dlg.result = kHeadroomStart;
    dlg.edit = "Limiter at 128 dB";
    const TOBPreset r = RegulationWith(true, false, true);
    // A full scale of 128.4 with peak monitored and MaxPeak 135 opens the window. The dialog's
    // answer is returned unchanged.
    EXPECT_EQ(RunHeadroomCheck(settings, r, 128.4, &dlg), kHeadroomStart);
    EXPECT_EQ(dlg.header, "The input can handle a max SPL of 128 dB.");
    EXPECT_TRUE(dlg.text.startsWith("Therefore the software is not able to monitor the PEAK correctly!!\r\n"));
    EXPECT_EQ(dlg.text, "Therefore the software is not able to monitor the PEAK correctly!!\r\n"
                        "The duration of clipping will be counted and shown in the report.\r\n"
                        "To solve the problem reduce the input gain of the mic input AND calibrate the software "
                        "again afterwards.\r\n\r\n"
                        "Please describe the precautions taken (for example a limiter in the signal chain) in the "
                        "lines below:");
    EXPECT_EQ(dlg.given, "Limiter at 130 dB");
    // The text edited in the window is written back to the settings.
    EXPECT_EQ(settings.techTexts().GetLimitText(), "Limiter at 128 dB");
    // A lower full scale, such as 105, also names the LEQ as unmonitored, while 110 names only the
    // peak.
    EXPECT_TRUE(HeadroomText(105.0).startsWith("Therefore the software is not able to monitor the LEQ and the PEAK correctly!\r\n"));
    EXPECT_TRUE(HeadroomText(110.0).startsWith("Therefore the software is not able to monitor the PEAK correctly!!"));
    // Here 128.5 rounds down to 128 and 129.5 rounds up to 130, which is half to even.
    EXPECT_EQ(HeadroomHeader(128.5), "The input can handle a max SPL of 128 dB.");
    EXPECT_EQ(HeadroomHeader(129.5), "The input can handle a max SPL of 130 dB.");
}

TEST(HeadroomWarningTest, CancelKeepsTheEditedJustification)
{
    TDaten settings;
    settings.limits().SetMaxPeak(135);
    RecordingHeadroomDialog dlg;
    dlg.result = kHeadroomCancel;
    dlg.edit = "edited";
    EXPECT_EQ(RunHeadroomCheck(settings, RegulationWith(true, false, true), 120.0, &dlg), kHeadroomCancel);
    // Cancelling does not discard the justification: the edited text is stored all the same.
    EXPECT_EQ(settings.techTexts().GetLimitText(), "edited");
    dlg.result = kHeadroomCalibrate;
    EXPECT_EQ(RunHeadroomCheck(settings, RegulationWith(true, false, true), 120.0, &dlg), kHeadroomCalibrate);
}

TEST(HeadroomWarningTest, NoWindowWhenTheCheckDoesNotApply)
{
    TDaten settings;
    settings.limits().SetNKS(0);
    settings.limits().SetMaxPeak(135); // effective limit 135.5
    RecordingHeadroomDialog dlg;
    TOBPreset r = RegulationWith(true, false, true);
    EXPECT_EQ(RunHeadroomCheck(settings, r, 135.5, &dlg), kHeadroomStart); // not greater
    // With checkH cleared the window never opens, even at a full scale of 100.
    r.checkH = false;
    EXPECT_EQ(RunHeadroomCheck(settings, r, 100.0, &dlg), kHeadroomStart);
    EXPECT_EQ(RunHeadroomCheck(settings, RegulationWith(true, false, false), 100.0, &dlg), kHeadroomStart);
    // None of the three cases above reached the dialog.
    EXPECT_EQ(dlg.shown, 0);
    // Nor without a window, where only a warned start is cancelled.
    EXPECT_EQ(RunHeadroomCheck(settings, r, 100.0, nullptr), kHeadroomStart);
    EXPECT_EQ(RunHeadroomCheck(settings, RegulationWith(true, false, true), 120.0, nullptr), kHeadroomCancel);
    // A full scale above the limit by only one hundredth is enough for the check to apply.
    EXPECT_TRUE(HeadroomWarningApplies(RegulationWith(true, false, true), 135.5, 135.49));
}

} // namespace
