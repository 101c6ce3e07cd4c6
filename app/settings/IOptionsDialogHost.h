#pragma once

#include "app/settings/IOptionsDialog.h"
#include "app/settings/OptionsNetPages.h"
#include "foundation/TOBPreset.h"

#include <QString>

#include <memory>

class TDMXData;
class TDaten;
class WebServer;

// What running the options dialog needs of the program around it: the data it
// shows, the light output it changes live, and what puts confirmed options into
// effect. Implemented by the program's services.
class IOptionsDialogHost {
public:
    virtual ~IOptionsDialogHost() = default;

    // The default data (logging interval, minimum correction level, level
    // monitoring of the correction); null when there are none.
    virtual TDaten* DefaultData() = 0;
    // The current regulation: its Leq's and its peak's weightings name the display types.
    virtual TOBPreset CurrentRegulation() = 0;
    // No peak is searched for while the options are open.
    virtual void StopFindPeak() = 0;
    // The measurement status the main window shows.
    virtual void SetStatusMessung(int status) = 0;
    // The light store the light page changes live; null when there is none.
    virtual TDMXData* LightStore() = 0;
    // The address list and the light node the communication and light pages edit;
    // the node is made when there is none yet.
    virtual OptionsLive NetPagesLive() = 0;
    // The web server, made when there is none yet; null when it cannot be.
    virtual WebServer* EnsureWebServer() = 0;
    // The page shown last, which the dialog opens on next time.
    virtual void KeepLastOptionPage(int page) = 0;
    // A message to the operator; answers the button pressed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // Writes what the options dialog changes, the light store with it, to the
    // settings file (none: nothing). A failed save is told by the store's listener.
    virtual void WriteOptionsDialogSettings() = 0;
    // Writes the default data file now; a failed write is shown to the operator.
    virtual void SaveDefaultDataNow() = 0;
    // The level calculation starts over.
    virtual void ResetLevelCalc() = 0;
    // Puts the settings into effect.
    virtual void ApplySettingsNow() = 0;
    // The program and the light output leave the scene-preview mode.
    virtual void EndArtNetSetupMode() = 0;
    // Starts Art-Net (1: with the light store's output).
    virtual void SwitchArtNet(int value) = 0;
    // Stops Art-Net.
    virtual void StopArtNet() = 0;
    // The main window shows its values, its top texts and the measurement status again.
    virtual void ReturnToMainWindow() = 0;
    // The dialog the user chooses in: the window's; null when nobody chooses (without
    // a window), and the dialog counts as cancelled.
    virtual std::unique_ptr<IOptionsDialog> MakeOptionsDialog() = 0;
};
