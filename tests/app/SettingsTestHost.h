#pragma once

#include "app/settings/IApplySettingsSteps.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/ISettingsSteps.h"
#include "remote/FakeNetSystem.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <QHash>
#include <QStringList>

#include <gmock/gmock.h>

#include <memory>

class MockSettingsFacts : public ISettingsFacts {
public:
    MOCK_METHOD(QString, userDataFolder, (), (const, override));
    MOCK_METHOD(QRect, workArea, (), (const, override));
    MOCK_METHOD(int, findWaveInDevice, (const QString& name), (const, override));
    MOCK_METHOD(int, findWaveOutDevice, (const QString& name), (const, override));
    MOCK_METHOD(QList<AsioDriverInfo>, asioDrivers, (), (const, override));
    MOCK_METHOD(bool, graphExists, (), (const, override));
    MOCK_METHOD(void, valueTypeError, (const QString& name), (override));
    MOCK_METHOD(TIpHandling*, addressList, (), (const, override));
    MOCK_METHOD(TDMXData*, lightStore, (), (const, override));
};

class MockSettingsSteps : public ISettingsSteps {
public:
    MOCK_METHOD(void, resetOptionState, (), (override));
    MOCK_METHOD(void, graphSettingsRead, (const Settings& s), (override));
    MOCK_METHOD(void, collectGraphSettings, (Settings & s), (override));
    MOCK_METHOD(void, setCurrentInputAssignment, (int assign), (override));
    MOCK_METHOD(void, applyMenuAndFullScreen, (bool showMenu, bool fullScreen), (override));
    MOCK_METHOD(void, sendInputAssignment, (int assign), (override));
    MOCK_METHOD(int, askResetAll, (const ResetAllQuestion& q), (override));
    MOCK_METHOD(void, clearLocations, (), (override));
    MOCK_METHOD(void, initDataValues, (), (override));
};

class MockApplySettingsSteps : public IApplySettingsSteps {
public:
    MOCK_METHOD(void, applyCurrentRegulation, (), (override));
    MOCK_METHOD(void, applyRegulationToDefaultData, (), (override));
    MOCK_METHOD(void, resetLevelMeterAndDisplayValues, (), (override));
    MOCK_METHOD(void, buildValueLabels, (), (override));
    MOCK_METHOD(void, setSaveDialogOverwritePrompt, (bool prompt), (override));
    MOCK_METHOD(void, startWebServer, (), (override));
    MOCK_METHOD(void, stopWebServer, (), (override));
    MOCK_METHOD(void, switchLanguage, (int language), (override));
    MOCK_METHOD(void, setUpperAreaHints, (bool on), (override));
    MOCK_METHOD(void, resetCalculation, (), (override));
    MOCK_METHOD(void, layoutValueFields, (), (override));
    MOCK_METHOD(void, startWebTimeSync, (), (override));
    MOCK_METHOD(void, startArtNet, (), (override));
    MOCK_METHOD(void, stopArtNet, (), (override));
    MOCK_METHOD(void, reopenCalibrationLog, (), (override));
    MOCK_METHOD(void, repaintAddressBar, (), (override));
};

// The main window as the settings passes see it, as mocks. The facts answer from
// the fields below (change them before a pass). Every step and the type errors
// are logged in the order they came, across both step tables; a test may also
// set its own expectations on the mocks.
class SettingsTestHost {
public:
    ::testing::NiceMock<MockSettingsFacts> facts;
    ::testing::NiceMock<MockSettingsSteps> steps;
    ::testing::NiceMock<MockApplySettingsSteps> apply;

    // Steps without arguments are logged by name alone. Steps with arguments get their formatted
    // arguments appended after a space, for example "setCurrentInputAssignment 5".
    QStringList calls; // the steps, with their arguments
    // Names passed to valueTypeError, in the order they arrived; they are kept apart from calls.
    QStringList typeErrors;
    // Returned by userDataFolder.
    QString userFolder = QStringLiteral("/home/user/Orbalen_2025");
    // Returned by workArea: a 1920 by 1040 area at the origin.
    QRect area {0, 0, 1920, 1040};
    // Returned by graphExists.
    bool graph = false;
    // findWaveInDevice returns the mapped id for a known name. For an unknown name it returns 0
    // when the map has entries and -1 when it is empty. With {"Mic": 3}, "Mic" gives 3 and "Other"
    // gives 0.
    QHash<QString, int> waveIn; // device name -> id
    QHash<QString, int> waveOut;
    QList<AsioDriverInfo> drivers;
    // Returned by askResetAll, so a test picks the user's reply before the pass runs.
    int answer = 0;
    // Holds the last question given to askResetAll.
    ResetAllQuestion asked;

    // The address list and the light store, once a test gives the host them.
    std::shared_ptr<FakeNetSystem> net;
    // Given net's raw pointer. It is declared after net, so it is destroyed before net and net is
    // still alive while ips is torn down.
    std::shared_ptr<TIpHandling> ips;
    // Until addAddressesAndLight runs, addressList and lightStore return null pointers.
    std::shared_ptr<TDMXData> light;
    // Three local addresses (entries 0, 1, 2) and a light store with its defaults.
    void addAddressesAndLight()
    {
        // Calling this again replaces all three objects, so pointers returned earlier by
        // addressList or lightStore refer to the old ones.
        net = std::make_shared<FakeNetSystem>();
        net->add(QStringLiteral("eth0"), 2, QStringLiteral("192.168.7.10"));
        net->add(QStringLiteral("eth0"), 2, QStringLiteral("192.168.7.11"));
        net->add(QStringLiteral("wlan0"), 3, QStringLiteral("10.0.0.5"));
        // The address list is built only after every address has been added to the fake system.
        ips = std::make_shared<TIpHandling>(net.get());
        light = std::make_shared<TDMXData>();
    }

