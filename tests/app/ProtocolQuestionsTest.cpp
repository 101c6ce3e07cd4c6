// The protocol reader's and the CSV export's questions as the program asks them:
// the password dialog at the mouse pointer and the message form, answered here as a
// person would (keys typed into the dialog, clicks on its buttons).

#include "TestStartOptions.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TAskPW.h"
#include "foundation/ui/TTMessage.h"
#include "foundation/ui/WidgetMessagePrompt.h"
#include "foundation/ui/WidgetProtocolPrompt.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// One step of a person at the open modal dialog: the dialog is given when it shows.
using Step = std::function<void(QWidget* dialog)>;

// Runs the steps, one per modal dialog that opens, while the code under test waits in
// its dialogs; a step that never finds its dialog fails the test.
class ProtocolQuestionsPerson : public QObject {
public:
    explicit ProtocolQuestionsPerson(std::deque<Step> steps) : steps_(std::move(steps))
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
        timer_.start();
    }
    bool done() const { return steps_.empty(); }

private:
    void look()
    {
        QWidget* open = QApplication::activeModalWidget();
        if (!open || open == last_ || steps_.empty())
            return;
        last_ = open;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(open);
    }

    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    QTimer timer_;
};

void ProtocolQuestionsClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(w->width() / 2, w->height() / 2));
}

// Types the password into the dialog; with Enter it confirms by the key, else by "Okay".
Step TypePassword(const QString& password, bool enter, QRect* openedAt = nullptr)
{
    return [=](QWidget* dialog) {
        auto* ask = qobject_cast<TAskPW*>(dialog);
        ASSERT_NE(ask, nullptr) << dialog->metaObject()->className();
        if (openedAt)
            *openedAt = ask->frameGeometry();
        QTest::keyClicks(ask->PasswordEdit(), password);
        if (enter)
            QTest::keyClick(ask->PasswordEdit(), Qt::Key_Return);
        else
            ProtocolQuestionsClick(ask->OkButton());
    };
}

