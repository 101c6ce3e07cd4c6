#include "SteadyPeak.h"
#include "StoredSignal.h"
#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/SanitizerReport.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

// These tests start the real program with its own home, config, data and runtime
// folders; network time is off and pointed at loopback.
namespace {

constexpr int kProgramRunGuardMs = 30000; // failure guard only; the tests wait for output lines
// Steps of 125 ms between the engine's set-up and its first counted sample: a new
// input's first 250 ms only settle the filters, and a loaded machine may hold the
// samples back a little more.
constexpr int kProgramRunLagSteps = 8;

class ProgramRun : public ::testing::Test {
protected:
    QTemporaryDir home;

    QString configFolder() const { return home.filePath("config/Vard Soft"); }
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", configFolder()); }

    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        for (const char* d : {"config", "data", "runtime"})
            QDir().mkpath(home.filePath(d));
        QFile::setPermissions(home.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        IniRegistryStore store(iniPath());
        store.writeBool("SyncWebTime", false);
        store.writeString("SntpServer", "127.0.0.1");
        ASSERT_TRUE(store.flush());
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_DATA_HOME", home.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("ORBALEN_TEST_MODE", "1");
        env.remove("ORBALEN_QUIT_AFTER_START");
        env.remove("DISPLAY");
        return env;
    }

    std::unique_ptr<QProcess> start(const QProcessEnvironment& env) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(ProgramBinary(), {});
        EXPECT_TRUE(p->waitForStarted(kProgramRunGuardMs));
        return p;
    }
    std::unique_ptr<QProcess> start() const { return start(environment()); }

    // Reads the program's output until a line holds `what`; everything read is kept in `log`.
    static bool waitFor(QProcess& p, const QString& what, QString& log)
    {
        while (!log.contains(what)) {
            if (p.state() == QProcess::NotRunning || !p.waitForReadyRead(kProgramRunGuardMs)) {
                log += QString::fromLocal8Bit(p.readAll());
                return log.contains(what);
            }
            log += QString::fromLocal8Bit(p.readAll());
        }
        return true;
    }

    static QString finish(QProcess& p, QString log = {})
    {
        EXPECT_TRUE(p.waitForFinished(kProgramRunGuardMs));
        log += QString::fromLocal8Bit(p.readAll());
        const QString report = SanitizerReport(log);
        EXPECT_TRUE(report.isEmpty()) << "the program reported:\n" << report.toStdString();
        return log;
    }

    std::optional<bool> crashMarker() const
    {
        IniRegistryStore store(iniPath());
        store.load();
        return store.readBool("IamRunning");
    }

