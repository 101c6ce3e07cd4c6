#pragma once

#include "app/IWindowFrame.h"

#include <functional>

struct MainState;

// The window frame of a program without a window: messages go to the message form
// (at the end of the session only to the log), the mode caption to the caption
// text; there is nothing else to caption, place or show.
class NoWindowFrame : public IWindowFrame {
public:
    // state: the hub's state as it is at each call (null before the hub is joined).
    explicit NoWindowFrame(std::function<const MainState*()> state) : state_(std::move(state)) {}

    int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) override;
    void ScaleToDpi() override {}
    void BuildTrayIcons() override {}
    void HideTrayIcon() override {}
    void ShowTrayNotice(const QString&, const QString&) override {}
    void SetWindowCaption(const QString&) override {}
    void SetModeCaption(int textId) override;
    void SetIdleMenus(bool) override {}
    void HideStartUpWindow() override {}
    void ShowWelcomeNotice(const QString&, const QString&) override {}
    void SetBusyCursor(bool) override {}
    void CloseMainWindow() override {}
    void BringToFrontByMode() override {}
    void BringToFrontIfAllowed() override {}
    void RepaintStatusLine() override {}
    void SetStatusInfo(const QString&, int) override {}
    void CloseOpenQuestions() override {}
    void HideZoomWindow() override {}
    // The size the window is made for.
    QRect WorkArea() const override { return QRect(0, 0, 990, 720); }
    void ApplyMenuAndFullScreen(bool, bool) override {}
    void ApplyPlacement(const WindowPlacement&) override {}
    void KeepWindowState(Settings&, WindowPlacement&) override {}
    void Recaption() override {}
    void ShowStatus(const StatusResult&) override {}

private:
    std::function<const MainState*()> state_;
};
