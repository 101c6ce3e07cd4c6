#pragma once

#include "app/MainServices.h"
#include "app/MainState.h"
#include "foundation/CommandSink.h"
#include "platform/registry/RegistryStore.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

// Records the hub's calls to the rest of the program and answers messages from a
// script (closed once the script is used up).
class RecordingServices : public MainServices {
public:
    // The text and the four int arguments of one ShowMessage call, in the order they were passed,
    // so a test can check what was asked.
    struct Message {
        QString text;
        int header, left, centre, right;
    };

    // One entry per noted hook, in call order. Hooks with arguments put them into the string, for
    // example "StoreNewValues 3", so tests compare whole strings.
    QStringList calls;
    std::vector<Message> messages;
    // Read from the front, one answer for each ShowMessage call.
    std::deque<int> answers;
    // These flags are read by the query hooks, which are never noted in `calls`.
    bool outputAvailable = false;
    bool inputUsable = true;
    bool endDialogOpen = false;
    bool throwOnStore = false;
    // Runs after the name has been added to `calls`, so the callback already sees it there and can
    // change flags for the calls that follow.
    std::function<void(const QString&)> onCall;

    using MainServices::state;
    using MainServices::store;

    void note(const QString& c)
    {
        // Append first and then call the callback, so the callback sees the current call in
        // `calls`.
        calls << c;
        if (onCall)
            onCall(c);
    }
    // Counts exact matches only: "StoreNewValues" counts zero when the stored entry is
    // "StoreNewValues 3".
    int count(const QString& c) const { return calls.count(c); }
    // Gives -1 when the name is absent, so an order check like indexOf(a) < indexOf(b) also passes
    // when a never happened.
    qsizetype indexOf(const QString& c) const { return calls.indexOf(c); }

    // With `answers` {2}, the first call returns 2 and every later call returns 1, the value used
    // once the script is used up.
    int ShowMessage(const QString& text, int h, int l, int c, int r) override
    {
        messages.push_back({text, h, l, c, r});
        if (answers.empty())
            return 1;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }

    void CreateLightStore() override { note("CreateLightStore"); }
    void ReadFirstSettings() override { note("ReadFirstSettings"); }
    void StartVuThread() override { note("StartVuThread"); }
    void StartCalcer() override { note("StartCalcer"); }
    void CreateDefaultData() override { note("CreateDefaultData"); }
    bool LoadDefaultData(const QString&) override
    {
        note("LoadDefaultData");
        return true;
    }
    void HideStartUpWindow() override { note("HideStartUpWindow"); }
    void ReadOptions() override { note("ReadOptions"); }
    void ArchiveBackups() override { note("ArchiveBackups"); }
    void ShowRestoreDialog(const QString&) override { note("ShowRestoreDialog"); }
    bool StoredInputUsable() override { return inputUsable; }
    void RunAudioDialog() override { note("RunAudioDialog"); }
    int inputAssign = 1;
    std::vector<std::pair<bool, bool>> micCounts; // (wasSetUp, twoMics) of each call
    int InputAssignment() const override { return inputAssign; }
    void ChangeMicCount(bool wasSetUp, bool twoMics) override
    {
        // Recorded before note, so onCall already finds this pair in micCounts.
        micCounts.push_back({wasSetUp, twoMics});
        note("ChangeMicCount");
    }
    int CheckCalData() override
    {
        note("CheckCalData");
        return 0;
    }
    void ShowBasicSettings() override { note("ShowBasicSettings"); }

    void ClockTick() override { note("ClockTick"); }
    void EvaluateStatus() override { note("EvaluateStatus"); }
    bool AudioOutputAvailable() override { return outputAvailable; }
    void SetNoiseOn(bool on) override { note(on ? "NoiseOn" : "NoiseOff"); }
    void ResetFindPeakHold() override { note("ResetFindPeakHold"); }
    void RepaintPeakDisplay() override { note("RepaintPeakDisplay"); }
    void ShowProt(const QString& f) override { note("ShowProt " + f); }
    void CloseProt() override { note("CloseProt"); }
    void ForgetProt() override { note("ForgetProt"); }
    void ResetDataValues() override { note("ResetDataValues"); }
    void ShowBlockPeakBalloon() override { note("BlockPeakBalloon"); }
    void ShowMaxPeakBalloon() override { note("MaxPeakBalloon"); }
    void UpdateMaxValuesMemo() override { note("UpdateMaxValuesMemo"); }
    void RedrawGraph() override { note("RedrawGraph"); }
    void StoreNewValues(int id) override
    {
        // Noted before the throw, so a call that throws still shows up in `calls`.
        note(QStringLiteral("StoreNewValues %1").arg(id));
        if (throwOnStore)
            throw std::runtime_error("no running data");
    }
    void ShowNextBlockTime() override { note("ShowNextBlockTime"); }
    void LeqBlockFinished(int b) override { note(QStringLiteral("LeqBlockFinished %1").arg(b)); }
    void StopMessung(int mode) override
    {
        note(QStringLiteral("StopMessung %1").arg(mode));
        // The base implementation still runs, so its effects stay in force while the call is
        // recorded.
        MainServices::StopMessung(mode);
    }
    void SetArtNetSetupMode(int m) override { note(QStringLiteral("SetArtNetSetupMode %1").arg(m)); }
    void CloseKorrTextEditor(bool take) override { note(take ? "CloseKorrTextEditor take" : "CloseKorrTextEditor"); }
    void FreeInfoWindow() override { note("FreeInfoWindow"); }
    void SpecialEvent(const QString& text, bool tray, bool idle) override
    {
        // Text, tray and idle, separated by spaces.
        note(QStringLiteral("SpecialEvent %1 %2 %3").arg(text).arg(tray).arg(idle));
    }
    bool EndOfMeasurementOpen() override { return endDialogOpen; }
    void EndOfMeasurementClosed(int mode) override { note(QStringLiteral("EndOfMeasurementClosed %1").arg(mode)); }
    void StartWebTimeSync() override { note("StartWebTimeSync"); }
    void RepaintStatusLine() override { note("RepaintStatusLine"); }
    void CheckInputVolume() override { note("CheckInputVolume"); }

    void HaltArtNetOutput() override { note("HaltArtNetOutput"); }
    void StopWebServer() override { note("StopWebServer"); }
    void StopAudioOut() override { note("StopAudioOut"); }
    void SavePresetIntern() override { note("SavePresetIntern"); }
    // Reads the global MainWindowReady at call time, so a test can tell a stop made while the
    // window was marked ready from one made before.
    void StopCalcer() override { note(MainWindowReady ? "StopCalcer (ready)" : "StopCalcer"); }
    void StopVuThread() override { note("StopVuThread"); }
    void StopAudioDevice() override { note("StopAudioDevice"); }
    void SaveDefaultData(const QString&) override { note("SaveDefaultData"); }
    void SaveSettings() override { note("SaveSettings"); }
    void WriteOptionsToRegistry() override { note("WriteOptionsToRegistry"); }
    void StopArtNet() override { note("StopArtNet"); }
    void EndCalLog() override { note("EndCalLog"); }
    void FreeRemainingObjects() override { note("FreeRemainingObjects"); }
};
