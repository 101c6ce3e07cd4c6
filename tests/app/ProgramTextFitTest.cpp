// Every text whole and nothing painted over, in both languages and both layouts: the
// program's own window in-process (offscreen, 1920 x 1080) is walked through every
// menu, popup, dialog and page (tests/app/ProgramWalk.h), and each one is rendered
// onto a text recorder (foundation/ui/PaintedTextRecorder.h), which learns every text
// Qt's controls and the program's painted controls draw, with its line box and the
// part of the window it can show in. Texts of images a view paints ahead of the
// paint (the main display's fields) are reported by their painters (TextFit.h).
// A surface fails when a text is cut by its room or the window, when a text is
// shortened with "…" outside the few places made for texts of any length, when two
// texts overlap, or when a control lies outside its window. The main window is also
// checked at its default size of 990 x 720, the smallest the program sets itself.
// A picture of every surface is kept under build/tests/artifacts/walk/.

#include "InProcessProgram.h"
#include "ProgramWalk.h"

#include "foundation/IProtocolPrompt.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintedTextRecorder.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/WidgetMessagePrompt.h"
#include "foundation/ui/WidgetProtocolPrompt.h"
#include "support/TreePaths.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <tuple>

namespace {

constexpr int kProgramTextFitGuardMs = 90000; // failure guard only: the waits end on their condition
constexpr char kProgramTextFitSignal[] = "sine:1000:-60";
// A line box may reach this far past its room: anti-aliasing and the font's line
// gap, not a glyph.
constexpr int kSlack = 1;
// Two texts overlap when their line boxes share more than this in both directions.
constexpr int kOverlap = 2;

// Places made for texts of any length, where a text shortened with "…" is the
// design, not a fault: class of the control that paints it, and why. The program's
// painted boxes of fixed size say so themselves (TextFitKind::MayShorten).
struct ShortenedByDesign {
    const char* widgetClass;
    const char* reason;
};
const ShortenedByDesign kShortenedByDesign[] = {
    {"QLineEdit", "an entry field shows the user's text; it scrolls, it is not cut"},
    {"QTreeView", "a folder tree shows the file system's own names, of any length, beside the "
                  "test's folders (other programs' temporary files among them)"},
};

bool ShortenedAllowed(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        for (const ShortenedByDesign& s : kShortenedByDesign)
            if (w->inherits(s.widgetClass))
                return true;
    return false;
}

// A user's entry (line edits, spin boxes) is data, not a caption: only their
// placeholders are checked.
bool IsEntry(const QWidget* w, const QString& text)
{
    for (; w; w = w->parentWidget()) {
        if (auto* e = qobject_cast<const QLineEdit*>(w))
            return text != e->placeholderText();
        if (qobject_cast<const QAbstractSpinBox*>(w))
            return true;
    }
    return false;
}

// The viewport of a scroll area the widget lies in, in device (window) coordinates:
// a text scrolled past it is hidden, not cut.
QRect ScrolledRoom(const QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget()))
            if (area->viewport() == w)
                return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return QRect();
}

