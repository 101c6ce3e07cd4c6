#pragma once

#include "foundation/TDatenBackupSet.h"
#include "foundation/TDatenCalibration.h"
#include "foundation/TDatenCorrection.h"
#include "foundation/TDatenEventTexts.h"
#include "foundation/TDatenFile.h"
#include "foundation/TDatenLimits.h"
#include "foundation/TDatenLists.h"
#include "foundation/TDatenMeasures.h"
#include "foundation/TDatenRun.h"
#include "foundation/TDatenShared.h"
#include "foundation/TDatenTechTexts.h"

// One measurement protocol in memory: the header with its texts, the stored values,
// the interval blocks and the event messages, and the protocol file it is saved as.
// Its parts each hold one responsibility and are reached through the accessors
// (daten.limits().GetWarnPeak()); they all work on the one TDatenShared it owns.
//
// Locking: DataSync guards the header and the three lists. Every public getter (of
// TDaten and of each part) takes it for reading and every public setter for writing;
// public methods never call other public methods while they hold it (they use the
// unlocked helpers of TDatenShared), so a writer never takes the read lock again.
// All writers run on the main thread; readers may run on any thread.
class TDaten {
public:
    // Load states (status).
    static constexpr qint32 kStatusEmpty = 0;
    static constexpr qint32 kStatusHeaderOnly = 1;
    static constexpr qint32 kStatusComplete = 2;

    // Measure ids and weighting ids.
    static constexpr int kMessLeq = 0;
    static constexpr int kMessLeqK = 1;
    static constexpr int kMessPeak = 2;
    static constexpr int kWeightA = 1;
    static constexpr int kWeightC = 2;
    static constexpr int kWeightZ = 4;
    static constexpr int kKorrLoudest = 8;
    // Correction kinds (GetKorrArt).
    static constexpr int kKorrUndetermined = -1;
    static constexpr int kKorrSerial = 1;   // one microphone, measured one after the other
    static constexpr int kKorrNone = 2;     // measured at the relevant place itself
    static constexpr int kKorrParallel = 3; // two microphones at once
    static constexpr int kKorrCopied = 4;   // from another protocol
    static constexpr int kKorrTyped = 5;    // entered directly

    TDaten();
    // A header-only protocol built from a header (the crash-recovery restore): the
    // lists stay empty and their counters are 0.
    explicit TDaten(const TsaveItHeader13& header);
    ~TDaten() = default;
    TDaten(const TDaten&) = delete;
    TDaten& operator=(const TDaten&) = delete;

    // --- parts ---
    TDatenLists& lists() { return lists_; }
    const TDatenLists& lists() const { return lists_; }
    TDatenLimits& limits() { return limits_; }
    const TDatenLimits& limits() const { return limits_; }
    TDatenMeasures& measures() { return measures_; }
    const TDatenMeasures& measures() const { return measures_; }
    TDatenRun& run() { return run_; }
    const TDatenRun& run() const { return run_; }
    TDatenCalibration& calibration() { return calibration_; }
    const TDatenCalibration& calibration() const { return calibration_; }
    TDatenCorrection& correction() { return correction_; }
    const TDatenCorrection& correction() const { return correction_; }
    TDatenEventTexts& eventTexts() { return eventTexts_; }
    const TDatenEventTexts& eventTexts() const { return eventTexts_; }
    TDatenTechTexts& techTexts() { return techTexts_; }
    const TDatenTechTexts& techTexts() const { return techTexts_; }
    TDatenFile& file() { return file_; }
    const TDatenFile& file() const { return file_; }
    TDatenBackupSet& backup() { return backup_; }
    const TDatenBackupSet& backup() const { return backup_; }

    // --- whole object ---
    void InitValues();
    void SanitizeHeader();
    TsaveItHeader13 GetHeader() const;
    void SetDaten(const TDaten& Daten);
    void CopyTo(TDaten& Target) const;
    bool Loaded() const { return shared_.status.load() == kStatusComplete; }
    qint32 GetStatus() const { return shared_.status.load(); }

private:
    using ReadLock = TDatenShared::ReadLock;
    using WriteLock = TDatenShared::WriteLock;

    TDatenShared shared_;
    TDatenLists lists_{shared_};
    TDatenLimits limits_{shared_};
    TDatenMeasures measures_{shared_};
    TDatenRun run_{shared_};
    TDatenCalibration calibration_{shared_};
    TDatenCorrection correction_{shared_};
    TDatenEventTexts eventTexts_{shared_};
    TDatenTechTexts techTexts_{shared_};
    TDatenFile file_{shared_, *this};
    TDatenBackupSet backup_{shared_, *this};
};
