#pragma once

#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSaveIT6.h"

#include <QString>
#include <QStringList>

#include <functional>

struct EngineCore;
class EngineLiveValues;
class IEventLine;

// The take-over of the engine's records and blocks into the measurement data, the
// status line and memo lines that follow them, and the preparation and end of the
// data at a measurement's start and stop. Main thread only.
class EngineRecords {
public:
    EngineRecords(EngineCore& core, EngineLiveValues& live) : core_(core), live_(live) {}

    // How long the stop waits for the engine's last block, and what runs between
    // the stop request and that wait (tests run the engine's turn there).
    void SetStopWaitMs(int ms) { stopWaitMs_ = ms; }
    void SetStopHook(std::function<void()> hook) { stopHook_ = std::move(hook); }
    // Where a record the value layer had to give up is told: the running
    // measurement's event line.
    void SetEventLine(IEventLine* line) { eventLine_ = line; }

    // Command 47: every record up to upToId (-1: the value layer's newest), after
    // those of earlier engine set-ups the running measurement had not taken.
    void StoreNewValues(qint32 upToId);
    // A new engine numbers its records from 1 again.
    void RestartRecordNumbering() { lastStoredValue_ = 0; }
    void LeqBlockFinished();
    void StoreBlock();
    // Asks the main window for the crash-recovery backup step: after each stored
    // value, block and event message of the running measurement.
    static void RequestBackup();
    void ShowNextBlockTime();
    // Status slot 0 of a running measurement in the current language: the start for
    // a moving or whole-measurement Leq, the next interval end for a fixed grid.
    void ShowMeasuringStatusText();
    void ShowMeasuringStatus(qint32 index, const TBlockDaten7& block);
    void AddBlockSummary(qint32 index);
    void UpdateMaxValuesMemo();
    // At a measurement start, only for a non-empty protocol name: the running
    // measurement takes the default data's header with empty lists (its backup set
    // is the protocol's to start); the default data's save name returns to
    // defaultFile. False when there was nothing to prepare.
    bool PrepareMeasurementData(const QString& baseName, int decimals, const QString& defaultFile);
    void ApplyRegulationToData();
    // At the measurement start: the record counter, the clip latches and the level
    // meter's clip counter from zero.
    void ResetRecordLatches();
    // The end of the recording of values at a stop; returns the index of the last
    // block in the running measurement, or -1 when none was added.
    qint32 StopValueRecording();
    // The same in two steps for a caller that waits for the engine itself: the stop
    // request, then the take-over once the engine answered or the wait timed out.
    void RequestStop();
    qint32 TakeStopValues(bool engineAnswered);
    qint32 LastStoredValue() const { return lastStoredValue_; }
    const QStringList& MemoLines() const { return mMemoLines_; }
    void ClearMemo();
    // The start lines of the memo and the status line of a started measurement.
    void MarkMeasurementStarted(const QString& name, TDateTime start);
    // Whether a record or block event of the engine set-up of that generation may
    // still be taken over (EngineEventArg.h): not one older than the last set-up
    // asked for before the running measurement started.
    bool IsCurrentEvent(quint32 generation) const;
    void AddEndMemoLine();
    void SetStartLineIndex(int index) { startLineIndex_ = index; }
    void AppendMemoLine(const QString& line) { mMemoLines_ << line; }

private:
    // The local time the running block ends; false while the engine's set-up has not yet
    // published a block grid.
    bool NextBlockLocal(TDateTime& next) const;
    // The running measurement takes every record after the last it took, up to upTo.
    void TakeRecords(qint32 upTo);
    void StoreRecord(qint32 id);
    void StoreTaken(TSaveIT6 r);
    void StoreRecordDisplay(qint32 id);
    // The records of earlier set-ups the window had not taken: the running
    // measurement's go in first; those of set-ups before it belong to none.
    bool TakeEarlierRecords();
    // Records the value layer gave up become a line of the running measurement.
    void TellLosses();

    EngineCore& core_;
    EngineLiveValues& live_;
    int stopWaitMs_ = 2500;
    std::function<void()> stopHook_;

    qint32 lastStoredValue_ = -1;
    // The engine set-up whose series lastStoredValue_ counts in.
    quint32 series_ = 0;
    IEventLine* eventLine_ = nullptr;
    qint32 werteClipLatch_ = 0;
    qint32 blockClipLatch_ = 0;
    // End of the last block taken over: the engine numbers its blocks anew with each
    // set-up, so only the end time tells a new block from one already stored.
    TDateTime lastBlockEnde_ = 0.0;
    QStringList mMemoLines_;
    int startLineIndex_ = 0;
};
