/*
 * Turns a Settings record into effect and back to defaults through injected step and fact
 * interfaces, so the order of effects is fixed here while the work is done elsewhere.
 * ApplySettings calls its steps in one fixed sequence, choosing start or stop for the web server
 * and Art-Net from the address list and the light store. ResetAllSettings first builds a localized
 * question and asks it; only on confirmation does it change the record and call the reset steps.
 */
#include "app/settings/SettingsApply.h"

#include "foundation/TextTable.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

namespace {
constexpr int kTextNoAudioDevice = 3;
constexpr int kTextResetHeader = 852;
constexpr int kTextResetWarning = 853;
constexpr int kTextResetProceed = 854;
constexpr int kTextResetButton = 1122;
constexpr int kSettingsApplyTextCancel = 403;
} // namespace

void ApplySettings(const Settings& s, const ISettingsFacts& facts, IApplySettingsSteps& apply)
{
    apply.applyCurrentRegulation();
    apply.applyRegulationToDefaultData();
    apply.resetLevelMeterAndDisplayValues();
    apply.buildValueLabels();
    apply.setSaveDialogOverwritePrompt(s.overwritePrompt);
    // A missing address list counts as unused, so the web server is stopped rather than started.
    const TIpHandling* ips = facts.addressList();
    if (ips && ips->IsUseIp())
        apply.startWebServer();
    else
        apply.stopWebServer();
    apply.switchLanguage(s.language);
    apply.setUpperAreaHints(s.showInfo);
    apply.resetCalculation();
    apply.layoutValueFields();
    apply.startWebTimeSync();
    // A missing light store likewise stops Art-Net.
    const TDMXData* light = facts.lightStore();
    if (light && light->GetUseIt())
        apply.startArtNet();
    else
        apply.stopArtNet();
    apply.reopenCalibrationLog();
    apply.repaintAddressBar();
}

ResetAllQuestion BuildResetAllQuestion()
{
    ResetAllQuestion q;
    q.header = GetTextById(kTextResetHeader);
    q.text = GetTextById(kTextResetWarning) + QStringLiteral("\n\n") + GetTextById(kTextResetProceed);
    q.leftButton = GetTextById(kTextResetButton);
    q.centreButton = GetTextById(kSettingsApplyTextCancel);
    return q;
}

bool ResetAllSettings(Settings& s, const ISettingsFacts& facts, ISettingsSteps& steps)
{
    // Any answer other than kResetAllConfirmed leaves the record unchanged and returns false.
    if (steps.askResetAll(BuildResetAllQuestion()) != kResetAllConfirmed)
        return false;

    // A default-constructed record supplies the defaults, so the reset follows the Settings
    // initializers: lineWidth returns to 2, inputAssign to 1 and aeMode to 2.
    const Settings d;
    const QString noDevice = GetTextById(kTextNoAudioDevice);
    s.lastProt.clear();
    s.lineWidth = d.lineWidth;
    s.waveID = -1;
    s.waveOutID = -1;
    s.highRes = true;
    // The live assignment drops to 0 until the audio is set up again; the stored
    // value returns to its default, as 0 is no assignment a later start could use.
    steps.setCurrentInputAssignment(0);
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
    steps.clearLocations();
    s.soundExt = true;
    s.blinkMode = 0;
    s.showProgress = true;
    // The graph's show flags and colours are reset, and handed over through graphSettingsRead,
    // only while the graph exists; otherwise they keep their current values.
    if (facts.graphExists()) {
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
        steps.graphSettingsRead(s);
    }
    // Set to 2, not the record default of 1.
    s.maxClients = 2;
    s.runMode = 0;
    s.audioResetPending = true;

    steps.initDataValues();
    steps.clearLocations();
    return true;
}
