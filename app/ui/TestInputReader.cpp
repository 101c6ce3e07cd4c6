/*
 * Reads test commands from standard input and plays them on the program's windows. Commands become
 * synthetic mouse and key events, button presses, typing, tab and menu choices, screen grabs and
 * clock steps. A QSocketNotifier on stdin calls ReadLines, which cuts the bytes into lines and
 * passes each non-empty one to Handle. Handle tries the command forms in turn and logs what it did
 * with qInfo, or what it could not do with qWarning. A "window" prefix hands the rest to
 * HandleInWindow for a window found by its title. The free helpers find windows, buttons, fields
 * and menu entries, and refuse targets that a modal dialog hides.
 */
#include "app/ui/TestInputReader.h"

#include "app/display/ui/MainFace.h"
#include "app/ui/MainMenu.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/DisplayChooser.h"
#include "app/ui/AttentionHost.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/display/ui/TinfoWindow.h"
#include "foundation/DateTime.h"
#include "foundation/TextTable.h"
#include "app/hub/MainController.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/ui/PaintBox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <unistd.h>

namespace {

// Builds a mouse event at a point local to the target, together with its global position, and
// delivers it synchronously with sendEvent. A press reports the button both as changed and as
// held; a release reports it as changed with nothing held.
void Send(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button)
{
    const QPointF local(pos);
    const QPointF global(target->mapToGlobal(pos));
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // A move reports the buttons held, not one that changed.
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent e(type, local, global, changed, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

// A person reaches a part of a window only while no modal dialog is open, or inside
// the open one.
bool Reachable(const QWidget* part)
{
    // With no modal dialog open every part counts as reachable, even null. Otherwise the part must
    // be the modal widget or lie inside it.
    const QWidget* modal = QApplication::activeModalWidget();
    return !modal || (part && (part == modal || modal->isAncestorOf(part)));
}

// The name is compared with each face box's name in box order; the first match wins, and no match
// gives null.
PaintBox* FindBox(MainFace* face, const QString& name)
{
    for (int b = 0; b < MainFace::BoxCount; ++b) {
        if (name == QLatin1String(MainFace::BoxName(MainFace::Box(b))))
            return face->box(MainFace::Box(b));
    }
    return nullptr;
}

// The painted buttons of the open notice and of the display chooser: the box that
// draws the button and the point in it.
bool FindPaintedButton(TOBProMaster& window, const QString& caption, PaintBox*& box, QPoint& pos)
{
    // The notice's left and right buttons count only where their rectangles are not empty. Left is
    // checked first, so the same caption on both sides picks left.
    if (TinfoWindow* notice = window.panels().notices().Current()) {
        const NoticeBar& bar = notice->Bar();
        if (!bar.left.isEmpty() && notice->LeftCaption() == caption) {
            box = notice->BarBox();
            pos = bar.left.center();
            return true;
        }
        if (!bar.right.isEmpty() && notice->RightCaption() == caption) {
            box = notice->BarBox();
            pos = bar.right.center();
            return true;
        }
    }
    // The chooser is only tried when no notice button matched, and only while it is visible. box
    // is set here even when neither caption matches and false is returned.
    TSelectDisplay* chooser = window.attention().DisplayChooser();
    if (chooser && chooser->isVisible()) {
        box = chooser->Bar();
        // Both captions are compared with texts from the program's text table, and the button
        // rectangles are computed from the bar's current size.
        if (caption == GetTextById(1054)) {
            pos = DisplayChooserOkRect(box->size()).center();
            return true;
        }
        if (caption == GetTextById(403)) {
            pos = DisplayChooserCancelRect(box->size()).center();
            return true;
        }
    }
    return false;
}

} // namespace

// Gives null when no modal dialog is open, since WindowButtons returns an empty list for a null
// window.
QWidget* FindDialogButton(const QString& caption)
{
    return FindWindowButton(QApplication::activeModalWidget(), caption);
}

QList<QWidget*> DialogButtons()
{
    return WindowButtons(QApplication::activeModalWidget());
}

QList<QWidget*> WindowButtons(const QWidget* window)
{
    QList<QWidget*> buttons;
    if (!window)
        return buttons;
    // findChildren searches all descendants, so nested buttons are included.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A message the window opened is a window of its own.
        if (!w->isVisible() || !w->isEnabled() || w->window() != window)
            continue;
        // Real buttons always count; a PaintBox counts only when it has an accessible name, which
        // then serves as its caption.
        if (qobject_cast<QAbstractButton*>(w) || (qobject_cast<PaintBox*>(w) && !w->accessibleName().isEmpty()))
            buttons << w;
    }
    return buttons;
}

QWidget* FindWindowButton(const QWidget* window, const QString& caption)
{
    for (QWidget* button : WindowButtons(window)) {
        const auto* push = qobject_cast<QAbstractButton*>(button);
        // Ampersands are removed from button texts, so "&OK" matches the caption "OK". Painted
        // buttons are matched on their accessible name unchanged.
        if ((push ? push->text().remove(QLatin1Char('&')) : button->accessibleName()) == caption)
            return button;
    }
    return nullptr;
}

QList<QWidget*> ProgramWindows()
{
    QList<QWidget*> windows;
    // Only visible top-level widgets with a title count as program windows.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Popup menus and tool tips are parts of a window, not windows of their own.
        if (w->isVisible() && !w->windowTitle().isEmpty() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            windows << w;
    }
    // The open modal dialog first: it is the one a person meets under its title.
    if (QWidget* modal = QApplication::activeModalWidget(); windows.removeOne(modal))
        windows.prepend(modal);
    return windows;
}

QWidget* FindProgramWindow(const QString& title)
{
    const QList<QWidget*> windows = ProgramWindows();
    // Takes the first match in ProgramWindows' order, so the open modal dialog wins over another
    // window with the same title.
    const auto it = std::find_if(windows.begin(), windows.end(), [&](QWidget* w) { return w->windowTitle() == title; });
    return it == windows.end() ? nullptr : *it;
}

namespace {

void PressAndRelease(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    // A press and a release at the same point make one click.
    Send(target, QEvent::MouseButtonPress, pos, button);
    Send(target, QEvent::MouseButtonRelease, pos, button);
}

// A click in the window's painted control (or other part) of that object name.
bool ClickNamed(QWidget* window, const QString& name, QPoint pos)
{
    // A PaintBox of that name is preferred over any other widget of that name. The part must be
    // visible and belong to this window, not to a window it opened.
    QWidget* part = window ? window->findChild<PaintBox*>(name) : nullptr;
    if (!part && window)
        part = window->findChild<QWidget*>(name);
    if (!part || !part->isVisible() || part->window() != window)
        return false;
    // pos is relative to the part found, not to the window.
    PressAndRelease(part, pos);
    return true;
}

bool PressIn(QWidget* window, const QString& caption)
{
    QWidget* button = FindWindowButton(window, caption);
    if (!button)
        return false;
    // A painted button lights up under the pointer before it is pressed.
    const QPoint centre(button->width() / 2, button->height() / 2);
    if (qobject_cast<PaintBox*>(button))
        Send(button, QEvent::MouseMove, centre, Qt::NoButton);
    PressAndRelease(button, centre);
    return true;
}

// The window's text field, number field or memo of that object name emptied and the
// text typed into it.
bool TypeIn(QWidget* window, const QString& field, const QString& text)
{
    // Search order is a line edit, then a spin box's inner line edit, then a plain text edit; the
    // first one found is used.
    auto* line = window ? window->findChild<QLineEdit*>(field) : nullptr;
    // A number field is typed into through its own text field.
    if (auto* spin = window && !line ? window->findChild<QAbstractSpinBox*>(field) : nullptr)
        line = spin->findChild<QLineEdit*>();
    auto* memo = window && !line ? window->findChild<QPlainTextEdit*>(field) : nullptr;
    QWidget* target = line ? static_cast<QWidget*>(line) : memo;
    if (!target || !target->isVisible() || !target->isEnabled() || target->window() != window)
        return false;
    target->setFocus(Qt::OtherFocusReason);
    // Selecting everything first makes the first typed character replace the old content.
    line ? line->selectAll() : memo->selectAll();
    for (const QChar c : text) {
        // Each character goes as a press and release with Key_unknown and the character as the
        // event text, so any character can be typed without knowing its key.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
    return true;
}

bool PageIn(QWidget* window, const QString& caption)
{
    // Every tab widget in the window is searched. The first enabled tab whose text, without
    // ampersands, equals the caption is switched to directly, with no click.
    for (QTabWidget* pages : window ? window->findChildren<QTabWidget*>() : QList<QTabWidget*>()) {
        for (int i = 0; i < pages->count(); ++i) {
            if (pages->tabText(i).remove(QLatin1Char('&')) == caption && pages->isTabEnabled(i)) {
                pages->setCurrentIndex(i);
                return true;
            }
        }
    }
    return false;
}

// A key pressed and released where the keyboard focus is, or on target itself.
bool KeyAt(QWidget* target, const QString& keys)
{
    // Only the first key combination of the sequence is sent. A string that parses to an empty
    // sequence sends nothing and returns false.
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    if (sequence.isEmpty())
        return false;
    const QKeyCombination k = sequence[0];
    QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
    QCoreApplication::sendEvent(target, &release);
    return true;
}

// The path of menus down to the entry of that caption in the menu, or empty.
QList<QMenu*> MenuPath(QMenu* menu, const QString& caption, QAction*& found)
{
    // Depth-first: a submenu is searched before the later entries of its parent. found must be
    // null on entry and stays null until a leaf entry matches. Only leaf entries are matched, not
    // submenu titles. The path is built upward by prepending, so a match inside File > Export
    // gives [File menu, Export menu].
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        if (QMenu* sub = a->menu()) {
            QList<QMenu*> below = MenuPath(sub, caption, found);
            if (found) {
                below.prepend(menu);
                return below;
            }
        } else if (QString(a->text()).remove(QLatin1Char('&')) == caption) {
            found = a;
            return {menu};
        }
    }
    return {};
}

// An entry of the window's menu bar by its caption, chosen through its menus: each
// menu on the way opens (which brings its entries up to date) and closes again.
bool ChooseMenuEntry(QWidget* window, const QString& caption)
{
    // Needs a visible menu bar; only visible top-level entries are searched, from left to right.
    auto* bar = window ? window->findChild<QMenuBar*>() : nullptr;
    if (!bar || !bar->isVisible())
        return false;
    for (QAction* top : bar->actions()) {
        if (!top->isVisible())
            continue;
        // A top-level entry without a menu is triggered directly when its caption matches and it
        // is enabled.
        if (!top->menu()) {
            if (QString(top->text()).remove(QLatin1Char('&')) == caption && top->isEnabled()) {
                top->trigger();
                return true;
            }
            continue;
        }
        QAction* found = nullptr;
        const QList<QMenu*> path = MenuPath(top->menu(), caption, found);
        if (!found)
            continue;
        // The positions only decide where each menu opens; what counts is that every menu on the
        // path has opened before the entry is checked.
        QPoint at = bar->mapToGlobal(bar->actionGeometry(top).bottomLeft());
        for (QMenu* m : path) {
            m->popup(at);
            if (QAction* into = m->menuAction())
                at = m->mapToGlobal(m->actionGeometry(into).topRight());
        }
        // Visibility and enabled state are read while the menus are open. The menus are then
        // hidden innermost first, and only afterwards is the entry triggered.
        const bool acts = found->isVisible() && found->isEnabled();
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            (*it)->hide();
        if (acts)
            found->trigger();
        // The first top-level menu that contains the caption decides the result, even when its
        // entry is disabled; later menus are not tried.
        return acts;
    }
    return false;
}

} // namespace

bool TestInputReader::HandleInWindow(QWidget* window, const QString& command)
{
    // grab works even under a modal dialog; every other verb needs this window to be the modal
    // one, or no modal dialog at all.
    const QStringList parts = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    const QString& verb = parts[0];
    if (verb == QLatin1String("grab") && parts.size() == 2)
        return window->grab().save(parts[1], "PNG");
    // A person reaches no other window while a modal dialog is open.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return false;
    // The window is activated before any input is sent to it.
    window->activateWindow();
    if (verb == QLatin1String("click") && parts.size() == 4)
        return ClickNamed(window, parts[1], QPoint(parts[2].toInt(), parts[3].toInt()));
    if (verb == QLatin1String("press") && parts.size() >= 2)
        return PressIn(window, command.section(QLatin1Char(' '), 1));
    if (verb == QLatin1String("type") && parts.size() >= 3)
        return TypeIn(window, parts[1], command.section(QLatin1Char(' '), 2));
    if (verb == QLatin1String("key") && parts.size() == 2) {
        QWidget* focus = window->focusWidget();
        // Keys go to the window's focus widget when that lies inside the window, otherwise to the
        // window itself.
        return KeyAt(focus && window->isAncestorOf(focus) ? focus : window, parts[1]);
    }
    if (verb == QLatin1String("page") && parts.size() >= 2)
        return PageIn(window, command.section(QLatin1Char(' '), 1));
    if (verb == QLatin1String("menu") && parts.size() >= 2) {
        // The main window's menus go through MainMenu::Choose with a one-word name; other windows
        // use their menu bar by caption.
        if (window == &window_)
            return parts.size() == 2 && window_.menu().Choose(parts[1]);
        return ChooseMenuEntry(window, command.section(QLatin1Char(' '), 1));
    }
    return false;
}

// Parented to the window, so it is destroyed with it; the notifier fires whenever stdin has data
// to read.
TestInputReader::TestInputReader(TOBProMaster& window)
    : QObject(&window)
    , window_(window)
    , notifier_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&notifier_, &QSocketNotifier::activated, this, &TestInputReader::ReadLines);
}

