/*
 * Widget tests for the calibration wizard TKalibrierung, run against a fixed-level source, a
 * TCalLog, a CalibrationWebHolder and a CommandRecorder. The env lambdas return constants for the
 * limit, stored time, clock and address counts, so every run takes the same path. The tests click
 * painted boxes at chosen points, type into edits and post command events. They drive the level,
 * sampling and show-next timers by calling their tick methods instead of waiting. They then check
 * step numbers, recorded messages, web snapshots and widget placement, and save renders. The
 * fixture sets English, '.' as the decimal sign and MainWindowReady before creating the recorder,
 * and destroys the recorder before clearing the flag.
 */
#include "calibration/ui/TKalibrierung.h"

#include "calibration/TCalLog.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "support/CommandRecorder.h"
#include "support/TreePaths.h"
#include "foundation/MainCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The wizard's window: what a person clicks and types, remote codes arriving as
// command events, the web holder, and renders at two scales.
namespace {

// A constant tone. The peak is √0.02 ≈ 0.1414 against an RMS of 0.1, a crest factor of about
// 1.414. rms is a plain field so a test can change the level between ticks. The source reports no
// clipping, no input breaks, no silence and no capture volume.
struct ToneLevels : ICalibrationLevelSource {
    double rms = 0.1;
    double GetCPeak() const override { return std::sqrt(0.02); }
    double GetCPeakV() const override { return std::sqrt(0.02); }
    double GetRMSSlow(int) const override { return rms; }
    double GetLEQCal(int) const override { return 0.01; }
    qint32 CaptureVolume() const override { return kNoCaptureVolume; }
    quint64 ClippedSamples(int) const override { return 0; }
    quint32 InputBreaks(int) const override { return 0; }
    bool InputSilent(int) const override { return false; }
};

class CalWindow : public ::testing::Test {
protected:
    ToneLevels levels;
    TCalLog log;
    CalibrationWebHolder web;
    // Held by pointer so SetUp can create it after MainWindowReady is set, and TearDown can
    // destroy it before the flag is cleared.
    std::unique_ptr<CommandRecorder> recorder;

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        MainWindowReady = true;
        recorder = std::make_unique<CommandRecorder>();
    }
    void TearDown() override
    {
        recorder.reset();
        MainWindowReady = false;
    }