    // The program started with its automatic start on the virtual input (signal):
    // automatic protocol names, a calibration at 120 dB, one stored value per
    // second. Once the crash backup of the running measurement holds count stored
    // values the session ends; stored receives the protocol the program made. With
    // launchAtMs the program is started at that millisecond of a second.
    void measureFromTheStart(const QString& signal, int count, TDaten& stored, int launchAtMs = -1) const
    {
        const QString protocols = home.filePath("protocols");
        const QString basis = home.filePath("data/Orbalen_2025");
        // Nothing of an earlier run: its protocol, or backups that would count as this one's.
        QDir(protocols).removeRecursively();
        QDir().mkpath(protocols);
        for (int set : {1, 2})
            QFile::remove(QDir(basis).filePath(BackupValueName(set)));
        {
            IniRegistryStore store(iniPath());
            store.load();
            store.writeBool("AutoStart", true);
            store.writeInteger("Lang", 2);
            store.writeBool("Grundeinstellung", true);
            store.writeInteger("IoMode", 0);
            store.writeInteger("WaveID", 0); // the virtual input is the first device
            store.writeBool("AutoFileName", true);
            store.writeBool("FileName", false);
            store.writeString("Verzeichnis", protocols);
            ASSERT_TRUE(store.flush());
        }
        QDir().mkpath(basis);
        {
            TDaten defaults;
            defaults.calibration().SetCalVal(120.0);
            defaults.calibration().SetCalTime(NowLocal() - 1.0 / 24);
            defaults.correction().SetKorrArt(0);
            defaults.limits().SetDrawInterval(1);
            ASSERT_TRUE(defaults.file().SaveToFile(QDir(basis).filePath("Default.obm")));
        }
        QProcessEnvironment env = environment();
        env.insert("ORBALEN_VIRTUAL_AUDIO", signal);
        if (launchAtMs >= 0) {
            ASSERT_TRUE(WaitUntil([launchAtMs] { return (QTime::currentTime().msec() - launchAtMs + 1000) % 1000 < 20; },
                                  kProgramRunGuardMs));
        }
        auto p = start(env);
        QString log;
        ASSERT_TRUE(waitFor(*p, "Orbalen: ready", log)) << log.toStdString();

        const auto backedUp = [&] {
            const qint64 bytes = std::max(QFileInfo(QDir(basis).filePath(BackupValueName(1))).size(),
                                          QFileInfo(QDir(basis).filePath(BackupValueName(2))).size());
            return bytes >= count * TSaveIT6::kSize;
        };
        QElapsedTimer t;
        t.start();
        while (!backedUp() && t.elapsed() < kProgramRunGuardMs && p->state() == QProcess::Running)
            p->waitForReadyRead(100); // also the pause between looks
        ASSERT_TRUE(backedUp()) << (log + QString::fromLocal8Bit(p->readAll())).toStdString();

        p->terminate(); // SIGTERM: the end of the session
        log = finish(*p, log);
        EXPECT_EQ(p->exitCode(), 0) << log.toStdString();
        const QStringList made = QDir(protocols).entryList({"*.obm"}, QDir::Files);
        ASSERT_EQ(made.size(), 1) << log.toStdString();
        ASSERT_EQ(stored.file().LoadFromFile(QDir(protocols).filePath(made[0]), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    }
};

} // namespace

TEST_F(ProgramRun, SecondStartRaisesTheFirstAndEnds)
{
    auto first = start();
    QString log1;
    ASSERT_TRUE(waitFor(*first, "Orbalen: ready", log1)) << log1.toStdString();
    EXPECT_EQ(crashMarker(), true);

    auto second = start();
    const QString log2 = finish(*second);
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(log2.contains("already running")) << log2.toStdString();
    EXPECT_FALSE(log2.contains("Orbalen: ready"));
    EXPECT_TRUE(waitFor(*first, "Orbalen: raise requested", log1)) << log1.toStdString();
    EXPECT_EQ(crashMarker(), true); // the second start changed nothing

    first->terminate(); // SIGTERM: the end of the session
    log1 = finish(*first, log1);
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0) << log1.toStdString();
    EXPECT_EQ(crashMarker(), false);
}

TEST_F(ProgramRun, KilledRunLeavesTheMarkerAndTheNextStartTakesTheCrashPath)
{
    auto first = start();
    QString log1;
    ASSERT_TRUE(waitFor(*first, "Orbalen: ready", log1)) << log1.toStdString();
    first->kill(); // SIGKILL: no shutdown at all
    finish(*first);
    EXPECT_EQ(crashMarker(), true);

    QProcessEnvironment env = environment();
    env.insert("ORBALEN_QUIT_AFTER_START", "1");
    auto next = start(env);
    const QString log2 = finish(*next);
    EXPECT_EQ(next->exitCode(), 0) << log2.toStdString();
    EXPECT_TRUE(log2.contains("the last run ended without its shutdown")) << log2.toStdString();
    EXPECT_EQ(crashMarker(), false);

    // An orderly run leaves no crash path for the one after it.
    auto third = start(env);
    const QString log3 = finish(*third);
    EXPECT_EQ(third->exitCode(), 0);
    EXPECT_FALSE(log3.contains("the last run ended without its shutdown")) << log3.toStdString();
}

TEST_F(ProgramRun, StartsAndQuitsOnARealXServer)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QProcessEnvironment env = environment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ORBALEN_QUIT_AFTER_START", "1");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(xvfb, {"-a", "-s", "-screen 0 1280x800x24", ProgramBinary()});
    ASSERT_TRUE(p.waitForStarted(kProgramRunGuardMs));
    const QString log = finish(p);
    EXPECT_EQ(p.exitCode(), 0) << log.toStdString();
    EXPECT_TRUE(log.contains("Orbalen: ready")) << log.toStdString();
    EXPECT_EQ(crashMarker(), false);
}

