// The main window's calibration procedure over the program's services: a person
// answers the wizard (its results are scripted), and the procedure stores them in
// the default data, "Default.obm", the calibration input's identity and the
// calibration log, and restores the regulation and the status. Network time is off
// and points at loopback.

#include "app/AppServices.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "TestStartOptions.h"
#include "calibration/TCalLog.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/IdleLoop.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr TDateTime kNow = 46300.5;

// The operator at the message form: the correction question answered, every other
// message closed; all are kept.
class Operator : public IMessagePrompt {
public:
    Operator() : previous_(MessagePrompt()) { SetMessagePrompt(this); }
    ~Operator() override { SetMessagePrompt(previous_); }
    int answerToCorrections = kMsgRight;
    std::vector<MessageRequest> asked;
    int ask(const MessageRequest& r) override
    {
        asked.push_back(r);
        return r.text == GetTextById(266) ? answerToCorrections : kMsgClosed;
    }

private:
    IMessagePrompt* previous_;
};

// The person at the wizard: closes it with the scripted outcome.
struct Services : AppServices {
    explicit Services(const QString& config) : AppServices(config) { UseDialogs(dialogs_); }
    CalibrationWizardOutcome answer;
    std::vector<CalibrationWizardRequest> requests;
    std::function<void()> whileOpen;
    std::vector<int> editorModes;

    struct Person : ICalibrationWizard {
        Services& s;
        explicit Person(Services& owner) : s(owner) {}
        CalibrationWizardOutcome Exec(const CalibrationWizardRequest& rq) override
        {
            s.requests.push_back(rq);
            if (s.whileOpen)
                s.whileOpen();
            CalibrationWizardOutcome o = s.answer;
            o.position = rq.position;
            return o;
        }
    };
    struct PersonDialogs : NoWindowDialogs {
        Services& s;
        explicit PersonDialogs(Services& owner) : s(owner) {}
        std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard() override { return std::make_unique<Person>(s); }
    } dialogs_{*this};
    bool ShowCalLogEditor(TCalEntryKey, int mode) override
    {
        editorModes.push_back(mode);
        return true;
    }
};

class CalibrationProcedure : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Operator person;
    QString config() const { return dir.filePath("config"); }
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", config()); }
    QString basis() const { return dir.filePath("data/Orbalen_2025"); }
    QString defaultFile() const { return QDir(basis()).filePath("Default.obm"); }

    struct Program {
        IniRegistryStore store;
        Services services;
        MainController controller;
        Program(const QString& ini, const QString& config)
            : store(ini), services(config), controller(store, services.hooks())
        {
            services.joinHub(controller);
        }
    };
    std::unique_ptr<Program> program;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        QDir().mkpath(config());
        QDir().mkpath(basis());
    }
    void TearDown() override
    {
        if (program)
            program->controller.FormDestroy();
        MainWindowReady = false;
    }

    // A stored calibration of 120 dB (and 98 dB of a reference microphone).
    void start(int inputAssign = 1, int clModePre = 0, double korrA = 0.0, bool withRefVal = true)
    {
        IniRegistryStore seed(iniPath());
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeBool("CheckStart", false);
        seed.writeInteger("InputAssign", inputAssign);
        seed.writeInteger("clModePre", clModePre);
        if (withRefVal)
            seed.writeFloat("RefVal", 114.0);
        ASSERT_TRUE(seed.flush());
        TDaten d;
        d.calibration().SetCalVal(120.0);
        d.calibration().SetCalTime(46000.0);
        d.techTexts().SetCalText("Calibrator CA-1");
        d.techTexts().SetOffDeviceText("Checker V-2");
        d.calibration().SetVMicCal(98.0);
        d.calibration().SetVMicCalTime(46000.0);
        d.correction().SetKorrArt(1);
        d.correction().SetKorrVal(TDaten::kWeightA, korrA);
        d.run().SetCopyMode(7);
        ASSERT_TRUE(d.file().SaveToFile(defaultFile()));
        program = std::make_unique<Program>(iniPath(), config());
        ASSERT_EQ(program->store.load(), IniRegistryStore::LoadStatus::Loaded);
        program->controller.FormCreate(TestStartOptions(dir.path()));
        RunIdleLoop();
    }
    Services& services() { return program->services; }
    TDaten& defaults() { return *services().defaultData(); }
    TCalLog& log() { return *services().calibrationServices().calLog(); }
    CalibrationWizardOutcome applied(double calM, const QString& text = "Calibrator CB-9")
    {
        CalibrationWizardOutcome o;
        o.ok = true;
        o.refVal = 94.0;
        o.calM = calM;
        o.ctm = kNow;
        o.calibratorText = text;
        return o;
    }
    std::unique_ptr<TDaten> onDisk() const
    {
        auto d = std::make_unique<TDaten>();
        EXPECT_EQ(d->file().LoadFromFile(defaultFile(), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        return d;
    }
};

} // namespace

