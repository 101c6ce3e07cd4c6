#include "app/ui/TestInputReader.h"

#include "app/ui/MainFace.h"
#include "app/ui/MainMenu.h"
#include "app/ui/MainPanels.h"
#include "app/DisplayChooser.h"
#include "app/ui/AttentionHost.h"
#include "app/ui/TSelectDisplay.h"
#include "app/ui/TinfoWindow.h"
#include "foundation/TextTable.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/ui/PaintBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QMouseEvent>

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

namespace {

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
    TSelectDisplay* chooser = window.attention().DisplayChooser();
    if (chooser && chooser->isVisible()) {
        box = chooser->Bar();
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

QWidget* FindDialogButton(const QString& caption)
{
    for (QWidget* button : DialogButtons()) {
        const auto* push = qobject_cast<QAbstractButton*>(button);
        if ((push ? push->text().remove(QLatin1Char('&')) : button->accessibleName()) == caption)
            return button;
    }
    return nullptr;
}

QList<QWidget*> DialogButtons()
{
    QWidget* dialog = QApplication::activeModalWidget();
    QList<QWidget*> buttons;
    if (!dialog)
        return buttons;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (qobject_cast<QAbstractButton*>(w) || (qobject_cast<PaintBox*>(w) && !w->accessibleName().isEmpty()))
            buttons << w;
    }
    return buttons;
}

TestInputReader::TestInputReader(TOBProMaster& window)
    : QObject(&window)
    , window_(window)
    , notifier_(STDIN_FILENO, QSocketNotifier::Read)
{
    connect(&notifier_, &QSocketNotifier::activated, this, &TestInputReader::ReadLines);
}

void TestInputReader::ReadLines()
{
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        // The test closed its end: nothing more will come.
        notifier_.setEnabled(false);
        return;
    }
    pending_.append(buffer, n);
    for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (!line.isEmpty())
            Handle(line);
    }
}

