/*
 * These tests check how ProtocolHeader moves its thirteen text fields between itself, a TDaten
 * object and saved protocol files, and check the free helpers for previews and the import tree.
 * ProtocolHeaderFilled builds a header whose fields all carry a tag, so a header filled with "A"
 * can be told apart from a file written from "B". Stored saves such a header into a temporary
 * folder, optionally with a password. Most tests build their expected header by running the same
 * ImportEventData or ImportPAData calls on a TDaten copy, then compare whole headers with ==.
 */
#include "protocol/ProtocolHeader.h"

#include "foundation/DateTime.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "protocol/ProtocolTestTools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prompt that answers each password request with a fixed text, or refuses when that text is null;
// asked counts the calls, so a test can prove whether a password was requested and how often.
class AnswerPassword : public IProtocolPrompt {
public:
    explicit AnswerPassword(QString answer) : answer_(std::move(answer)) {}
    bool askPassword(const QString&, QString& password) override
    {
        ++asked;
        if (answer_.isNull())
            return false;
        password = answer_;
        return true;
    }
    // Every message box counts as closed at once, and sleeping does nothing, so failing imports
    // run without waiting.
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kClosed; }
    void sleepMs(int) override {}
    int asked = 0;

private:
    QString answer_;
};

// The CRLF inside LocationText checks that multi-line text survives the round trip and reaches the
// preview unchanged.
ProtocolHeader ProtocolHeaderFilled(const QString& tag)
{
    ProtocolHeader h;
    h.Veranstaltung = tag + " event";
    h.Veranstalter = tag + " organiser";
    h.LocationText = tag + " hall\r\nsecond line";
    h.Adresse = tag + " street 1";
    h.PLZ = "12345";
    h.ORT = tag + " town";
    h.Zeitraum = "20:00-23:00";
    h.HinweisText = tag + " schedule";
    h.MessFirma = tag + " company";
    h.Unterzeichner = tag + " signatory";
    h.PAKontakt = tag + " phone";
    h.PATeam = tag + " team";
    h.PAText = tag + " line array";
    return h;
}

// The start time is fixed so that PreviewTextByKind can build the expected start line itself; the
// save uses EXPECT rather than ASSERT, so a failed save is reported and the path is still
// returned.
QString Stored(const QTemporaryDir& dir, const QString& name, const ProtocolHeader& h, const QString& pw = {})
{
    TDaten d;
    h.WriteTo(d);
    d.run().SetStartTime(EncodeDateTime(2026, 7, 4, 21, 30, 0));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(d.file().SaveToFile(path, pw));
    return path;
}

} // namespace

TEST(ProtocolHeader, DataObjectRoundTripCoversAllThirteenFields)
{
    const ProtocolHeader h = ProtocolHeaderFilled("A");
    TDaten d;
    h.WriteTo(d);
    ProtocolHeader back;
    back.SetData(d);
    EXPECT_EQ(back, h);
}

// The PA tab clears its five fields and the event tab clears the other eight; the event
// expectation is an empty header given only the PA data, and the import tab has no reset, so it
// changes nothing and ResetVisible is false for it.
TEST(ProtocolHeader, ResetEmptiesOnlyTheFieldsOfItsTab)
{
    ProtocolHeader pa = ProtocolHeaderFilled("A");
    pa.Reset(ProtocolHeader::kPATab);
    ProtocolHeader expectPa = ProtocolHeaderFilled("A");
    expectPa.MessFirma = expectPa.Unterzeichner = expectPa.PAKontakt = expectPa.PATeam = expectPa.PAText = QString();
    EXPECT_EQ(pa, expectPa);

    ProtocolHeader ev = ProtocolHeaderFilled("A");
    ev.Reset(ProtocolHeader::kEventTab);
    ProtocolHeader expectEv;
    TDaten a;
    ProtocolHeaderFilled("A").WriteTo(a);
    expectEv.ImportPAData(a);
    EXPECT_EQ(ev, expectEv);

    ProtocolHeader imp = ProtocolHeaderFilled("A");
    imp.Reset(ProtocolHeader::kImportTab);
    EXPECT_EQ(imp, ProtocolHeaderFilled("A"));
    EXPECT_TRUE(ProtocolHeader::ResetVisible(ProtocolHeader::kEventTab));
    EXPECT_TRUE(ProtocolHeader::ResetVisible(ProtocolHeader::kPATab));
    EXPECT_FALSE(ProtocolHeader::ResetVisible(ProtocolHeader::kImportTab));
}

