// The main window's calibration procedure as an operator runs it in the program's
// own window: the engine threads measure the virtual input (a 1 kHz sine on both
// channels), a person clicks through the real calibration wizard the menu opens,
// answers the message form and closes the remark editor, and the procedure stores
// the results in the default data, "Default.obm", the calibration log and restores
// the regulation and the status. Network time is off and points at loopback.

#include "InProcessProgram.h"
#include "PersonAtWizard.h"
#include "app/ui/MainMenu.h"
#include "calibration/CalibrationControl.h"
#include "calibration/TCalLog.h"
#include "calibration/ui/TCalLogEdit.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPreset.h"
#include "foundation/TextTable.h"
#include "platform/audio/WaveDeviceNames.h"
#include "support/LoopbackAddress.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kCalibrationProcedureGuardMs = 90000; // failure guard only: the waits end on their condition
constexpr double kSecond = 1.0 / 86400;
// The virtual sine peaks at -45.5 dBFS; its Leq lies 3.01 dB lower. A calibrator
// (or a meter reading) of L dB therefore gives the calibration value L + 48.51 dB.
// The wizard averages the engine's 10-s short Leq of a steady tone, so the value is
// that sum within the engine's rounding and its 1-kHz weighting error, well below
// 0.1 dB (the program's own calibration test holds the same bound).
constexpr double kToneBelowFullScale = 45.5 + 3.0103;
constexpr double kTolerance = 0.1;
// The reference input's sum is the energy of its Leq stream, not of the short Leq's
// own stream as on the measurement input; for this tone it reads about 0.13 dB
// lower, so its bound is wider.
constexpr double kReferenceTolerance = 0.2;
double CalibrationFor(double level)
{
    return level + kToneBelowFullScale;
}

bool Wait(const std::function<bool()>& done)
{
    return WaitUntil(done, kCalibrationProcedureGuardMs);
}

void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

// The operator at the message form: the correction question answered, every other
// message closed; all are kept.
class Operator : public IMessagePrompt {
public:
    Operator() : previous_(MessagePrompt()) { SetMessagePrompt(this); }
    ~Operator() override { SetMessagePrompt(previous_); }
    int answerToCorrections = kMsgRight; // "Keep"
    std::vector<MessageRequest> asked;
    int ask(const MessageRequest& r) override
    {
        asked.push_back(r);
        return r.text == GetTextById(266) ? answerToCorrections : kMsgClosed;
    }

private:
    IMessagePrompt* previous_;
};

// What the program is started with: its stored settings and default data.
struct Seed {
    int inputAssign = 1; // 1 one microphone, 3 measurement and reference microphone
    int clModePre = 0;   // 1: a remark is asked after every logged calibration
    double refVal = 0.0; // the stored calibrator level, none when 0 (then 94 dB)
    double calVal = 120.0;
    qint32 calArt = 0; // the method last used: 0 calibrator, 1 sound level meter
    double korrA = 0.0;
    bool webOnLoopback = false; // the web server listening on 127.0.0.1
};

constexpr TDateTime kStoredTime = 46000.0;

