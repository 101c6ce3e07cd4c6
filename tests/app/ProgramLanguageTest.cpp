// One language at a time: the program's own window in-process (offscreen) starts in
// one language and is switched to the other, as an operator does it from the menu;
// then every menu, popup, dialog and dialog page is opened (tests/app/ProgramWalk.h)
// and no caption, title, label or menu entry may be a text of the other language.
// A text counts as the other language's when the table gives it for an id whose two
// languages differ and it is no text of this language anywhere in the table. In
// English no text may carry German letters either, which finds German written into
// the code. Network time is off and points at loopback; the input is the virtual one.

#include "InProcessProgram.h"
#include "ProgramWalk.h"

#include "foundation/IProtocolPrompt.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"
#include "foundation/ui/WidgetMessagePrompt.h"
#include "foundation/ui/WidgetProtocolPrompt.h"
#include "support/WaitUntil.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kProgramLanguageGuardMs = 90000; // failure guard only: the waits end on their condition
// Low enough to stay below every limit, so the measurement raises no alarms.
constexpr char kProgramLanguageSignal[] = "sine:1000:-60";

bool IsQtStandardDialog(const QWidget* w)
{
    return qobject_cast<const QFileDialog*>(w) || qobject_cast<const QColorDialog*>(w)
        || qobject_cast<const QPrintDialog*>(w);
}

QString Normal(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.trimmed();
}

// The texts only `language` writes this way (see the top of the file).
QSet<QString> TextsOnlyIn(int language)
{
    const int other = language == kLangGerman ? kLangEnglish : kLangGerman;
    QSet<QString> otherTexts;
    for (int id = 0; id <= kMaxTextId; ++id)
        otherTexts.insert(Normal(GetTextByIdLang(id, other)));
    QSet<QString> only;
    for (int id = 0; id <= kMaxTextId; ++id) {
        const QString t = Normal(GetTextByIdLang(id, language));
        const QString o = Normal(GetTextByIdLang(id, other));
        if (t.isEmpty() || o.isEmpty() || t == o || otherTexts.contains(t))
            continue;
        only.insert(t);
    }
    return only;
}

// The words (four letters and more) of a language's table texts.
QSet<QString> Words(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df]{4,}"));
    QSet<QString> words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words.insert(it.next().captured().toLower());
    return words;
}

// The words only the other language's texts use: a caption made of them is written
// in the other language even when it is no whole table text ("Intervall").
QSet<QString> WordsOnlyIn(int language)
{
    const int other = language == kLangGerman ? kLangEnglish : kLangGerman;
    QSet<QString> mine, theirs;
    for (int id = 0; id <= kMaxTextId; ++id) {
        mine.unite(Words(GetTextByIdLang(id, language)));
        theirs.unite(Words(GetTextByIdLang(id, other)));
    }
    return mine.subtract(theirs);
}

class OneLanguage : public ::testing::TestWithParam<int> {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;
    WidgetMessagePrompt messages;
    WidgetProtocolPrompt protocolQuestions;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ::setenv("ORBALEN_VIRTUAL_AUDIO", kProgramLanguageSignal, 1);
        program = std::make_unique<InProcessProgram>(dir.path());
        const int startLanguage = GetParam() == kLangGerman ? kLangEnglish : kLangGerman;
        ASSERT_TRUE(StartForWalk(*program, dir.path(), startLanguage, kProgramLanguageSignal, QSize(1280, 800), kProgramLanguageGuardMs));
        // For a person looking at the pictures (ORBALEN_WALK_SHOTS): another layout.
        if (qEnvironmentVariableIsSet("ORBALEN_WALK_LAYOUT"))
            emit program->services().displays().setDisplayColors(qEnvironmentVariableIntValue("ORBALEN_WALK_LAYOUT"), true);
        SetMessagePrompt(&messages);
        SetProtocolPrompt(&protocolQuestions);
        ASSERT_EQ(CurrentLanguage(), startLanguage);
    }
    void TearDown() override
    {
        program.reset();
        SetMessagePrompt(nullptr);
        SetProtocolPrompt(nullptr);
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetCurrentLanguage(kLangEnglish);
    }
};

} // namespace