    // Builds a wizard over the fixture's levels, log and web holder. The 94.0 passed to SetMode is
    // the level the nominal menu later offers as last used.
    std::unique_ptr<TKalibrierung> make()
    {
        CalibrationWizardEnv env;
        env.levels = &levels;
        env.log = &log;
        env.highestLimit = [] { return 99.0; };
        env.storedCalibrationTime = [] { return 45990.0; };
        env.activeAddresses = [] { return 1; };
        env.listedAddresses = [] { return 1; };
        env.now = [] { return 46000.5; };
        auto w = std::make_unique<TKalibrierung>(nullptr, env, &web);
        w->SetCalibratorText("Calibrator CA-1, class 1, no. 4711");
        w->SetMode(0, 94.0, 45990.0, 0, 120.0, 1, false, 0, 0);
        w->EnableModeSelect(true);
        w->EnableCalibratorEdit(true);
        return w;
    }
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // even if the box is hidden. The click lands in the box's centre.
    static void click(PaintBox* b)
    {
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
    }
    static void post(TKalibrierung& w, int code)
    {
        // postEvent takes ownership of the event. processEvents delivers it now, so the caller can
        // check the effect on the next line.
        QCoreApplication::postEvent(&w, new CommandEvent(kMsgCommand, code, 0));
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(CalWindow, ClicksThroughACalibration)
{
    auto w = make();
    w->show();
    EXPECT_EQ(w->windowTitle(), GetTextById(516));
    EXPECT_EQ(w->CalibratorMemo()->toPlainText(), "Calibrator CA-1, class 1, no. 4711");
    EXPECT_FALSE(w->CalibratorMemo()->isReadOnly());
    // The first Right click leads to the nominal-level page.
    click(w->RightButton());
    // Typing: red and no Next until the text is a level; either decimal sign.
    QLineEdit* edit = w->NominalEdit();
    ASSERT_TRUE(edit->isVisible());
    edit->selectAll();
    // Text that is no level hides Right, so Next cannot be taken.
    QTest::keyClicks(edit, "abc");
    EXPECT_FALSE(w->RightButton()->isVisible());
    edit->selectAll();
    // A comma is accepted although the user format uses '.'. The model's reference value follows
    // the edit as it is typed.
    QTest::keyClicks(edit, "114,0");
    EXPECT_TRUE(w->RightButton()->isVisible());
    EXPECT_EQ(w->Model().Results().GetRefVal(), 114.0);
    // The menu offers the last used 94.0 while the edit shows another value.
    QMenu* menu = w->NominalMenu();
    EXPECT_TRUE(w->LastUsedItem()->isVisible());
    // The last-used entry shows only while the edit holds a different value. After it is
    // triggered, rebuilding the menu hides it again.
    EXPECT_EQ(w->LastUsedItem()->text(), "Last used: 94.0 dB");
    w->LastUsedItem()->trigger();
    EXPECT_EQ(edit->text(), "94.0");
    w->NominalMenu();
    EXPECT_FALSE(w->LastUsedItem()->isVisible());
    Q_UNUSED(menu);
    // Enter in the edit is Next, and beeps nowhere.
    edit->setFocus();
    // Return acts as Next. It moves to step 9 and posts CalibrationStep with parameter 0.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(w->Model().Step(), 9);
    EXPECT_TRUE(w->UseIpBox()->isVisible());
    EXPECT_EQ(recorder->messages().back(), (CommandRecorder::Message{kMsgCommand, MainCmd::CalibrationStep, 0, false}));

    // Ticking the IP box posts CalibrationRemote with parameter 1 and turns on ipEnabled in the
    // web snapshot.
    click(w->UseIpBox());
    EXPECT_EQ(recorder->messages().back(), (CommandRecorder::Message{kMsgCommand, MainCmd::CalibrationRemote, 1, false}));
    ASSERT_TRUE(web.Snapshot().has_value());
    EXPECT_TRUE(web.Snapshot()->ipEnabled);

    click(w->RightButton()); // Start Calibration
    EXPECT_TRUE(w->LevelTimerActive());
    // Eight level ticks are enough for the big label to show the rounded "110 dB", while the
    // snapshot keeps the unrounded maximum of about 110.99.
    for (int i = 0; i < 8; ++i)
        w->LevelTimerTick();
    EXPECT_EQ(w->BigLabel()->text(), "110 dB");
    EXPECT_NEAR(web.Snapshot()->maxDb, 110.99, 0.01);
    click(w->RightButton()); // Next
    EXPECT_FALSE(w->LevelTimerActive());
    EXPECT_TRUE(w->SampleTimerActive());
    for (int i = 0; i < 40; ++i)
        w->SampleTimerTick();
    QCoreApplication::processEvents(); // the sampling-tick repaints
    EXPECT_EQ(web.Snapshot()->seconds, 15);
    // After 100 sampling ticks in all, sampling ends and the Apply (right) and middle buttons
    // appear.
    for (int i = 0; i < 60; ++i)
        w->SampleTimerTick();
    EXPECT_FALSE(w->SampleTimerActive());
    EXPECT_TRUE(w->RightButton()->isVisible());
    EXPECT_TRUE(w->MiddleButton()->isVisible());
    // Apply accepts and hides the dialog. The model keeps the calibration value for the check that
    // follows.
    click(w->RightButton()); // Apply
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());
    EXPECT_NEAR(w->Model().Results().GetCalM(), 113.9316, 1e-4);

    // The holder is empty once the window is gone: no snapshot, no target.
    w.reset();
    EXPECT_FALSE(web.Snapshot().has_value());
    EXPECT_FALSE(web.PostToWizard(kCalRemoteRight));
}

TEST_F(CalWindow, RemoteCodesAndTheWaysToCancel)
{
    for (int way = 0; way < 4; ++way) {
        auto w = make();
        w->show();
        // Remote Next through the holder, as the web server posts it.
        ASSERT_TRUE(web.PostToWizard(kCalRemoteRight));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->Model().Step(), 3);
        post(*w, kCalRemoteRight);
        post(*w, kCalRemoteStart);
        EXPECT_TRUE(w->LevelTimerActive());
        // Codes while the timer runs.
        post(*w, kCalRemoteApply);
        post(*w, kCalRemoteMiddle);
        post(*w, 999);
        EXPECT_TRUE(w->LevelTimerActive());
        switch (way) {
        case 0:
            post(*w, kCalRemoteCancel);
            break;
        case 1:
            QTest::keyClick(w.get(), Qt::Key_Escape);
            break;
        case 2:
            w->close();
            break;
        default:
            click(w->CancelButton());
            break;
        }
        // Each of the four ways rejects the dialog, stops the level timer and records Cancel in
        // the model.
        EXPECT_EQ(w->result(), QDialog::Rejected) << way;
        EXPECT_FALSE(w->LevelTimerActive()) << way;
        EXPECT_EQ(w->Model().Result(), CalibrationWizardModel::Closed::Cancel) << way;
    }
}

