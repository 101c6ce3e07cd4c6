#pragma once

#include "foundation/DateTime.h"

#include <QByteArray>
#include <QString>

// What a measurement's start and stop do with the measurement data and the protocol
// file: its header, its name and space, its start time, its crash markers and saves.
class IMeasurementData {
public:
    virtual ~IMeasurementData() = default;

    // The protocol's event name in the 8-bit code page, for the recordings.
    virtual QByteArray EventName8Bit() const = 0;
    // Name of the current regulation.
    virtual QString RegulationName() const = 0;
    // The regulation's name as the default data record it.
    virtual void SetRegulationNameInData(const QString& name) = 0;
    // Verification before and after, roles, durations, weightings, version and precision into the default data.
    virtual void PrepareDataHeader() = 0;
    // Asks for the protocol file's name: 0 when the name is in the default data.
    virtual int AskSaveName() = 0;
    // The protocol file's name in the default data.
    virtual QString SaveName() const = 0;
    // Free space for the file: 0 fine, 1 less than megabytes free, 2 cannot be written, 3 name too short.
    virtual int CheckFileSpace(const QString& file, int megabytes) = 0;
    // The protocol file the next start of the program offers again.
    virtual void SetLastProt(const QString& file) = 0;
    // Corrected local time now: the measurement's start.
    virtual TDateTime Now() const = 0;
    // The start time into the default data (and kept for the display copy).
    virtual void SetStartTime(TDateTime start) = 0;
    // The running measurement takes the default data's header and starts its backup set.
    virtual void PrepareMeasurementData(const QString& base) = 0;
    // Crash markers of a running measurement ("Laeuft" and "Start").
    virtual void WriteRunningMarkers(TDateTime start) = 0;
    // Watches the protocol's and the backup folder's space; protocolSpaceShown: the confirmation said it.
    virtual void StartSpaceWatch(bool protocolSpaceShown) = 0;
    // Crash markers of a stopped measurement ("Laeuft" false, "Messung" 2).
    virtual void WriteStoppedMarkers() = 0;
    // The stopped measurement's protocol saved.
    virtual void SaveRunningProtocol() = 0;
};
