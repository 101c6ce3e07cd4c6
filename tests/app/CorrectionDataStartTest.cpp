/*
 * Starts the program in process over a temporary data folder, with a scripted prompt standing in
 * for the operator. seed() writes Default.obm, an optional location list and the CheckStart value.
 * start() then creates the program with that value and runs the idle loop once. The prompt records
 * every question, so the tests can count the correction questions and then read the program's
 * correction and location state. seed() must come before start(), and the prompt must exist before
 * start() so that it catches the start-up questions.
 */
#include "InProcessProgram.h"
#include "app/settings/SettingsApply.h"
#include "app/ui/MainMenu.h"
#include "calibration/TKorrLocation.h"
#include "engine/AudioServices.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/IdleLoop.h"
#include "foundation/MainCommands.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The program's start with corrections or measured locations from an earlier event:
// the operator is asked whether to clear them, and "Clear" clears both. Network time
// is off and points at loopback.
namespace {

// The operator: "Clear" at the question about old correction data, the reset's
// left button ("Reset") at the question of "Reset All", any other message closed;
// every message is kept.
class CorrectionDataStartOperator : public IMessagePrompt {
public:
    // Installs itself as the global prompt and keeps the one it replaced; the destructor puts that
    // one back.
    CorrectionDataStartOperator() : previous_(MessagePrompt()) { SetMessagePrompt(this); }
    ~CorrectionDataStartOperator() override { SetMessagePrompt(previous_); }
    int answerToCorrections = kMsgLeft;
    std::vector<MessageRequest> asked;
    int ask(const MessageRequest& r) override
    {
        asked.push_back(r);
        // The Reset All question is recognised by comparing against a freshly built question's
        // text.
        if (r.text == BuildResetAllQuestion().text)
            return kMsgLeft;
        // The correction question is matched by the text of entry 266; every other message is
        // answered as closed.
        return r.text == GetTextById(266) ? answerToCorrections : kMsgClosed;
    }
    int correctionQuestions() const
    {
        int n = 0;
        for (const MessageRequest& r : asked)
            n += r.text == GetTextById(266);
        return n;
    }

private:
    IMessagePrompt* previous_;
};

class CorrectionDataStart : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString basis() const { return dir.filePath("data/Orbalen_2025"); }
    QString locationFile() const { return QDir(basis()).filePath("locInfo.ond"); }
    bool checkStart = false;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        QDir().mkpath(basis());
    }
    void TearDown() override { program.reset(); }
    AppServices& services() { return program->services(); }

    // Writes correction kind 1 with the given A correction. When storedLocations is 0, any
    // existing location file is left as it is.
    void seed(bool askAtStart, double correctionA, int storedLocations)
    {
        checkStart = askAtStart;
        TDaten defaults;
        defaults.calibration().SetCalVal(120.0);
        defaults.calibration().SetCalTime(46000.0);
        defaults.correction().SetKorrArt(1);
        defaults.correction().SetKorrVal(TDaten::kWeightA, correctionA);
        ASSERT_TRUE(defaults.file().SaveToFile(QDir(basis()).filePath("Default.obm")));
        if (storedLocations > 0) {
            TKorrLocation list(basis());
            list.Setup().SetKorrConfig(120.0, 0.0, 1);
            for (int i = 0; i < storedLocations; ++i)
                list.Add(0.2, 0.3, 0.4, 46000.5, 0.2, 0.3, 0.4, QStringLiteral("Front of house"));
            ASSERT_TRUE(list.SaveValues());
        }
    }

    void start()
    {
        program = std::make_unique<InProcessProgram>(dir.path());
        // The callback sets CheckStart before the program is created, so askAtStart decides
        // whether the start asks at all.
        ASSERT_TRUE(program->Create([this](IniRegistryStore& s) { s.writeBool("CheckStart", checkStart); }));
        RunIdleLoop(); // the event loop goes idle once
    }
};

} // namespace

TEST_F(CorrectionDataStart, AnACorrectionIsAskedAboutAndClearEmptiesIt)
{
    seed(true, 1.5, 0);
    CorrectionDataStartOperator op;
    start();
    EXPECT_EQ(op.correctionQuestions(), 1);
    AppServices& s = services();
    // Clear sets the A correction from 1.5 to 0 and the correction kind from 1 to -1.
    EXPECT_EQ(s.protocolServices().defaultData()->correction().GetKorr(TDaten::kWeightA), 0.0);
    EXPECT_EQ(s.protocolServices().defaultData()->correction().GetKorrArt(), -1);
    ASSERT_TRUE(s.calibrationServices().locations());
    EXPECT_EQ(s.calibrationServices().locations()->GetLocCount(), 0);
}

