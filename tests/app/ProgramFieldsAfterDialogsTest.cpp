// The real program: the operator runs the calibration wizard, the verification
// wizard and the options dialog one after the other; after each one closes, every
// value field of the main window shows its value and its title again, as it did
// before, without anything else having to repaint it. A picture of the window is
// kept after each.

#include "support/ProgramHarness.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

constexpr int kProgramFieldsAfterDialogsGuardMs = 90000; // failure guard only: the waits end on their condition

bool ProgramFieldsAfterDialogsReadyWithoutDialog(const QJsonObject& v)
{
    return v.value("windowShown").toBool() && v.value("dialog").isNull();
}

// Every field painted with its title and a value.
bool EveryFieldShown(const QJsonObject& v)
{
    const QJsonArray fields = v.value("fields").toArray();
    if (fields.size() != 4)
        return false;
    for (const QJsonValue& f : fields) {
        const QJsonObject o = f.toObject();
        if (!o.value("painted").toBool() || o.value("title").toString().isEmpty() || o.value("value").toString().isEmpty())
            return false;
    }
    return true;
}

QStringList Buttons(const QJsonObject& v)
{
    QStringList out;
    for (const QJsonValue& b : v.value("dialog").toObject().value("buttons").toArray())
        out << b.toString();
    return out;
}

class ProgramFieldsAfterDialogs : public ::testing::Test {
protected:
    ProgramHarness p;
    QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        QDir().mkpath(artifacts);
        // A 1 kHz tone as the calibrator's: the wizards can sample it.
        p.setVirtualInput("sine:1000:-45.5");
        p.prepareMeasurementSettings();
        p.settings().writeBool("ShowMenu", true);
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }

    // Presses the button, then waits until the program took it and its window has
    // been written again since.
    void Press(const QString& caption)
    {
        const QString taken = QStringLiteral("test input: press ") + caption;
        const int before = p.log().count(taken);
        p.send("press " + caption);
        ASSERT_TRUE(WaitUntil([&] { return p.log().count(taken) > before; }, kProgramFieldsAfterDialogsGuardMs)) << taken.toStdString();
        const std::optional<QJsonObject> now = p.readView();
        const double seq = now ? now->value("seq").toDouble() : -1;
        ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("seq").toDouble() > seq; }, kProgramFieldsAfterDialogsGuardMs));
    }

    // Through a wizard as an operator who takes every step forward: the button that
    // applies, starts the sampling or goes on, whichever the wizard offers, until it
    // is closed.
    void ThroughTheWizard()
    {
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !v.value("dialog").isNull(); }, kProgramFieldsAfterDialogsGuardMs))
            << "the wizard did not open\n" << p.log().toStdString();
        const QStringList forward = {"Apply", "Start Calibration", "Start Verification", "Next"};
        for (int step = 0; step < 20; ++step) {
            QString caption;
            ASSERT_TRUE(p.waitForView(
                [&](const QJsonObject& v) {
                    if (ProgramFieldsAfterDialogsReadyWithoutDialog(v))
                        return true;
                    const QStringList offered = Buttons(v);
                    for (const QString& f : forward)
                        if (offered.contains(f)) {
                            caption = f;
                            return true;
                        }
                    return false;
                },
                kProgramFieldsAfterDialogsGuardMs))
                << QJsonDocument(p.view()).toJson().toStdString();
            if (caption.isEmpty())
                return; // closed
            ASSERT_NO_FATAL_FAILURE(Press(caption));
        }
        FAIL() << "the wizard did not close\n" << QJsonDocument(p.view()).toJson().toStdString();
    }

    // After a dialog closed: every field shows its value and title again, by itself.
    void ExpectEveryFieldShown(const QString& after)
    {
        ASSERT_TRUE(p.waitForView(ProgramFieldsAfterDialogsReadyWithoutDialog, kProgramFieldsAfterDialogsGuardMs)) << QJsonDocument(p.view()).toJson().toStdString();
        EXPECT_TRUE(p.waitForView(EveryFieldShown, 15000))
            << after.toStdString() << "\n" << QJsonDocument(p.view().value("fields").toArray()).toJson().toStdString();
        EXPECT_TRUE(p.grab(artifacts + "/fields_after_" + after + ".png", 30000));
    }
};

} // namespace

TEST_F(ProgramFieldsAfterDialogs, EveryFieldShowsItsValueAndTitleAfterEachWizardAndDialog)
{
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(ProgramFieldsAfterDialogsReadyWithoutDialog, kProgramFieldsAfterDialogsGuardMs)) << p.log().toStdString();
    // Before anything: what the fields show at rest.
    ASSERT_TRUE(p.waitForView(EveryFieldShown, kProgramFieldsAfterDialogsGuardMs))
        << QJsonDocument(p.view().value("fields").toArray()).toJson().toStdString();

    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"calibration", [&] { p.send("menu KalStart"); ThroughTheWizard(); }},
        {"verification", [&] { p.send("menu miVerify"); ThroughTheWizard(); }},
        {"options", [&] {
             p.send("menu Optionen1");
             ASSERT_TRUE(p.answerDialog("Apply", kProgramFieldsAfterDialogsGuardMs)) << QJsonDocument(p.view()).toJson().toStdString();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NO_FATAL_FAILURE(step.run());
        ASSERT_NO_FATAL_FAILURE(ExpectEveryFieldShown(QString::fromLatin1(step.name)));
    }
    ASSERT_TRUE(p.terminate());
}
