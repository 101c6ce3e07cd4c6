// What goes wrong reaches the operator of the real program: a backup folder that
// cannot be written, an audio device that is gone, a time server that never answers.

#include "support/ProgramTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <unistd.h>

namespace {

class ProgramFailures : public ProgramTest {};

} // namespace

// The crash-recovery backup cannot be written (the program runs as a user who may
// read its data folder but not write to it): the measurement starts and the operator
// is told that a crash would lose it.
TEST_F(ProgramFailures, BackupFolderThatCannotBeWrittenIsToldAtTheStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as an unprivileged user";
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
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("text").toString().contains("backup");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const QJsonObject dialog = p.view().value("dialog").toObject();
    EXPECT_TRUE(dialog.value("text").toString().contains(p.dataFolder())) << dialog.value("text").toString().toStdString();
    EXPECT_EQ(dialog.value("title").toString(), "Could not Save!");
    EXPECT_TRUE(p.view().value("measuring").toBool());
    ASSERT_TRUE(p.answerDialog("Got It"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.view().value("measuring").toBool());
    EXPECT_FALSE(QFile::exists(QDir(p.dataFolder()).filePath("DatenBackup1.obb")));
    EXPECT_TRUE(p.terminate());
}
