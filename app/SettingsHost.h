#pragma once

#include "app/Settings.h"
#include "foundation/NotBuiltYet.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QUuid>

class TDMXData;
class TIpHandling;

// An installed ASIO-shaped driver: its name and class id.
struct AsioDriverInfo {
    QString name;
    QUuid classId;
};

// The question "Reset All" asks before it changes anything.
struct ResetAllQuestion {
    QString header;
    QString text; // lines joined with "\n"
    QString leftButton; // answer kResetAllConfirmed
    QString centreButton;
};
constexpr int kResetAllConfirmed = 2;

// What the settings passes need from the main window and the objects it owns. The
// program's services override the hooks; a default whose work the program does not
// have yet calls NotBuiltYet, one meant to do nothing says why, and the other
// defaults let the passes run in tests without those objects.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;

    // --- facts the readers need ---
    virtual QString userDataFolder() const { return {}; }
    // Work area of the main window's monitor (centres a window without stored position).
    virtual QRect workArea() const { return QRect(0, 0, 990, 720); }
    // Wave device id by name: -1 without any device, 0 when none matches.
    virtual int findWaveInDevice(const QString& name) const { Q_UNUSED(name); return -1; }
    virtual int findWaveOutDevice(const QString& name) const { Q_UNUSED(name); return -1; }
    virtual QList<AsioDriverInfo> asioDrivers() const { return {}; }
    // The level graph answers once the window has it.
    virtual bool graphExists() const { return false; }
    // A value is present with another type or size than the setting's: it is read
    // as absent (the default stays) and the rest of the pass goes on.
    virtual void valueTypeError(const QString& name);

    // --- the objects whose settings the passes read and write directly ---
    // The local address list (its selection is "UseIps") and the light store.
    // Without them (tests of the passes alone) their values are neither read nor
    // written, and nothing is started for them.
    virtual TIpHandling* addressList() const { return nullptr; }
    virtual TDMXData* lightStore() const { return nullptr; }

    // --- option defaults and reading ---
    // Clears the correction mode and sets the network-time offset to 0 (the
    // defaults clear the address selection themselves). The passes alone keep
    // neither, so the default has nothing to clear.
    virtual void resetOptionState() {}

    // --- window and audio steps of the third pass ---
    // The graph object takes the curve flags, colours and line width.
    virtual void graphSettingsRead(const Settings& s) { Q_UNUSED(s); }
    // Before saving: the graph hands back its colours.
    virtual void collectGraphSettings(Settings& s) { Q_UNUSED(s); }
    virtual void setCurrentInputAssignment(int assign) { Q_UNUSED(assign); }
    virtual void applyMenuAndFullScreen(bool showMenu, bool fullScreen) { Q_UNUSED(showMenu); Q_UNUSED(fullScreen); }
    // Command 8 with the stored input assignment, sent synchronously.
    virtual void sendInputAssignment(int assign) { Q_UNUSED(assign); }

    // --- ApplySettings, in this order ---
    virtual void applyCurrentRegulation() {}
    virtual void applyRegulationToDefaultData() {}
    virtual void resetLevelMeterAndDisplayValues() {}
    virtual void buildValueLabels() {}
    // The protocol files take the option from the settings at each question.
    virtual void setSaveDialogOverwritePrompt(bool prompt) { Q_UNUSED(prompt); }
    virtual void startWebServer() {}
    virtual void stopWebServer() {}
    virtual void switchLanguage(int language) { Q_UNUSED(language); } // forced
    virtual void setUpperAreaHints(bool on) { Q_UNUSED(on); }
    virtual void resetCalculation() {} // new-data event, calculation reset with the time offset
    virtual void layoutValueFields() {}
    virtual void startWebTimeSync() {}
    virtual void startArtNet() {}
    virtual void stopArtNet() {}
    virtual void reopenCalibrationLog() {}
    virtual void repaintAddressBar() {}

    // --- Reset All ---
    // Shows the question with the message form; answers the button pressed. Without
    // a form nobody confirms, so nothing is reset.
    virtual int askResetAll(const ResetAllQuestion& q)
    {
        Q_UNUSED(q);
        return 0;
    }
    virtual void clearLocations() {}
    virtual void initDataValues() {}
};
