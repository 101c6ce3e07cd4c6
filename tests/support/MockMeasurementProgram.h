#pragma once

#include "measurement/IMeasurementDialogs.h"
#include "measurement/IMeasurementFinish.h"
#include "measurement/IMeasurementProgram.h"
#include "measurement/IMeasurementSettings.h"
#include "engine/IMeasurementRun.h"

#include <gmock/gmock.h>

// The program's side of a measurement's start and stop, the operator's answers and
// the measurement's owner, as mocks.
struct MockMeasurementProgram : IMeasurementProgram {
    MOCK_METHOD(void, CheckPowerSupply, (), (override));
    MOCK_METHOD(void, StartWebTimeSync, (), (override));
    MOCK_METHOD(void, ApplySettings, (), (override));
    MOCK_METHOD(void, EnterMeasuringState, (), (override));
    // Without an action set by the test, Google Mock returns false here, so a test that needs the
    // hold to begin must say so with ON_CALL or WillOnce.
    MOCK_METHOD(bool, BeginMeasuringHold, (), (override));
    MOCK_METHOD(void, SaveRunningProtocol, (), (override));
    MOCK_METHOD(void, SetIdleAfterStop, (), (override));
    MOCK_METHOD(void, EndMeasuringHold, (), (override));
};

struct MockMeasurementDialogs : IMeasurementDialogs {
    // Each answer comes back as an int; with no action set it is 0, which the code under test
    // reads as whatever answer 0 means to it.
    MOCK_METHOD(int, ShowMessage, (const QString& text, int headerId, int leftId, int centreId, int rightId),
                (override));
    MOCK_METHOD(int, ShowPreStartDialog, (int space), (override));
    MOCK_METHOD(int, RunHeadroomCheck, (double peakFullScale), (override));
};

struct MockMeasurementFinish : IMeasurementFinish {
    MOCK_METHOD(void, MeasurementStopped, (), (override));
    MOCK_METHOD(void, FinishMeasurement, (int mode, const QString& password), (override));
    MOCK_METHOD(void, ResetStatusMessung, (), (override));
};

// The settings as a test sets them.
struct FixedMeasurementSettings : IMeasurementSettings {
    // Every call to MeasurementValues returns a copy of this as it is at that moment, so a test
    // may change it between calls.
    MeasurementSettings values;
    MeasurementSettings MeasurementValues() const override { return values; }
};

// The measurement's run as the engine reaches it, where a test has none.
struct MockMeasurementRun : IMeasurementRun {
    MOCK_METHOD(void, ResetStatusMessung, (), (override));
    MOCK_METHOD(void, MessungStarten, (bool autoStart), (override));
    MOCK_METHOD(void, StopMessung, (int mode), (override));
    MOCK_METHOD(void, FinishMeasurement, (int mode, const QString& password), (override));
    MOCK_METHOD(void, EvaluateStatus, (), (override));
    MOCK_METHOD(void, ReevaluateStatus, (), (override));
    MOCK_METHOD(void, SpecialEvent, (const QString& text, bool trayNotice, bool showWhenIdle), (override));
    MOCK_METHOD(void, RecordingEnded, (int track), (override));
    MOCK_METHOD(void, ClearLevelStatus, (), (override));
    MOCK_METHOD(void, SetStatusPeak, (int s), (override));
    MOCK_METHOD(void, SetStatusLeqK, (int s), (override));
    MOCK_METHOD(void, SetStatusLeq, (int s), (override));
    // Declared const to match the interface; with no action set it returns 0 for every measure.
    MOCK_METHOD(int, LevelState, (int measure), (const, override));
    MOCK_METHOD(void, ResetFindPeakHold, (), (override));
};