TEST_F(CalWindow, EditSymbolsOfTheCalibrationData)
{
    auto w = make();
    w->show();
    click(w->RightButton());
    click(w->RightButton());
    PaintBox* box = w->CalDataBox();
    ASSERT_TRUE(box->isVisible());
    // The lower symbol: back to the nominal level.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() - 3));
    EXPECT_EQ(w->Model().Step(), 3);
    EXPECT_TRUE(w->NominalEdit()->isVisible());
    click(w->RightButton());
    // The upper symbol: back to the description (the first page).
    const int sym = static_cast<int>(std::lround(22 * w->Scale()));
    const int lineH = QFontMetrics(box->font()).height();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - sym / 2, int(1.5 * lineH) + lineH / 2));
    EXPECT_EQ(w->Model().Step(), 2);
    EXPECT_TRUE(w->CalibratorMemo()->isVisible());
}

TEST_F(CalWindow, RendersAtTwoScales)
{
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    // The 1.25 pass uses the longer German texts, so the containment check also covers them.
    for (double scale : {1.0, 1.5, 1.25}) {
        // The German texts are the longer ones.
        SetCurrentLanguage(scale == 1.25 ? kLangGerman : kLangEnglish);
        auto w = make();
        w->ApplyDpi(scale);
        w->show();
        click(w->RightButton());
        click(w->RightButton());
        click(w->RightButton()); // Start Calibration
        for (int i = 0; i < 8; ++i)
            w->LevelTimerTick();
        // Nothing of the level-check page reaches past the window.
        const QRect client(QPoint(0, 0), w->size());
        // Every visible child, mapped into window coordinates, must lie wholly inside the client
        // rect.
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->isVisible())
                EXPECT_TRUE(client.contains(QRect(child->mapTo(w.get(), QPoint(0, 0)), child->size())))
                    << child->metaObject()->className() << " at scale " << scale;
        const QImage level = w->grab().toImage();
        level.save(artifacts + QStringLiteral("/calibration_levelcheck_%1.png").arg(scale));
        // The grabbed image is measured in device pixels, so its width is the widget width times
        // the pixel ratio.
        EXPECT_EQ(level.width(), w->width() * level.devicePixelRatio());

        click(w->RightButton());
        for (int i = 0; i < 20; ++i)
            w->SampleTimerTick();
        w->grab().save(artifacts + QStringLiteral("/calibration_sampling_%1.png").arg(scale));
        // A tone that varies: the warning page.
        w->ControlKal(0);
        auto v = make();
        v->ApplyDpi(scale);
        v->show();
        click(v->RightButton());
        click(v->RightButton());
        click(v->RightButton());
        for (int i = 0; i < 8; ++i)
            v->LevelTimerTick();
        click(v->RightButton());
        for (int i = 0; i < 30; ++i)
            v->SampleTimerTick();
        // A single tick at twice the RMS ends sampling early. Right then stays hidden until the
        // show-next timer ticks once.
        levels.rms = 0.2;
        v->SampleTimerTick();
        levels.rms = 0.1;
        EXPECT_FALSE(v->SampleTimerActive());
        EXPECT_TRUE(v->ShowNextTimerActive());
        EXPECT_FALSE(v->RightButton()->isVisible());
        v->ShowNextTimerTick();
        ASSERT_TRUE(v->RightButton()->isVisible());
        v->grab().save(artifacts + QStringLiteral("/calibration_warning_%1.png").arg(scale));
        // On the warning page, Right repeats the level check and restarts the level timer.
        click(v->RightButton()); // Repeat: the level check runs again
        EXPECT_TRUE(v->LevelTimerActive());
        v->ControlKal(0);
        // The mode page of two microphones with both methods.
        auto mode = std::make_unique<TKalibrierung>(nullptr, CalibrationWizardEnv{}, nullptr);
        mode->SetMode(1, 94.0, 0, 1, 120.0, 1, true, 0, 0);
        mode->ApplyDpi(scale);
        mode->show();
        mode->grab().save(artifacts + QStringLiteral("/calibration_mode_%1.png").arg(scale));
        mode->ControlKal(0);
        v->ControlKal(0);
    }
}