void TestInputReader::Handle(const QString& line)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // "click dialog NAME X Y": a click on the open dialog's painted control of that name.
    if (parts.size() == 5 && parts[0] == QLatin1String("click") && parts[1] == QLatin1String("dialog")) {
        QWidget* dialog = QApplication::activeModalWidget();
        PaintBox* box = dialog ? dialog->findChild<PaintBox*>(parts[2]) : nullptr;
        if (box && box->isVisible()) {
            const QPoint pos(parts[3].toInt(), parts[4].toInt());
            Send(box, QEvent::MouseButtonPress, pos, Qt::LeftButton);
            Send(box, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() >= 4 && parts[0] == QLatin1String("click")) {
        PaintBox* box = FindBox(window_.panels().face(), parts[1]);
        TSelectDisplay* chooser = window_.attention().DisplayChooser();
        if (!box && parts[1] == QLatin1String("chooser") && chooser && chooser->isVisible())
            box = chooser->List();
        const QPoint pos(parts[2].toInt(), parts[3].toInt());
        const QString how = parts.size() > 4 ? parts[4] : QStringLiteral("left");
        if (box) {
            const Qt::MouseButton button = how == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
            Send(box, QEvent::MouseButtonPress, pos, button);
            Send(box, QEvent::MouseButtonRelease, pos, button);
            if (how == QLatin1String("double")) {
                Send(box, QEvent::MouseButtonDblClick, pos, button);
                Send(box, QEvent::MouseButtonRelease, pos, button);
            }
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() == 6 && parts[0] == QLatin1String("drag")) {
        if (PaintBox* box = FindBox(window_.panels().face(), parts[1])) {
            const QPoint from(parts[2].toInt(), parts[3].toInt());
            const QPoint to(parts[4].toInt(), parts[5].toInt());
            Send(box, QEvent::MouseButtonPress, from, Qt::LeftButton);
            // A hand passes the points in between.
            const QPoint d = to - from;
            const int steps = std::max(1, (std::max(std::abs(d.x()), std::abs(d.y())) + 3) / 4);
            for (int i = 1; i <= steps; ++i)
                Send(box, QEvent::MouseMove, from + d * i / steps, Qt::LeftButton);
            Send(box, QEvent::MouseButtonRelease, to, Qt::LeftButton);
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() >= 2 && parts[0] == QLatin1String("press")) {
        const QString caption = line.section(QLatin1Char(' '), 1);
        if (QWidget* button = FindDialogButton(caption)) {
            const QPoint centre(button->width() / 2, button->height() / 2);
            Send(button, QEvent::MouseButtonPress, centre, Qt::LeftButton);
            Send(button, QEvent::MouseButtonRelease, centre, Qt::LeftButton);
            qInfo().noquote() << "test input:" << line;
            return;
        }
        PaintBox* box = nullptr;
        QPoint pos;
        if (!QApplication::activeModalWidget() && FindPaintedButton(window_, caption, box, pos)) {
            Send(box, QEvent::MouseMove, pos, Qt::NoButton);
            Send(box, QEvent::MouseButtonPress, pos, Qt::LeftButton);
            Send(box, QEvent::MouseButtonRelease, pos, Qt::LeftButton);
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("key")) {
        const QKeySequence keys = QKeySequence::fromString(parts[1], QKeySequence::PortableText);
        if (!keys.isEmpty()) {
            const QKeyCombination k = keys[0];
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window_;
            QKeyEvent press(QEvent::KeyPress, k.key(), k.keyboardModifiers());
            QCoreApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, k.key(), k.keyboardModifiers());
            QCoreApplication::sendEvent(target, &release);
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() >= 3 && parts[0] == QLatin1String("type")) {
        QWidget* dialog = QApplication::activeModalWidget();
        auto* line1 = dialog ? dialog->findChild<QLineEdit*>(parts[1]) : nullptr;
        auto* memo = dialog && !line1 ? dialog->findChild<QPlainTextEdit*>(parts[1]) : nullptr;
        QWidget* field = line1 ? static_cast<QWidget*>(line1) : memo;
        if (field && field->isVisible() && field->isEnabled()) {
            field->setFocus(Qt::OtherFocusReason);
            line1 ? line1->selectAll() : memo->selectAll();
            for (const QChar c : line.section(QLatin1Char(' '), 2)) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(field, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QCoreApplication::sendEvent(field, &release);
            }
            qInfo().noquote() << "test input:" << line;
            return;
        }
    }
    if (parts.size() >= 2 && parts[0] == QLatin1String("page")) {
        const QString caption = line.section(QLatin1Char(' '), 1);
        QWidget* dialog = QApplication::activeModalWidget();
        for (QTabWidget* pages : dialog ? dialog->findChildren<QTabWidget*>() : QList<QTabWidget*>()) {
            for (int i = 0; i < pages->count(); ++i) {
                if (pages->tabText(i).remove(QLatin1Char('&')) == caption && pages->isTabEnabled(i)) {
                    pages->setCurrentIndex(i);
                    qInfo().noquote() << "test input:" << line;
                    return;
                }
            }
        }
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("menu")) {
        const bool chosen = window_.menu().Choose(parts[1]);
        qInfo().noquote() << "test input:" << line << (chosen ? "" : "(not available)");
        return;
    }
    if (parts.size() == 2 && parts[0] == QLatin1String("grab")) {
        const bool saved = window_.grab().save(parts[1], "PNG");
        qInfo().noquote() << "test input:" << line << (saved ? "saved" : "failed");
        return;
    }
    if (parts.size() == 3 && parts[0] == QLatin1String("grab") && parts[1] == QLatin1String("dialog")) {
        QWidget* dialog = QApplication::activeModalWidget();
        const bool saved = dialog && dialog->grab().save(parts[2], "PNG");
        qInfo().noquote() << "test input:" << line << (saved ? "saved" : "failed");
        return;
    }
    qWarning().noquote() << "test input: not understood:" << line;
}