// Only 0 and 1 are kept as the opening tab; 2 and any out-of-range value such as -1 fall back to
// 0.
TEST(ProtocolHeader, OpensOnTheLastTabOnlyForEventOrPA)
{
    EXPECT_EQ(ProtocolHeader::OpeningTab(0), 0);
    EXPECT_EQ(ProtocolHeader::OpeningTab(1), 1);
    EXPECT_EQ(ProtocolHeader::OpeningTab(2), 0);
    EXPECT_EQ(ProtocolHeader::OpeningTab(-1), 0);
}

// Each kind imports the "B" file into an "A" header; the return value is the tab to show, so a
// full import opens on the event tab.
TEST(ProtocolHeader, ImportByKindTouchesOnlyItsFields)
{
    EnglishTexts english;
    QTemporaryDir dir;
    const QString file = Stored(dir, "source.obm", ProtocolHeaderFilled("B"));
    struct Case {
        int kind;
        int tab;
        bool event;
        bool pa;
    };
    for (const Case c : {Case{ProtocolHeader::kImportPA, ProtocolHeader::kPATab, false, true},
                         Case{ProtocolHeader::kImportEvent, ProtocolHeader::kEventTab, true, false},
                         Case{ProtocolHeader::kImportAll, ProtocolHeader::kEventTab, true, true}}) {
        SCOPED_TRACE(c.kind);
        ProtocolHeader h = ProtocolHeaderFilled("A");
        EXPECT_EQ(h.Import(file, c.kind), c.tab);
        ProtocolHeader expected = ProtocolHeaderFilled("A");
        TDaten b;
        ProtocolHeaderFilled("B").WriteTo(b);
        if (c.event)
            expected.ImportEventData(b);
        if (c.pa)
            expected.ImportPAData(b);
        EXPECT_EQ(h, expected);
    }
}

// Empty texts in the file are copied over the filled fields rather than skipped.
TEST(ProtocolHeader, EmptyTextsInTheFileEmptyTheFields)
{
    QTemporaryDir dir;
    const QString file = Stored(dir, "empty.obm", ProtocolHeader{});
    ProtocolHeader h = ProtocolHeaderFilled("A");
    EXPECT_EQ(h.Import(file, ProtocolHeader::kImportAll), ProtocolHeader::kEventTab);
    EXPECT_EQ(h, ProtocolHeader{});
}

// Cancelling the prompt gives -1 and leaves the header as it was; the prompt may be asked more
// than once before giving up, while the right password is asked for exactly once.
TEST(ProtocolHeader, EncryptedImportAsksThePasswordAndFillsTheFields)
{
    QTemporaryDir dir;
    const QString file = Stored(dir, "locked.obm", ProtocolHeaderFilled("B"), "secret");
    AnswerPassword cancel{QString()};
    ProtocolHeader h = ProtocolHeaderFilled("A");
    EXPECT_EQ(h.Import(file, ProtocolHeader::kImportAll, &cancel), -1);
    EXPECT_GE(cancel.asked, 1);
    EXPECT_EQ(h, ProtocolHeaderFilled("A"));

    AnswerPassword right{"secret"};
    EXPECT_EQ(h.Import(file, ProtocolHeader::kImportAll, &right), ProtocolHeader::kEventTab);
    EXPECT_EQ(right.asked, 1);
    EXPECT_EQ(h, ProtocolHeaderFilled("B"));
}

// Each broken image must fail the import without touching the header, and its preview must be the
// file name plus text 1000 with show set; a missing file fails even with no prompt given.
TEST(ProtocolHeader, BadFilesImportAsFailuresAndChangeNothing)
{
    EnglishTexts english;
    QTemporaryDir dir;
    const QString good = Stored(dir, "good.obm", ProtocolHeaderFilled("B"));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray image = g.readAll();
    // The cases are an empty file, the first third of a good file, only its first 40 bytes,
    // repeated foreign text and 4096 zero bytes.
    const QList<QPair<QString, QByteArray>> files = {
        {"empty.obm", QByteArray()},
        {"truncated.obm", image.left(image.size() / 3)},
        {"header-only.obm", image.left(40)},
        {"foreign.obm", QByteArray("%PDF-1.4 not a protocol at all\n").repeated(20)},
        {"zeros.obm", QByteArray(4096, '\0')},
    };
    for (const auto& [name, data] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        WriteFile(path, data);
        AnswerPassword cancel{QString()};
        ProtocolHeader h = ProtocolHeaderFilled("A");
        EXPECT_EQ(h.Import(path, ProtocolHeader::kImportAll, &cancel), -1);
        EXPECT_EQ(h, ProtocolHeaderFilled("A"));
        bool show = false;
        EXPECT_EQ(ProtocolPreviewText(path, ProtocolHeader::kImportAll, &show),
                  name + "\n" + GetTextById(1000));
        EXPECT_TRUE(show);
    }
    ProtocolHeader h = ProtocolHeaderFilled("A");
    EXPECT_EQ(h.Import(dir.filePath("missing.obm"), ProtocolHeader::kImportAll), -1);
    EXPECT_EQ(h, ProtocolHeaderFilled("A"));
}

