#pragma once

#include <QObject>
#include <QSocketNotifier>

class QWidget;
class TOBProMaster;

// The buttons of the open modal dialog (real ones and painted ones, by their
// accessible name), and the one with a caption.
QList<QWidget*> DialogButtons();
QWidget* FindDialogButton(const QString& caption);
// The same for any window of the program.
QList<QWidget*> WindowButtons(const QWidget* window);
QWidget* FindWindowButton(const QWidget* window, const QString& caption);
// The program's shown top-level windows that have a title (main window, dialogs,
// non-modal windows such as the protocol viewer), and the first of a title.
QList<QWidget*> ProgramWindows();
QWidget* FindProgramWindow(const QString& title);

// Test runs only (ORBALEN_TEST_MODE): a person's clicks, read as lines from the
// standard input and delivered to the window's widgets as mouse events:
//   click BOX X Y [left|right|double]
//   click dialog NAME X Y (the open dialog's painted control with that object name)
//   drag BOX X1 Y1 X2 Y2 (left button: press at 1, move to 2 in steps of 4 pixels, release there)
//   grab PATH          (a picture of the main window, PNG)
//   grab dialog PATH   (a picture of the open modal dialog, PNG)
//   press CAPTION      (the button of the open dialog with that caption; else the
//                       open notice's or the display chooser's painted button)
//   key KEYS           (a key of the main window, as "M", "Space" or "Ctrl+D")
//   type FIELD TEXT    (the open dialog's text field or memo of that object name
//                       emptied and the text typed into it, as the print dialog's "filename")
//   menu NAME          (an entry of the menu bar or an open popup, by its object name,
//                       chosen through its menus; a menu's name opens that menu)
//   page CAPTION       (the open dialog's page with that tab caption, as a click on the tab)
//   window "TITLE" COMMAND  (in the program's shown window of that title, modal or not:
//                       click NAME X Y, press CAPTION, type FIELD TEXT, key KEYS,
//                       page CAPTION, menu CAPTION (its menu bar's entry; the main
//                       window's by object name) or grab PATH; refused, except grab,
//                       while another window's modal dialog is open)
// BOX is a name of the view file's "boxes" or "chooser" (the display chooser's
// list); X and Y are in that box's coordinates.
class TestInputReader : public QObject {
    Q_OBJECT
public:
    explicit TestInputReader(TOBProMaster& window);

private:
    void ReadLines();
    void Handle(const QString& line);
    // One command of a "window" line, in that window; false: not done.
    bool HandleInWindow(QWidget* window, const QString& command);

    TOBProMaster& window_;
    QSocketNotifier notifier_;
    QByteArray pending_;
};
