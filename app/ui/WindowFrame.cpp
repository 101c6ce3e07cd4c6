#include "app/ui/WindowFrame.h"

#include "app/settings/Settings.h"

#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "app/ui/AttentionHost.h"
#include "app/ui/MainMenu.h"
#include "app/ui/TOBProMaster.h"
#include "app/display/MainGraph.h"
#include "foundation/ui/GraphRenderer.h"
#include "app/display/ui/TinfoWindow.h"
#include "app/ui/QtTranslations.h"
#include "foundation/TextTable.h"
#include "foundation/ui/LanguageChange.h"
#include "foundation/ui/UiStyle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <cmath>
void WindowFrame::ScaleToDpi()
{
    const double f = DpiFactorOf(&window_);
    window_.panels().face()->ScaleToDpi(f);
    if (MainGraph* g = services_.graph())
        InitFontSettings(g->graph(), f);
}

void WindowFrame::BuildTrayIcons()
{
    window_.attention().SetupTrayIcon();
}

void WindowFrame::HideTrayIcon()
{
    window_.attention().HideTrayIcon();
}

void WindowFrame::ShowTrayNotice(const QString& hint, const QString& balloon)
{
    window_.attention().ShowTrayNotice(hint, balloon);
}

void WindowFrame::ShowBreakNotice(const QString& hint, const QString& text, bool anew)
{
    window_.attention().ShowBreakNotice(hint, text, anew);
}

void WindowFrame::SetWindowCaption(const QString& caption)
{
    window_.setWindowTitle(caption);
}

void WindowFrame::SetIdleMenus(bool idle)
{
    window_.menu().SetIdleMenus(idle);
}

void WindowFrame::ShowTimeSync()
{
    window_.menu().ShowTimeSync();
}

void WindowFrame::HideStartUpWindow()
{
    window_.ReleaseStartUp();
}

void WindowFrame::ShowWelcomeNotice(const QString& header, const QString& text)
{
    NoticeRequest r;
    r.header = header;
    r.info = text;
    r.rightCaption = GetTextById(562);
    r.rightAnswer = kAnswerClose;
    r.timeoutMs = 15000;
    r.timeoutAnswer = kAnswerClose;
    r.maxWidth = int(std::nearbyint(350 * DpiFactorOf(&window_)));
    r.anchor = kAnchorCentre;
    InfoWindowHost& notices = window_.panels().notices();
    notices.Show(r);
    // The start-up waits for the notice while posted commands are handled; the end
    // of the session closes the notice and so ends the wait.
    QPointer<TinfoWindow> shown = notices.Current();
    if (!shown)
        return;
    QEventLoop wait;
    QObject::connect(shown, &QObject::destroyed, &wait, &QEventLoop::quit);
    QObject::connect(&window_.controller(), &MainController::closeRequested, &wait, &QEventLoop::quit);
    wait.exec();
}

void WindowFrame::SetBusyCursor(bool busy)
{
    // At the end of the session nobody sees the cursor; and when the display has
    // gone, loading a cursor is a call on the broken connection that Xlib answers
    // by ending the process in the middle of the save.
    if (window_.controller().state().windowsEnde)
        return;
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
    }
}

void WindowFrame::CloseMainWindow()
{
    // As the menu's Exit: the window's close runs the whole shutdown.
    window_.close();
}

void WindowFrame::BringToFrontByMode()
{
    window_.attention().BringToFrontByMode();
}

void WindowFrame::BringToFrontIfAllowed()
{
    window_.attention().BringToFrontIfAllowed();
}

void WindowFrame::RepaintStatusLine()
{
    window_.RefreshPanels();
    window_.panels().face()->RepaintStatusLine();
}

void WindowFrame::SetStatusInfo(const QString& text, int slot)
{
    window_.panels().SetStatusInfo(text, slot);
}

void WindowFrame::CloseOpenQuestions()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible())
            continue;
        // A message box of Qt's own dialogs answers as its Esc key does ("No",
        // "Cancel"): closed without a button, the print dialog's question whether to
        // replace a file let the print go ahead.
        if (qobject_cast<QMessageBox*>(dialog)) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(dialog, &escape);
            if (!dialog->isVisible())
                continue;
        }
        dialog->reject();
    }
}

void WindowFrame::HideZoomWindow()
{
    window_.HideZoomWindow();
}
QRect WindowFrame::WorkArea() const
{
    const QScreen* s = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : base_.WorkArea();
}

void WindowFrame::ApplyMenuAndFullScreen(bool showMenu, bool fullScreen)
{
    window_.SetMenuShown(showMenu);
    window_.SetFullScreen(fullScreen);
}

void WindowFrame::ApplyPlacement(const WindowPlacement& placement)
{
    window_.ApplyPlacement(placement);
}

void WindowFrame::KeepWindowState(Settings& settings, WindowPlacement& placement)
{
    window_.ReadPlacement(placement);
    settings.isMaxi = window_.windowFlags().testFlag(Qt::FramelessWindowHint);
    settings.showMenu = window_.MenuShown();
}

void WindowFrame::Recaption()
{
    UseQtTranslations(CurrentLanguage());
    emit services_.displays().setDisplayColors(-1, true);
    window_.menu().SetCaptions();
    // The hints of the panels are read when they repaint.
    window_.panels().face()->RepaintAll();
    SendLanguageChange();
}

void WindowFrame::ShowStatus(const StatusResult& result)
{
    window_.menu().ShowStatus(result);
    // The top bar offers the start only while the chain is ready.
    window_.RefreshPanels();
    window_.panels().face()->RepaintAll();
}
