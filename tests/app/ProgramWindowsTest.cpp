// The program's non-modal windows driven by the person through the test input's
// "window" lines, in the real program: the end-of-measurement window and the hints
// editor after a stop, the protocol viewer on a stored protocol. Only the person, the
// sound card (the virtual input) and the printer (a PDF file) are not real.

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "protocol/BackupRestore.h"
#include "protocol/IFileSystem.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ReportFixture.h"
#include "support/EndWindowSteps.h"
#include "support/PasswordGiver.h"
#include "support/ProgramHarness.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kEndTitle = kEndOfMeasurementTitle;
const QString kHintsTitle = QStringLiteral("Enter Hints for the Report");
const QString kSkipCheck = QStringLiteral("I want to skip calibration after measurement");

bool ProgramWindowsShows(const QJsonObject& view, const QString& title)
{
    return !ProgramHarness::windowIn(view, title).isEmpty();
}

bool ProgramWindowsOffers(const QJsonObject& view, const QString& title, const QString& caption)
{
    return ProgramHarness::windowIn(view, title).value("buttons").toArray().contains(QJsonValue(caption));
}

std::string ProgramWindowsDump(const QJsonObject& view)
{
    return QJsonDocument(view).toJson().toStdString();
}

// Where a test keeps the pictures it took: ORBALEN_GRAB_DIR, else nowhere.
QString GrabPath(const QString& name)
{
    const QString dir = qEnvironmentVariable("ORBALEN_GRAB_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

void Grab(ProgramHarness& p, const QString& title, const QString& name)
{
    const QString path = GrabPath(name);
    if (path.isEmpty())
        return;
    p.sendTo(title, "grab " + path);
    EXPECT_TRUE(p.waitForLog("test input: window \"" + title + "\" grab " + path));
}

// The check after the measurement may be demanded: the operator skips it where it is.
// Whether it was skipped (then "Done" asks once more).
void SkipTheCheckWhereDemanded(ProgramHarness& p, bool& skipped)
{
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return ProgramWindowsOffers(v, kEndTitle, "Done") || ProgramWindowsOffers(v, kEndTitle, kSkipCheck);
    })) << ProgramWindowsDump(p.view());
    skipped = !ProgramWindowsOffers(p.view(), kEndTitle, "Done");
    if (skipped)
        ASSERT_TRUE(p.pressIn(kEndTitle, kSkipCheck));
}

// The protocol the finished measurement became, once the settings name it.
QString LastProtocol(ProgramHarness& p)
{
    QString protocol;
    WaitUntil([&] {
        p.settings().load();
        return !(protocol = p.settings().readString("LastProt").value_or(QString())).isEmpty();
    }, 30000, 50);
    return protocol;
}

// Types text into the open hints editor and applies it; the editor goes.
void ApplyHints(ProgramHarness& p, const QString& text)
{
    p.sendTo(kHintsTitle, "type mHinweise " + text);
    ASSERT_TRUE(p.waitForLog("test input: window \"" + kHintsTitle + "\" type mHinweise " + text));
    ASSERT_TRUE(p.pressIn(kHintsTitle, "Apply"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !ProgramWindowsShows(v, kHintsTitle); })) << ProgramWindowsDump(p.view());
}

// "Done", confirmed once more after a skipped check (under the same title, in front);
// the end window goes and the finished measurement's protocol is returned.
void FinishWithDone(ProgramHarness& p, bool skipped, QString& protocol)
{
    ASSERT_TRUE(p.pressIn(kEndTitle, "Done")) << ProgramWindowsDump(p.view());
    if (skipped)
        ASSERT_TRUE(p.pressIn(kEndTitle, "Skip Check")) << ProgramWindowsDump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !ProgramWindowsShows(v, kEndTitle); })) << ProgramWindowsDump(p.view());
    protocol = LastProtocol(p);
    ASSERT_FALSE(protocol.isEmpty());
}

} // namespace