class CalibrationProcedure : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Operator person;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-45.5", 1);
        program = std::make_unique<InProcessProgram>(dir.path());
    }
    void TearDown() override
    {
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    QString defaultFile() const { return QDir(program->basis()).filePath("Default.obm"); }

    // A stored calibration of calVal (and 98 dB of a reference microphone), a
    // calibrator and a checking device named; the engine threads measure the
    // virtual input (the menu offers a calibration only then).
    void start(const Seed& seed)
    {
        TDaten d;
        d.calibration().SetCalVal(seed.calVal);
        d.calibration().SetCalTime(kStoredTime);
        d.calibration().SetCalArt(seed.calArt);
        d.techTexts().SetCalText("Calibrator CA-1");
        d.techTexts().SetOffDeviceText("Checker V-2");
        d.calibration().SetVMicCal(98.0);
        d.calibration().SetVMicCalTime(kStoredTime);
        d.correction().SetKorrArt(1);
        d.correction().SetKorrVal(TDaten::kWeightA, seed.korrA);
        d.run().SetCopyMode(7);
        ASSERT_TRUE(d.file().SaveToFile(defaultFile()));
        std::optional<quint32> loopback;
        if (seed.webOnLoopback) {
            loopback = LoopbackBit();
            ASSERT_TRUE(loopback) << "the machine lists no loopback address";
        }
        const auto settings = [&](IniRegistryStore& s) {
            s.writeInteger("IoMode", 0);
            s.writeString("WaveInName", GetWaveInDeviceName(0));
            s.writeInteger("InputAssign", seed.inputAssign);
            s.writeInteger("clModePre", seed.clModePre);
            if (seed.refVal > 0)
                s.writeFloat("RefVal", seed.refVal);
            if (loopback) {
                // Free ports, whichever the server gets.
                s.writeInteger("UseIps", int(*loopback));
                s.writeInteger("IpPort", 0);
                s.writeInteger("SslPort", 0);
                s.writeBool("UseSSL", false);
            }
        };
        ASSERT_TRUE(program->Start(settings, kCalibrationProcedureGuardMs)) << "the virtual input did not start";
        ASSERT_TRUE(Wait([&] {
            const auto& live = services().engineServices().engine().live();
            return live.GetCPeak() > 0 && (seed.inputAssign != 3 || live.GetCPeakV() > 0);
        })) << "the engine publishes no levels";
    }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
    TDaten& defaults() { return *services().protocolServices().defaultData(); }
    TCalLog& log() { return *services().calibrationServices().calLog(); }
    MainState& state() { return program->state(); }
    MeasuringMode& mode() { return program->mode(); }
    int StatusMessung() { return program->StatusMessung(); }
    std::unique_ptr<TDaten> onDisk() const
    {
        auto d = std::make_unique<TDaten>();
        EXPECT_EQ(d->file().LoadFromFile(defaultFile(), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        return d;
    }

    // The time around one run.
    struct During {
        TDateTime from = 0.0;
        TDateTime to = 0.0;
        bool holds(TDateTime t) const { return t >= from - kSecond && t <= to + kSecond; }
    };
    // The person chooses a menu entry of the main window; it returns once the run
    // (and the message form after it) is over.
    During choose(const char* entry)
    {
        QAction* a = program->window().menu().action(QString::fromLatin1(entry));
        During d;
        if (!a) {
            ADD_FAILURE() << "no menu entry " << entry;
            return d;
        }
        EXPECT_TRUE(a->isVisible()) << entry;
        EXPECT_TRUE(a->isEnabled()) << entry;
        d.from = NowLocal();
        a->trigger();
        d.to = NowLocal();
        return d;
    }
    // The check after a measurement, as the end-of-measurement window's button runs it.
    During checkAfterTheMeasurement()
    {
        During d;
        d.from = NowLocal();
        services().calibrationServices().calibration().RunCalibration(false, true);
        d.to = NowLocal();
        return d;
    }
};

} // namespace

// One program, three runs: the check before a measurement and the check after one
// against a stored calibration 0.6 dB below what the tone gives, then a calibration.
TEST_F(CalibrationProcedure, EachRunKindStoresItsValueAndLogsItsKind)
{
    const double stored = CalibrationFor(94.0) - 0.6;
    start({.calVal = stored});
    ASSERT_FALSE(HasFatalFailure());
    PersonAtWizard wizardPerson;
    wizardPerson.calibrator = "Calibrator CB-9"; // typed wherever the description may be edited

    struct Case {
        int kalPos; // the run as the caption names it
        qint32 kind;
    };
    for (const Case c : {Case{3, kCalKindVerificationBefore}, Case{4, kCalKindVerificationAfter},
             Case{1, kCalKindCalibration}}) {
        SCOPED_TRACE(c.kalPos);
        const bool calibration = c.kind == kCalKindCalibration;
        const bool canEdit = c.kalPos != 4;
        defaults().run().SetCopyMode(7); // as if copied from another protocol
        const int logged = log().NumEntries();
        const size_t runs = wizardPerson.opened.size();
        const During during = c.kalPos == 1 ? choose("KalStart")
            : c.kalPos == 3                  ? choose("miVerify")
                                             : checkAfterTheMeasurement();
        ASSERT_EQ(wizardPerson.opened.size(), runs + 1);
        const WizardOpened& opened = wizardPerson.opened.back();
        EXPECT_EQ(opened.caption, GetTextById(c.kalPos == 1 ? 516 : c.kalPos == 3 ? 1080 : 66));
        EXPECT_EQ(opened.methodSelectable, calibration);
        EXPECT_EQ(opened.calibratorEditable, canEdit);
        EXPECT_EQ(opened.calibratorText, calibration ? "Calibrator CA-1" : "Checker V-2");
        EXPECT_DOUBLE_EQ(opened.lastCalibration, stored);
        EXPECT_FALSE(opened.twoMicrophones);
        EXPECT_EQ(windowParts().calibrationWindows().CalLogEditor(), nullptr);

        // The text the wizard closed with: typed in the calibration's description;
        // the checks open on their level page and keep the checking device's.
        const QString text = calibration ? "Calibrator CB-9" : "Checker V-2";
        const std::unique_ptr<TDaten> file = onDisk();
        for (const TDaten* data : {&defaults(), file.get()}) {
            const TDaten& d = *data;
            if (calibration) {
                EXPECT_NEAR(d.calibration().GetCalVal(), CalibrationFor(94.0), kTolerance);
                EXPECT_TRUE(during.holds(d.calibration().GetCalTime()));
                EXPECT_EQ(d.techTexts().GetCalText(), text);
                EXPECT_EQ(d.techTexts().GetOffDeviceText(), text);
                EXPECT_DOUBLE_EQ(d.calibration().GetSplRef(1), 94.0);
            } else {
                EXPECT_DOUBLE_EQ(d.calibration().GetCalVal(), stored);
                const bool before = c.kind == kCalKindVerificationBefore;
                EXPECT_NEAR(before ? d.calibration().GetOffValVor() : d.calibration().GetOffValNach(), 0.6, kTolerance);
                EXPECT_TRUE(during.holds(before ? d.calibration().GetOffTimeVor() : d.calibration().GetOffTimeNach()));
                EXPECT_EQ(d.techTexts().GetOffDeviceText(), text);
            }
            // The calibration no longer counts as copied from another protocol.
            EXPECT_EQ(d.run().GetCopyMode(), 6);
        }
        const TDaten& d = defaults();
        ASSERT_EQ(log().NumEntries(), logged + 1);
        const int entry = logged;
        EXPECT_EQ(log().GetEntryMode(entry), c.kind);
        // The calibration value, or the new value minus the stored one.
        const double value = calibration ? d.calibration().GetCalVal()
            : c.kind == kCalKindVerificationBefore ? d.calibration().GetOffValVor()
                                                   : d.calibration().GetOffValNach();
        EXPECT_DOUBLE_EQ(log().GetEntryVal(entry), value);
        EXPECT_EQ(log().GetEntryCalStr(entry), text);
        // The full-scale levels follow the stored calibration again.
        EXPECT_NEAR(services().engineServices().engine().live().Display().fullScale[0], d.calibration().GetCalVal(), 1e-9);
        EXPECT_EQ(StatusMessung(), 0);
        EXPECT_FALSE(state().showNoVals);
    }
    // The log on disk holds the three runs.
    TCalLog file;
    ASSERT_TRUE(file.LoadData(services().calibrationServices().calLogFile()));
    EXPECT_EQ(file.NumEntries(), 3);
}

TEST_F(CalibrationProcedure, TwoMicrophonesCancelledInTheReferencePartKeepTheMeasurementMicrophone)
{
    start({.inputAssign = 3});
    ASSERT_FALSE(HasFatalFailure());
    PersonAtWizard wizardPerson;
    wizardPerson.microphones = 0; // both
    // Cancel as soon as the reference microphone's part has begun.
    wizardPerson.cancelWhen = [](TKalibrierung& w) { return w.Model().Mode().CurrentMic() == 2; };
    const During during = choose("KalStart");
    ASSERT_EQ(wizardPerson.opened.size(), 1u);
    EXPECT_TRUE(wizardPerson.opened[0].twoMicrophones);
    EXPECT_DOUBLE_EQ(wizardPerson.opened[0].lastReference, 98.0);
    const TDaten& d = defaults();
    EXPECT_NEAR(d.calibration().GetCalVal(), CalibrationFor(94.0), kTolerance);
    EXPECT_TRUE(during.holds(d.calibration().GetCalTime()));
    EXPECT_DOUBLE_EQ(d.calibration().GetVMicCalVal(), 98.0);
    EXPECT_DOUBLE_EQ(d.calibration().GetVMicCalDate(), kStoredTime);
    ASSERT_EQ(log().NumEntries(), 1);
    EXPECT_DOUBLE_EQ(log().GetEntryVal(0), d.calibration().GetCalVal());
    EXPECT_EQ(StatusMessung(), 0);
}

// One program with two microphones and a remark asked after every logged
// calibration: the meter method, then the reference microphone alone, then the
// measurement microphone with the calibrator.
TEST_F(CalibrationProcedure, MeterMethodOrReferenceOnlyLeavesNoLogEntryAndNoEditor)
{
    // The meter method was used last: the mode page offers both methods.
    start({.inputAssign = 3, .clModePre = 1, .calArt = 1});
    ASSERT_FALSE(HasFatalFailure());
    PersonAtWizard wizardPerson;
    {
        SCOPED_TRACE("meter");
        wizardPerson.method = 1;
        wizardPerson.microphones = 1;
        wizardPerson.meterReading = "100.0";
        choose("KalStart");
        ASSERT_EQ(wizardPerson.opened.size(), 1u);
        EXPECT_NEAR(defaults().calibration().GetCalVal(), CalibrationFor(100.0), kTolerance);
        EXPECT_EQ(defaults().calibration().GetCalArt(), 1);
        EXPECT_EQ(log().NumEntries(), 0);
        EXPECT_EQ(windowParts().calibrationWindows().CalLogEditor(), nullptr);
        EXPECT_EQ(StatusMessung(), 0);
    }
    const double measurementMic = defaults().calibration().GetCalVal();
    {
        SCOPED_TRACE("reference only");
        wizardPerson.method = 0;
        wizardPerson.microphones = 2;
        const During during = choose("KalStart");
        ASSERT_EQ(wizardPerson.opened.size(), 2u);
        // The measurement microphone keeps its value; the reference microphone's is measured.
        EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), measurementMic);
        EXPECT_NEAR(defaults().calibration().GetVMicCalVal(), CalibrationFor(94.0), kReferenceTolerance);
        EXPECT_TRUE(during.holds(defaults().calibration().GetVMicCalDate()));
        EXPECT_EQ(log().NumEntries(), 0);
        EXPECT_EQ(windowParts().calibrationWindows().CalLogEditor(), nullptr);
        EXPECT_EQ(StatusMessung(), 0);
    }
    // With the calibrator the same run asks for the remark, in mode 1.
    wizardPerson.method = -1; // the calibrator is now the method last used: no mode rows
    wizardPerson.microphones = 1;
    choose("KalStart");
    ASSERT_EQ(wizardPerson.opened.size(), 3u);
    EXPECT_NEAR(defaults().calibration().GetCalVal(), CalibrationFor(94.0), kTolerance);
    EXPECT_EQ(log().NumEntries(), 1);
    TCalLogEdit* editor = windowParts().calibrationWindows().CalLogEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->Mode(), 1);
    // The person closes the editor: the calibration mode ends.
    Click(editor->OkButton());
    ASSERT_TRUE(Wait([&] { return windowParts().calibrationWindows().CalLogEditor() == nullptr; }));
    EXPECT_EQ(StatusMessung(), 0);
}

