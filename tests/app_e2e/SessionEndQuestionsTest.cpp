// The real program at the end of the session (SIGTERM, as the session manager sends
// it) while it waits for an answer: a question of its own, the end window's question,
// the print dialog's question about replacing the file, the wrong-password message of
// the protocol viewer and the pause before the password is asked again. One signal
// ends the program, in order: the crash marker says the run ended cleanly, nothing
// the interrupted question would have started runs, and no freed object is used
// after the wait (the sanitizer tree runs this binary with AddressSanitizer; a report
// there ends the program with a failure).

#include "foundation/TDaten.h"
#include "protocol/ReportFixture.h"
#include "support/ProgramHarness.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

const QString kEndTitle = QStringLiteral("End of Measurement");

std::string Dump(const QJsonObject& view)
{
    return QJsonDocument(view).toJson().toStdString();
}

bool DialogOffers(const QJsonObject& view, const QString& caption)
{
    return view.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue(caption));
}

class SessionEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.prepareMeasurementSettings();
        p.settings().writeBool("offErinnern", false); // no verification reminder to answer first
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults());
        // The real dialogs, answered through the test input as a person would.
        p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }

    // Once the program is up, with nothing open.
    void StartIdle(const QStringList& args = {})
    {
        ASSERT_TRUE(p.start(args));
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));
    }

    // One SIGTERM while the question is open: the program ends by itself, as after
    // an orderly end of the session.
    void EndTheSession()
    {
        QElapsedTimer took;
        took.start();
        p.process().terminate();
        ASSERT_TRUE(p.waitForExit()) << "one signal did not end the program";
        std::cout << "the program ended " << took.elapsed() << " ms after the signal" << std::endl;
        EXPECT_EQ(p.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        const QString log = p.log();
        EXPECT_FALSE(log.contains("AddressSanitizer")) << log.toStdString();
        EXPECT_FALSE(log.contains("runtime error:")) << log.toStdString();
        EXPECT_EQ(p.crashMarker(), false);
    }

    // After the end of the session: the crash markers say the stopped measurement was
    // finished, and its one protocol is read-only, as a normal end leaves it.
    void FinishedProtocol(QString& file)
    {
        ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
        EXPECT_EQ(p.settings().readInteger("Messung"), 0);
        EXPECT_EQ(p.settings().readBool("Laeuft"), false);
        const QStringList protocols = QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files);
        ASSERT_EQ(protocols.size(), 1);
        file = QDir(p.protocolsFolder()).filePath(protocols[0]);
        // The mode bits: what the user may do is not what root may.
        const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        EXPECT_EQ(QFile::permissions(file) & writeBits, QFile::Permissions());
    }

    ProgramHarness p;
};

// An encrypted protocol, given on the command line: the viewer asks for its password.
QString EncryptedProtocol(ProgramHarness& p)
{
    QDir().mkpath(p.protocolsFolder());
    const QString file = QDir(p.protocolsFolder()).filePath("locked.obm");
    TDaten d;
    reportfixture::Fill(d, file);
    EXPECT_TRUE(d.file().SaveToFile(file, QStringLiteral("Pegel-77")));
    return file;
}

// A wrong password typed into the password dialog, then its message.
void TypeAWrongPassword(ProgramHarness& p, const QString& password)
{
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOffers(v, "Okay"); })) << Dump(p.view());
    ASSERT_TRUE(p.typeInto("edPW", password));
    ASSERT_TRUE(p.answerDialog("Okay"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOffers(v, "Repeat"); })) << Dump(p.view());
}

} // namespace