TEST_F(CalibrationProcedure, EachRunKindStoresItsValueAndLogsItsKind)
{
    struct Case {
        bool canEdit;
        bool verify;
        int kalPos;
        qint32 kind;
        double logged; // the calibration value, or new minus stored
    };
    for (const Case c : {Case{true, false, 1, kCalKindCalibration, 120.6}, Case{true, true, 3, kCalKindVerificationBefore, 0.6},
             Case{false, true, 4, kCalKindVerificationAfter, 0.6}}) {
        SCOPED_TRACE(c.kalPos);
        start();
        services().answer = applied(120.6);
        services().calibrationServices().calibrationWindows().RunCalibration(c.canEdit, c.verify);
        ASSERT_EQ(services().requests.size(), 1u);
        const CalibrationWizardRequest& rq = services().requests[0];
        EXPECT_EQ(rq.kalPos, c.kalPos);
        EXPECT_EQ(rq.modeSelect, c.canEdit && !c.verify);
        EXPECT_EQ(rq.calibratorEdit, c.canEdit);
        EXPECT_EQ(rq.calibratorText, c.verify ? "Checker V-2" : "Calibrator CA-1");
        EXPECT_DOUBLE_EQ(rq.lastKalVal, 120.0);

        const std::unique_ptr<TDaten> stored = onDisk();
        for (const TDaten* data : {&defaults(), stored.get()}) {
            const TDaten& d = *data;
            if (c.kind == kCalKindCalibration) {
                EXPECT_DOUBLE_EQ(d.calibration().GetCalVal(), 120.6);
                EXPECT_DOUBLE_EQ(d.calibration().GetCalTime(), kNow);
                EXPECT_EQ(d.techTexts().GetCalText(), "Calibrator CB-9");
                EXPECT_DOUBLE_EQ(d.calibration().GetSplRef(1), 94.0);
            } else {
                EXPECT_DOUBLE_EQ(d.calibration().GetCalVal(), 120.0);
                const bool before = c.kind == kCalKindVerificationBefore;
                EXPECT_NEAR(before ? d.calibration().GetOffValVor() : d.calibration().GetOffValNach(), 0.6, 1e-9);
                EXPECT_DOUBLE_EQ(before ? d.calibration().GetOffTimeVor() : d.calibration().GetOffTimeNach(), kNow);
                EXPECT_EQ(d.techTexts().GetOffDeviceText(), "Calibrator CB-9");
            }
            // The calibration no longer counts as copied from another protocol.
            EXPECT_EQ(d.run().GetCopyMode(), 6);
        }
        ASSERT_EQ(log().NumEntries(), 1);
        EXPECT_EQ(log().GetEntryMode(0), c.kind);
        EXPECT_NEAR(log().GetEntryVal(0), c.logged, 1e-9);
        EXPECT_EQ(log().GetEntryCalStr(0), "Calibrator CB-9");
        // The full-scale levels follow the stored calibration again.
        EXPECT_NEAR(services().engine().live().Display().fullScale[0], defaults().calibration().GetCalVal(), 1e-9);
        EXPECT_EQ(program->controller.state().statusMessung, 0);
        EXPECT_FALSE(program->controller.state().showNoVals);
        const QString logFile = services().calibrationServices().calLogFile();
        program->controller.FormDestroy();
        program.reset();
        QFile::remove(logFile);
        QDir(config()).removeRecursively();
        QDir().mkpath(config());
    }
}

TEST_F(CalibrationProcedure, TwoMicrophonesCancelledInTheReferencePartKeepTheMeasurementMicrophone)
{
    start(3);
    CalibrationWizardOutcome o = applied(121.0);
    o.ok = false;
    o.mcg = true;
    o.calR = 99.5;
    o.ctr = kNow;
    services().answer = o;
    services().calibrationServices().calibrationWindows().RunCalibration(true, false);
    ASSERT_EQ(services().requests.size(), 1u);
    EXPECT_EQ(services().requests[0].newCalMode, 1);
    EXPECT_DOUBLE_EQ(services().requests[0].lastCalValR, 98.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), 121.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetCalTime(), kNow);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetVMicCalVal(), 98.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetVMicCalDate(), 46000.0);
    ASSERT_EQ(log().NumEntries(), 1);
    EXPECT_DOUBLE_EQ(log().GetEntryVal(0), 121.0);
}

