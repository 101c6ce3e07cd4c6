#pragma once

#include <QtGlobal>

// What the engine reports of a running measurement through the command message:
// new records, block ends, the highest values and Leq events. EngineServices
// implements it and stores the values in the running data.
class IMeasurementEvents {
public:
    virtual ~IMeasurementEvents() = default;
    // Whether a record or block event of that engine set-up generation belongs to the measurement.
    virtual bool EngineEventCurrent(quint32 generation) const = 0;
    // Stores the engine's records up to that id in the running data.
    virtual void StoreNewValues(int upToId) = 0;
    // Takes the engine's highest peak into the running data.
    virtual void FetchMaxPeak() = 0;
    // Takes the engine's highest Leq into the running data.
    virtual void FetchMaxLeq() = 0;
    // The memo of the highest values follows the running data.
    virtual void UpdateMaxValuesMemo() = 0;
    // Adds the summary of a finished block to the protocol.
    virtual void AddBlockSummary(int block) = 0;
    // The time the next Leq block ends is shown.
    virtual void ShowNextBlockTime() = 0;
    // A Leq block ended: its values are stored and shown.
    virtual void LeqBlockFinished(int block) = 0;
    // An event of the Leq calculation (a limit crossed, a value back below it).
    virtual void LeqEvent(int kind) = 0;
    // The engine found breaks of the input: during a measurement each one becomes a
    // message of its protocol; outside one the level display tells of it.
    virtual void TakeInputBreaks() = 0;
    // A recording around a limit violation has written its file (track: its number).
    virtual void RecordingEnded(int track) = 0;
};