// The exit question of the main window: the window is closing already when the
// session's close comes, which must end the program all the same.
TEST_F(SessionEnd, WhileTheExitQuestionIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(StartIdle());
    p.send("menu Beenden1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOffers(v, "Continue App") && DialogOffers(v, "Exit"); }))
        << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(EndTheSession());
}

// The end window asks whether the check after the measurement is really skipped. A
// click on the top bar's start cannot reach the window under that question, as a
// person's cannot. The session end finishes the stopped protocol as its normal end
// would: saved, made read-only, the crash marker cleared.
TEST_F(SessionEnd, WhileTheEndWindowAsksAboutTheSkippedCheck)
{
    ASSERT_NO_FATAL_FAILURE(StartIdle());
    ASSERT_TRUE(p.startByHand()) << Dump(p.view());
    ASSERT_TRUE(p.clickTopBar("stop"));
    ASSERT_TRUE(p.answerDialog("End Measurement")) << Dump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonArray buttons = ProgramHarness::windowIn(v, kEndTitle).value("buttons").toArray();
        return buttons.contains(QJsonValue("Done")) || buttons.contains(QJsonValue("I want to skip calibration after measurement"));
    })) << Dump(p.view());
    if (!ProgramHarness::windowIn(p.view(), kEndTitle).value("buttons").toArray().contains(QJsonValue("Done")))
        ASSERT_TRUE(p.pressIn(kEndTitle, "I want to skip calibration after measurement"));
    ASSERT_TRUE(p.pressIn(kEndTitle, "Done")) << Dump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOffers(v, "Skip Check"); })) << Dump(p.view());

    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("topBar").toArray().contains(QJsonValue("start")); }))
        << Dump(p.view());
    ASSERT_TRUE(p.clickTopBar("start"));
    ASSERT_TRUE(p.waitForLog("test input: not done: click TopBar")) << p.log().toStdString();
    EXPECT_FALSE(p.view().value("measuring").toBool());

    ASSERT_NO_FATAL_FAILURE(EndTheSession());
    QString file;
    ASSERT_NO_FATAL_FAILURE(FinishedProtocol(file));
    TDaten saved;
    ASSERT_EQ(saved.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_GE(saved.lists().GetWerteAnzahl(), 1);
}

// The operator has typed a password into both entries of the end window when the
// session ends: the protocol is finished with it, encrypted and read-only, the crash
// marker cleared, and the next start offers nothing for restore. Entries that differ
// are no password the operator confirmed: the protocol stays readable without one.
TEST_F(SessionEnd, WhileTheEndWindowWaitsWithAPasswordTyped)
{
    for (const bool alike : {true, false}) {
        SCOPED_TRACE(alike ? "typed alike" : "typed differently");
        // The second round measures anew with the same settings.
        QDir(p.protocolsFolder()).removeRecursively();
        QDir().mkpath(p.protocolsFolder());
        ASSERT_NO_FATAL_FAILURE(StartIdle());
        ASSERT_TRUE(p.startByHand()) << Dump(p.view());
        ASSERT_TRUE(p.waitForBackedUpValues(2));
        ASSERT_TRUE(p.clickTopBar("stop"));
        ASSERT_TRUE(p.answerDialog("End Measurement")) << Dump(p.view());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return !ProgramHarness::windowIn(v, kEndTitle).isEmpty(); }))
            << Dump(p.view());
        p.sendTo(kEndTitle, "type edPW Pegel-2026");
        p.sendTo(kEndTitle, alike ? "type edPW2 Pegel-2026" : "type edPW2 Pegel-2025");
        ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
            const QJsonObject edits = ProgramHarness::windowIn(v, kEndTitle).value("edits").toObject();
            // Password entries say only whether they hold text.
            return edits.value("edPW").toBool() && edits.value("edPW2").toBool();
        })) << Dump(p.view());

        ASSERT_NO_FATAL_FAILURE(EndTheSession());
        QString file;
        ASSERT_NO_FATAL_FAILURE(FinishedProtocol(file));
        // Encrypted: the tag, and only the password opens it.
        const QByteArray bytes = ReadFileBytes(file);
        ASSERT_GE(bytes.size(), 4);
        EXPECT_EQ(LeReader(bytes).i32() == TDatenFile::kCryptTag, alike);
        TDaten locked;
        EXPECT_EQ(locked.file().LoadFromFile(file, TDatenFile::kLoadHeaderQuiet),
                  alike ? TDatenFile::kLoadFailed : TDatenFile::kLoadOk);
        if (alike) {
            TDaten opened;
            QByteArray image = bytes;
            ASSERT_EQ(opened.file().DecryptFile(image, file, "Pegel-2026"), TDatenFile::kDecryptOk);
        }

        // The next start: nothing to restore, nothing archived.
        const QString archives = QDir(p.home()).filePath("Documents/Orbalen_2025");
        ASSERT_NO_FATAL_FAILURE(StartIdle());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); })) << Dump(p.view());
        EXPECT_TRUE(QDir(archives).entryList({"Backup_*"}, QDir::Dirs).isEmpty());
        EXPECT_TRUE(p.terminate());
    }
}

