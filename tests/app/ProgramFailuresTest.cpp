// What goes wrong reaches the operator of the real program: a backup folder that
// cannot be written, an audio device that is gone, a time server that never answers.

#include "TestStartOptions.h"
#include "engine/AudioServices.h"
#include "foundation/BackupFiles.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/net/SntpClient.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/RootTests.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/ProgramTest.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QJsonArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <deque>

#include <unistd.h>

namespace {

class ProgramFailures : public ProgramTest {};

// The input device name the settings keep, and whether the start asks for a device.
struct StoredInputCase {
    const char* name;
    const char* storedName;
    bool dialogOpens;
};
class ProgramStoredInput : public ProgramTest, public ::testing::WithParamInterface<StoredInputCase> {};

} // namespace

// The crash-recovery backup cannot be written (the program runs as a user who may
// read its data folder but not write to it): the measurement starts and the operator
// is told, in a notice that stays and among the measurement's event lines, that its
// backup is not written yet.
TEST_F(ProgramFailures, BackupFolderThatCannotBeWrittenIsToldAtTheStart)
{
    if (::geteuid() != 0)
        SKIP_NEEDS_ROOT() << "needs root to run the program as an unprivileged user";
    p.prepareMeasurementSettings();
    p.settings().writeBool("offErinnern", false); // no verification reminder to answer first
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    // The data folder stays root's: readable, not writable for the program.
    const QByteArray data = QFile::encodeName(p.dataFolder());
    ASSERT_EQ(::chown(data.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(data.constData(), 0755), 0);
    ASSERT_TRUE(p.start());

    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString();
    // (The notice may give way at once to the next: the default data cannot be
    // saved in that folder either.)
    const QString told = "The crash-recovery backup of this measurement cannot be written in\r\n" + p.dataFolder();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QJsonArray lines = v.value("panels").toObject().value("messages").toArray();
        return std::any_of(lines.begin(), lines.end(), [&](const QJsonValue& l) { return l.toString().contains(told); });
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.view().value("measuring").toBool());
    EXPECT_FALSE(QFile::exists(QDir(p.dataFolder()).filePath("DatenBackup1.obb")));
    EXPECT_TRUE(p.terminate());
}

// The time server is asked while the window goes on: the test's server answers a
// request only once the window has written its view again after the request came.
// A window that waited for the answer could not do that within the query's time-out,
// and no offset would be applied.
TEST_F(ProgramFailures, TheWindowGoesOnWhileTheTimeServerIsAsked)
{
    QUdpSocket server;
    ASSERT_TRUE(server.bind(QHostAddress::LocalHost, 0));
    p.settings().writeString("SntpServer", QStringLiteral("127.0.0.1:%1").arg(server.localPort()));
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));

    // The clock's menu (a click on the clock at the right of the address bar), its
    // network-time entry switched on: one query.
    const QJsonArray bar = p.view().value("boxes").toObject().value("IpInfo").toArray();
    ASSERT_EQ(bar.size(), 4);
    p.send(QStringLiteral("click IpInfo %1 %2").arg(bar[2].toInt() * 85 / 100).arg(bar[3].toInt() / 2));
    p.send("menu pmTimeWeb");
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "no request reached the time server";
    QByteArray request(48, '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    ASSERT_EQ(server.readDatagram(request.data(), request.size(), &from, &fromPort), 48);
    const qint64 asked = p.readView().value_or(QJsonObject()).value("seq").toInteger();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("seq").toInteger() > asked; }, 900))
        << "the window wrote no view while the time server was asked";

    // The answer: the server's clock is 5 s ahead of this machine's.
    const qint64 sentMs = SntpClient::ntpToMs(qFromBigEndian<quint64>(request.constData() + 40));
    QByteArray answer(48, '\0');
    answer[0] = static_cast<char>((4 << 3) | 4); // version 4, server
    answer[1] = 2;                               // stratum
    std::memcpy(answer.data() + 24, request.constData() + 40, 8); // the request's transmit time
    qToBigEndian(SntpClient::msToNtp(sentMs + 5000), answer.data() + 32);
    qToBigEndian(SntpClient::msToNtp(QDateTime::currentMSecsSinceEpoch() + 5000), answer.data() + 40);
    ASSERT_EQ(server.writeDatagram(answer, from, fromPort), 48);
    EXPECT_TRUE(p.waitForLog("network time: measured offset", 10000));
    // The answer took its way back to the program: the offset is 5 s less half the
    // round trip, and all of it is applied.
    const QRegularExpressionMatch m
        = QRegularExpression("measured offset (-?\\d+) ms, round trip (\\d+) ms, applied (-?\\d+) ms").match(p.log());
    ASSERT_TRUE(m.hasMatch()) << p.log().toStdString();
    const qint64 offset = m.captured(1).toLongLong();
    EXPECT_LE(std::llabs(offset - (5000 - m.captured(2).toLongLong() / 2)), 2) << p.log().toStdString();
    EXPECT_EQ(m.captured(3).toLongLong(), offset);
    EXPECT_TRUE(p.terminate());
}

