// The real program: the report header entered from the menu, once typed and once
// imported from the last protocol; the default protocol on disk and the limits panel
// hold what was confirmed, and Cancel keeps the file as it was.

#include "foundation/TDaten.h"
#include "support/ProgramTest.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

const QString kProgramHeaderEntryTitle = QStringLiteral("Enter the Data for the Report");

bool ProgramHeaderEntryDialogOpen(const QJsonObject& v)
{
    return v.value("dialog").toObject().value("title").toString() == kProgramHeaderEntryTitle;
}

bool ProgramHeaderEntryReadyWithoutDialog(const QJsonObject& v)
{
    return v.value("windowShown").toBool() && v.value("dialog").isNull();
}

QString LimitsEvent(const QJsonObject& v)
{
    return v.value("panels").toObject().value("limits").toObject().value("event").toString();
}

class ProgramHeaderEntry : public ProgramTest {
protected:
    QString DefaultFile() const { return QDir(p.dataFolder()).filePath("Default.obm"); }

    void Open()
    {
        p.send("menu miDaten");
        // Opens the dialog from the menu. If the dialog never appears, the assert stops this
        // helper and prints the view.
        ASSERT_TRUE(p.waitForView(ProgramHeaderEntryDialogOpen)) << QJsonDocument(p.view()).toJson().toStdString();
    }
    // Presses the button with that caption, then waits until no dialog is left. A failed ASSERT
    // here returns only from this helper, not from the calling test.
    void Close(const QString& caption)
    {
        ASSERT_TRUE(p.answerDialog(caption)) << QJsonDocument(p.view()).toJson().toStdString();
        // This wait has to come before any read of the file or view, so that they are checked only
        // after the dialog has gone.
        ASSERT_TRUE(p.waitForView(ProgramHeaderEntryReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    }
};

} // namespace

TEST_F(ProgramHeaderEntry, TypedFieldsAreSavedInTheDefaultProtocolAndCancelKeepsThem)
{
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(ProgramHeaderEntryReadyWithoutDialog)) << p.log().toStdString();

    Open();
    p.send("type edVAName Summer Festival");
    p.send("type edVeranstalter City Events");
    p.send("type edVAPLZ 10115");
    p.send("type edVAOrt Berlin");
    Close("Apply");
    // The limits panel shows the event name only after Apply has been handled, so it is waited for
    // before the file is read.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return LimitsEvent(v) == "Summer Festival"; }))
        << QJsonDocument(p.view()).toJson().toStdString();
    // The bytes after Apply, kept so that the Cancel below can be shown to leave the file
    // unchanged byte for byte.
    const QByteArray saved = ReadFileBytes(DefaultFile());
    TDaten d;
    // The texts are read back from the file on disk, not from the view, so this proves that Apply
    // saved them.
    ASSERT_EQ(d.file().LoadFromFile(DefaultFile(), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    EXPECT_EQ(d.eventTexts().GetVeranstaltung(), "Summer Festival");
    EXPECT_EQ(d.eventTexts().GetVeranstalter(), "City Events");
    EXPECT_EQ(d.eventTexts().GetPLZ(), "10115");
    EXPECT_EQ(d.eventTexts().GetORT(), "Berlin");

    Open();
    p.send("type edVAName Not Kept");
    // Cancel must drop the typed name from both the panel and the file.
    Close("Cancel");
    EXPECT_EQ(LimitsEvent(p.view()), "Summer Festival");
    EXPECT_EQ(ReadFileBytes(DefaultFile()), saved);
    EXPECT_TRUE(p.terminate());
    EXPECT_FALSE(p.log().contains("not built yet: EnterProtocolData"));
}

TEST_F(ProgramHeaderEntry, ThePADataOfTheLastProtocolAreImportedAndSaved)
{
    // The last protocol is written before the start. The program finds it only through the
    // LastProt setting written below.
    ASSERT_TRUE(QDir().mkpath(p.protocolsFolder()));
    const QString last = QDir(p.protocolsFolder()).filePath("Last Event.obm");
    {
        TDaten stored;
        stored.eventTexts().SetVeranstaltung("Last event");
        stored.eventTexts().SetMessFirma("Acoustic Survey Ltd");
        stored.eventTexts().SetUnterzeichner("J. Doe");
        stored.eventTexts().SetPATeam("FOH crew");
        stored.eventTexts().SetPAText("Line array, flown");
        ASSERT_TRUE(stored.file().SaveToFile(last));
    }
    p.prepareMeasurementSettings();
    p.settings().writeString("LastProt", last);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(ProgramHeaderEntryReadyWithoutDialog)) << p.log().toStdString();

    Open();
    // The event name is typed before the import. The check below expects it kept, while the other
    // four texts come from the file.
    p.send("type edVAName This event");
    // To the import tab, as from the keyboard: the tree opens on the last protocol
    // and offers its import.
    p.send("key Ctrl+Tab");
    p.send("key Ctrl+Tab");
    ASSERT_TRUE(p.answerDialog("Start Import")) << QJsonDocument(p.view()).toJson().toStdString();
    // Waiting for the log line makes sure the import has been handled before Apply is pressed.
    ASSERT_TRUE(p.waitForLog("test input: press Start Import"));
    Close("Apply");

    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(DefaultFile(), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    // "This event" rather than "Last event": importing did not replace the typed event name.
    EXPECT_EQ(d.eventTexts().GetVeranstaltung(), "This event");
    EXPECT_EQ(d.eventTexts().GetMessFirma(), "Acoustic Survey Ltd");
    EXPECT_EQ(d.eventTexts().GetUnterzeichner(), "J. Doe");
    EXPECT_EQ(d.eventTexts().GetPATeam(), "FOH crew");
    EXPECT_EQ(d.eventTexts().GetPAText(), "Line array, flown");
    EXPECT_TRUE(p.terminate());
}