TEST_F(CalibrationProcedure, CancelKeepsTheDataAndRestoresTheRegulation)
{
    // With corrections stored: a cancelled wizard asks nothing about them.
    start({.korrA = 1.5, .webOnLoopback = true});
    ASSERT_FALSE(HasFatalFailure());
    // A regulation with a 30-s short Leq and a fast level.
    TOBPreset before = services().engineServices().engine().Regulation();
    before.messungen[1].Dauer = 30;
    before.messungen[2].Dauer = 6000;
    services().engineServices().engine().SetRegulation(before);

    // On the level page: look, switch on the wizard's remote control (the IP box),
    // see the status follow, then cancel.
    int statusWhileOpen = -1;
    int statusRemote = -1;
    bool boxOffered = false;
    int looks = 0;
    PersonAtWizard wizardPerson;
    wizardPerson.cancelWhen = [&](TKalibrierung& w) {
        if (w.Model().View().page != CalPage::VGL || !w.RightButton()->isVisible())
            return false;
        if (statusWhileOpen < 0) {
            const TOBPreset& r = services().engineServices().engine().Regulation();
            EXPECT_EQ(r.messungen[1].Dauer, 10);
            EXPECT_EQ(r.messungen[2].Dauer, 2);
            for (int m = 0; m < 3; ++m)
                EXPECT_EQ(services().engineServices().engine().live().Display().fullScale[m], 0.0);
            EXPECT_TRUE(state().showNoVals);
            statusWhileOpen = StatusMessung();
            boxOffered = w.UseIpBox()->isVisible();
            if (boxOffered)
                Click(w.UseIpBox());
            return !boxOffered;
        }
        // The box's code reaches the window through its queue; a few looks at most.
        if (StatusMessung() != 3 && ++looks < 50)
            return false;
        statusRemote = StatusMessung();
        return true;
    };
    choose("KalStart");
    ASSERT_EQ(wizardPerson.opened.size(), 1u);
    EXPECT_EQ(statusWhileOpen, 6);
    EXPECT_TRUE(boxOffered) << "the remote-control box was not offered";
    EXPECT_EQ(statusRemote, 3);
    // Without "RefVal" the unset reference level becomes 94.
    EXPECT_DOUBLE_EQ(wizardPerson.opened[0].nominal, 94.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetSplRef(1), 94.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), 120.0);
    EXPECT_EQ(log().NumEntries(), 0);
    EXPECT_EQ(services().engineServices().engine().Regulation(), before);
    EXPECT_NEAR(services().engineServices().engine().live().Display().fullScale[0], 120.0 + 1.5, 1e-9);
    for (const MessageRequest& r : person.asked)
        EXPECT_NE(r.text, GetTextById(266)) << "a cancelled calibration asked about the corrections";
    EXPECT_DOUBLE_EQ(defaults().correction().GetKorr(TDaten::kWeightA), 1.5);
    EXPECT_EQ(StatusMessung(), 0);
    // The status code of a closed wizard is 6.
    services().calibrationServices().SetCalibrationStatus(true);
    EXPECT_EQ(StatusMessung(), 6);
}