// The step list and the painted boxes show their texts whole in both languages, for a
// calibration and a verification.
TEST_F(CalWindow, PaintedTextsWholeInBothLanguages)
{
    for (const int language : {kLangEnglish, kLangGerman})
        for (const int kalPos : {1, 3}) {
            SetCurrentLanguage(language);
            SCOPED_TRACE(testing::Message() << "language " << language << ", position " << kalPos);
            auto w = make();
            w->SetMode(0, 94.0, 45990.0, 0, 120.0, kalPos, false, 0, 0);
            w->show();
            QList<PaintedText> painted;
            // The sink captures `painted` by reference, so it is reset right after the grab to
            // keep later paints from writing into the local list.
            SetPaintedTextSink([&](const PaintedText& t) { painted << t; });
            w->grab();
            SetPaintedTextSink({});
            ASSERT_FALSE(painted.isEmpty());
            for (const PaintedText& t : painted)
                if (t.kind == TextFitKind::MustFit)
                    EXPECT_EQ(t.shown.toStdString(), t.text.toStdString());
        }
    // The loop ends in German, so English is restored for later tests.
    SetCurrentLanguage(kLangEnglish);
}

// The level check of a verification in German: the heading ("Prüfung läuft...") shows
// whole, and the crest factor beside the squares lies clear of it, at either scale.
TEST_F(CalWindow, TheCrestFactorLiesClearOfTheHeading)
{
    SetCurrentLanguage(kLangGerman);
    for (double scale : {1.0, 1.5}) {
        auto w = make();
        // Position 3 makes this a verification, so Right starts the verification.
        w->SetMode(0, 94.0, 45990.0, 0, 120.0, 3, false, 0, 0);
        w->ApplyDpi(scale);
        w->show();
        click(w->RightButton()); // Start Verification
        for (int i = 0; i < 4; ++i)
            w->LevelTimerTick();
        QLabel* heading = w->BigLabel();
        auto* crest = w->findChild<PaintBox*>(QStringLiteral("pBCrestCheck"));
        ASSERT_TRUE(heading && crest);
        ASSERT_TRUE(heading->isVisible());
        ASSERT_TRUE(crest->isVisible()) << "scale " << scale;
        EXPECT_EQ(heading->text(), GetTextById(1113));
        // Both widgets are mapped into window coordinates before the overlap test, since they may
        // have different parents.
        const QRect h(heading->mapTo(w.get(), QPoint(0, 0)), heading->size());
        const QRect c(crest->mapTo(w.get(), QPoint(0, 0)), crest->size());
        EXPECT_FALSE(h.intersects(c)) << "scale " << scale;
        // TextRoom at most the label width means the heading's text fits in the label.
        EXPECT_LE(TextRoom(heading->font(), heading->text()), heading->width()) << "scale " << scale;
        w->ControlKal(0);
    }
    // English is restored so later tests do not inherit German.
    SetCurrentLanguage(kLangEnglish);
}
