// The real program started after a crash while the user folder cannot take the
// interrupted measurement's backups (a file stands where the folder should be, or its
// disk is full): the backups stay where they are, untouched, are offered from there
// with the reason, and no start, automatic or by hand, deletes or overwrites them
// before the operator has restored them.

#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "support/BackupRecords.h"
#include "support/ProgramTest.h"
#include "support/RestoreSteps.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

#include <gtest/gtest.h>

namespace {

constexpr int kPlantedValues = 39;

class ProgramKeptBackups : public ProgramTest {
protected:
    QString userFolder() const { return QDir(p.home()).filePath("Documents/Orbalen_2025"); }

    // A file where the user folder should be: no archive folder can be made there.
    void blockUserFolder()
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(userFolder()).path()));
        ASSERT_TRUE(WriteFileBytes(userFolder(), "a file where the user folder should be"));
    }

    // The backup set of a measurement that was interrupted after its 39th value and
    // its 26 event lines, as the data folder holds it after the crash.
    void plantInterruptedSet()
    {
        const QString data = p.dataFolder();
        TDaten m;
        ASSERT_EQ(m.file().LoadFromFile(QDir(data).filePath("Default.obm"), TDatenFile::kLoadHeaderQuiet),
            TDatenFile::kLoadOk);
        const TDateTime start = NowLocal() - 0.05;
        m.run().SetStartTime(start);
        m.eventTexts().SetVeranstaltung("Open Air before the power cut");
        ASSERT_TRUE(m.backup().StartMessung(data));
        for (int i = 0; i < kPlantedValues; ++i) {
            const TSaveIT6 w = PlantedValue(i, start);
            m.lists().AddWert(w);
            if (i < 26)
                m.lists().AddSmsAt(QStringLiteral("Exceed LAeq 30 min, event %1").arg(i + 1), w.TimeStamp);
            m.backup().SecSave(true);
        }
        p.settings().writeInteger("Messung", 1);
        p.settings().writeBool("Laeuft", true);
        ASSERT_TRUE(p.flushSettings());
        for (const QString& name : QDir(data).entryList(BackupSetNames(), QDir::Files))
            planted_[name] = ReadFileBytes(QDir(data).filePath(name));
        ASSERT_EQ(planted_.size(), 8); // no blocks: the regulation's Leq is a moving window
        values_ = NewerCopy(BackupValueName);
    }

    // The newer of a pair of planted files (further along, values and messages alike).
    QByteArray NewerCopy(QString (*name)(int)) const
    {
        const QByteArray one = planted_.value(name(1));
        const QByteArray two = planted_.value(name(2));
        return one.size() >= two.size() ? one : two;
    }

    // Every file of the planted set lies in the data folder as it was planted, under
    // its own name with prefix.
    bool SetIntact(const QString& prefix) const
    {
        for (auto it = planted_.cbegin(); it != planted_.cend(); ++it) {
            if (ReadFileBytes(QDir(p.dataFolder()).filePath(prefix + it.key())) != it.value()) {
                ADD_FAILURE() << (prefix + it.key()).toStdString() << " is not as it was";
                return false;
            }
        }
        return true;
    }

    static QString InfoText(const QJsonObject& v)
    {
        return v.value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text").toString();
    }
    bool OfferedWith(const QString& reason)
    {
        return p.waitForView([&](const QJsonObject& v) {
            return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Restore Backup"))
                && InfoText(v).contains(reason) && InfoText(v).contains("Open Air before the power cut");
        });
    }
    bool Told(const QJsonObject& v, const QString& text) const
    {
        for (const QJsonValue& line : v.value("panels").toObject().value("messages").toArray())
            if (line.toString().contains(text))
                return true;
        return false;
    }
    // The restored protocol holds every planted value and event line.
    void ExpectEverythingRestored(const QString& file) const
    {
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        QByteArray values;
        LeWriter out(values);
        for (int i = 0; i < d.lists().GetWerteAnzahl(); ++i)
            d.lists().GetWert(i).encode(out);
        EXPECT_EQ(d.lists().GetWerteAnzahl(), kPlantedValues);
        EXPECT_EQ(values, values_);
        ASSERT_GE(d.lists().GetSmsCount(), 27);
        for (int i = 0; i < 26; ++i)
            EXPECT_EQ(d.lists().GetSms(i).meldung, QStringLiteral("Exceed LAeq 30 min, event %1").arg(i + 1));
        EXPECT_TRUE(d.lists().GetSms(26).meldung.startsWith("Restored ")) << d.lists().GetSms(26).meldung.toStdString();
    }

    QMap<QString, QByteArray> planted_;
    QByteArray values_;
};

