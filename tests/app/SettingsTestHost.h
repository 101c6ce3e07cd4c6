#pragma once

#include "app/SettingsHost.h"

#include <QHash>
#include <QStringList>

// A main window stand-in that records every hook the settings passes call.
class RecordingSettingsHost : public SettingsHost {
public:
    QStringList calls;
    QStringList typeErrors;
    QString userFolder = QStringLiteral("/home/user/Orbalen_2025");
    QRect area {0, 0, 1920, 1040};
    bool graph = false;
    QHash<QString, int> waveIn; // device name -> id
    QHash<QString, int> waveOut;
    QList<AsioDriverInfo> drivers;
    int answer = 0;
    ResetAllQuestion asked;

    QString userDataFolder() const override { return userFolder; }
    QRect workArea() const override { return area; }
    int findWaveInDevice(const QString& name) const override { return waveIn.value(name, waveIn.isEmpty() ? -1 : 0); }
    int findWaveOutDevice(const QString& name) const override { return waveOut.value(name, waveOut.isEmpty() ? -1 : 0); }
    QList<AsioDriverInfo> asioDrivers() const override { return drivers; }
    bool graphExists() const override { return graph; }
    void valueTypeError(const QString& name) override { typeErrors << name; }

    void resetOptionState() override { calls << QStringLiteral("resetOptionState"); }
    void setAddressSelection(qint32 mask) override { calls << QStringLiteral("setAddressSelection %1").arg(mask); }
    void graphSettingsRead(const Settings&) override { calls << QStringLiteral("graphSettingsRead"); }
    void collectGraphSettings(Settings&) override { calls << QStringLiteral("collectGraphSettings"); }
    void setCurrentInputAssignment(int a) override { calls << QStringLiteral("setCurrentInputAssignment %1").arg(a); }
    void applyMenuAndFullScreen(bool menu, bool full) override
    {
        calls << QStringLiteral("applyMenuAndFullScreen %1 %2").arg(menu).arg(full);
    }
    void sendInputAssignment(int a) override { calls << QStringLiteral("sendInputAssignment %1").arg(a); }

    void applyCurrentRegulation() override { calls << QStringLiteral("applyCurrentRegulation"); }
    void applyRegulationToDefaultData() override { calls << QStringLiteral("applyRegulationToDefaultData"); }
    void resetLevelMeterAndDisplayValues() override { calls << QStringLiteral("resetLevelMeterAndDisplayValues"); }
    void buildValueLabels() override { calls << QStringLiteral("buildValueLabels"); }
    void setSaveDialogOverwritePrompt(bool p) override { calls << QStringLiteral("setSaveDialogOverwritePrompt %1").arg(p); }
    void startWebServer() override { calls << QStringLiteral("startWebServer"); }
    void stopWebServer() override { calls << QStringLiteral("stopWebServer"); }
    void switchLanguage(int l) override { calls << QStringLiteral("switchLanguage %1").arg(l); }
    void setUpperAreaHints(bool on) override { calls << QStringLiteral("setUpperAreaHints %1").arg(on); }
    void resetCalculation() override { calls << QStringLiteral("resetCalculation"); }
    void layoutValueFields() override { calls << QStringLiteral("layoutValueFields"); }
    void startWebTimeSync() override { calls << QStringLiteral("startWebTimeSync"); }
    void startArtNet() override { calls << QStringLiteral("startArtNet"); }
    void stopArtNet() override { calls << QStringLiteral("stopArtNet"); }
    void reopenCalibrationLog() override { calls << QStringLiteral("reopenCalibrationLog"); }
    void repaintAddressBar() override { calls << QStringLiteral("repaintAddressBar"); }

    int askResetAll(const ResetAllQuestion& q) override
    {
        asked = q;
        calls << QStringLiteral("askResetAll");
        return answer;
    }
    void clearLocations() override { calls << QStringLiteral("clearLocations"); }
    void initDataValues() override { calls << QStringLiteral("initDataValues"); }
};
