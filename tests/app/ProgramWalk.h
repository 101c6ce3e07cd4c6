#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class InProcessProgram;

// The one place that walks everything the program shows in words: the menus of the
// bar and the popups, and every window that a menu entry, a panel click or a dialog
// button opens, with each page of a window that has pages. Checks that concern all of
// them (the language of every caption, texts that fit) visit what this walk opens.

// One caption, title, label, button text, list item or painted control's name, as it
// shows now.
struct ShownText {
    QString text;
    QString kind; // "title", "label", "button", "group", "tab", "item", "menu", "field", "name", "description"
    QPointer<QWidget> widget;
    QRect rect; // the widget's rectangle in the coordinates of its window
};

// The words of a window or menu and of its visible children. Accelerator marks are
// taken out; empty texts are left out. Painted controls count with the accessible
// name and description they give (painted buttons give their caption).
QList<ShownText> ShownTexts(QWidget* surface);

// A menu or window the walk has open, and where it is ("menu Settings",
// "Options dialog / page 3", "Report viewer / Print options").
struct ProgramSurface {
    QString path;
    QWidget* widget = nullptr;
};
using SurfaceVisitor = std::function<void(const ProgramSurface&)>;

struct WalkResult {
    QStringList visited; // every path handed to the visitor, in order
    QStringList missed;  // steps whose window did not open
};

// Opens, one after the other, every menu and popup, every dialog the menus and the
// panels offer, their pages and the dialogs their buttons open, a measurement's start,
// stop and end dialogs and the report viewer of the protocol it wrote, and the exit
// question; hands each to the visitor while it shows, then closes it without changing
// anything (questions are answered no, dialogs cancelled). The program must run with
// the virtual input, calibrated and with corrections (tests/support/MeasurementSetup.h).
WalkResult WalkProgram(InProcessProgram& program, const SurfaceVisitor& visit);

// Starts program below root as the walk needs it: the virtual input playing signal
// (the caller names it in ORBALEN_VIRTUAL_AUDIO before it creates the program),
// calibrated at 150 dB with corrections done and a calibration in the log, the test
// noise on ALSA's null output, menus shown, in language; the window shown at size once the input runs. False when it
// did not start within guardMs.
bool StartForWalk(InProcessProgram& program, const QString& root, int language, const char* signal, QSize size,
    int guardMs);
