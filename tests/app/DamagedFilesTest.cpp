// Damaged files of each kind the operator meets, as the program meets them: its own
// window in-process below a test folder, the damaged file where the program finds it,
// the operator's step (the start, the report viewer's file dialog, the regulation
// chooser and its import), and the texts the operator reads. No damaged file is read
// as a good one, and each is named.

#include "InProcessProgram.h"
#include "PersonAtDialogs.h"
#include "app/settings/SettingsStore.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/ProtocolServices.h"
#include "protocol/RegulationChooserModel.h"
#include "protocol/RegulationImport.h"
#include "protocol/ui/ProtocolWindows.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The questions of the protocol reader: the password "pw" once, every message noted
// and closed.
class NotingProtocolPrompt : public IProtocolPrompt {
public:
    NotingProtocolPrompt() { SetProtocolPrompt(this); }
    ~NotingProtocolPrompt() override { SetProtocolPrompt(nullptr); }
    bool askPassword(const QString&, QString& password) override
    {
        ++passwords;
        password = QStringLiteral("pw");
        return passwords == 1;
    }
    int showMessage(const QString&, const QString& text, const QString&, const QString&) override
    {
        texts << text;
        return kClosed;
    }
    void sleepMs(int) override {}
    int passwords = 0;
    QStringList texts;
};

// The person choosing an entry of the regulation chooser.
class ChoosingPerson : public IRegulationChooserDialog {
public:
    explicit ChoosingPerson(int id) : id_(id) {}
    std::optional<int> Choose(TOBPresetHandler&, int, const QString&) override { return id_; }

private:
    int id_;
};

QByteArray F64(double v)
{
    QByteArray b;
    LeWriter w(b);
    w.f64(v);
    return b;
}

QByteArray I32(qint32 v)
{
    QByteArray b;
    LeWriter w(b);
    w.i32(v);
    return b;
}

// A protocol as a measurement leaves it, in the current version (plain, or encrypted
// with the password "pw").
QByteArray Protocol(bool encrypted = false)
{
    QTemporaryDir dir;
    TDaten d;
    const TDateTime t0 = EncodeDateTime(2026, 6, 1, 20);
    d.run().SetStartTime(t0);
    d.run().SetStopTime(t0 + 0.1);
    d.eventTexts().SetVeranstaltung(QStringLiteral("Open air"));
    d.measures().SetLEQDauer(1800);
    for (int i = 0; i < 4; ++i) {
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = t0 + (i + 1) / 1440.0;
        w.leq = 95.0;
        d.lists().AddWert(w);
    }
    d.lists().AddSmsAt(QStringLiteral("limit"), t0);
    const QString file = dir.filePath(QStringLiteral("p.obm"));
    EXPECT_TRUE(d.file().SaveToFile(file, encrypted ? QStringLiteral("pw") : QString()));
    return ReadFileBytes(file);
}

// A protocol of an earlier release: the header of that version's size with the version,
// a start time and the town; no records.
QByteArray OldProtocol(qint32 version, int headerSize, int startOffset, double start)
{
    QByteArray b(headerSize, '\0');
    b.replace(0, 4, I32(version));
    b.replace(startOffset, 8, F64(start));
    return b;
}

// Whether the message form showed that text.
bool Shown(const ScriptedMessagePrompt& messages, const QString& text)
{
    for (const MessageRequest& m : messages.asked())
        if (m.text == text)
            return true;
    return false;
}

QString T(int id, const QStringList& args = {})
{
    return FormatText(GetTextById(id), args);
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLanguage(kLangEnglish); }
    void TearDown() override { SetCurrentLanguage(kLangEnglish); }
};

} // namespace

// The settings file: kept as ".bad" and named before anything is asked on the defaults.
TEST_F(DamagedFiles, SettingsFiles)
{
    const QByteArray header = "; Orbalen settings.\n[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n";
    const struct {
        const char* damage;
        QByteArray bytes;
        const char* why;
    } rows[] = {
        {"empty", QByteArray(), "the file is empty"},
        {"its header only", header, "the file holds no values"},
        {"cut in a value", header + "\"Oben\"=dwo", "line 3: an unknown value type"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.damage);
        QTemporaryDir dir;
        const QString file = IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kKeyName), dir.path());
        WriteFileOrFail(file, r.bytes);
        const OpenedSettingsStore opened = OpenSettingsStore(dir.path());
        ASSERT_EQ(opened.status, IniRegistryStore::LoadStatus::Damaged);
        const QString kept = opened.store->keptFilePath();
        EXPECT_EQ(ReadFileBytes(kept), r.bytes);
        EXPECT_EQ(opened.ProblemText(), T(1219, {QString::fromLatin1(r.why), QDir::toNativeSeparators(kept)}));
    }
}

