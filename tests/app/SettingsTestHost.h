#pragma once

#include "app/SettingsHost.h"
#include "remote/FakeNetSystem.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <QHash>
#include <QStringList>

#include <memory>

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

    // The address list and the light store, once a test gives the host them.
    std::shared_ptr<FakeNetSystem> net;
    std::shared_ptr<TIpHandling> ips;
    std::shared_ptr<TDMXData> light;
    // Three local addresses (entries 0, 1, 2) and a light store with its defaults.
    void addAddressesAndLight()
    {
        net = std::make_shared<FakeNetSystem>();
        net->add(QStringLiteral("eth0"), 2, QStringLiteral("192.168.7.10"));
        net->add(QStringLiteral("eth0"), 2, QStringLiteral("192.168.7.11"));
        net->add(QStringLiteral("wlan0"), 3, QStringLiteral("10.0.0.5"));
        ips = std::make_shared<TIpHandling>(net.get());
        light = std::make_shared<TDMXData>();
    }
    TIpHandling* addressList() const override { return ips.get(); }
    TDMXData* lightStore() const override { return light.get(); }

    QString userDataFolder() const override { return userFolder; }
    QRect workArea() const override { return area; }
    int findWaveInDevice(const QString& name) const override { return waveIn.value(name, waveIn.isEmpty() ? -1 : 0); }
    int findWaveOutDevice(const QString& name) const override { return waveOut.value(name, waveOut.isEmpty() ? -1 : 0); }
    QList<AsioDriverInfo> asioDrivers() const override { return drivers; }
    bool graphExists() const override { return graph; }
    void valueTypeError(const QString& name) override { typeErrors << name; }

    void resetOptionState() override { calls << QStringLiteral("resetOptionState"); }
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