TEST_F(CalibrationProcedure, RefValAndCorrectionQuestion)
{
    start({.refVal = 114.0, .korrA = 1.5});
    ASSERT_FALSE(HasFatalFailure());
    PersonAtWizard wizardPerson;
    person.answerToCorrections = kMsgLeft; // "Clear"
    choose("KalStart");
    ASSERT_EQ(wizardPerson.opened.size(), 1u);
    // The question is answered by buttons that say the answer.
    ASSERT_FALSE(person.asked.empty());
    EXPECT_EQ(person.asked.back().text, GetTextById(266));
    EXPECT_EQ(person.asked.back().left, "Clear");
    EXPECT_TRUE(person.asked.back().centre.isEmpty());
    EXPECT_EQ(person.asked.back().right, "Keep");
    EXPECT_DOUBLE_EQ(wizardPerson.opened[0].nominal, 114.0);
    const double calibration = defaults().calibration().GetCalVal();
    EXPECT_NEAR(calibration, CalibrationFor(114.0), kTolerance);
    EXPECT_DOUBLE_EQ(defaults().correction().GetKorr(TDaten::kWeightA), 0.0);
    // The full-scale levels: the new calibration plus the (now cleared) corrections.
    for (int m = 0; m < 3; ++m)
        EXPECT_NEAR(services().engineServices().engine().live().Display().fullScale[m], calibration, 1e-9);

    // "Keep" keeps them; a verification does not ask.
    defaults().correction().SetKorrVal(TDaten::kWeightA, 2.0);
    person.answerToCorrections = kMsgRight;
    size_t asked = person.asked.size();
    choose("KalStart");
    EXPECT_EQ(person.asked.size(), asked + 1);
    EXPECT_DOUBLE_EQ(defaults().correction().GetKorr(TDaten::kWeightA), 2.0);
    asked = person.asked.size();
    choose("miVerify");
    ASSERT_EQ(wizardPerson.opened.size(), 3u);
    EXPECT_EQ(person.asked.size(), asked);
}

TEST_F(CalibrationProcedure, InvalidInputAssignmentShowsTheMessageAndNoWizard)
{
    // A stored assignment of 2 (no assignment the program offers) is set back to
    // one microphone as the program starts, so nobody meets it there. The
    // procedure's own guard is for an assignment that went bad under the running
    // program: no dialog gives one, so the test puts it into the program's settings.
    start({.inputAssign = 2});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(services().settings().inputAssign, 1);
    services().settings().inputAssign = 2;
    PersonAtWizard wizardPerson;
    wizardPerson.cancelWhen = [](TKalibrierung&) { return true; };
    const size_t asked = person.asked.size();
    choose("KalStart");
    EXPECT_TRUE(wizardPerson.opened.empty());
    ASSERT_EQ(person.asked.size(), asked + 1);
    EXPECT_EQ(person.asked.back().text, "Invalid microphone configuration: 2");
    EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), 120.0);
    EXPECT_EQ(log().NumEntries(), 0);
    EXPECT_EQ(StatusMessung(), 0);
}