TEST_F(CalibrationProcedure, MeterMethodOrReferenceOnlyLeavesNoLogEntryAndNoEditor)
{
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant);
        start(1, 1); // "clModePre" 1: a remark is asked after every logged calibration
        CalibrationWizardOutcome o = applied(121.0);
        if (variant == 0)
            o.kalArtId = 1;
        else
            o.onlyRef = true;
        services().answer = o;
        services().calibrationServices().calibrationWindows().RunCalibration(true, false);
        EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), 121.0);
        EXPECT_EQ(log().NumEntries(), 0);
        EXPECT_TRUE(services().editorModes.empty());
        program->controller.FormDestroy();
        program.reset();
    }
    // With the calibrator the same run asks for the remark, in mode 1.
    start(1, 1);
    services().answer = applied(121.0);
    services().calibrationServices().calibrationWindows().RunCalibration(true, false);
    EXPECT_EQ(log().NumEntries(), 1);
    EXPECT_EQ(services().editorModes, std::vector<int>{1});
}

TEST_F(CalibrationProcedure, CancelKeepsTheDataAndRestoresTheRegulation)
{
    start(1, 0, 0.0, false);
    // A regulation with a 30-s short Leq and a fast level.
    TOBPreset before = services().engine().Regulation();
    before.messungen[1].Dauer = 30;
    before.messungen[2].Dauer = 6000;
    services().engine().SetRegulation(before);
    services().answer = CalibrationWizardOutcome{};
    int statusWhileOpen = -1;
    int statusRemote = -1;
    services().whileOpen = [&] {
        const TOBPreset& r = services().engine().Regulation();
        EXPECT_EQ(r.messungen[1].Dauer, 10);
        EXPECT_EQ(r.messungen[2].Dauer, 2);
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(services().engine().live().Display().fullScale[m], 0.0);
        EXPECT_TRUE(program->controller.state().showNoVals);
        statusWhileOpen = program->controller.state().statusMessung;
        services().calibrationServices().SetCalibrationStatus(true); // the wizard's IP box switched on
        statusRemote = program->controller.state().statusMessung;
    };
    services().calibrationServices().calibrationWindows().RunCalibration(true, false);
    EXPECT_EQ(statusWhileOpen, 6);
    EXPECT_EQ(statusRemote, 3);
    // Without "RefVal" the unset reference level becomes 94.
    EXPECT_DOUBLE_EQ(services().requests[0].lastRefVal, 94.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetSplRef(1), 94.0);
    EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), 120.0);
    EXPECT_EQ(log().NumEntries(), 0);
    EXPECT_EQ(services().engine().Regulation(), before);
    EXPECT_NEAR(services().engine().live().Display().fullScale[0], 120.0, 1e-9);
    EXPECT_EQ(program->controller.state().statusMessung, 0);
    // The status code of a closed wizard is 6.
    services().calibrationServices().SetCalibrationStatus(true);
    EXPECT_EQ(program->controller.state().statusMessung, 6);
}

TEST_F(CalibrationProcedure, RefValAndCorrectionQuestion)
{
    start(1, 0, 1.5);
    services().answer = applied(121.0);
    person.answerToCorrections = kMsgLeft; // "Reset"
    services().calibrationServices().calibrationWindows().RunCalibration(true, false);
    EXPECT_DOUBLE_EQ(services().requests[0].lastRefVal, 114.0);
    EXPECT_DOUBLE_EQ(defaults().correction().GetKorr(TDaten::kWeightA), 0.0);
    // The full-scale levels: the new calibration plus the (now cleared) corrections.
    for (int m = 0; m < 3; ++m)
        EXPECT_NEAR(services().engine().live().Display().fullScale[m], 121.0, 1e-9);

    // "Keep" keeps them; a verification does not ask.
    defaults().correction().SetKorrVal(TDaten::kWeightA, 2.0);
    person.answerToCorrections = kMsgRight;
    services().calibrationServices().calibrationWindows().RunCalibration(true, false);
    EXPECT_DOUBLE_EQ(defaults().correction().GetKorr(TDaten::kWeightA), 2.0);
    const size_t asked = person.asked.size();
    services().calibrationServices().calibrationWindows().RunCalibration(true, true);
    EXPECT_EQ(person.asked.size(), asked);
}

TEST_F(CalibrationProcedure, InvalidInputAssignmentShowsTheMessageAndNoWizard)
{
    start(2);
    services().answer = applied(121.0);
    services().calibrationServices().calibrationWindows().RunCalibration(true, false);
    EXPECT_TRUE(services().requests.empty());
    ASSERT_FALSE(person.asked.empty());
    EXPECT_EQ(person.asked.back().text, "Invalid microphone configuration: 2");
    EXPECT_DOUBLE_EQ(defaults().calibration().GetCalVal(), 120.0);
    EXPECT_EQ(program->controller.state().statusMessung, 0);
}
