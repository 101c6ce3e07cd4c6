/*
 * Puts settings into effect through a fixed sequence of host hooks, and performs "Reset All". The
 * reset first asks the host for confirmation, then overwrites the covered Settings fields with
 * defaults and marks the audio set-up for a reset. Nothing here writes to the store; SaveSettings
 * in the writer later sees audioResetPending and stores the audio defaults.
 */
#include "app/SettingsApply.h"

#include "foundation/TextTable.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

namespace {
constexpr int kTextNoAudioDevice = 3;
constexpr int kTextResetHeader = 852;
constexpr int kTextResetWarning = 853;
constexpr int kTextResetProceed = 854;
constexpr int kTextResetButton = 1122;
constexpr int kTextCancel = 403;
} // namespace

// The hooks run in the order SettingsHost lists them. The web server and Art-Net are each started
// or stopped depending on a flag of their object.
void ApplySettings(const Settings& s, SettingsHost& host)
{
    host.applyCurrentRegulation();
    host.applyRegulationToDefaultData();
    host.resetLevelMeterAndDisplayValues();
    host.buildValueLabels();
    host.setSaveDialogOverwritePrompt(s.overwritePrompt);
    const TIpHandling* ips = host.addressList();
    // A missing address list counts as "not in use", so the web server is stopped.
    if (ips && ips->IsUseIp())
        host.startWebServer();
    else
        host.stopWebServer();
    host.switchLanguage(s.language);
    host.setUpperAreaHints(s.showInfo);
    host.resetCalculation();
    host.layoutValueFields();
    host.startWebTimeSync();
    const TDMXData* light = host.lightStore();
    // As with the address list, a missing light store stops Art-Net.
    if (light && light->GetUseIt())
        host.startArtNet();
    else
        host.stopArtNet();
    host.reopenCalibrationLog();
    host.repaintAddressBar();
}

ResetAllQuestion BuildResetAllQuestion()
{
    ResetAllQuestion q;
    q.header = GetTextById(kTextResetHeader);
    q.text = GetTextById(kTextResetWarning) + QStringLiteral("\n\n") + GetTextById(kTextResetProceed);
    q.leftButton = GetTextById(kTextResetButton);
    q.centreButton = GetTextById(kTextCancel);
    return q;
}

bool ResetAllSettings(Settings& s, SettingsHost& host)
{
    // Any answer other than kResetAllConfirmed (2) returns false and leaves s untouched. The
    // default host answers 0, so without a message form nothing is reset.
    if (host.askResetAll(BuildResetAllQuestion()) != kResetAllConfirmed)
        return false;

    // A default-constructed Settings supplies every reset value that has its default there. The
    // remaining fields get the explicit values set below.
    const Settings d;
    const QString noDevice = GetTextById(kTextNoAudioDevice);
    s.lastProt.clear();
    s.lineWidth = d.lineWidth;
    s.waveID = -1;
    s.waveOutID = -1;
    s.highRes = true;
    // The live assignment drops to 0 until the audio is set up again; the stored
    // value returns to its default, as 0 is no assignment a later start could use.
    host.setCurrentInputAssignment(0);
    s.inputAssign = d.inputAssign;
    s.grundEin = false;
    s.vuAssign = d.vuAssign;
    s.autoStart = false;
    s.showInfo = true;
    s.IOMode = 0;
    s.asioGuid = QUuid();
    s.ASIODeviceName = noDevice;
    s.waveInName = noDevice;
    s.waveOutName = noDevice;
    s.ASIOInputID = 0;
    s.ASIOInputIDV = 0;
    s.ASIOOutputID = 0;
    s.kanal = false;
    s.KalIOMode = -1;
    s.KalIOID = -1;
    s.KalIOIn = -1;
    s.KalIODev.clear();
    s.KalASIOIn.clear();
    s.KalASIOGUID = QUuid();
    s.KalWasIn.clear();
    s.KalC1 = false;
    s.KalWasVol = kVolumeNotSet;
    s.KorrWasVol = kVolumeNotSet;
    s.allowKorrCalc = false;
    s.boldLabel = false;
    s.aeLimit = 0;
    s.aeMode = d.aeMode;
    s.wasIn.clear();
    s.wasOut.clear();
    host.clearLocations();
    s.soundExt = true;
    s.blinkMode = 0;
    s.showProgress = true;
    // The curve flags, colours and print flags are reset only while the graph exists, and
    // graphSettingsRead then hands the reset values to the graph.
    if (host.graphExists()) {
        s.showLeq = d.showLeq;
        s.showLeqK = d.showLeqK;
        s.showPeak = d.showPeak;
        s.showLeqP = d.showLeqP;
        s.colorLeq = d.colorLeq;
        s.colorLeqP = d.colorLeqP;
        s.colorLabel = d.colorLabel;
        s.colorPeak = d.colorPeak;
        s.colorLeqKurz = d.colorLeqKurz;
        s.printLeq = d.printLeq;
        s.printLeqK = d.printLeqK;
        s.printPeak = d.printPeak;
        s.printGrid = d.printGrid;
        host.graphSettingsRead(s);
    }
    // This matches LoadSettings, which also forces maxClients to 2 after reading it.
    s.maxClients = 2;
    s.runMode = 0;
    // The next SaveSettings sees this flag, writes the first-start audio set-up through
    // WriteAudioDefaults, and clears the flag. SaveAudioSettings also clears it.
    s.audioResetPending = true;

    host.initDataValues();
    host.clearLocations();
    return true;
}
