#pragma once

#include "measurement/IMeasurementFinish.h"
#include "measurement/IMeasurementSettings.h"
#include "support/ServiceMocks.h"

#include <gmock/gmock.h>

// The measurement's owner, as a mock; the program's side of a start and stop and the
// operator's answers are the generated mocks.
struct MockMeasurementFinish : IMeasurementFinish {
    MOCK_METHOD(void, MeasurementStopped, (), (override));
    MOCK_METHOD(void, FinishMeasurement, (int mode, const QString& password), (override));
    MOCK_METHOD(void, ResetStatusMessung, (), (override));
};

// The settings as a test sets them.
struct FixedMeasurementSettings : IMeasurementSettings {
    MeasurementSettings values;
    MeasurementSettings MeasurementValues() const override { return values; }
};
