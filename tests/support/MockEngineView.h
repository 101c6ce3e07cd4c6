#pragma once

#include "engine/EngineControl.h"
#include "engine/ILimitRecordings.h"
#include "engine/ISpotSearchRun.h"
#include "support/ServiceMocks.h"

#include <gmock/gmock.h>

struct MockLimitRecordings : ILimitRecordings {
    MOCK_METHOD(void, StartTriggeredRecording, (), (override));
    MOCK_METHOD(void, RetriggerRecording, (), (override));
    MOCK_METHOD(void, PeakLimitEvent, (int type), (override));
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