TEST_F(ProgramRun, LanguageFromTheSettingsOrTheSystem)
{
    struct Case {
        std::optional<int> lang;
        QString systemLocale;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, "de_DE.UTF-8", "language 1 layout 1"},
        {std::nullopt, "en_US.UTF-8", "language 2 layout 1"},
        {2, "de_DE.UTF-8", "language 2 layout 1"},
    };
    for (const Case& c : cases) {
        {
            IniRegistryStore store(iniPath());
            store.load();
            if (c.lang)
                store.writeInteger("Lang", *c.lang);
            else
                store.deleteValue("Lang");
            store.deleteValue("DisplayLayout");
            ASSERT_TRUE(store.flush());
        }
        QProcessEnvironment env = environment();
        env.insert("ORBALEN_QUIT_AFTER_START", "1");
        env.insert("LC_ALL", c.systemLocale);
        env.insert("LANG", c.systemLocale);
        auto p = start(env);
        const QString log = finish(*p);
        EXPECT_TRUE(log.contains("Orbalen: ready, " + c.expected)) << log.toStdString();
    }
}

// The program measures by itself from its start (the automatic start) with the
// virtual input, until the session ends: the protocol is finished at once in its
// place, needing no emergency copy, and nothing is left for a crash restore.
TEST_F(ProgramRun, AutomaticStartMeasuresUntilTheSessionEnds)
{
    TDaten stored;
    measureFromTheStart("pink:-20", 1, stored);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(stored.techTexts().GetVorschrift().endsWith("(" + GetTextByIdLang(830, kLangEnglish) + ")"))
        << stored.techTexts().GetVorschrift().toStdString();
    EXPECT_GE(stored.lists().GetWerteAnzahl(), 1);
    EXPECT_GT(stored.run().GetStopTime(), stored.run().GetStartTime());

    // Saved in its place: it needs no emergency copy.
    QDirIterator it(home.path(), {"Notstop*.obm"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
    IniRegistryStore store(iniPath());
    store.load();
    EXPECT_EQ(store.readInteger("Messung"), 0);
    EXPECT_EQ(store.readBool("Laeuft"), false);
    EXPECT_EQ(crashMarker(), false);
}

// Measurements that start with the program (the automatic start), launched at
// phases spread over the second, under a steady sine and under pink noise. The
// input has only just begun, and its first 250 ms only settle the weighting
// filters; where in its second the engine sets itself up follows from the program's
// start-up (the engine's first turn is on a whole second). No stored value holds
// less than the signal gives for the time it covers, and the first value and the
// maximum carry the steady sine's peak, not the filters' start on the signal.
TEST_F(ProgramRun, AutomaticStartsAtEveryPhaseStoreTheSignalInEveryValue)
{
    struct Case {
        const char* signal;
        int launchAtMs;
    };
    const Case cases[] = {
        {"sine:1000:-30", 0}, {"sine:1000:-30", 300}, {"sine:1000:-30", 600}, {"sine:1000:-30", 850},
        {"pink:-20", 150},    {"pink:-20", 450},      {"pink:-20", 750},      {"pink:-20", 950},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.signal << " launched at " << c.launchAtMs << " ms");
        TDaten stored;
        measureFromTheStart(c.signal, 3, stored, c.launchAtMs);
        if (HasFatalFailure())
            return;
        SCOPED_TRACE(testing::Message() << "set up at " << std::fmod(MeasurementSetUp(stored) * 86400.0, 1.0));
        const bool sine = QString::fromLatin1(c.signal).startsWith("sine");
        // The level of 125 ms of noise varies a little around the measurement's.
        ExpectEveryValueHoldsTheSignal(stored, sine ? 0.05 : 1.0, kProgramRunLagSteps);
        if (sine) {
            ExpectTheSteadyPeakFromTheFirstValue(stored);
            // -30 dBFS under a calibration of 120 dB at full scale.
            EXPECT_NEAR(stored.lists().GetWert(0).Peak, 90.0, 0.05);
            EXPECT_NEAR(stored.run().GetLeqFull(), 90.0 - 3.006, 0.05);
        }
    }
}