    // These are default actions only; an EXPECT_CALL with its own action set by a test takes
    // precedence for the calls it matches.
    SettingsTestHost()
    {
        using ::testing::_;
        // The lambdas capture this and read the fields when called, so changing a field after
        // construction still changes the answer.
        ON_CALL(facts, userDataFolder()).WillByDefault([this] { return userFolder; });
        ON_CALL(facts, workArea()).WillByDefault([this] { return area; });
        ON_CALL(facts, findWaveInDevice(_)).WillByDefault([this](const QString& name) {
            // The fallback is chosen per call: 0 when any device is listed, otherwise -1.
            return waveIn.value(name, waveIn.isEmpty() ? -1 : 0);
        });
        ON_CALL(facts, findWaveOutDevice(_)).WillByDefault([this](const QString& name) {
            return waveOut.value(name, waveOut.isEmpty() ? -1 : 0);
        });
        ON_CALL(facts, asioDrivers()).WillByDefault([this] { return drivers; });
        ON_CALL(facts, graphExists()).WillByDefault([this] { return graph; });
        // Type errors go to typeErrors, not to calls.
        ON_CALL(facts, valueTypeError(_)).WillByDefault([this](const QString& name) { typeErrors << name; });
        // Returns ips.get(), which is null before addAddressesAndLight.
        ON_CALL(facts, addressList()).WillByDefault([this] { return ips.get(); });
        ON_CALL(facts, lightStore()).WillByDefault([this] { return light.get(); });

        ON_CALL(steps, resetOptionState()).WillByDefault([this] { log("resetOptionState"); });
        // The lambda takes no arguments, so the Settings passed in is ignored and only the step's
        // name is logged.
        ON_CALL(steps, graphSettingsRead(_)).WillByDefault([this] { log("graphSettingsRead"); });
        ON_CALL(steps, collectGraphSettings(_)).WillByDefault([this] { log("collectGraphSettings"); });
        ON_CALL(steps, setCurrentInputAssignment(_)).WillByDefault([this](int a) {
            calls << QStringLiteral("setCurrentInputAssignment %1").arg(a);
        });
        ON_CALL(steps, applyMenuAndFullScreen(_, _)).WillByDefault([this](bool menu, bool full) {
            calls << QStringLiteral("applyMenuAndFullScreen %1 %2").arg(menu).arg(full);
        });
        ON_CALL(steps, sendInputAssignment(_)).WillByDefault([this](int a) {
            calls << QStringLiteral("sendInputAssignment %1").arg(a);
        });
        // The question is stored before the step is logged, and the reply comes from answer.
        ON_CALL(steps, askResetAll(_)).WillByDefault([this](const ResetAllQuestion& q) {
            asked = q;
            log("askResetAll");
            return answer;
        });
        ON_CALL(steps, clearLocations()).WillByDefault([this] { log("clearLocations"); });
        ON_CALL(steps, initDataValues()).WillByDefault([this] { log("initDataValues"); });

        // These steps write into the same calls list as the other table, so a test can check their
        // order relative to each other.
        ON_CALL(apply, applyCurrentRegulation()).WillByDefault([this] { log("applyCurrentRegulation"); });
        ON_CALL(apply, applyRegulationToDefaultData()).WillByDefault([this] { log("applyRegulationToDefaultData"); });
        ON_CALL(apply, resetLevelMeterAndDisplayValues()).WillByDefault([this] {
            log("resetLevelMeterAndDisplayValues");
        });
        ON_CALL(apply, buildValueLabels()).WillByDefault([this] { log("buildValueLabels"); });
        ON_CALL(apply, setSaveDialogOverwritePrompt(_)).WillByDefault([this](bool p) {
            calls << QStringLiteral("setSaveDialogOverwritePrompt %1").arg(p);
        });
        ON_CALL(apply, startWebServer()).WillByDefault([this] { log("startWebServer"); });
        ON_CALL(apply, stopWebServer()).WillByDefault([this] { log("stopWebServer"); });
        ON_CALL(apply, switchLanguage(_)).WillByDefault([this](int l) {
            calls << QStringLiteral("switchLanguage %1").arg(l);
        });
        ON_CALL(apply, setUpperAreaHints(_)).WillByDefault([this](bool on) {
            calls << QStringLiteral("setUpperAreaHints %1").arg(on);
        });
        ON_CALL(apply, resetCalculation()).WillByDefault([this] { log("resetCalculation"); });
        ON_CALL(apply, layoutValueFields()).WillByDefault([this] { log("layoutValueFields"); });
        ON_CALL(apply, startWebTimeSync()).WillByDefault([this] { log("startWebTimeSync"); });
        ON_CALL(apply, startArtNet()).WillByDefault([this] { log("startArtNet"); });
        ON_CALL(apply, stopArtNet()).WillByDefault([this] { log("stopArtNet"); });
        ON_CALL(apply, reopenCalibrationLog()).WillByDefault([this] { log("reopenCalibrationLog"); });
        ON_CALL(apply, repaintAddressBar()).WillByDefault([this] { log("repaintAddressBar"); });
    }
    // Every default action captures this, which ties it to this one object's fields.
    SettingsTestHost(const SettingsTestHost&) = delete;
    SettingsTestHost& operator=(const SettingsTestHost&) = delete;

private:
    // Converts the literal step name from Latin-1 and appends it to calls.
    void log(const char* step) { calls << QString::fromLatin1(step); }
};