void TestInputReader::ReadLines()
{
    // One read may return part of a line or several lines; pending_ keeps the unfinished tail. For
    // example, "press O" and then "K\n" in two reads give the single line "press OK".
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // A read error ends reading the same way as end of input does.
    if (n <= 0) {
        // The test closed its end: nothing more will come.
        notifier_.setEnabled(false);
        return;
    }
    pending_.append(buffer, n);
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        // Each line is decoded as UTF-8 and trimmed, which also removes a trailing carriage
        // return.
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty())
            Handle(line);
    }
}

void TestInputReader::Handle(const QString& line)
{
    // "window "TITLE" COMMAND": the command in the program's open window of that title.
    if (line.startsWith(QLatin1String("window \""))) {
        // The title starts after the 8 characters of window and the opening quote, and ends at the
        // next quote. An empty title, or one with no closing quote, falls through to the other
        // forms and ends up reported as not understood.
        const qsizetype close = line.indexOf(QLatin1Char('"'), 8);
        if (close > 8) {
            const QString title = line.mid(8, close - 8);
            QWidget* window = FindProgramWindow(title);
            // Either way the line is logged; the warning adds a note when no window had that
            // title.
            const bool done = window && HandleInWindow(window, line.mid(close + 1).trimmed());
            if (done)
                qInfo().noquote() << "test input:" << line;
            else
                qWarning().noquote() << "test input: not done:" << line
                                     << (window ? "" : "(no open window of that title)");
            return;
        }
    }
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "click dialog NAME X Y": a click on the open dialog's painted control of that name.
    if (parts.size() == 5 && parts[0] == QLatin1String("click") && parts[1] == QLatin1String("dialog")) {
        // If the dialog control is not found, the line falls through to the later forms.
        if (ClickNamed(QApplication::activeModalWidget(), parts[2], QPoint(parts[3].toInt(), parts[4].toInt()))) {
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    // The fifth word picks the click: "right" gives a right click, "double" a left double click,
    // anything else or nothing a left click. "chooser" names the display chooser's list when no
    // face box has that name.
    if (parts.size() >= 4 && parts[0] == QLatin1String("click")) {
        PaintBox* box = FindBox(window_.panels().face(), parts[1]);
        TSelectDisplay* chooser = window_.attention().DisplayChooser();
        if (!box && parts[1] == QLatin1String("chooser") && chooser && chooser->isVisible())
            box = chooser->List();
        const QPoint pos(parts[2].toInt(), parts[3].toInt());
        const QString how = parts.size() > 4 ? parts[4] : QStringLiteral("left");
        // A box that sits behind a modal dialog is refused with a warning.
        if (box && !Reachable(box)) {
            qWarning().noquote() << "test input: not done:" << line << "(a modal dialog is open)";
            return;
        }
        if (box) {
            const Qt::MouseButton button = how == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
            PressAndRelease(box, pos, button);
            if (how == QLatin1String("double")) {
                // A double click follows the first press and release with a double-click event and
                // a second release.
                Send(box, QEvent::MouseButtonDblClick, pos, button);
                Send(box, QEvent::MouseButtonRelease, pos, button);
            }
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    // Expects exactly the box name and the two points.
    if (parts.size() == 6 && parts[0] == QLatin1String("drag")) {
        if (PaintBox* box = FindBox(window_.panels().face(), parts[1])) {
            if (!Reachable(box)) {
                qWarning().noquote() << "test input: not done:" << line << "(a modal dialog is open)";
                return;
            }
            const QPoint from(parts[2].toInt(), parts[3].toInt());
            const QPoint to(parts[4].toInt(), parts[5].toInt());
            Send(box, QEvent::MouseButtonPress, from, Qt::LeftButton);
            // A hand passes the points in between.
            const QPoint d = to - from;
            // Steps are at most 4 pixels apart. For example, (10,10) to (30,15) gives d = (20,5)
            // and steps = (20+3)/4 = 5, with moves at (14,11), (18,12), (22,13), (26,14) and
            // (30,15).
            const int steps = std::max(1, (std::max(std::abs(d.x()), std::abs(d.y())) + 3) / 4);
            for (int i = 1; i <= steps; ++i)
                Send(box, QEvent::MouseMove, from + d * i / steps, Qt::LeftButton);
            Send(box, QEvent::MouseButtonRelease, to, Qt::LeftButton);
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    // A button of the modal dialog is tried first. The painted buttons of the notice or chooser
    // are only tried when no modal dialog is open, and they are hovered before they are pressed.
    if (parts.size() >= 2 && parts[0] == QLatin1String("press")) {
        const QString caption = line.section(QLatin1Char(' '), 1);
        if (QWidget* button = FindDialogButton(caption)) {
            PressAndRelease(button, QPoint(button->width() / 2, button->height() / 2));
            qInfo().noquote() << "test input:" << line;
            return;
        }
        PaintBox* box = nullptr;
        QPoint pos;
        if (!QApplication::activeModalWidget() && FindPaintedButton(window_, caption, box, pos)) {
            Send(box, QEvent::MouseMove, pos, Qt::NoButton);
            PressAndRelease(box, pos);
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("key")) {
        // Keys go to the application's focus widget, or to the main window when nothing has focus.
        if (KeyAt(QApplication::focusWidget() ? QApplication::focusWidget() : &window_, parts[1])) {
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() >= 3 && parts[0] == QLatin1String("type")) {
        // type and page only act in the open modal dialog. Without one, the helpers get null and
        // fail, and the line ends up reported as not understood.
        if (TypeIn(QApplication::activeModalWidget(), parts[1], line.section(QLatin1Char(' '), 2))) {
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() >= 2 && parts[0] == QLatin1String("page")) {
        if (PageIn(QApplication::activeModalWidget(), line.section(QLatin1Char(' '), 1))) {
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("menu")) {
        if (!Reachable(&window_)) {
            qWarning().noquote() << "test input: not done:" << line << "(a modal dialog is open)";
            return;
        }
        // The line is logged whether or not the entry was chosen, and it does not fall through.
        const bool chosen = window_.menu().Choose(parts[1]);
        qInfo().noquote() << "test input:" << line << (chosen ? "" : "(not available)");
        return;
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("grab")) {
        // Saves the main window only; the dialog form takes three words and is handled below.
        const bool saved = window_.grab().save(parts[1], "PNG");
        qInfo().noquote() << "test input:" << line << (saved ? "saved" : "failed");
        return;
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("clock")) {
        // The system clock set forward or back by so many seconds: the program's clock
        // steps (the machine's stays), and the program hears of it as of a real setting.
        bool ok = false;
        // Seconds may be fractional or negative and are rounded to milliseconds: 1.5 gives 1500,
        // and -0.0004 gives 0. Text that is not a number, or is not finite, falls through.
        const double seconds = parts[1].toDouble(&ok);
        if (ok && std::isfinite(seconds)) {
            StepSystemClock(static_cast<qint64>(std::llround(seconds * 1000.0)));
            // The controller is told after the step, as it would be after a real change of the
            // clock.
            window_.controller().TimeChanged();
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("grab") && parts[1] == QLatin1String("dialog")) {
        QWidget* dialog = QApplication::activeModalWidget();
        // Fails when no modal dialog is open.
        const bool saved = dialog && dialog->grab().save(parts[2], "PNG");
        qInfo().noquote() << "test input:" << line << (saved ? "saved" : "failed");
        return;
    }
    // Lines that match no form, and forms that could not act and fell through, are reported here.
    qWarning().noquote() << "test input: not understood:" << line;
}