QString Where(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString ClassOf(const QWidget* w)
{
    if (!w)
        return QStringLiteral("?");
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char(' ') + w->objectName();
    return name;
}

// What the image views (shown by their boxes, painted ahead of the paint) last
// painted: for each box, the texts reported since their place was last painted anew.
class ShownImageTexts {
public:
    ShownImageTexts()
    {
        SetPaintedTextSink([this](const PaintedText& t) {
            if (!t.widget)
                return;
            // A painter that shortens in a box of fixed size says so.
            if (t.kind == TextFitKind::MayShorten && t.shown != t.text)
                fixedBoxes_.insert({t.widget, t.shown});
            if (!latest_.contains(t.widget))
                QObject::connect(t.widget, &QObject::destroyed, [this](QObject* o) { latest_.remove(static_cast<QWidget*>(o)); });
            QMap<QString, Kept>& texts = latest_[t.widget];
            if (t.text.isEmpty()) {
                // Painted anew: what lay there is gone.
                for (auto it = texts.begin(); it != texts.end();)
                    it = t.box.intersects(it->text.ink) ? texts.erase(it) : std::next(it);
                return;
            }
            texts[Where(t.box) + Where(t.ink)] = {t, t.widget->size()};
        });
    }
    ~ShownImageTexts() { SetPaintedTextSink({}); }

    // The texts of the boxes of window that show an image, in window coordinates.
    QList<RecordedText> Of(QWidget* window) const
    {
        QList<RecordedText> out;
        for (auto it = latest_.cbegin(); it != latest_.cend(); ++it) {
            auto* box = dynamic_cast<PaintBox*>(it.key());
            if (!box || !box->showsImage() || box->window() != window || !box->isVisible())
                continue;
            const QPoint at = box->mapTo(window, QPoint(0, 0));
            const QRegion visible = QRegion(QRect(at, box->size())) & box->visibleRegion().translated(at);
            for (const Kept& k : it.value())
                // Painted for another size of the box: painted over since.
                if (k.size == box->size())
                    out.append({k.text.shown, box->font(), k.text.ink.translated(at), visible, box});
        }
        return out;
    }

    // The text was shortened by its painter in a box of fixed size (TextFit.h).
    bool ShortenedInFixedBox(QWidget* w, const QString& shown) const { return fixedBoxes_.contains({w, shown}); }

private:
    QSet<std::pair<QWidget*, QString>> fixedBoxes_;
    struct Kept {
        PaintedText text;
        QSize size; // the box's when it was painted
    };
    QHash<QWidget*, QMap<QString, Kept>> latest_;
};

struct Combination {
    int language;
    int layout;
};

QString NameOf(const Combination& c)
{
    return QStringLiteral("%1-%2").arg(c.language == kLangGerman ? "de" : "en", c.layout == kLayoutDark ? "dark" : "light");
}

class TextsFit : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;
    WidgetMessagePrompt messages;
    WidgetProtocolPrompt protocolQuestions;
    Combination combination;
    QString shots; // the pictures' folder
    QString test;
    std::unique_ptr<ShownImageTexts> shownImages;
    QStringList faults;
    QStringList seen; // every text checked, for a person to read beside the pictures
    int shot = 0;
    int checked = 0;

    void SetUp() override
    {
        combination = {std::get<0>(GetParam()), std::get<1>(GetParam())};
        ASSERT_TRUE(dir.isValid());
        shots = TreeBinaryDir() + QStringLiteral("/tests/artifacts/walk/") + NameOf(combination);
        test = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
        test = test.left(test.indexOf(QLatin1Char('/')));
        shots += QLatin1Char('/') + test;
        QDir(shots).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(shots));
        shownImages = std::make_unique<ShownImageTexts>();
        ::setenv("ORBALEN_VIRTUAL_AUDIO", kProgramTextFitSignal, 1);
        program = std::make_unique<InProcessProgram>(dir.path());
        ASSERT_TRUE(StartForWalk(*program, dir.path(), combination.language, kProgramTextFitSignal, QSize(1920, 1080), kProgramTextFitGuardMs));
        emit program->services().displays().setDisplayColors(combination.layout, true);
        SetMessagePrompt(&messages);
        SetProtocolPrompt(&protocolQuestions);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        program.reset();
        shownImages.reset();
        SetMessagePrompt(nullptr);
        SetProtocolPrompt(nullptr);
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetCurrentLanguage(kLangEnglish);
        // For a person (and the notes) to read beside the pictures.
        for (const auto& [file, lines] : {std::pair{"faults", &faults}, std::pair{"texts", &seen}}) {
            QFile list(QDir(shots).filePath(QString::fromLatin1(file) + QStringLiteral(".txt")));
            if (list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
                QTextStream(&list) << lines->join(QLatin1Char('\n')) << '\n';
        }
    }

    void Fault(const QString& surface, const QString& what, const RecordedText& t)
    {
        faults << QStringLiteral("%1 | %2 | %3 | \"%4\" %5 in %6").arg(surface, NameOf(combination), what, t.text,
                                                                       Where(t.ink), ClassOf(t.widget));
    }

    void Check(const QString& surface, QWidget* w)
    {
        QString name = surface;
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        w->grab().save(QDir(shots).filePath(QStringLiteral("%1-%2.png").arg(shot++, 3, 10, QLatin1Char('0')).arg(name)));

        PaintedTextRecorder recorder(w->size());
        recorder.Render(w);
        QList<RecordedText> texts = recorder.texts();
        texts += shownImages->Of(w);

        const QRect window(QPoint(0, 0), w->size());
        QList<RecordedText> shown;
        for (const RecordedText& t : texts) {
            if (!t.widget || IsEntry(t.widget, t.text))
                continue;
            ++checked;
            seen << QStringLiteral("%1 | \"%2\" %3 visible %4 in %5").arg(surface, t.text, Where(t.ink),
                        Where(t.visible.boundingRect()), ClassOf(t.widget));
            const QRect scrolled = ScrolledRoom(t.widget);
            if (!scrolled.isNull() && !scrolled.contains(t.ink))
                continue; // scrolled out of its list, partly or wholly
            const QRect core = t.ink.adjusted(kSlack, kSlack, -kSlack, -kSlack);
            if (!window.contains(core))
                Fault(surface, QStringLiteral("outside the window"), t);
            else if (!QRegion(core).subtracted(t.visible).isEmpty())
                Fault(surface, QStringLiteral("cut"), t);
            if (t.text.contains(QChar(0x2026)) && !ShortenedAllowed(t.widget)
                && !shownImages->ShortenedInFixedBox(t.widget, t.text))
                Fault(surface, QStringLiteral("shortened"), t);
            shown << t;
        }
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j) {
                const QRect both = shown[i].ink.intersected(shown[j].ink);
                if (both.width() <= kOverlap || both.height() <= kOverlap)
                    continue;
                // The same text again on its own place (a painted shadow) is one text.
                if (shown[i].text == shown[j].text && (shown[i].ink.topLeft() - shown[j].ink.topLeft()).manhattanLength() <= 2)
                    continue;
                Fault(surface,
                    QStringLiteral("overlaps \"%1\" %2 in %3").arg(shown[j].text, Where(shown[j].ink), ClassOf(shown[j].widget)),
                    shown[i]);
            }
        // Every control inside its window (a scroll area's content moves inside it).
        if (w->isWindow())
            for (QWidget* c : w->findChildren<QWidget*>()) {
                if (!c->isVisible() || c->window() != w || !ScrolledRoom(c).isNull())
                    continue;
                const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
                if (!window.contains(r))
                    faults << QStringLiteral("%1 | %2 | control outside the window | %3 %4").arg(surface, NameOf(combination),
                                  ClassOf(c), Where(r));
            }
    }
};

} // namespace

TEST_P(TextsFit, EveryTextWholeAndNoneOverAnother)
{
    const WalkResult walk = WalkProgram(*program, [&](const ProgramSurface& s) { Check(s.path, s.widget); });
    EXPECT_TRUE(walk.missed.isEmpty()) << "not opened:\n" << walk.missed.join(QLatin1Char('\n')).toStdString();
    // The walk reached the windows it is meant to and the recorder saw their texts (a
    // broken walk or recorder sees nothing wrong).
    EXPECT_GT(walk.visited.size(), 60);
    EXPECT_GT(checked, 2000);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_P(TextsFit, MainWindowAtItsDefaultSize)
{
    program->window().showNormal();
    program->window().resize(990, 720);
    QCoreApplication::processEvents();
    Check(QStringLiteral("main window 990x720"), &program->window());
    EXPECT_GT(checked, 30);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, TextsFit,
    ::testing::Combine(::testing::Values(kLangEnglish, kLangGerman), ::testing::Values(kLayoutLight, kLayoutDark)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
        return NameOf({std::get<0>(info.param), std::get<1>(info.param)}).replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
    });
