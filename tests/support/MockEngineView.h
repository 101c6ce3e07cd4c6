#pragma once

#include "engine/EngineControl.h"
#include "engine/IEngineNotices.h"
#include "engine/IEngineRunHost.h"
#include "engine/ILimitRecordings.h"
#include "engine/ISpotSearchRun.h"

#include <gmock/gmock.h>

struct MockEngineNotices : IEngineNotices {
    MOCK_METHOD(void, ShowMessageText, (const QString& text, int headerId, int buttonId), (override));
    MOCK_METHOD(void, ShowTrayNotice, (const QString& hint, const QString& balloon), (override));
};

struct MockLimitRecordings : ILimitRecordings {
    MOCK_METHOD(void, StartTriggeredRecording, (), (override));
    MOCK_METHOD(void, RetriggerRecording, (), (override));
    MOCK_METHOD(void, PeakLimitEvent, (int type), (override));
};

struct MockEngineRunHost : IEngineRunHost {
    MOCK_METHOD(void, CloseKorrTextEditor, (), (override));
    MOCK_METHOD(void, RegMarkMeasuring, (), (override));
    MOCK_METHOD(void, BackupStartFailed, (const QString& folder), (override));
    MOCK_METHOD(void, SaveRunningData, (), (override));
};

struct MockSpotSearchRun : ISpotSearchRun {
    MOCK_METHOD(void, BeginFindPeakMode, (), (override));
    MOCK_METHOD(void, EndFindPeakMode, (), (override));
    MOCK_METHOD(void, StopFindPeakMode, (), (override));
};

// Everything the engine control calls, as mocks; a call a test sets no
// expectation for passes without a word. What it shows, it emits (status()).
struct MockEngineView {
    ::testing::NiceMock<MockEngineNotices> notices;
    ::testing::NiceMock<MockEngineRunHost> run;
    ::testing::NiceMock<MockLimitRecordings> recordings;
    ::testing::NiceMock<MockSpotSearchRun> spotRun;

    EngineControl::View Parts() { return {notices, run, recordings, spotRun}; }
};
