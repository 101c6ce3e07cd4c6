#pragma once

#include "app/AppServices.h"
#include "app/MainController.h"
#include "app/ui/TStartUp.h"
#include "app/ui/TZoomWindow.h"

#include <QMainWindow>
#include <QPointer>

class MainDisplays;
class MainPanels;
struct DisplayContext;
class RegistryStore;
class TEndOfMeasurement;
class TOBProMaster;

// The services that need the window: caption, start-up window, popup, messages.
class MainWindowServices : public AppServices {
public:
    MainWindowServices(TOBProMaster& window, QString settingsFolder);

    void ScaleToDpi() override;
    void SetDisplayColors(int layout, bool forced) override;
    // The information panels, the status line and the notification window.
    void ResetInfoPanel() override;
    void RepaintInfoPanel() override;
    void RepaintStatusLine() override;
    void SetStatusInfo(const QString& text, int slot) override;
    void ClockTick() override;
    void InfoWindowResult(int answer) override;
    void FreeInfoWindow() override;
    void SetWindowCaption(const QString& caption) override;
    void HideStartUpWindow() override;
    void ShowWelcomeNotice(const QString& header, const QString& text) override;
    void HideZoomWindow() override;
    bool LoadSettings() override;
    void SaveSettings() override;
    // The value fields, the peak display and the level meter.
    void RefreshValueDisplays(int arg) override;
    void SelectDisplayResult(int arg) override;
    void InvalidateTopTexts() override;
    void RepaintLevelMeter() override;
    void LevelMeterLayout() override;
    void RepaintPeakDisplay() override;
    std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog() override;
    std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog() override;
    // The end-of-measurement dialog and the check after the measurement.
    void ShowEndOfMeasurement() override;
    void EndOfMeasurementClosed(int mode) override;
    bool EndOfMeasurementOpen() override { return !hEOM.isNull(); }
    void AfterMeasurementCalibrationDone() override;
    TEndOfMeasurement* EndOfMeasurementDialog() const;

    QRect workArea() const override;
    void applyMenuAndFullScreen(bool showMenu, bool fullScreen) override;

private:
    void RefreshPanels();

    TOBProMaster& window_;
    QPointer<TEndOfMeasurement> hEOM;
};

// The main window: the hub of the program, thin over MainController.
class TOBProMaster : public QMainWindow {
    Q_OBJECT
public:
    // settingsFolder: where the settings files lie; startUp: the start-up window
    // to release at the end of the creation (may be null).
    TOBProMaster(RegistryStore& store, const QString& settingsFolder, TStartUp* startUp = nullptr);
    ~TOBProMaster() override;

    MainController& controller() { return controller_; }
    MainWindowServices& services() { return services_; }
    MainPanels& panels() { return *panels_; }
    MainDisplays& displays() { return *displays_; }
    // The live values as the displays read them, taken now.
    DisplayContext DisplayContextNow();

    void FormCreate(const MainController::StartOptions& options);
    void FormDestroy();

    // A later start asked for this window.
    void BringToFront();

    void ShowZoomWindow(int id, const QString& text, const QString& header);
    void HideZoomWindow();
    TZoomWindow* zoomWindow() const { return zoom_; }

    void SetFullScreen(bool on);
    void ToggleFullScreen();

    void ReleaseStartUp();

    // The stored placement put on the window / the window's placement for storing.
    void ApplyPlacement(const WindowPlacement& placement);
    void ReadPlacement(WindowPlacement& placement) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    MainWindowServices services_;
    MainController controller_;
    MainPanels* panels_ = nullptr;
    MainDisplays* displays_ = nullptr;
    QPointer<TStartUp> startUp_;
    QPointer<TZoomWindow> zoom_;
};
