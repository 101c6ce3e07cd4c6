#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainController.h"
#include "app/settings/SettingsApply.h"
#include "TestStartOptions.h"
#include "calibration/TKorrLocation.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/IdleLoop.h"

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

// The operator: "Clear" at the question about old correction data, any other
// message closed; every message is kept.
class Operator : public IMessagePrompt {
public:
    Operator() : previous_(MessagePrompt()) { SetMessagePrompt(this); }
    ~Operator() override { SetMessagePrompt(previous_); }
    int answerToCorrections = kMsgLeft;
    std::vector<MessageRequest> asked;
    int ask(const MessageRequest& r) override
    {
        asked.push_back(r);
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

// The services with the "Reset All" question answered by the operator.
struct Services : AppServices {
    using AppServices::AppServices;
    int resetAllAnswer = kResetAllConfirmed;
    int askResetAll(const ResetAllQuestion&) override { return resetAllAnswer; }
};

class CorrectionDataStart : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString config() const { return dir.filePath("config"); }
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", config()); }
    QString basis() const { return dir.filePath("data/Orbalen_2025"); }
    QString locationFile() const { return QDir(basis()).filePath("locInfo.ond"); }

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

    void seed(bool checkStart, double correctionA, int storedLocations)
    {
        IniRegistryStore seed(iniPath());
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeBool("CheckStart", checkStart);
        ASSERT_TRUE(seed.flush());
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
        program = std::make_unique<Program>(iniPath(), config());
        ASSERT_EQ(program->store.load(), IniRegistryStore::LoadStatus::Loaded);
        program->controller.FormCreate(TestStartOptions(dir.path()));
        RunIdleLoop(); // the event loop goes idle once
    }
};

} // namespace

TEST_F(CorrectionDataStart, AnACorrectionIsAskedAboutAndClearEmptiesIt)
{
    seed(true, 1.5, 0);
    Operator op;
    start();
    EXPECT_EQ(op.correctionQuestions(), 1);
    AppServices& s = program->services;
    EXPECT_EQ(s.defaultData()->correction().GetKorr(TDaten::kWeightA), 0.0);
    EXPECT_EQ(s.defaultData()->correction().GetKorrArt(), -1);
    ASSERT_TRUE(s.locations());
    EXPECT_EQ(s.locations()->GetLocCount(), 0);
}

TEST_F(CorrectionDataStart, AStoredLocationIsAskedAboutAndClearEmptiesTheList)
{
    seed(true, 0.0, 1);
    Operator op;
    start();
    EXPECT_EQ(op.correctionQuestions(), 1);
    AppServices& s = program->services;
    EXPECT_EQ(s.locations()->GetLocCount(), 0);
    EXPECT_FALSE(s.calibrationServices().HasCorrectionData());
    // The cleared list reaches the disk when the program goes idle.
    EXPECT_FALSE(QFile::exists(locationFile()));
}

TEST_F(CorrectionDataStart, KeepLeavesBothAndNothingIsAskedWithoutData)
{
    {
        seed(true, 0.0, 2);
        Operator op;
        op.answerToCorrections = kMsgRight;
        start();
        EXPECT_EQ(op.correctionQuestions(), 1);
        EXPECT_EQ(program->services.locations()->GetLocCount(), 2);
        EXPECT_TRUE(program->services.calibrationServices().HasCorrectionData());
        program->controller.FormDestroy();
        program.reset();
        EXPECT_EQ(TKorrLocation(basis()).GetLocCount(), 2);
    }
    {
        QFile::remove(locationFile());
        seed(true, 0.0, 0);
        Operator op;
        start();
        EXPECT_EQ(op.correctionQuestions(), 0);
        program->controller.FormDestroy();
        program.reset();
    }
    seed(false, 2.0, 1);
    Operator op;
    start();
    EXPECT_EQ(op.correctionQuestions(), 0);
    EXPECT_EQ(program->services.locations()->GetLocCount(), 1);
}

TEST_F(CorrectionDataStart, ResetAllAndTheDataResetEmptyTheList)
{
    seed(false, 0.0, 2);
    Operator op;
    start();
    Services& s = program->services;
    ASSERT_EQ(s.locations()->GetLocCount(), 2);
    s.locations()->Setup().SetDauer(60);
    ASSERT_TRUE(ResetAllSettings(s.settings(), s, s));
    EXPECT_EQ(s.locations()->GetLocCount(), 0);
    EXPECT_EQ(s.locations()->Setup().GetDauer(), 15);
    RunIdleLoop();
    EXPECT_FALSE(QFile::exists(locationFile()));

    s.locations()->Add(0, 0, 0, 46000.5, 0.1, 0.1, 0.1, "Balcony");
    program->controller.HandleMainCommand(26, 0); // reset of the default data
    EXPECT_EQ(s.locations()->GetLocCount(), 0);

    // A changed capture volume marks the list as no longer matching the set-up.
    s.locations()->Setup().SetInVal(-120);
    s.audio()->frameHost().InvalidateLocationVolume();
    EXPECT_EQ(s.locations()->Setup().GetInVol(), kLocationVolumeNotSet);
}