// A stored input device that is gone (a microphone interface unplugged since the
// last run) is not replaced by another device in silence: the audio dialog opens at
// the start. The device still there, named in other letter case, starts as it is.
TEST_P(ProgramStoredInput, DecidesWhetherTheAudioDialogOpensAtTheStart)
{
    const StoredInputCase c = GetParam();
    p.prepareMeasurementSettings();
    p.settings().writeString("WaveInName", QString::fromLatin1(c.storedName));
    p.settings().writeBool("offErinnern", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());

    if (c.dialogOpens) {
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
            return v.value("dialog").toObject().value("title").toString() == "Audio Device Setup";
        })) << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(p.answerDialog("Apply"));
    }
    // Either way the virtual input ends up measuring: the meter shows its signal.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("windowShown").toBool() && v.value("dialog").isNull()
            && !v.value("meter").toArray().at(0).toObject().value("lit").toArray().isEmpty();
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    IniRegistryStore stored(p.iniPath());
    stored.load();
    EXPECT_EQ(stored.readString("WaveInName").value_or(QString()).toLower(), QStringLiteral("orbalen-virtual"));
    if (!c.dialogOpens)
        EXPECT_FALSE(p.log().contains("Audio Device Setup")) << p.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramStoredInput,
    ::testing::Values(StoredInputCase {"Gone", "usb-mic-unplugged", true},
        StoredInputCase {"StillThere", "ORBALEN-VIRTUAL", false}),
    [](const ::testing::TestParamInfo<StoredInputCase>& info) { return info.param.name; });

// After a crash the audio dialog opens by itself; the device applied there is the
// one the window names and the next protocol documents, its channel after ", ".
TEST_F(ProgramFailures, AfterACrashTheAppliedDeviceIsTheOneTheProtocolNames)
{
    p.prepareMeasurementSettings();
    p.settings().writeBool("IamRunning", true); // the last run ended without its shutdown
    p.settings().writeBool("offErinnern", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Audio Device Setup";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.answerDialog("Apply"));
    const QRegularExpression named(R"(^Virtual input, (Left|Right) Channel\b)");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QString label = v.value("panels").toObject().value("sound").toString();
        return v.value("dialog").isNull() && label.startsWith("Input Channel (Mic): ")
            && named.match(label.mid(21)).hasMatch();
    })) << QJsonDocument(p.view()).toJson().toStdString();

    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate()); // the end of the session finishes the protocol
    const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files);
    ASSERT_EQ(made.size(), 1) << p.log().toStdString();
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(QDir(p.protocolsFolder()).filePath(made[0]), TDatenFile::kLoadHeader), TDatenFile::kLoadOk);
    EXPECT_TRUE(named.match(stored.techTexts().GetSoundCard()).hasMatch()) << stored.techTexts().GetSoundCard().toStdString();
}