// After a stop the operator opens the hints editor from the end window, types a
// hint and applies it, then presses "Done": the measurement is finished (the
// protocol becomes the last one), the protocol on disk carries the hint and both
// windows are gone.
TEST(ProgramWindows, HintsTypedAfterTheStopReachTheProtocolAndDoneFinishesIt)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    ASSERT_NO_FATAL_FAILURE(MeasureByHandAndStop(p));

    // The end window stays open and leaves the protocol unfinished until "Done".
    EXPECT_FALSE(ProgramHarness::windowIn(p.view(), kEndTitle).value("modal").toBool());
    const auto lastProt = [&] {
        p.settings().load();
        return p.settings().readString("LastProt").value_or(QString());
    };
    EXPECT_EQ(lastProt(), QString());
    Grab(p, kEndTitle, "end-of-measurement.png");

    ASSERT_TRUE(p.pressIn(kEndTitle, "Edit Hints")) << ProgramWindowsDump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramWindowsShows(v, kHintsTitle); })) << ProgramWindowsDump(p.view());
    const QString hint = QStringLiteral("Delay tower 2 moved 5 m to the left at 21:40");
    p.sendTo(kHintsTitle, "type mHinweise " + hint);
    ASSERT_TRUE(p.waitForLog("test input: window \"" + kHintsTitle + "\" type mHinweise"));
    Grab(p, kHintsTitle, "hints-editor.png");
    ASSERT_TRUE(p.pressIn(kHintsTitle, "Apply"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !ProgramWindowsShows(v, kHintsTitle); })) << ProgramWindowsDump(p.view());

    bool skip = false;
    ASSERT_NO_FATAL_FAILURE(SkipTheCheckWhereDemanded(p, skip));
    QString protocol;
    ASSERT_NO_FATAL_FAILURE(FinishWithDone(p, skip, protocol));
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.eventTexts().GetHinweisText(), hint);
    EXPECT_GT(stored.run().GetStopTime(), stored.run().GetStartTime());
    EXPECT_TRUE(p.terminate());
}

// The operator types a password into the end window's two fields by their names: a
// repeat that differs takes "Done" away (a press there is refused), the matching one
// brings it back, and the protocol is saved locked with that password.
TEST(ProgramWindows, ThePasswordTypedAtTheEndLocksTheProtocolAndAWrongRepeatIsRefused)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    ASSERT_NO_FATAL_FAILURE(MeasureByHandAndStop(p));

    // The check after the measurement may be settled by skipping it: then only the
    // passwords decide whether "Done" is offered.
    bool skip = false;
    ASSERT_NO_FATAL_FAILURE(SkipTheCheckWhereDemanded(p, skip));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramWindowsOffers(v, kEndTitle, "Done"); })) << ProgramWindowsDump(p.view());

    const auto type = [&](const QString& field, const QString& text) {
        const QString line = "type " + field + " " + text;
        p.sendTo(kEndTitle, line);
        return p.waitForLog("test input: window \"" + kEndTitle + "\" " + line);
    };
    const auto edits = [](const QJsonObject& v) { return ProgramHarness::windowIn(v, kEndTitle).value("edits").toObject(); };
    ASSERT_TRUE(type("edPW", "Pegel-77"));
    ASSERT_TRUE(type("edPW2", "Pegel-78"));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return edits(v).value("edPW").toBool() && edits(v).value("edPW2").toBool() && !ProgramWindowsOffers(v, kEndTitle, "Done");
    })) << ProgramWindowsDump(p.view());
    Grab(p, kEndTitle, "end-of-measurement-passwords-differ.png");
    p.sendTo(kEndTitle, "press Done");
    ASSERT_TRUE(p.waitForLog("test input: not done: window \"" + kEndTitle + "\" press Done")) << p.log().toStdString();
    EXPECT_TRUE(ProgramWindowsShows(p.view(), kEndTitle));

    ASSERT_TRUE(type("edPW2", "Pegel-77"));
    QString protocol;
    ASSERT_NO_FATAL_FAILURE(FinishWithDone(p, skip, protocol));
    ASSERT_TRUE(p.terminate());
    TDaten without;
    PasswordGiver none{QString()};
    EXPECT_NE(without.file().LoadFromFile(protocol, TDatenFile::kLoadFull, &none), TDatenFile::kLoadOk);
    TDaten with;
    PasswordGiver right{"Pegel-77"};
    ASSERT_EQ(with.file().LoadFromFile(protocol, TDatenFile::kLoadFull, &right), TDatenFile::kLoadOk);
    EXPECT_GT(with.run().GetStopTime(), with.run().GetStartTime());
}

