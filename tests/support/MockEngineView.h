#pragma once

#include "engine/EngineControl.h"
#include "engine/ISpotSearchRun.h"
#include "support/ServiceMocks.h"

#include <gmock/gmock.h>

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
    ::testing::NiceMock<MockSpotSearchRun> spotRun;

    EngineControl::View Parts() { return {notices, run, spotRun}; }
};