// The print dialog asks before it replaces a PDF file that exists. The print whose
// question the session end interrupted does not run: the old file keeps every byte,
// and no part of a new one is left beside it.
TEST_F(SessionEnd, WhileThePrintAsksWhetherToReplaceItsFile)
{
    QDir().mkpath(p.protocolsFolder());
    const QString protocol = QDir(p.protocolsFolder()).filePath("festival.obm");
    {
        TDaten data;
        reportfixture::Fill(data, protocol);
        ASSERT_TRUE(data.file().SaveToFile(protocol));
    }
    p.settings().writeString("LastProt", protocol);
    ASSERT_TRUE(p.flushSettings());
    const QString pdf = QDir(p.home()).filePath("report.pdf");
    const QByteArray old = QByteArray("%PDF-1.4 an earlier report\n%%EOF\n");
    ASSERT_TRUE(WriteFileBytes(pdf, old));
    ASSERT_NO_FATAL_FAILURE(StartIdle());
    p.send("menu ProtokollderletztenMessungdrucken1");
    ASSERT_TRUE(p.answerDialog("Print")) << Dump(p.view()); // the print options
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").toObject().value("title").toString() == "Print"; }))
        << Dump(p.view());
    ASSERT_TRUE(p.typeInto("filename", pdf));
    ASSERT_TRUE(p.answerDialog("Print"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOffers(v, "Yes") && DialogOffers(v, "No"); }))
        << Dump(p.view());

    ASSERT_NO_FATAL_FAILURE(EndTheSession());
    EXPECT_EQ(ReadFileBytes(pdf), old);
    EXPECT_EQ(QDir(p.home()).entryList({"*.pdf*"}, QDir::Files | QDir::Hidden), QStringList({"report.pdf"}));
}

// The viewer's message after a wrong password.
TEST_F(SessionEnd, WhileTheViewerSaysThePasswordIsWrong)
{
    const QString file = EncryptedProtocol(p);
    ASSERT_NO_FATAL_FAILURE(StartIdle({file}));
    ASSERT_NO_FATAL_FAILURE(TypeAWrongPassword(p, "pegel-76"));
    ASSERT_NO_FATAL_FAILURE(EndTheSession());
}

// The pause before the password is asked a third time (after the second wrong one):
// the viewer the session end lets go meanwhile is not used after the pause.
TEST_F(SessionEnd, WhileTheViewerWaitsToAskThePasswordAgain)
{
    const QString file = EncryptedProtocol(p);
    ASSERT_NO_FATAL_FAILURE(StartIdle({file}));
    ASSERT_NO_FATAL_FAILURE(TypeAWrongPassword(p, "pegel-76"));
    ASSERT_TRUE(p.sendDone("press Repeat"));
    ASSERT_NO_FATAL_FAILURE(TypeAWrongPassword(p, "pegel-75"));
    // The program pauses two seconds once the press is done.
    ASSERT_TRUE(p.sendDone("press Repeat"));
    ASSERT_NO_FATAL_FAILURE(EndTheSession());
}
