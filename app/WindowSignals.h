#pragma once

#include "app/settings/Settings.h"
#include "engine/StatusEvaluation.h"

#include <QObject>
#include <QString>

// What the program tells the main window's frame: caption, menus, tray icon, status
// line, busy cursor, the start-up and zoom windows, and bringing the window forward.
// The window connects to them once; a program without a window shows nothing. Emitted
// on the main thread and handled at once (direct connections).
class WindowSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The window's sizes follow the screen's resolution.
    void scaleToDpi();
    // Makes the tray icons.
    void buildTrayIcons();
    // Hides the tray icon.
    void hideTrayIcon();
    // A special event of a running measurement on the tray icon: its hint and balloon.
    void showTrayNotice(const QString& hint, const QString& balloon);
    void showBreakNotice(const QString& hint, const QString& text, bool anew);
    // The window's caption.
    void setWindowCaption(const QString& caption);
    // The menus of an idle (true) or measuring program.
    void setIdleMenus(bool idle);
    // Releases the start-up window.
    void hideStartUpWindow();
    // The welcome notice; returns when it is closed (messages keep being handled).
    void showWelcomeNotice(const QString& header, const QString& text);
    // The wait cursor while an audio device stops.
    void setBusyCursor(bool busy);
    // Closes the main window (the lost device's "Exit").
    void closeMainWindow();
    // Brings the window forward as the display mode asks.
    void bringToFrontByMode();
    // Brings the window forward when the operator allowed it.
    void bringToFrontIfAllowed();
    // The status line is drawn again.
    void repaintStatusLine();
    // One of the three status-line slots (0 measuring state, 1 corrections, 2 light output / server).
    void setStatusInfo(const QString& text, int slot);
    // The end of the session: every question the program waits for closes unanswered.
    void closeOpenQuestions();
    // Hides the zoom window.
    void hideZoomWindow();
    // The menu bar shown or hidden, the window full screen or not.
    void applyMenuAndFullScreen(bool showMenu, bool fullScreen);
    // The window takes the placement the settings were read with.
    void applyPlacement(const WindowPlacement& placement);
    // The window's own texts, menus and colours follow the language just made current.
    void recaption();
    // A synchronisation with the time server has ended: the menu's entry says whether
    // it failed.
    void showTimeSync();
    // The menus and the top bar show the readiness the evaluation found.
    void showStatus(const StatusResult& result);
};