// A stored protocol given on the command line opens in the viewer; the operator
// prints its report from the viewer's menu to a PDF file and closes the viewer.
TEST(ProgramWindows, TheViewerPrintsTheStoredProtocolsReportAndCloses)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    const QString protocol = QDir(p.home()).filePath("festival.obm");
    TDaten data;
    reportfixture::Fill(data, protocol);
    ASSERT_TRUE(data.file().SaveToFile(protocol));
    const QString title = DateText(data.run().GetStartTime()) + ' ' + data.eventTexts().GetVeranstaltung();
    ASSERT_TRUE(p.start({protocol}));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return ProgramWindowsShows(v, title); })) << ProgramWindowsDump(p.view());
    EXPECT_EQ(p.view().value("viewer").toObject().value("file").toString(), protocol);
    Grab(p, title, "viewer-report.png");

    p.sendTo(title, "menu Graphic");
    ASSERT_TRUE(p.waitForLog("test input: window \"" + title + "\" menu Graphic"));
    Grab(p, title, "viewer-graph.png");

    p.sendTo(title, "menu Print report");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Print Settings";
    })) << ProgramWindowsDump(p.view());
    // While the print settings are open the viewer takes no input.
    p.sendTo(title, "menu Close this window");
    ASSERT_TRUE(p.waitForLog("test input: not done: window \"" + title + "\" menu Close this window"));
    ASSERT_TRUE(p.answerDialog("Print"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Print";
    })) << ProgramWindowsDump(p.view());
    const QString pdf = QDir(p.home()).filePath("viewer.pdf");
    p.send("type filename " + pdf);
    ASSERT_TRUE(p.waitForLog("test input: type filename"));
    ASSERT_TRUE(p.answerDialog("Print"));
    int pages = -1;
    ASSERT_TRUE(WaitUntil([&] { return (pages = PdfPages(pdf)) >= 1; }, 60000)) << p.log().toStdString();
    const QList<QStringList> text = PdfText(pdf);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(FindLine(text[0], data.eventTexts().GetVeranstaltung()), 0);
    EXPECT_TRUE(text[0].last().startsWith("File: " + protocol));

    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    p.sendTo(title, "menu Close this window");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return !ProgramWindowsShows(v, title) && v.value("viewer").isNull(); }))
        << ProgramWindowsDump(p.view());
    EXPECT_TRUE(p.terminate());
}

// A protocol given on the command line that cannot be opened: the operator reads which
// file and why before the file dialog offers another one.
TEST(ProgramWindows, AProtocolThatCannotBeOpenedIsNamedBeforeTheFileDialog)
{
    TDaten data;
    reportfixture::Fill(data, "festival.obm");
    QTemporaryDir made;
    const QString whole = made.filePath("whole.obm");
    ASSERT_TRUE(data.file().SaveToFile(whole));
    const QByteArray bytes = ReadFileBytes(whole);
    ASSERT_GT(bytes.size(), 2000);
    const QByteArray cases[] = {bytes.left(bytes.size() / 2), bytes.left(4) + QByteArray(3000, '\x5a')};
    for (const QByteArray& damaged : cases) {
        ProgramHarness p;
        ASSERT_TRUE(p.valid());
        p.prepareMeasurementSettings();
        ASSERT_TRUE(p.plantCalibratedDefaults());
        const QString protocol = QDir(p.home()).filePath("damaged.obm");
        ASSERT_TRUE(WriteFileBytes(protocol, damaged));
        ASSERT_TRUE(p.start({protocol}));
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !v.value("dialog").isNull(); })) << ProgramWindowsDump(p.view());
        // The message came first: the file dialog is open and the message was answered.
        EXPECT_TRUE(p.log().contains("The protocol could not be opened:\r\n" + protocol
                                     + "\r\n\r\nReason: the file is cut short or damaged: parts it announces are missing"))
            << p.log().toStdString();
        EXPECT_TRUE(p.terminate());
    }
}

