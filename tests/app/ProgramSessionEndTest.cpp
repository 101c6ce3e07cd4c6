// The real program at the end of a desktop session on a real X server: the display
// often goes before anyone tells the program, and the measurement must be on disk
// all the same.

#include "foundation/TDaten.h"
#include "support/ProgramTest.h"
#include "support/XServer.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class ProgramSessionEnd : public ProgramTest {
protected:
    QStringList protocols() const { return QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files); }
};

} // namespace

// The X server ends while the program measures (a logout where the display goes
// first, or a dead server): the protocol is saved and readable, the last protocol
// names it, and the crash markers say the run ended in order.
TEST_F(ProgramSessionEnd, TheXServerEndedDuringAMeasurementLeavesTheProtocolSaved)
{
    XServer x;
    const QString why = x.start();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    p.environment().insert("QT_QPA_PLATFORM", "xcb");
    p.environment().insert("DISPLAY", x.display());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));
    ASSERT_TRUE(p.waitForBackedUpValues(3));

    ASSERT_TRUE(x.kill());
    ASSERT_TRUE(p.waitForExit());
    const QString log = p.log();
    EXPECT_TRUE(log.contains("the display is gone")) << log.toStdString();

    ASSERT_EQ(protocols().size(), 1) << log.toStdString();
    const QString protocol = QDir(p.protocolsFolder()).filePath(protocols()[0]);
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk) << log.toStdString();
    EXPECT_GE(stored.lists().GetWerteAnzahl(), 3);
    EXPECT_GT(stored.run().GetStopTime(), stored.run().GetStartTime());

    IniRegistryStore settings(p.iniPath());
    ASSERT_EQ(settings.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(settings.readString("LastProt").value_or(QString()), protocol);
    EXPECT_EQ(settings.readInteger("Messung").value_or(-1), 0);
    EXPECT_EQ(p.crashMarker(), false) << log.toStdString();
    // Saved: no emergency copy is needed.
    QDirIterator copies(p.home(), {"Notstop*"}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(copies.hasNext()) << copies.next().toStdString();
}
