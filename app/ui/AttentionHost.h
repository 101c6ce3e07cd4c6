#pragma once

#include "app/display/ui/TSelectDisplay.h"
#include "app/hub/ForegroundSteps.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AppServices;
class TOBProMaster;
class TrayIcon;

// How the main window draws attention and answers what its notices ask for: the
// tray icon with its warning balloon, bringing the window forward on limit events
// and clipping, the display chooser, and the peak and event notices. Main thread only.
class AttentionHost : public QObject {
    Q_OBJECT
public:
    AttentionHost(TOBProMaster& window, AppServices& services);
    ~AttentionHost() override;

    // ---- tray ------------------------------------------------------------------------
    void SetupTrayIcon();
    void HideTrayIcon();
    // A special event: the tray shows the hint and the balloon; where the desktop has
    // no notification area the notification window shows the balloon instead.
    void ShowTrayNotice(const QString& hint, const QString& balloon);
    // One notice for each episode of input breaks: shown anew, then its text changed
    // in place while it is open (a tray balloon cannot change: its hint does).
    void ShowBreakNotice(const QString& hint, const QString& text, bool anew);
    // A click on the icon or its balloon: the icon hides, the window comes forward maximised.
    void TrayClicked();
    TrayIcon* Tray() const { return tray_; }

    // ---- bringing the window forward --------------------------------------------------
    void BringToFrontByMode();
    void BringToFrontIfAllowed();
    void ApplySteps(const ForegroundSteps& steps);
    // Restores and raises the window; with stayOnTop it is kept above others only
    // during the raise, its flags are put back afterwards.
    void ForceForeground(bool stayOnTop);
    // Whether the main window is the active window (tests replace the desktop's answer).
    std::function<bool()> mainIsActive;

    // ---- display chooser ---------------------------------------------------------------
    // For value field 1..4 (any other number: the general caption, the blank display).
    void ShowDisplayChooser(int field);
    void FreeDisplayChooser();
    TSelectDisplay* DisplayChooser() const { return chooser_.data(); }

    // ---- notices -------------------------------------------------------------------------
    void ShowBlockPeakBalloon();
    void ShowMaxPeakBalloon();
    void ShowEventsBalloon();

private:
    void RestoreApplication();

    TOBProMaster& window_;
    AppServices& services_;
    TrayIcon* tray_ = nullptr;
    QPointer<TSelectDisplay> chooser_;
    quint32 breakNoticeId_ = 0; // the notice of the episode of input breaks
};
