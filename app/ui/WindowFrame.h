#pragma once

#include "app/IWindowFrame.h"

class MainWindowServices;
class TOBProMaster;

// The main window's frame: caption, menus, tray icon, status line, busy cursor, the
// start-up and zoom windows. Messages and the mode caption are the program's own.
class WindowFrame : public IWindowFrame {
public:
    // base: what the program does without a window (messages, the mode caption).
    WindowFrame(TOBProMaster& window, MainWindowServices& services, IWindowFrame& base)
        : window_(window), services_(services), base_(base)
    {
    }

    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override
    {
        return base_.ShowMessage(text, headerId, leftId, centreId, rightId);
    }
    void ScaleToDpi() override;
    void BuildTrayIcons() override;
    void HideTrayIcon() override;
    void ShowTrayNotice(const QString& hint, const QString& balloon) override;
    void SetWindowCaption(const QString& caption) override;
    void SetModeCaption(int textId) override { base_.SetModeCaption(textId); }
    void SetIdleMenus(bool idle) override;
    void HideStartUpWindow() override;
    void ShowWelcomeNotice(const QString& header, const QString& text) override;
    void SetBusyCursor(bool busy) override;
    void CloseMainWindow() override;
    void BringToFrontByMode() override;
    void BringToFrontIfAllowed() override;
    void RepaintStatusLine() override;
    void SetStatusInfo(const QString& text, int slot) override;
    void CloseOpenQuestions() override;
    void HideZoomWindow() override;
    QRect WorkArea() const override;
    void ApplyMenuAndFullScreen(bool showMenu, bool fullScreen) override;
    void ApplyPlacement(const WindowPlacement& placement) override;
    void KeepWindowState(Settings& settings, WindowPlacement& placement) override;
    void Recaption() override;
    void ShowStatus(const StatusResult& result) override;

private:
    TOBProMaster& window_;
    MainWindowServices& services_;
    IWindowFrame& base_;
};
