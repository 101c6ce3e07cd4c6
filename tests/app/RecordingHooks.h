/*
 * Gives the hub's tests mocked parts whose default answers report nothing, record chosen calls as
 * names in `calls` and react to a few public fields the test sets beforehand. The constructor
 * installs every default through ON_CALL or a Qt connection, so a test's own ON_CALL or
 * EXPECT_CALL set later takes precedence. Some defaults read or change shared state: the attached
 * store, `session`, `mode` and the global `MeasurementRunning` flag. A test should call attach
 * before the hub asks LoadSettings, or that answer is false.
 */
#pragma once

#include "app/HubMocks.h"
#include "app/hub/MainState.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasuringMode.h"
#include "foundation/CommandSink.h"
#include "foundation/SettingNames.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

// The hub's parts as gmock mocks that record the calls the hub's tests look at (by
// name, with the arguments that matter) and answer messages from a script (closed
// once the script is used up). What the others answer is that of a program whose
// parts have nothing to report; a test changes it with ON_CALL.
class RecordingHooks : public MockHooks {
public:
    // One record per ShowMessage call, holding the text and the four integers exactly as they were
    // passed.
    struct Message {
        QString text;
        int header, left, centre, right;
    };

    // Calls in the order they happened, with repeats kept, so a test can check both counts and
    // order.
    QStringList calls;
    std::vector<Message> messages;
    // Scripted ShowMessage answers, taken from the front; for example {2,3} makes the first call
    // return 2, the second 3, and any later call 1.
    std::deque<int> answers;
    // The default answer of AudioOutputAvailable; the flags below likewise feed StoredInputUsable,
    // EndOfMeasurementOpen and InputAssignment.
    bool outputAvailable = false;
    bool inputUsable = true;
    bool endDialogOpen = false;
    // When set, StoreNewValues throws std::runtime_error, but only after noting the call, so the
    // record still shows it.
    bool throwOnStore = false;
    int inputAssign = 1;
    std::vector<std::pair<bool, bool>> micCounts; // (wasSetUp, twoMics) of each call
    // Run after each recorded name is appended, so a test can act in the middle of the hub's
    // sequence.
    std::function<void(const QString&)> onCall;

