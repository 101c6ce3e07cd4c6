#pragma once

#include <QRect>
#include <QString>

struct Settings;
struct StatusResult;
struct WindowPlacement;

// The main window's frame: messages, caption, menus, tray icon, status line, busy
// cursor, the start-up and zoom windows, and bringing the window forward. The main
// window implements it.
class IWindowFrame {
public:
    virtual ~IWindowFrame() = default;
    // Shows text with the header and buttons of the given text ids (0: none) and waits; returns 4 right, 8 centre, 2 left, 1 closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // The window's sizes follow the screen's resolution.
    virtual void ScaleToDpi() = 0;
    // Makes the tray icons.
    virtual void BuildTrayIcons() = 0;
    // Hides the tray icon.
    virtual void HideTrayIcon() = 0;
    // A special event of a running measurement on the tray icon: its hint and balloon.
    virtual void ShowTrayNotice(const QString& hint, const QString& balloon) = 0;
    // The window's caption.
    virtual void SetWindowCaption(const QString& caption) = 0;
    // The mode part of the caption (a text id).
    virtual void SetModeCaption(int textId) = 0;
    // The menus of an idle (true) or measuring program.
    virtual void SetIdleMenus(bool idle) = 0;
    // Releases the start-up window.
    virtual void HideStartUpWindow() = 0;
    // The welcome notice; returns when it is closed (messages keep being handled).
    virtual void ShowWelcomeNotice(const QString& header, const QString& text) = 0;
    // The wait cursor while an audio device stops.
    virtual void SetBusyCursor(bool busy) = 0;
    // Closes the main window (the lost device's "Exit").
    virtual void CloseMainWindow() = 0;
    // Brings the window forward as the display mode asks.
    virtual void BringToFrontByMode() = 0;
    // Brings the window forward when the operator allowed it.
    virtual void BringToFrontIfAllowed() = 0;
    // The status line is drawn again.
    virtual void RepaintStatusLine() = 0;
    // One of the three status-line slots (0 measuring state, 1 corrections, 2 light output / server).
    virtual void SetStatusInfo(const QString& text, int slot) = 0;
    // The end of the session: every question the program waits for closes unanswered.
    virtual void CloseOpenQuestions() = 0;
    // Hides the zoom window.
    virtual void HideZoomWindow() = 0;
    // The part of the screen windows are placed in.
    virtual QRect WorkArea() const = 0;
    // The menu bar shown or hidden, the window full screen or not.
    virtual void ApplyMenuAndFullScreen(bool showMenu, bool fullScreen) = 0;
    // The window takes the placement the settings were read with.
    virtual void ApplyPlacement(const WindowPlacement& placement) = 0;
    // The window's placement, full screen and menu bar, into the settings about to be saved.
    virtual void KeepWindowState(Settings& settings, WindowPlacement& placement) = 0;
    // The window's own texts, menus and colours follow the language just made current.
    virtual void Recaption() = 0;
    // The menus and the top bar show the readiness the evaluation found.
    virtual void ShowStatus(const StatusResult& result) = 0;
};