// A preview is the file name as given, the event name, text 666 with the start time and a blank
// line; the event part adds place, street and postcode with town, and the PA part adds the PA
// text, event before PA for a full import.
TEST(ProtocolHeader, PreviewTextByKind)
{
    EnglishTexts english;
    QTemporaryDir dir;
    const QString file = Stored(dir, "Show.OBM", ProtocolHeaderFilled("B"));
    const QString start = ProtocolHeaderFilled("B").Veranstaltung + "\n" + GetTextById(666) +
                          DateTimeText(EncodeDateTime(2026, 7, 4, 21, 30, 0)) + "\n\n";
    const QString place = "B hall\r\nsecond line\nB street 1\n12345 B town\n\n";
    EXPECT_EQ(ProtocolPreviewText(file, ProtocolHeader::kImportPA, nullptr), "Show.OBM\n" + start + "B line array");
    EXPECT_EQ(ProtocolPreviewText(file, ProtocolHeader::kImportEvent, nullptr), "Show.OBM\n" + start + place);
    EXPECT_EQ(ProtocolPreviewText(file, ProtocolHeader::kImportAll, nullptr),
              "Show.OBM\n" + start + place + "B line array");

    // With street, postcode and town empty, the street line stays empty and the postcode line is a
    // lone space, the separator between the two empty parts.
    ProtocolHeader noStreet = ProtocolHeaderFilled("B");
    noStreet.Adresse.clear();
    noStreet.PLZ.clear();
    noStreet.ORT.clear();
    const QString bare = Stored(dir, "bare.obm", noStreet);
    EXPECT_EQ(ProtocolPreviewText(bare, ProtocolHeader::kImportEvent, nullptr),
              "bare.obm\n" + start + "B hall\r\nsecond line\n \n\n");
}

// The preview must not ask for a password even when a global prompt is set, so an encrypted file
// previews like a broken one.
TEST(ProtocolHeader, EncryptedPreviewNeverAsks)
{
    EnglishTexts english;
    QTemporaryDir dir;
    const QString file = Stored(dir, "locked.obm", ProtocolHeaderFilled("B"), "secret");
    AnswerPassword watch{"secret"};
    SetProtocolPrompt(&watch);
    bool show = false;
    const QString text = ProtocolPreviewText(file, ProtocolHeader::kImportAll, &show);
    // The prompt is cleared before the checks, so later tests never reach this local object after
    // it is destroyed.
    SetProtocolPrompt(nullptr);
    EXPECT_EQ(text, "locked.obm\n" + GetTextById(1000));
    EXPECT_TRUE(show);
    EXPECT_EQ(watch.asked, 0);
}

// Any name ending in "obm", in any case, is listed, even without a dot; the preview still refuses
// "xyzobm" and a folder named "folder.obm", giving text 667 and clearing show.
TEST(ProtocolHeader, OnlyDotObmFilesArePreviewed)
{
    EnglishTexts english;
    QTemporaryDir dir;
    WriteFile(dir.filePath("xyzobm"), "whatever");
    QDir(dir.path()).mkdir("folder.obm");
    EXPECT_TRUE(ListedAsProtocol("xyzobm"));
    EXPECT_TRUE(ListedAsProtocol("a.OBM"));
    EXPECT_FALSE(ListedAsProtocol("a.obm.txt"));
    for (const QString& name : {QString("xyzobm"), QString("folder.obm")}) {
        bool show = true;
        EXPECT_EQ(ProtocolPreviewText(dir.filePath(name), ProtocolHeader::kImportAll, &show), GetTextById(667));
        EXPECT_FALSE(show);
    }
}

// An existing last file is the start itself with atFile set; a missing file in an existing folder
// gives that folder's absolute path; a missing folder or an empty path gives the user folder.
TEST(ProtocolHeader, TreeStartPath)
{
    QTemporaryDir dir;
    const QString user = dir.filePath("user");
    const QString last = Stored(dir, "last.obm", ProtocolHeaderFilled("B"));
    bool atFile = false;
    EXPECT_EQ(ImportTreeStartPath(last, user, &atFile), last);
    EXPECT_TRUE(atFile);
    EXPECT_EQ(ImportTreeStartPath(dir.filePath("gone.obm"), user, &atFile), QDir(dir.path()).absolutePath());
    EXPECT_FALSE(atFile);
    EXPECT_EQ(ImportTreeStartPath(dir.filePath("nofolder/gone.obm"), user, &atFile), user);
    EXPECT_FALSE(atFile);
    EXPECT_EQ(ImportTreeStartPath(QString(), user, &atFile), user);
}