const QString kCannotBeWritten = "cannot be written. They stay here, untouched, until the report is restored from them.";
const QString kKeptAside = "could not be archived: the user folder";

} // namespace

// Started by hand: the restore dialog opens where the set lies and says why. The
// operator declines, then starts a measurement: the set is moved aside in its folder,
// whole, and the operator is told. At the next start it is offered again, restored
// with every value and event line, and not offered after that.
TEST_F(ProgramKeptBackups, ByHandTheSetIsOfferedWhereItLiesAndOutlivesADeclineAndAStart)
{
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_NO_FATAL_FAILURE(plantInterruptedSet());
    ASSERT_NO_FATAL_FAILURE(blockUserFolder());

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(OfferedWith(kCannotBeWritten)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(InfoText(p.view()).contains(userFolder())) << InfoText(p.view()).toStdString();
    EXPECT_TRUE(SetIntact(QString()));
    ASSERT_TRUE(p.answerDialog("Cancel Restore"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(SetIntact(QString()));

    // Declined is not restored: a measurement started now moves the set aside.
    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([this](const QJsonObject& v) { return Told(v, kKeptAside); }))
        << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(SetIntact(BackupHeldPrefix(1)));
    ASSERT_TRUE(p.waitForBackedUpValues(2));
    EXPECT_TRUE(SetIntact(BackupHeldPrefix(1)));
    ASSERT_TRUE(p.terminate());
    EXPECT_TRUE(SetIntact(BackupHeldPrefix(1)));

    // The next start offers it again, from where it lies.
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(OfferedWith(kCannotBeWritten)) << QJsonDocument(p.view()).toJson().toStdString();
    const QString restored = QDir(p.home()).filePath("restored.obm");
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectEverythingRestored(restored);
    // Restored, it is kept under a name that is never offered again.
    EXPECT_TRUE(SetIntact(BackupRestoredPrefix(1)));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }))
        << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
}

namespace {

enum class UserFolder { AFile, AFullDisk };

class ProgramKeptBackupsAutomatic : public ProgramKeptBackups, public ::testing::WithParamInterface<UserFolder> {};

} // namespace

// An automatic start with the set pending offers nothing to an operator who is not
// there: the set is moved aside in its own folder, whole, the measurement runs and
// says so among its messages. Once the user folder takes it again, the next start
// archives and offers it, and it is restored with every value and event line.
TEST_P(ProgramKeptBackupsAutomatic, TheSetIsMovedAsideAndOfferedAtTheNextStart)
{
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_NO_FATAL_FAILURE(plantInterruptedSet());
    SmallDisk disk;
    if (GetParam() == UserFolder::AFullDisk) {
        const QString why = disk.mount(userFolder(), 1024 * 1024);
        if (!why.isEmpty())
            SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
        ASSERT_TRUE(QDir().mkpath(QDir(userFolder()).filePath("OB_PRESETS")));
        ASSERT_TRUE(disk.fill());
    } else {
        ASSERT_NO_FATAL_FAILURE(blockUserFolder());
    }

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }))
        << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([this](const QJsonObject& v) { return Told(v, kKeptAside); }))
        << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(SetIntact(BackupHeldPrefix(1)));
    ASSERT_TRUE(p.waitForBackedUpValues(3));
    EXPECT_TRUE(SetIntact(BackupHeldPrefix(1)));
    EXPECT_TRUE(Told(p.view(), GetParam() == UserFolder::AFullDisk ? "is full. They are kept as Held1_* in" : "cannot be written. They are kept as Held1_* in"))
        << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    EXPECT_TRUE(SetIntact(BackupHeldPrefix(1)));

    // Room again: the next start, by hand, archives the set and offers it.
    if (GetParam() == UserFolder::AFullDisk)
        disk.release();
    else
        ASSERT_TRUE(QFile::remove(userFolder()));
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    const QString restored = QDir(p.home()).filePath("restored.obm");
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    ExpectEverythingRestored(restored);
    EXPECT_EQ(HeldBackupSets(p.dataFolder()), QList<int>());
}

INSTANTIATE_TEST_SUITE_P(UserFolders, ProgramKeptBackupsAutomatic,
    ::testing::Values(UserFolder::AFile, UserFolder::AFullDisk),
    [](const ::testing::TestParamInfo<UserFolder>& info) {
        return std::string(info.param == UserFolder::AFile ? "AFile" : "AFullDisk");
    });