// Expects the message form with the text and presses the button of that caption.
Step Answer(const QString& text, const QString& caption)
{
    return [=](QWidget* dialog) {
        auto* form = qobject_cast<TTMessage*>(dialog);
        ASSERT_NE(form, nullptr) << dialog->metaObject()->className();
        EXPECT_EQ(form->accessibleDescription(), text);
        for (PaintBox* b : {form->LeftButton(), form->CenterButton(), form->RightButton()}) {
            if (b->isVisible() && b->accessibleName() == caption) {
                ProtocolQuestionsClick(b);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
        form->reject();
    };
}

// The program's window with its prompts installed as the program installs them.
struct ProtocolQuestionsProgram {
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
    WidgetMessagePrompt messages;
    WidgetProtocolPrompt questions{&window};

    ProtocolQuestionsProgram()
    {
        store.writeBool("SyncWebTime", false);
        store.writeString("SntpServer", "127.0.0.1");
        SetCurrentLanguage(kLangEnglish);
        window.FormCreate(TestStartOptions(dir.path()));
        window.show();
        SetMessagePrompt(&messages);
        SetProtocolPrompt(&questions);
    }
    ~ProtocolQuestionsProgram()
    {
        SetProtocolPrompt(nullptr);
        SetMessagePrompt(nullptr);
        window.FormDestroy();
    }
};

// A stored protocol with three values, saved with a password when one is given.
QString SaveProtocol(const QString& folder, const QString& password)
{
    TDaten d;
    d.eventTexts().SetVeranstaltung("Open Air");
    for (int i = 0; i < 3; ++i) {
        TSaveIT6 w;
        w.TimeStamp = 46000.5 + i / 86400.0;
        w.leq = 90.0 + i;
        w.LeqK = 91.0 + i;
        w.Peak = 120.0 + i;
        d.lists().AddWert(w);
    }
    const QString file = QDir(folder).filePath("Encrypted.obm");
    EXPECT_TRUE(d.file().SaveToFile(file, password));
    return file;
}

} // namespace

// The password typed into the dialog opens the protocol; a wrong one shows text 999
// with the file name and asks again after "Repeat". The question stands centred over
// the program's window, wherever the pointer is.
TEST(ProtocolQuestions, EncryptedProtocolOpensAfterThePasswordIsTyped)
{
    ProtocolQuestionsProgram program;
    const QString file = SaveProtocol(program.dir.path(), "Pegel 7");
    const QRect area = program.window.screen()->availableGeometry();
    program.window.setGeometry(area.adjusted(40, 30, -60, -20));
    const QPoint pointer = area.topLeft() + QPoint(100, 80);
    QCursor::setPos(pointer);
    const QString wrong = FormatText(GetTextById(999), {QFileInfo(file).fileName()});

    // The second question comes with the pointer in the screen's corner.
    QRect first, second;
    Step repeat = Answer(wrong, GetTextById(938));
    ProtocolQuestionsPerson person({TypePassword("pegel 7", false, &first),
        [&](QWidget* d) {
            QCursor::setPos(area.bottomRight() - QPoint(5, 5));
            repeat(d);
        },
        TypePassword("Pegel 7", true, &second)});
    TDaten loaded;
    EXPECT_EQ(loaded.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_TRUE(person.done());
    EXPECT_EQ(loaded.eventTexts().GetVeranstaltung(), "Open Air");
    EXPECT_EQ(loaded.lists().GetWerteAnzahl(), 3);
    const QPoint centre = program.window.frameGeometry().center();
    for (const QRect& asked : {first, second}) {
        EXPECT_LE((asked.center() - centre).manhattanLength(), 2) << asked.x() << "," << asked.y();
        EXPECT_TRUE(area.contains(asked)) << asked.x() << "," << asked.y() << " " << asked.width() << "x"
                                          << asked.height() << " in " << area.width() << "x" << area.height();
    }
}

// Cancel in the password dialog, or in the message after a wrong password, cancels
// the load and keeps nothing of the file.
TEST(ProtocolQuestions, CancelEndsTheLoad)
{
    ProtocolQuestionsProgram program;
    const QString file = SaveProtocol(program.dir.path(), "Pegel 7");
    const QString wrong = FormatText(GetTextById(999), {QFileInfo(file).fileName()});
    {
        ProtocolQuestionsPerson person({[](QWidget* d) { ProtocolQuestionsClick(qobject_cast<TAskPW*>(d)->CancelButton()); }});
        TDaten loaded;
        EXPECT_EQ(loaded.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadCancelled);
        EXPECT_TRUE(person.done());
        EXPECT_EQ(loaded.lists().GetWerteAnzahl(), 0);
    }
    {
        ProtocolQuestionsPerson person({TypePassword("nope", true), Answer(wrong, GetTextById(403))});
        TDaten loaded;
        EXPECT_EQ(loaded.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadCancelled);
        EXPECT_TRUE(person.done());
    }
}

// An export over an existing file asks first; the file changes only after "Replace".
TEST(ProtocolQuestions, CsvExportOverAFileChangesItOnlyAfterReplace)
{
    ProtocolQuestionsProgram program;
    QTemporaryDir out;
    const QString protocol = SaveProtocol(program.dir.path(), QString());
    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(protocol, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    const QString csv = out.filePath("levels.csv");
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the operator's own table\r\n");
    }
    const QString question = FormatText(GetTextById(782), {QFileInfo(csv).absoluteFilePath()});
    const auto content = [&] {
        QFile f(csv);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        ProtocolQuestionsPerson person({Answer(question, GetTextById(403))});
        EXPECT_EQ(d.file().SaveAsCSV(csv, ';', ',', false, true, true, true), TDatenFile::CsvResult::NotWritten);
        EXPECT_TRUE(person.done());
        EXPECT_EQ(content(), "the operator's own table\r\n");
    }
    {
        ProtocolQuestionsPerson person({Answer(question, GetTextById(1123))});
        EXPECT_EQ(d.file().SaveAsCSV(csv, ';', ',', false, true, true, true), TDatenFile::CsvResult::Written);
        EXPECT_TRUE(person.done());
        EXPECT_EQ(content().count("\r\n"), 3);
        EXPECT_TRUE(content().contains(";120,0;91,0;90,0;0\r\n")) << content().toStdString();
    }
}