TEST_F(CorrectionDataStart, AStoredLocationIsAskedAboutAndClearEmptiesTheList)
{
    seed(true, 0.0, 1);
    CorrectionDataStartOperator op;
    start();
    EXPECT_EQ(op.correctionQuestions(), 1);
    AppServices& s = services();
    EXPECT_EQ(s.calibrationServices().locations()->GetLocCount(), 0);
    EXPECT_FALSE(s.calibrationServices().HasCorrectionData());
    // The cleared list reaches the disk when the program goes idle.
    EXPECT_FALSE(QFile::exists(locationFile()));
}

TEST_F(CorrectionDataStart, KeepLeavesBothAndNothingIsAskedWithoutData)
{
    {
        seed(true, 0.0, 2);
        CorrectionDataStartOperator op;
        op.answerToCorrections = kMsgRight;
        start();
        EXPECT_EQ(op.correctionQuestions(), 1);
        EXPECT_EQ(services().calibrationServices().locations()->GetLocCount(), 2);
        EXPECT_TRUE(services().calibrationServices().HasCorrectionData());
        program.reset(); // the session ends
        // A fresh TKorrLocation over the same folder reads both entries back from disk after the
        // session.
        EXPECT_EQ(TKorrLocation(basis()).GetLocCount(), 2);
    }
    {
        // seed() with no locations leaves the earlier list file in place, so it is removed here,
        // or its entries would raise the question again.
        QFile::remove(locationFile());
        seed(true, 0.0, 0);
        CorrectionDataStartOperator op;
        start();
        EXPECT_EQ(op.correctionQuestions(), 0);
        program.reset(); // the session ends
    }
    // Data is present but CheckStart is false, so no question comes and the seeded location stays.
    seed(false, 2.0, 1);
    CorrectionDataStartOperator op;
    start();
    EXPECT_EQ(op.correctionQuestions(), 0);
    EXPECT_EQ(services().calibrationServices().locations()->GetLocCount(), 1);
}

TEST_F(CorrectionDataStart, ResetAllAndTheDataResetEmptyTheList)
{
    seed(false, 0.0, 2);
    CorrectionDataStartOperator op;
    start();
    AppServices& s = services();
    ASSERT_EQ(s.calibrationServices().locations()->GetLocCount(), 2);
    // A duration of 60 and a set lastProt differ from the values expected after the reset, so the
    // checks below show the reset took effect.
    s.calibrationServices().locations()->Setup().SetDauer(60);
    s.settings().lastProt = "/data/last.obm";
    const size_t before = op.asked.size();
    program->window().menu().action("miResetAll")->trigger(); // "Reset" at its question
    ASSERT_EQ(op.asked.size(), before + 1);
    EXPECT_EQ(op.asked.back().text, BuildResetAllQuestion().text);
    EXPECT_TRUE(s.settings().lastProt.isEmpty()); // the settings were reset
    EXPECT_EQ(s.calibrationServices().locations()->GetLocCount(), 0);
    EXPECT_EQ(s.calibrationServices().locations()->Setup().GetDauer(), 15);
    // The emptied list's file is gone only after the program has gone idle.
    RunIdleLoop();
    EXPECT_FALSE(QFile::exists(locationFile()));

    s.calibrationServices().locations()->Add(0, 0, 0, 46000.5, 0.1, 0.1, 0.1, "Balcony");
    // Calls the controller's handler directly with ResetData.
    program->window().controller().HandleMainCommand(MainCmd::ResetData, 0); // reset of the default data
    EXPECT_EQ(s.calibrationServices().locations()->GetLocCount(), 0);

    // A changed capture volume marks the list as no longer matching the set-up.
    s.calibrationServices().locations()->Setup().SetInVal(-120);
    s.engineServices().audio()->frameHost().InvalidateLocationVolume();
    EXPECT_EQ(s.calibrationServices().locations()->Setup().GetInVol(), kLocationVolumeNotSet);
}