// The lost-device message of the window: "Exit" closes the main window as the
// menu's Exit does (with its question whether to end the program), "Audio Device
// Setup" keeps it open and starts the device again; neither leaves the wait cursor
// of the device's stop behind.
TEST(ProgramFailuresInProcess, TheLostDeviceMessageExitClosesTheWindow)
{
    ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
    struct Case {
        std::deque<int> answers;
        bool closed;
    };
    for (const Case& c : {Case {{kMsgRight}, false}, Case {{kMsgLeft, kMsgRight}, true}}) {
        SCOPED_TRACE(c.closed);
        QTemporaryDir dir;
        MemoryRegistryStore store;
        store.writeBool("SyncWebTime", false);
        store.writeString("SntpServer", "127.0.0.1");
        store.writeInteger("Lang", 2);
        store.writeInteger("IoMode", 0);
        store.writeInteger("WaveID", 0);
        store.writeInteger("InputAssign", 1);
        TOBProMaster window(store, dir.filePath("config"));
        window.FormCreate(TestStartOptions(dir.path()));
        window.show();
        // The start-up after the window's creation starts the stored device.
        ASSERT_TRUE(WaitUntil([] { return IsInputRunning(); }, 10000));
        ScriptedMessagePrompt prompt(c.answers);
        window.services().engineServices().audio()->frame().AudioDeviceLost();
        ASSERT_EQ(prompt.asked().size(), c.answers.size());
        EXPECT_EQ(prompt.asked()[0].header, GetTextById(6));
        EXPECT_EQ(prompt.asked()[0].left, GetTextById(208));
        EXPECT_EQ(window.isVisible(), !c.closed);
        EXPECT_EQ(IsInputRunning(), !c.closed); // the audio dialog starts the device again
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        if (window.isVisible()) {
            prompt.answer(kMsgRight);
            window.close();
        }
        window.FormDestroy();
    }
    ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
}

// The value backups cannot be written for a while (a folder stands where each file
// belongs), then can again. However many backup steps fail, and though other files of
// the set keep working meanwhile, the protocol gets one line for the failure and one
// for its end, and the backup holds the whole measurement again afterwards.
TEST_F(ProgramFailures, ABackupFailureAndItsEndAreLoggedOnceEach)
{
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    ASSERT_TRUE(p.waitForBackedUpValues(2));
    const QDir data(p.dataFolder());
    auto storedValues = [&] { return p.view().value("graph").toObject().value("values").toInt(); };
    auto messagesWith = [&](const char* text) {
        int n = 0;
        for (const QJsonValue& line : p.view().value("panels").toObject().value("messages").toArray())
            n += line.toString().contains(QString::fromLatin1(text)) ? 1 : 0;
        return n;
    };
    for (int n : {1, 2}) {
        ASSERT_TRUE(QFile::remove(data.filePath(BackupValueName(n))));
        ASSERT_TRUE(data.mkdir(BackupValueName(n)));
    }
    ASSERT_TRUE(p.waitForView([&](const QJsonObject&) { return messagesWith("could not be written") == 1; }))
        << QJsonDocument(p.view()).toJson().toStdString();
    // Many failing steps: a value a second.
    const int failingFrom = storedValues();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject&) { return storedValues() >= failingFrom + 8; }, 60000));
    EXPECT_EQ(messagesWith("could not be written"), 1) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_EQ(messagesWith("written again"), 0);

    for (int n : {1, 2})
        ASSERT_TRUE(data.rmdir(BackupValueName(n)));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject&) { return messagesWith("written again") == 1; }, 30000))
        << QJsonDocument(p.view()).toJson().toStdString();
    const int workingFrom = storedValues();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject&) { return storedValues() >= workingFrom + 5; }, 60000));
    EXPECT_EQ(messagesWith("could not be written"), 1);
    EXPECT_EQ(messagesWith("written again"), 1);
    EXPECT_EQ(messagesWith("The crash-recovery backup is written again: it holds the whole measurement once more."), 1);
    EXPECT_EQ(p.log().count("the crash-recovery backup could not be written:"), 1) << p.log().toStdString();
    EXPECT_EQ(p.log().count("the crash-recovery backup is written again"), 1) << p.log().toStdString();
    // Both value backups hold every value again, from the first on.
    const int shown = storedValues();
    ASSERT_TRUE(p.waitForBackedUpValues(shown));
    EXPECT_TRUE(p.terminate());
}
