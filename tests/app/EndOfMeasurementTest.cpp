#include "app/MainController.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/TDaten.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/ui/TEndOfMeasurement.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr TDateTime kCheckTime = 46089.9375;

// The window's services with the finish and the calibration recorded.
class FinishingServices : public MainWindowServices {
public:
    using MainWindowServices::MainWindowServices;

    struct Finish {
        int mode;
        QString password;
    };
    std::vector<Finish> finishes;
    std::function<void()> duringFinish;
    int calibrations = 0;
    TDateTime checkTime = kCheckTime;
    double checkDeviation = 0.34;

    void FinishMeasurement(int mode, const QString& password) override
    {
        finishes.push_back({mode, password});
        if (duringFinish)
            duringFinish();
    }
    void RunCalibration(bool canEdit, bool verify) override
    {
        ++calibrations;
        EXPECT_FALSE(canEdit);
        EXPECT_TRUE(verify);
        defaultData()->SetOffTimeNach(checkTime);
        defaultData()->SetOffValNach(checkDeviation);
    }
};

struct Fixture {
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
    FinishingServices services{window, dir.filePath("config")};
    MainController controller{store, services.hooks()};

    Fixture() { services.joinHub(controller); }

    TEndOfMeasurement* Open()
    {
        services.ShowEndOfMeasurement();
        return services.EndOfMeasurementDialog();
    }
};

} // namespace

TEST(EndOfMeasurement, FinishCommandFinishesExactlyOnceWithThePassword)
{
    Fixture f;
    EXPECT_FALSE(f.services.EndOfMeasurementOpen());
    QPointer<TEndOfMeasurement> dialog = f.Open();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(f.services.EndOfMeasurementOpen());
    EXPECT_EQ(dialog->parentWidget(), &f.window);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // No regulation store: the check counts as demanded.
    EXPECT_TRUE(dialog->Model().SkipBoxShown());
    dialog->PasswordEdit()->setText("Pegel7");
    dialog->RepeatEdit()->setText("Pegel7");

    f.controller.HandleMainCommand(kCmdEndOfMeasurement, 0);
    ASSERT_EQ(f.services.finishes.size(), 1u);
    EXPECT_EQ(f.services.finishes[0].mode, 1);
    EXPECT_EQ(f.services.finishes[0].password, "Pegel7");
    EXPECT_FALSE(f.services.EndOfMeasurementOpen());
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isVisible());

    // A second close request (the close box pressed twice) finds no dialog.
    f.controller.HandleMainCommand(kCmdEndOfMeasurement, 0);
    EXPECT_EQ(f.services.finishes.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog);
}

TEST(EndOfMeasurement, CloseRequestDuringTheFinishIsIgnored)
{
    Fixture f;
    ASSERT_TRUE(f.Open());
    f.services.duringFinish = [&f] { f.services.EndOfMeasurementClosed(1); };
    f.services.EndOfMeasurementClosed(1);
    EXPECT_EQ(f.services.finishes.size(), 1u);
}

TEST(EndOfMeasurement, PasswordSettingsReachTheDialog)
{
    Fixture f;
    f.services.settings().allowPW = false;
    TEndOfMeasurement* dialog = f.Open();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->PasswordEdit()->isHidden());
}

TEST(EndOfMeasurement, ANewStopGetsAFreshDialog)
{
    Fixture f;
    f.services.CreateDefaultData();
    QPointer<TEndOfMeasurement> old = f.Open();
    ASSERT_TRUE(old);
    f.services.AfterMeasurementCalibrationDone();
    ASSERT_TRUE(old->Model().CalDone());
    TEndOfMeasurement* fresh = f.Open();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, old.data());
    EXPECT_FALSE(fresh->Model().CalDone());
    EXPECT_FALSE(old->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(f.services.EndOfMeasurementDialog(), fresh);
}

TEST(EndOfMeasurement, CheckAfterMeasurementReachesRunningDataAndDialog)
{
    Fixture f;
    f.services.CreateDefaultData();
    f.services.CreateRunningData();
    TEndOfMeasurement* dialog = f.Open();
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->DoneShown());

    f.controller.HandleMainCommand(kCmdCheckAfterMeasurement, 0);
    EXPECT_EQ(f.services.calibrations, 1);
    EXPECT_EQ(f.services.runningData()->GetOffTimeNach(), kCheckTime);
    EXPECT_EQ(f.services.runningData()->GetOffValNach(), 0.34);
    EXPECT_TRUE(dialog->Model().CalDone());
    EXPECT_EQ(dialog->Model().Cnt(), kCheckTime);
    EXPECT_TRUE(dialog->DoneShown());
}

TEST(EndOfMeasurement, CheckWithoutARealTimeLeavesTheDialogWaiting)
{
    Fixture f;
    f.services.CreateDefaultData();
    f.services.CreateRunningData();
    f.services.checkTime = 5.0;
    TEndOfMeasurement* dialog = f.Open();
    ASSERT_TRUE(dialog);
    f.services.AfterMeasurementCalibrationDone();
    EXPECT_EQ(f.services.runningData()->GetOffTimeNach(), 5.0);
    EXPECT_FALSE(dialog->Model().CalDone());
    EXPECT_FALSE(dialog->DoneShown());

    // Without a dialog the result still reaches the running data.
    Fixture g;
    g.services.CreateDefaultData();
    g.services.CreateRunningData();
    g.services.AfterMeasurementCalibrationDone();
    EXPECT_EQ(g.services.runningData()->GetOffTimeNach(), kCheckTime);
}
