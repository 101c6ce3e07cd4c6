#pragma once

#include "engine/EngineControl.h"
#include "engine/IEngineNotices.h"
#include "engine/IEngineRunHost.h"
#include "engine/IEngineStatusView.h"

#include <gmock/gmock.h>

struct MockEngineStatusView : IEngineStatusView {
    MOCK_METHOD(void, SetStatusInfo, (int slot, const QString& text), (override));
    MOCK_METHOD(void, ShowNewestInterval, (), (override));
    MOCK_METHOD(void, RepaintIntervalList, (), (override));
    MOCK_METHOD(void, RepaintLimitsPanel, (), (override));
    MOCK_METHOD(void, ShowNewestMessage, (), (override));
    MOCK_METHOD(void, RepaintTopAndMiddleAreas, (), (override));
    MOCK_METHOD(void, SetMiddleAreaHint, (const QString& hint), (override));
    MOCK_METHOD(void, ResetIntervalMaxDisplay, (), (override));
    MOCK_METHOD(void, UpdateBigValueFont, (), (override));
};

struct MockEngineNotices : IEngineNotices {
    MOCK_METHOD(void, ShowMessageText, (const QString& text, int headerId, int buttonId), (override));
    MOCK_METHOD(void, ShowTrayNotice, (const QString& hint, const QString& balloon), (override));
    MOCK_METHOD(void, StartTriggeredRecording, (), (override));
    MOCK_METHOD(void, RetriggerRecording, (), (override));
    MOCK_METHOD(void, PeakLimitEvent, (int type), (override));
};

struct MockEngineRunHost : IEngineRunHost {
    MOCK_METHOD(void, CloseKorrTextEditor, (), (override));
    MOCK_METHOD(void, RegMarkMeasuring, (), (override));
    MOCK_METHOD(void, BackupStartFailed, (const QString& folder), (override));
    MOCK_METHOD(void, SaveRunningData, (), (override));
    MOCK_METHOD(void, BeginFindPeakMode, (), (override));
    MOCK_METHOD(void, EndFindPeakMode, (), (override));
    MOCK_METHOD(void, StopFindPeakMode, (), (override));
};

// Everything the engine control reports to, as mocks; a call a test sets no
// expectation for passes without a word.
struct MockEngineView {
    ::testing::NiceMock<MockEngineStatusView> statusView;
    ::testing::NiceMock<MockEngineNotices> notices;
    ::testing::NiceMock<MockEngineRunHost> run;

    EngineControl::View Parts() { return {statusView, notices, run}; }
};
