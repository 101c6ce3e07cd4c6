// The Measure menu's readiness notice as an operator meets it in the program's own
// window: the audio input is not running when the menu opens, the notice says so
// beside the open menu, the input comes back, the operator starts the measurement
// from the menu and the notice is gone from the running display. The real engine
// threads measure the virtual input; network time is off and points at loopback.

#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "app/display/ui/InfoWindowHost.h"
#include "app/ui/MainMenu.h"
#include "app/ui/TOBProMaster.h"
#include "app/display/ui/TinfoWindow.h"
#include "engine/EngineControl.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "protocol/PreStartContent.h"
#include "support/MeasurementSetup.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "InProcessProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kReadinessNoticeGuardMs = 20000; // failure guard only: the waits end on their condition

struct ReadinessNoticeScriptedPreStart : IPreStartDialog {
    int Show(const PreStartContent&) override { return kPreStartGo; }
};

class ReadinessNoticeWindow : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(std::get<0>(GetParam()));
        SetColorScheme(std::get<1>(GetParam()));
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
        program = std::make_unique<InProcessProgram>(dir.path());
        // Full scale at 140 dB: room above the regulation's limits, no headroom question.
        ASSERT_TRUE(WriteCalibratedDefaults(program->basis(), 140.0));
        const QString protocols = dir.filePath("protocols");
        QDir().mkpath(protocols);
        ASSERT_TRUE(program->Start(
            [&](IniRegistryStore& s) {
                WriteMeasurementSettings(s, protocols, QStringLiteral("sine:1000:-20"));
                s.writeInteger("Lang", std::get<0>(GetParam()));
                s.writeBool("ShowMenu", true);
            },
            kReadinessNoticeGuardMs))
            << "the virtual input did not start";
        // The layout as the operator picks it in the Layout menu.
        ASSERT_TRUE(program->window().menu().Choose(
            QString::fromLatin1(std::get<1>(GetParam()) == kLayoutLight ? "mDLMod_D" : "mDlMod_N")));
        program->window().resize(1280, 800);
        program->window().show();
    }
    void TearDown() override
    {
        if (program && MeasurementRunning)
            program->services().measurementRun().StopMessung(1);
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetCurrentLanguage(kLangEnglish);
        SetColorScheme(kLayoutDark);
    }
    AppServices& services() { return program->services(); }
    MainWindowParts& windowParts() { return program->windowParts(); }
    MainMenu& menu() { return program->window().menu(); }
    static TinfoWindow* notice()
    {
        InfoWindowHost* host = GetInfoWindowHost();
        return host ? host->Current() : nullptr;
    }
};

} // namespace

TEST_P(ReadinessNoticeWindow, OpensBesideTheMenuAndGoesWhenTheMeasurementStarts)
{
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        services().measurementRun().EvaluateStatus();
        return services().measurementRun().status().statusId == 1;
    }, kReadinessNoticeGuardMs)) << "not ready with the input running: " << services().measurementRun().status().statusId;

    // The input stops: the Measure menu opens with the notice beside it, not under it.
    services().engineServices().audioDevice().StopAudioDevice();
    QCoreApplication::processEvents();
    services().measurementRun().EvaluateStatus();
    ASSERT_EQ(services().measurementRun().status().statusId, 4);
    ASSERT_TRUE(menu().Choose(QStringLiteral("DIN1590551")));
    QMenu* measure = menu().menu(QStringLiteral("DIN1590551"));
    ASSERT_TRUE(measure->isVisible());
    TinfoWindow* shown = notice();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->Info(), GetTextById(82));
    const QRect menuFrame = measure->frameGeometry();
    const QRect noticeFrame = shown->frameGeometry();
    EXPECT_FALSE(menuFrame.intersects(noticeFrame))
        << "menu at " << menuFrame.x() << "," << menuFrame.y() << " " << menuFrame.width() << "x" << menuFrame.height()
        << ", notice at " << noticeFrame.x() << "," << noticeFrame.y() << " " << noticeFrame.width() << "x"
        << noticeFrame.height();
    EXPECT_TRUE(shown->WorkArea().contains(noticeFrame)) << "the notice leaves the screen";

    // What the operator sees: the window with the open menu and the notice on it.
    QImage picture = program->window().grab().toImage();
    {
        QPainter p(&picture);
        const QPoint origin = program->window().mapToGlobal(QPoint(0, 0));
        p.drawPixmap(menuFrame.topLeft() - origin, measure->grab());
        p.drawPixmap(noticeFrame.topLeft() - origin, shown->grab());
    }
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    picture.save(artifacts
        + QStringLiteral("/readiness_notice_%1_%2.png").arg(std::get<0>(GetParam())).arg(std::get<1>(GetParam())));
    measure->hide();

    // The input runs again; the notice stays until the measurement starts.
    services().engineServices().audio()->frame().StartAudioDevice(false);
    ASSERT_TRUE(WaitUntil([&] {
        QCoreApplication::processEvents();
        services().measurementRun().EvaluateStatus();
        // ... and the level meter shows the input again, as the start checks it.
        return services().measurementRun().status().statusId == 1 && program->InputMeasured();
    }, kReadinessNoticeGuardMs)) << "not ready again: " << services().measurementRun().status().statusId;
    EXPECT_EQ(notice(), shown);

    services().measurementDialogs().SetStartDialogs(std::make_unique<ReadinessNoticeScriptedPreStart>(), nullptr);
    ASSERT_TRUE(menu().Choose(QStringLiteral("dinStart")));
    ASSERT_TRUE(WaitUntil([] {
        QCoreApplication::processEvents();
        return MeasurementRunning.load();
    }, kReadinessNoticeGuardMs)) << "the measurement did not start";
    EXPECT_FALSE(notice()) << "the readiness notice stays over the running display";
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, ReadinessNoticeWindow,
    ::testing::Combine(::testing::Values(kLangEnglish, kLangGerman), ::testing::Values(kLayoutDark, kLayoutLight)));
