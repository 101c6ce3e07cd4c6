#pragma once

#include "app/IWindowFrame.h"
#include "app/settings/IWindowState.h"

class AppServices;
struct StatusResult;
class TOBProMaster;

// The main window's frame: caption, menus, tray icon, status line, busy cursor, the
// start-up and zoom windows (what WindowSignals tell it, connected in
// TOBProMasterConnections.cpp). Messages and the mode caption are the program's own.
class WindowFrame : public IWindowFrame, public IWindowState {
public:
    // base: what the program does without a window (messages, the mode caption).
    WindowFrame(TOBProMaster& window, AppServices& services, IWindowFrame& base)
        : window_(window), services_(services), base_(base)
    {
    }

    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override
    {
        return base_.ShowMessage(text, headerId, leftId, centreId, rightId);
    }
    void ScaleToDpi();
    void BuildTrayIcons();
    void HideTrayIcon();
    void ShowTrayNotice(const QString& hint, const QString& balloon);
    void ShowBreakNotice(const QString& hint, const QString& text, bool anew);
    void SetWindowCaption(const QString& caption);
    void SetModeCaption(int textId) override { base_.SetModeCaption(textId); }
    void SetIdleMenus(bool idle);
    void HideStartUpWindow();
    void ShowWelcomeNotice(const QString& header, const QString& text);
    void SetBusyCursor(bool busy);
    void CloseMainWindow();
    void BringToFrontByMode();
    void BringToFrontIfAllowed();
    void RepaintStatusLine();
    void SetStatusInfo(const QString& text, int slot);
    void CloseOpenQuestions();
    void HideZoomWindow();
    QRect WorkArea() const override;
    void ApplyMenuAndFullScreen(bool showMenu, bool fullScreen);
    void ApplyPlacement(const WindowPlacement& placement);
    void KeepWindowState(Settings& settings, WindowPlacement& placement) override;
    void Recaption();
    void ShowTimeSync();
    void ShowStatus(const StatusResult& result);

private:
    TOBProMaster& window_;
    AppServices& services_;
    IWindowFrame& base_;
};