// What the program reads at its start: the default data and the user regulations.
TEST_F(DamagedFiles, FilesReadAtTheStart)
{
    const QByteArray whole = Protocol();
    QByteArray noise(300, '\0');
    QRandomGenerator rng(7);
    for (char& c : noise)
        c = static_cast<char>(rng.bounded(256));
    enum Where { DefaultData, UserRegulation };
    const struct {
        const char* damage;
        Where where;
        QByteArray bytes;
        int reason; // the default data's reason, a text id
    } rows[] = {
        {"default data cut in its texts", DefaultData, whole.left(400), 1630},
        {"default data without its end mark", DefaultData, whole.chopped(8), 1634},
        {"default data with a time of no calendar", DefaultData, whole.left(12) + F64(1.25e58) + whole.mid(20), 1631},
        {"default data with a weighting no release writes", DefaultData, whole.left(20) + I32(-2142620096) + whole.mid(24), 1644},
        {"user regulation empty", UserRegulation, QByteArray(), 0},
        {"user regulation cut", UserRegulation, "[Info]\r\nInfoE=Club\r\n[Messung 1]\r\nRo", 0},
        {"user regulation with NUL bytes", UserRegulation, QByteArray("[Messung 1]\r\nRot=99\0\0\0", 22), 0},
        {"user regulation of random bytes", UserRegulation, noise, 0},
        {"user regulation with a garbled limit", UserRegulation, "[Messung 1]\r\nRot=9x.5\r\n", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.damage);
        QTemporaryDir root;
        InProcessProgram p(root.path());
        const QString file = r.where == DefaultData
            ? QDir(p.basis()).filePath(QStringLiteral("Default.obm"))
            : QDir(root.filePath(QStringLiteral("docs/Orbalen_2025/OB_PRESETS"))).filePath(QStringLiteral("Club.oup"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        WriteFileOrFail(file, r.bytes);
        ScriptedMessagePrompt messages;
        ASSERT_TRUE(p.Create({}));
        QString expected;
        if (r.where == DefaultData) {
            QStringList kept = QDir(p.basis()).entryList({QStringLiteral("Default.obm.*.bad")}, QDir::Files);
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(ReadFileBytes(QDir(p.basis()).filePath(kept[0])), r.bytes);
            expected = T(1220, {T(r.reason), QDir::toNativeSeparators(QDir(p.basis()).filePath(kept[0]))});
        } else {
            expected = T(1637, {QDir::toNativeSeparators(file)});
        }
        ASSERT_TRUE(WaitUntil([&] { return Shown(messages, expected); }, 10000)) << expected.toStdString();
        if (r.where == DefaultData) {
            // Named before anything that follows from it: the calibration it held is gone.
            qsizetype named = -1, calibration = -1;
            for (qsizetype i = 0; i < qsizetype(messages.asked().size()); ++i) {
                if (messages.asked()[size_t(i)].text == expected && named < 0)
                    named = i;
                if (messages.asked()[size_t(i)].text.contains(T(105)) && calibration < 0)
                    calibration = i;
            }
            EXPECT_TRUE(calibration < 0 || calibration > named) << named << " " << calibration;
        }
        if (r.where == UserRegulation) {
            // Listed under its name in the chooser; chosen, the defaults stand in and it is said.
            TOBPresetHandler& store = *p.services().protocolServices().presets();
            int id = -1;
            for (const RegulationEntry& e : RegulationChooserModel::EntriesOf(store))
                if (e.text == T(1604, {QStringLiteral("Club.oup")}))
                    id = e.id;
            ASSERT_GE(id, 0);
            p.services().protocolServices().regulation().SetRegulationDialogs(std::make_unique<ChoosingPerson>(id), nullptr);
            p.services().protocolServices().regulation().SelectRegulation();
            const QString chosen = T(1638, {QStringLiteral("Club.oup")});
            EXPECT_TRUE(WaitUntil([&] { return Shown(messages, chosen); }, 10000)) << chosen.toStdString();
            TOBPreset standIn = TOBPresetHandler::DinPreset();
            standIn.fn = file;
            EXPECT_EQ(store.GetPreset(TOBPresetHandler::kCurrentId).messungen, standIn.messungen);
            // Imported from elsewhere it is named too, and nothing is copied.
            const QString elsewhere = root.filePath(QStringLiteral("Elsewhere.oup"));
            WriteFileOrFail(elsewhere, r.bytes);
            ScriptedMessagePrompt importMessages;
            struct NoNames : IFileNameQuestion {
                QString Ask(const QString&, const QString&, const QString& proposal) override { return proposal; }
            } names;
            EXPECT_FALSE(RunRegulationImport(store, elsewhere, names).Imported());
            ASSERT_EQ(importMessages.asked().size(), 1u);
            EXPECT_EQ(importMessages.asked()[0].text, T(1639, {QDir::toNativeSeparators(elsewhere)}));
            EXPECT_FALSE(QFileInfo::exists(QDir(store.GetPresetDir()).filePath(QStringLiteral("Elsewhere.oup"))));
        }
    }
}

// Protocols the operator opens in the report viewer through its file dialog.
TEST_F(DamagedFiles, ProtocolsOpenedInTheViewer)
{
    const QByteArray whole = Protocol();
    const QByteArray encrypted = Protocol(true);
    const qsizetype smallestEncrypted = 4 + 4 + 344 + 4 * 29;
    QByteArray v8 = OldProtocol(8, 8012, 116, EncodeDateTime(2008, 5, 1));
    v8[225] = char(200); // the town's length byte, past its room of 60
    QByteArray negative = OldProtocol(2, 5292, 105, EncodeDateTime(2004, 5, 1));
    negative.replace(5288, 4, I32(-1)); // the count of stored values
    QByteArray unknown = whole;
    unknown.replace(0, 4, I32(6));
    const struct {
        const char* damage;
        QByteArray bytes;
        QString reason; // "could not be opened" with this reason; empty: it opens
        QStringList readerTexts; // what the protocol reader itself says
        int passwords;
    } rows[] = {
        {"current version cut short", whole.left(whole.size() / 2), T(1630), {}, 0},
        {"current version with a time of no calendar", whole.left(12) + F64(1.25e58) + whole.mid(20), T(1631), {}, 0},
        {"current version with a level no measurement gives", whole.left(176) + F64(1e300) + whole.mid(184), T(1632), {}, 0},
        {"current version with a garbled text length", whole.left(368) + I32(-7) + whole.mid(372), T(1633), {}, 0},
        {"current version without its end mark", whole.chopped(8), QString(), {}, 0},
        {"version 4 with a time of no calendar", OldProtocol(4, 7356, 108, 1.25e58), T(1631), {}, 0},
        {"version 8 with a garbled text", v8, T(1633), {}, 0},
        {"version 2 with a count below zero", negative, T(1630), {}, 0},
        {"encrypted, cut before it holds any protocol", encrypted.left(smallestEncrypted - 1), T(1630), {}, 0},
        {"encrypted, cut in its records", encrypted.chopped(20), T(1630), {}, 1},
        {"a version no release wrote", unknown, QString(), {GetTextById(784)}, 0},
    };
    QTemporaryDir root;
    InProcessProgram p(root.path());
    ASSERT_TRUE(p.Create({}));
    PersonAtDialogs person;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.damage);
        const QString file = root.filePath(QStringLiteral("damaged.obm"));
        WriteFileOrFail(file, r.bytes);
        NotingProtocolPrompt reader;
        ScriptedMessagePrompt messages;
        person.openAnswer = file;
        p.windowParts().protocolWindows().ShowProt(QString());
        QStringList texts;
        for (const MessageRequest& m : messages.asked())
            texts << m.text;
        QStringList expected;
        if (!r.reason.isEmpty())
            expected << T(1605, {QDir::toNativeSeparators(file), r.reason});
        EXPECT_EQ(texts, expected);
        QStringList readerExpected = r.readerTexts;
        if (QString(r.damage).contains(QStringLiteral("end mark")))
            readerExpected << T(1636, {QDir::toNativeSeparators(file)});
        EXPECT_EQ(reader.texts, readerExpected);
        EXPECT_EQ(reader.passwords, r.passwords);
        EXPECT_EQ(ReadFileBytes(file), r.bytes); // nothing saved over it
        p.windowParts().protocolWindows().CloseProt();
    }
}
