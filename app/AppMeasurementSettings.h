#pragma once

#include "measurement/IMeasurementSettings.h"

struct MainState;
struct Settings;

// The program's settings as a measurement's run reads them: the values of the
// settings layer and the data folders of the hub's paths (none before the hub is joined).
class AppMeasurementSettings : public IMeasurementSettings {
public:
    AppMeasurementSettings(const Settings& settings, MainState* const& state) : settings_(settings), state_(state) {}

    MeasurementSettings MeasurementValues() const override;

private:
    const Settings& settings_;
    MainState* const& state_;
};
