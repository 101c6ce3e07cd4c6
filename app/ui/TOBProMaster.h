#pragma once

#include "app/AppProtocolWindowsHost.h"
#include "app/AppServices.h"
#include "app/display/ui/TZoomWindow.h"
#include "app/hub/MainController.h"
#include "app/ui/TStartUp.h"
#include "app/ui/WindowFrame.h"
#include "app/ui/WindowCalibrationHost.h"

#include "app/display/ui/LevelMeterView.h"
#include "app/settings/ui/SettingsDialogs.h"
#include "calibration/ui/CalibrationDialogs.h"
#include "calibration/ui/CalibrationWindows.h"
#include "engine/ui/AudioDialogs.h"
#include "protocol/ui/ProtocolWindows.h"

#include <QMainWindow>
#include <QPointer>

class AttentionHost;
class HubTap;
class MainDisplays;
class MainGraphView;
class MainMenu;
class MainPanels;
struct DisplayContext;
class RegistryStore;
class TOBProMaster;

// The window's parts of the program: its frame, dialog makers, protocol and
// calibration windows and their hosts. Made after the program's services, it puts
// them in place of the program's own; it takes them back before it goes.
class MainWindowParts {
public:
    MainWindowParts(TOBProMaster& window, AppServices& services);
    ~MainWindowParts();

    // The protocol's windows: viewer, hints editor, header dialog, restore, printing
    // and the end-of-measurement dialog.
    ProtocolWindows& protocolWindows() { return protocolWindows_; }
    // The calibration list, the log's remark editor, the correction-text editor and
    // the check after the measurement.
    CalibrationWindows& calibrationWindows() { return calibrationWindows_; }

private:
    // The frame and the calibration's windows follow what the program tells them
    // (TOBProMasterConnections.cpp).
    void ConnectFrame();
    // A test run of the whole program has nobody to answer the dialogs and wizards
    // unless the test presses their buttons through the test input: then each counts
    // as cancelled.
    bool NobodyAnswers() const;
    // The audio set-up, unless the test answers the real dialogs.
    bool NobodyChoosesAudio() const;

    TOBProMaster& window_;
    AppServices& services_;
    WindowFrame frame_;
    SettingsDialogs settingsDialogs_;
    AudioDialogs audioDialogs_;
    AppProtocolWindowsHost protocolHost_;
    ProtocolWindows protocolWindows_;
    WindowCalibrationHost calibrationHost_;
    CalibrationWindows calibrationWindows_;
    CalibrationDialogs calibrationDialogs_;
};

// The main window: the hub of the program, thin over MainController.
class TOBProMaster : public QMainWindow {
    Q_OBJECT
public:
    // settingsFolder: where the settings files lie; startUp: the start-up window
    // to release at the end of the creation (may be null); tap: null, or what stands
    // between the hook tables and their callers (app/hub/HubTap.h).
    TOBProMaster(RegistryStore& store, const QString& settingsFolder, TStartUp* startUp = nullptr,
                 HubTap* tap = nullptr);
    ~TOBProMaster() override;

    MainController& controller() { return controller_; }
    // The program's services, and the window's parts put in their place.
    AppServices& services() { return services_; }
    MainWindowParts& windowParts() { return windowParts_; }
    MainPanels& panels() { return *panels_; }
    AttentionHost& attention() { return *attention_; }
    MainDisplays& displays() { return *displays_; }
    MainGraphView& graphView() { return *graphView_; }
    // The live values as the displays read them, taken now.
    DisplayContext DisplayContextNow();
    // What the level meter shows now.
    VuLevels CurrentVuLevels();
    // The start-up has shown the window (a later start may bring it forward).
    bool StartupShown() const { return shownOnce_; }

    void FormCreate(const MainController::StartOptions& options);
    void FormDestroy();

    // A later start asked for this window.
    void BringToFront();

    // The panels' data filled from the program's state now.
    void RefreshPanels();

    void ShowZoomWindow(int id, const QString& text, const QString& header);
    void HideZoomWindow();
    TZoomWindow* zoomWindow() const { return zoom_; }

    void SetFullScreen(bool on);
    void ToggleFullScreen();

    void ReleaseStartUp();

    // The stored placement put on the window / the window's placement for storing.
    void ApplyPlacement(const WindowPlacement& placement);
    void ReadPlacement(WindowPlacement& placement) const;

    // Menus, keys and the menu bar (TOBProMasterMenus.cpp).
    MainMenu& menu() { return *menu_; }
    void ToggleMenuBar();
    void SetMenuShown(bool shown);
    bool MenuShown() const;
    // The window's keys, seen before any of its areas; true when the key was used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The displays and panels follow what the program tells them (TOBProMasterConnections.cpp).
    void ConnectDisplays();
    // Asked for by hooks the engine control calls under its display-values lock:
    // the panels are filled and repainted once the event loop runs again.
    void RefreshPanelsSoon();
    // The notification window's answer acts (the notice is freed first).
    void InfoWindowResult(int answer);
    // The displays take the colour layout (forced: even the current one).
    void SetDisplayColors(int layout, bool forced);

    // Made in this order and freed in the reverse: the window's parts are put into
    // the services once they exist and taken back before they go; the services make
    // the hub with both in place and free it first.
    AppServices services_;
    MainWindowParts windowParts_;
    MainController& controller_;
    MainPanels* panels_ = nullptr;
    MainDisplays* displays_ = nullptr;
    MainGraphView* graphView_ = nullptr;
    MainMenu* menu_ = nullptr;
    AttentionHost* attention_ = nullptr;
    QPointer<TStartUp> startUp_;
    QPointer<TZoomWindow> zoom_;
    bool shownOnce_ = false;
    bool refreshQueued_ = false;
};
