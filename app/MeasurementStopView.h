#pragma once

#include "engine/IMeasurementStop.h"

class AppServices;
struct MainState;

// The steps of a stop: the engine's last values, the end memo line, the end rules
// of the regulation and the end-of-measurement dialog.
class MeasurementStopView : public IMeasurementStop {
public:
    MeasurementStopView(AppServices& services, MainState& state);

    void PrepareStop() override;
    bool HasRunningData() const override;
    void AskEngineToStop() override;
    void TakeLastValues(bool engineAnswered) override;
    void AddEndMemoLine() override;
    EndRules EndOfMeasurementRules() const override;
    void ShowEndOfMeasurement() override;
    void FinishMeasurement(int mode) override;
    void RepaintTopBar() override;

private:
    AppServices& s_;
    MainState& state_;
};