TEST_P(OneLanguage, EveryMenuAndWindowSpeaksOnlyTheChosenLanguage)
{
    const int language = GetParam();
    // The operator switches the language from the menu (command 71).
    program->services().programSettings().SwitchLanguage(language, false);
    QCoreApplication::processEvents();
    ASSERT_EQ(CurrentLanguage(), language);

    const int other = language == kLangGerman ? kLangEnglish : kLangGerman;
    const QSet<QString> foreign = TextsOnlyIn(other);
    const QSet<QString> foreignWords = WordsOnlyIn(other);
    static const QRegularExpression germanLetters(QStringLiteral("[\u00c4\u00d6\u00dc\u00e4\u00f6\u00fc\u00df]"));
    QStringList wrong;
    int texts = 0;
    // ORBALEN_WALK_SHOTS=FOLDER keeps a picture of every surface, for a person to look at.
    const QString shots = qEnvironmentVariable("ORBALEN_WALK_SHOTS");
    int shot = 0;
    const WalkResult walk = WalkProgram(*program, [&](const ProgramSurface& s) {
        if (!shots.isEmpty()) {
            QString name = s.path;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            s.widget->grab().save(QDir(shots).filePath(
                QStringLiteral("%1-%2-%3.png").arg(language == kLangGerman ? "de" : "en").arg(shot++, 3, 10, QLatin1Char('0')).arg(name)));
        }
        // Qt's own dialogs speak Qt's English without the table; in German they must
        // not (its translation is loaded).
        const bool qtEnglish = language == kLangEnglish && IsQtStandardDialog(s.widget);
        for (const ShownText& t : ShownTexts(s.widget)) {
            ++texts;
            const QString shown = Normal(t.text);
            QStringList parts = shown.split(QLatin1Char('\n'));
            parts.prepend(shown);
            bool found = false;
            for (const QString& part : parts) {
                const QString p = part.trimmed();
                if ((!qtEnglish && foreign.contains(p)) || (language == kLangEnglish && p.contains(germanLetters))) {
                    wrong << s.path + QStringLiteral(" [") + t.kind + QStringLiteral("] ") + p;
                    found = true;
                    break;
                }
            }
            // List items are also data (device and file names): whole texts only.
            if (!found && !qtEnglish && t.kind != QLatin1String("item")) {
                const QSet<QString> odd = Words(shown).intersect(foreignWords);
                if (!odd.isEmpty())
                    wrong << s.path + QStringLiteral(" [") + t.kind + QStringLiteral("] ") + shown + QStringLiteral("  <")
                                 + QStringList(odd.values()).join(QLatin1Char(',')) + QLatin1Char('>');
            }
        }
    });
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(walk.missed.isEmpty()) << "not opened:\n" << walk.missed.join(QLatin1Char('\n')).toStdString();
    // The walk reached the windows it is meant to (a broken walk sees nothing wrong).
    EXPECT_GT(walk.visited.size(), 60) << walk.visited.join(QLatin1Char('\n')).toStdString();
    if (qEnvironmentVariableIsSet("ORBALEN_TRACE_WALK"))
        qInfo().noquote() << walk.visited.join(QLatin1Char('\n'));
    EXPECT_GT(texts, 1000);
}

// Qt's standard dialogs (file, print) follow the interface language: German loads
// Qt's own German texts, English takes them away again.
TEST_P(OneLanguage, StandardDialogsFollowTheLanguage)
{
    const int language = GetParam();
    program->services().programSettings().SwitchLanguage(language, false);
    QCoreApplication::processEvents();
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    EXPECT_EQ(cancel, language == kLangGerman ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, OneLanguage, ::testing::Values(kLangEnglish, kLangGerman),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kLangGerman ? "German" : "English");
                         });
