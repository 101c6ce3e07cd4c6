#pragma once

#include "engine/IMeasurementData.h"

class AppServices;
struct MainState;

// The data side of a start and a stop: the data header, the protocol file's name
// and space, the start time, the running and stopped markers and the saves.
class MeasurementDataView : public IMeasurementData {
public:
    MeasurementDataView(AppServices& services, MainState& state);

    QByteArray EventName8Bit() const override;
    QString RegulationName() const override;
    void SetRegulationNameInData(const QString& name) override;
    void PrepareDataHeader() override;
    int AskSaveName() override;
    QString SaveName() const override;
    int CheckFileSpace(const QString& file, int megabytes) override;
    void SetLastProt(const QString& file) override;
    TDateTime Now() const override;
    void SetStartTime(TDateTime start) override;
    void PrepareMeasurementData(const QString& base) override;
    void WriteRunningMarkers(TDateTime start) override;
    void StartSpaceWatch(bool protocolSpaceShown) override;
    void WriteStoppedMarkers() override;
    void SaveRunningProtocol() override;

    // The start time of the running measurement, as the start set it.
    TDateTime StartTime() const { return start_; }

private:
    AppServices& s_;
    MainState& state_;
    TDateTime start_ = 0.0;
};
