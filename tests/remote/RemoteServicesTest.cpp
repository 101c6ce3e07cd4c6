// The web commands as the remote service answers them on connection threads: from
// the value fields' mirror, the program's status as the main thread last published
// it, and the wizards' holders, with the effects going where the program put them.

#include "remote/IRemoteHost.h"
#include "remote/IWebWizards.h"
#include "remote/RemoteServices.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace {

// The program on the main thread, as far as the web status goes.
class StatusHost : public IRemoteHost {
public:
    WebProgramStatus now;

    std::optional<QString> webDocumentFolder() const override { return std::nullopt; }
    WebProgramStatus programStatus() const override { return now; }
    void showNotice(const QString&, int) override {}
    void refreshServerInfo() override {}
    ArtNetLevelStates levelStates() const override { return {}; }
    void setStatusInfo(const QString&, int) override {}
    void startWebTimeSync() override {}
};

class PostedEffects : public IWebEffects {
public:
    void PostMainCommand(int code, qint64 arg) override { add(QStringLiteral("main %1/%2").arg(code).arg(arg)); }
    void ResetPeakHold() override { add(QStringLiteral("peak")); }
    bool PostToCalibrationWizard(int code, qint64 arg) override
    {
        add(QStringLiteral("cal %1/%2").arg(code).arg(arg));
        return true;
    }
    bool PostToCorrectionWizard(int code, qint64 arg) override
    {
        add(QStringLiteral("kor %1/%2").arg(code).arg(arg));
        return true;
    }
    QStringList taken()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(posts_, {});
    }

private:
    void add(const QString& s)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posts_ << s;
    }
    std::mutex mutex_;
    QStringList posts_;
};

class OpenWizards : public IWebWizards {
public:
    WebStatus::Calibration calibration;
    WebStatus::Correction correction;
    WebStatus::Calibration CalibrationWizard() const override { return calibration; }
    WebStatus::Correction CorrectionWizard() const override { return correction; }
};

// The status reply without its length prefix, split at its separators.
QStringList StatusItems(RemoteServices& remote)
{
    const QString text = remote.HandleWebCommand(QStringLiteral("/GETSTATUS"), QString()).text;
    return text.mid(text.indexOf(QLatin1Char(';')) + 1).split(QLatin1Char(';'));
}

QString Ask(RemoteServices& remote, const char* path)
{
    return remote.HandleWebCommand(QString::fromLatin1(path), QString()).text;
}

constexpr int kItemStatus = 8;
constexpr int kItemBlocks = 25;
constexpr int kItemInfo = 26;

} // namespace

TEST(RemoteServices, BrowsersReadWhatTheMainThreadPublished)
{
    StatusHost host;
    PostedEffects effects;
    OpenWizards wizards;
    RemoteServices remote(host, effects, wizards);

    host.now.statusMessung = 1;
    host.now.statusInfo = 5;
    host.now.numBlocks = 3;
    host.now.veranstaltung = QStringLiteral("Open Air am Fluss");
    // Nothing published yet: the browser sees the empty status, not the program.
    EXPECT_EQ(Ask(remote, "/GETHEADER"), "---");
    EXPECT_EQ(StatusItems(remote)[kItemStatus], "0");
    EXPECT_EQ(Ask(remote, "/STARTPINK"), "---");
    EXPECT_TRUE(effects.taken().isEmpty()) << "the noise belongs to a spot search the browser did not see";

    remote.TakeProgramStatus();
    EXPECT_EQ(Ask(remote, "/js/GETHEADER"), "Open Air am Fluss");
    QStringList items = StatusItems(remote);
    EXPECT_EQ(items[kItemStatus], "1");
    EXPECT_EQ(items[kItemBlocks], "3");
    EXPECT_EQ(items[kItemInfo], "5");
    EXPECT_EQ(Ask(remote, "/STARTPINK"), "---");
    EXPECT_EQ(effects.taken(), QStringList({"main 18/1", "main 45/7"}));

    // A change the main thread has not published yet stays unseen.
    host.now.statusInfo = 6;
    EXPECT_EQ(StatusItems(remote)[kItemInfo], "5");
    remote.TakeProgramStatus();
    EXPECT_EQ(StatusItems(remote)[kItemInfo], "6");

    // The value fields come from the mirror the window's displays write.
    std::array<MirrorField, 4> fields;
    fields[0] = MirrorField{QStringLiteral("95.0"), QStringLiteral(" dB"), 1, QStringLiteral("LAeq 30 min"), true};
    remote.webMirror().Update(fields);
    EXPECT_EQ(Ask(remote, "/GETWERT0"), "95.0; dB");
    EXPECT_EQ(Ask(remote, "/GETLABEL0"), "LAeq 30 min");
    EXPECT_EQ(StatusItems(remote)[0], "1");
    remote.ClearWebMirrorCounters();
    EXPECT_EQ(Ask(remote, "/GETWERT0"), "---");
    EXPECT_EQ(StatusItems(remote)[0], "0");

    // The wizards are read from their holders at each request.
    host.now.statusMessung = 3;
    host.now.kalStatus = 4;
    remote.TakeProgramStatus();
    wizards.calibration.open = true;
    wizards.calibration.ipEnabled = true;
    wizards.calibration.crest = 3.1;
    wizards.calibration.maxDb = 96.4;
    wizards.calibration.seconds = 7;
    wizards.calibration.micId = 257;
    wizards.calibration.infoText = QStringLiteral("Mic moved");
    items = StatusItems(remote);
    EXPECT_EQ(items.mid(27), QStringList({"4", "31", "96", "7", "257", "Mic moved"}));
    EXPECT_EQ(Ask(remote, "/KALNEXT"), "---");
    EXPECT_EQ(effects.taken(), QStringList({"cal 267/0"}));
    wizards.calibration = {};
    EXPECT_EQ(Ask(remote, "/KALNEXT"), "---");
    EXPECT_TRUE(effects.taken().isEmpty());
}

// The main thread publishes while browsers read on their threads: every reply
// carries one published status whole, its counters with the text they count.
TEST(RemoteServices, AReaderSeesOnePublishedStatusWhole)
{
    StatusHost host;
    PostedEffects effects;
    OpenWizards wizards;
    RemoteServices remote(host, effects, wizards);

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int> reads{0};
    std::thread browser([&] {
        while (!done.load()) {
            const WebStatus st = remote.CurrentWebStatus();
            // The writer derives every field from one number.
            const int n = st.statusInfo;
            if (st.numBlocks != n || st.statusMessung != n % 3 || st.warnPeak != -n
                || st.veranstaltung != (n == 0 ? QString() : QStringLiteral("Event %1").arg(n)))
                ++torn;
            const QStringList items = StatusItems(remote);
            if (items.size() != 27 || items[kItemBlocks] != items[kItemInfo])
                ++torn;
            ++reads;
        }
    });
    for (int n = 1; n <= 20000; ++n) {
        host.now.statusInfo = n;
        host.now.numBlocks = n;
        host.now.statusMessung = n % 3;
        host.now.warnPeak = -n;
        host.now.veranstaltung = QStringLiteral("Event %1").arg(n);
        remote.TakeProgramStatus();
    }
    // The browser reads the last status at least once.
    const int before = reads.load();
    while (reads.load() < before + 2)
        std::this_thread::yield();
    done = true;
    browser.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(StatusItems(remote)[kItemInfo], "20000");
}