    RecordingHooks()
    {
        using ::testing::_;
        // Records the call under its name.
        const auto rec = [this](const char* name) { return [this, name](auto&&...) { note(QString::fromLatin1(name)); }; };

        // Every message is recorded before the script is consulted, so `messages` also holds those
        // answered with the fallback 1.
        ON_CALL(frame, ShowMessage(_, _, _, _, _)).WillByDefault([this](const QString& text, int h, int l, int c, int r) {
            messages.push_back({text, h, l, c, r});
            if (answers.empty())
                return 1;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        QObject::connect(&window, &WindowSignals::hideStartUpWindow, rec("HideStartUpWindow"));
        QObject::connect(&window, &WindowSignals::repaintStatusLine, rec("RepaintStatusLine"));

        ON_CALL(remote, CreateLightStore()).WillByDefault(rec("CreateLightStore"));
        ON_CALL(remote, StartWebTimeSync()).WillByDefault(rec("StartWebTimeSync"));
        ON_CALL(remote, HaltArtNetOutput()).WillByDefault(rec("HaltArtNetOutput"));
        ON_CALL(remote, StopWebServer()).WillByDefault(rec("StopWebServer"));
        ON_CALL(remote, StopArtNet()).WillByDefault(rec("StopArtNet"));
        // The mode is part of the name, such as "SetArtNetSetupMode 2", so count must be given
        // that full text.
        ON_CALL(remote, SetArtNetSetupMode(_)).WillByDefault([this](int m) { note(QStringLiteral("SetArtNetSetupMode %1").arg(m)); });

        ON_CALL(settings, ReadFirstSettings()).WillByDefault(rec("ReadFirstSettings"));
        ON_CALL(settings, ReadOptions()).WillByDefault(rec("ReadOptions"));
        ON_CALL(settings, ShowBasicSettings()).WillByDefault(rec("ShowBasicSettings"));
        ON_CALL(settings, SaveSettings()).WillByDefault(rec("SaveSettings"));
        ON_CALL(settings, WriteOptionsToRegistry()).WillByDefault(rec("WriteOptionsToRegistry"));
        // The crash marker "Laeuft" answers whether a measurement was still running.
        ON_CALL(settings, LoadSettings()).WillByDefault([this] {
            // False when no store has been attached or the key is absent.
            return store_ && store_->readBool(QString::fromLatin1(SettingName::Laeuft)).value_or(false);
        });
        // Language values other than German and English leave the current language unchanged.
        ON_CALL(settings, SwitchLanguage(_)).WillByDefault([](int language) {
            if (language == kLangGerman || language == kLangEnglish)
                SetCurrentLanguage(language);
        });

        ON_CALL(engineRun, StartVuThread()).WillByDefault(rec("StartVuThread"));
        ON_CALL(engineRun, StartCalcer()).WillByDefault(rec("StartCalcer"));
        // The name depends on the global MainWindowReady at the moment of the call, which lets a
        // test tell a stop during shutdown from one before the window was ready.
        ON_CALL(engineRun, StopCalcer()).WillByDefault([this] { note(MainWindowReady ? "StopCalcer (ready)" : "StopCalcer"); });
        ON_CALL(engineRun, StopVuThread()).WillByDefault(rec("StopVuThread"));

        ON_CALL(protocolData, CreateDefaultData()).WillByDefault(rec("CreateDefaultData"));
        // Always reports a successful load.
        ON_CALL(protocolData, LoadDefaultData(_)).WillByDefault([this](const QString&) {
            note("LoadDefaultData");
            return true;
        });
        ON_CALL(protocolData, ArchiveBackups()).WillByDefault(rec("ArchiveBackups"));
        ON_CALL(protocolData, ResetDataValues()).WillByDefault(rec("ResetDataValues"));
        ON_CALL(protocolData, SavePresetIntern()).WillByDefault(rec("SavePresetIntern"));
        ON_CALL(protocolData, SaveDefaultData(_)).WillByDefault(rec("SaveDefaultData"));
        ON_CALL(protocolData, FreeRemainingObjects()).WillByDefault(rec("FreeRemainingObjects"));

        ON_CALL(protocolWindows, ShowRestoreDialog(_)).WillByDefault(rec("ShowRestoreDialog"));
        ON_CALL(protocolWindows, OfferCrashedSets()).WillByDefault(rec("OfferCrashedSets"));
        ON_CALL(protocolWindows, ShowProt(_)).WillByDefault([this](const QString& f) { note("ShowProt " + f); });
        ON_CALL(protocolWindows, CloseProt()).WillByDefault(rec("CloseProt"));
        ON_CALL(protocolWindows, EndOfMeasurementOpen()).WillByDefault([this] { return endDialogOpen; });
        ON_CALL(protocolWindows, EndOfMeasurementClosed(_)).WillByDefault([this](int mode) {
            note(QStringLiteral("EndOfMeasurementClosed %1").arg(mode));
        });

        ON_CALL(audioDevice, StoredInputUsable()).WillByDefault([this] { return inputUsable; });
        ON_CALL(audioDevice, RunAudioDialog()).WillByDefault(rec("RunAudioDialog"));
        ON_CALL(audioDevice, InputAssignment()).WillByDefault([this] { return inputAssign; });
        ON_CALL(audioDevice, ChangeMicCount(_, _)).WillByDefault([this](bool wasSetUp, bool twoMics) {
            micCounts.push_back({wasSetUp, twoMics});
            note("ChangeMicCount");
        });
        // Answers true without recording anything.
        ON_CALL(audioDevice, IsSecondInputUsable()).WillByDefault(::testing::Return(true));
        ON_CALL(audioDevice, CheckInputVolume()).WillByDefault(rec("CheckInputVolume"));
        ON_CALL(audioDevice, StopAudioDevice()).WillByDefault(rec("StopAudioDevice"));

        ON_CALL(testNoise, AudioOutputAvailable()).WillByDefault([this] { return outputAvailable; });
        ON_CALL(testNoise, SetNoiseOn(_)).WillByDefault([this](bool on) { note(on ? "NoiseOn" : "NoiseOff"); });
        ON_CALL(testNoise, StopAudioOut()).WillByDefault(rec("StopAudioOut"));

        // Always reports calibration data with result 0.
        ON_CALL(calibration, CheckCalData()).WillByDefault([this] {
            note("CheckCalData");
            return 0;
        });
        // Only changes the shared mode and records nothing, so a test checks mode.calOn instead of
        // `calls`.
        ON_CALL(calibration, SetCalibrationStatus(_)).WillByDefault([this](bool open) {
            mode.calOn = open;
        });
        ON_CALL(calibration, EndCalLog()).WillByDefault(rec("EndCalLog"));
        ON_CALL(calibrationWindows, CloseKorrTextEditor(_)).WillByDefault([this](bool take) {
            note(take ? "CloseKorrTextEditor take" : "CloseKorrTextEditor");
        });

        // Sets the session status to 0 without recording the call.
        ON_CALL(measurementRun, ResetStatusMessung()).WillByDefault([this] { session.SetStatusMessung(0); });
        ON_CALL(measurementRun, EvaluateStatus()).WillByDefault(rec("EvaluateStatus"));
        // Clears the global running flag and sets the session status to 0, which is what
        // TearDown-style code and later status checks then see.
        ON_CALL(measurementRun, StopMessung(_)).WillByDefault([this](int mode) {
            note(QStringLiteral("StopMessung %1").arg(mode));
            MeasurementRunning = false;
            session.SetStatusMessung(0);
        });
        ON_CALL(eventLine, SpecialEvent(_, _, _)).WillByDefault([this](const QString& text, bool tray, bool idle) {
            note(QStringLiteral("SpecialEvent %1 %2 %3").arg(text).arg(tray).arg(idle));
        });
        ON_CALL(peakHold, ResetFindPeakHold()).WillByDefault(rec("ResetFindPeakHold"));

        // Every engine event counts as current by default.
        ON_CALL(measurementEvents, EngineEventCurrent(_)).WillByDefault(::testing::Return(true));
        ON_CALL(measurementEvents, UpdateMaxValuesMemo()).WillByDefault(rec("UpdateMaxValuesMemo"));
        ON_CALL(measurementEvents, StoreNewValues(_)).WillByDefault([this](int id) {
            note(QStringLiteral("StoreNewValues %1").arg(id));
            if (throwOnStore)
                throw std::runtime_error("no running data");
        });
        ON_CALL(measurementEvents, ShowNextBlockTime()).WillByDefault(rec("ShowNextBlockTime"));
        ON_CALL(measurementEvents, LeqBlockFinished(_)).WillByDefault([this](int b) {
            note(QStringLiteral("LeqBlockFinished %1").arg(b));
        });

        // What the window is told is recorded as it is emitted.
        const auto heard = [this, &rec](auto signal, const char* name) { QObject::connect(&displays, signal, rec(name)); };
        heard(&DisplaySignals::repaintPeakDisplay, "RepaintPeakDisplay");
        heard(&DisplaySignals::redrawGraph, "RedrawGraph");
        heard(&DisplaySignals::clockTick, "ClockTick");
        heard(&DisplaySignals::showBlockPeakBalloon, "BlockPeakBalloon");
        heard(&DisplaySignals::showMaxPeakBalloon, "MaxPeakBalloon");
        heard(&DisplaySignals::freeInfoWindow, "FreeInfoWindow");
    }

    // The measurement's state and the procedures' mode the hub is given and the
    // answers above change; a test makes a measurement run with the flag.
    MeasurementSession session{MeasurementRunning};
    MeasuringMode mode;

    // The hub's state and store the answers above read and change.
    void attach(MainState* state, RegistryStore* store)
    {
        state_ = state;
        store_ = store;
    }
    MainState* state() const { return state_; }
    RegistryStore* store() const { return store_; }

    // Every recorded call passes through here, including those of tests that call note directly.
    void note(const QString& c)
    {
        calls << c;
        if (onCall)
            onCall(c);
    }
    // Compares whole entries, so count("StopMessung") is 0 after a call recorded as "StopMessung
    // 1".
    int count(const QString& c) const { return calls.count(c); }
    // Returns the first occurrence or -1, so comparing two results checks the order of first
    // calls.
    qsizetype indexOf(const QString& c) const { return calls.indexOf(c); }

private:
    // Null until attach; state() and store() return them as they are.
    MainState* state_ = nullptr;
    RegistryStore* store_ = nullptr;
};