// Hints belong to the measurement they were written for. The first measurement's
// hints, typed after its stop, stay in its protocol alone: the editor between the
// measurements shows none of them, the second measurement starts with what was
// entered for it before its start, its crash-recovery backup (what a restore would
// rebuild) holds only those, and so does its finished protocol.
TEST(ProgramWindows, ASecondMeasurementHoldsNoneOfTheFirstOnesHints)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    ASSERT_NO_FATAL_FAILURE(MeasureByHandAndStop(p));
    const QString first = QStringLiteral("Stage barrier moved forward at 22:10, rows 1-3 closed");
    ASSERT_TRUE(p.pressIn(kEndTitle, "Edit Hints")) << ProgramWindowsDump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramWindowsShows(v, kHintsTitle); })) << ProgramWindowsDump(p.view());
    ASSERT_NO_FATAL_FAILURE(ApplyHints(p, first));
    bool skip = false;
    ASSERT_NO_FATAL_FAILURE(SkipTheCheckWhereDemanded(p, skip));
    QString firstProtocol;
    ASSERT_NO_FATAL_FAILURE(FinishWithDone(p, skip, firstProtocol));

    // Between the measurements the editor holds the hints for the next one: none yet.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));
    p.send("menu Hinweisendern1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramWindowsShows(v, kHintsTitle); })) << ProgramWindowsDump(p.view());
    EXPECT_EQ(ProgramHarness::windowIn(p.view(), kHintsTitle).value("edits").toObject().value("mHinweise").toString().toStdString(),
        "");
    const QString second = QStringLiteral("Second night: support act cancelled");
    ASSERT_NO_FATAL_FAILURE(ApplyHints(p, second));

    ASSERT_TRUE(p.startByHand()) << ProgramWindowsDump(p.view()) << p.log().toStdString();
    ASSERT_TRUE(p.waitForBackedUpValues(2));
    {
        LocalFileSystem fs;
        BackupRestore restore(fs);
        restore.ReadBackupFolder(p.dataFolder());
        ASSERT_TRUE(restore.CanRestore()) << restore.InfoText().toStdString();
        const std::unique_ptr<TDaten> rebuilt = restore.BuildProtocol();
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(rebuilt->eventTexts().GetHinweisText().toStdString(), second.toStdString());
    }
    ASSERT_TRUE(p.clickTopBar("stop"));
    ASSERT_TRUE(p.answerDialog("End Measurement")) << ProgramWindowsDump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramWindowsShows(v, kEndTitle); })) << ProgramWindowsDump(p.view());
    ASSERT_NO_FATAL_FAILURE(SkipTheCheckWhereDemanded(p, skip));
    ASSERT_TRUE(p.pressIn(kEndTitle, "Done")) << ProgramWindowsDump(p.view());
    if (skip)
        ASSERT_TRUE(p.pressIn(kEndTitle, "Skip Check")) << ProgramWindowsDump(p.view());
    QString secondProtocol;
    // A look reads the settings file: 50 ms between looks.
    ASSERT_TRUE(WaitUntil([&] {
        p.settings().load();
        secondProtocol = p.settings().readString("LastProt").value_or(QString());
        return !secondProtocol.isEmpty() && secondProtocol != firstProtocol;
    }, 30000, 50));
    EXPECT_TRUE(p.terminate());

    TDaten one;
    ASSERT_EQ(one.file().LoadFromFile(firstProtocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(one.eventTexts().GetHinweisText().toStdString(), first.toStdString());
    TDaten two;
    ASSERT_EQ(two.file().LoadFromFile(secondProtocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(two.eventTexts().GetHinweisText().toStdString(), second.toStdString());
}
