#pragma once

#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSMS.h"
#include "foundation/TSaveIT6.h"
#include "foundation/TsaveItHeader13.h"

#include <QList>
#include <QString>

#include <atomic>
#include <mutex>
#include <optional>
#include <shared_mutex>

// What every part of one protocol shares: the header record, the three lists, the
// load state and the one lock DataSync that guards them. TDaten owns it and hands
// it to its parts; nothing else reaches it.
//
// Locking: every public getter of a part takes DataSync for reading and every
// public setter for writing; no public method of a part calls another public
// method (of any part) while it holds it, it uses the unlocked helpers below.
struct TDatenShared {
    using ReadLock = std::shared_lock<std::shared_mutex>;
    using WriteLock = std::unique_lock<std::shared_mutex>;

    // Bits of GRANGE that show the three curves.
    static constexpr int kShowLeqBit = 8;
    static constexpr int kShowLeqKBit = 9;
    static constexpr int kShowPeakBit = 10;

    TsaveItHeader13 DatenLatch;
    std::atomic<qint32> status{0};
    QList<TSaveIT6> aW6;
    QList<TBlockDaten7> aB7;
    QList<TSMS> aSms;
    // The header changed since the backup set last took an image of it.
    bool saveDaten = false;
    mutable std::shared_mutex DataSync;

    // One header field under the lock; dirty marks the header for the backup set.
    template<typename T> T readField(T TSaveData13::*field) const
    {
        ReadLock lock(DataSync);
        return DatenLatch.theData.*field;
    }
    template<typename T> void writeField(T TSaveData13::*field, T v, bool dirty = false)
    {
        WriteLock lock(DataSync);
        DatenLatch.theData.*field = v;
        if (dirty)
            saveDaten = true;
    }
    QString getText(QString TsaveItHeader13::*field) const;
    void setText(QString TsaveItHeader13::*field, const QString& t);

    // Unlocked helpers: the caller holds DataSync.
    void initValuesUnlocked();
    void clearCalUnlocked();
    void sanitizeUnlocked();
    void setShowBitUnlocked(int bit, bool on);
    void getFlagsUnlocked(bool& leq, bool& LeqK, bool& Peak) const;
    void setGraRangeUnlocked(quint8 range);
    qint32 getFilterUnlocked(int messId) const;
    void setFilterUnlocked(int messId, qint32 newFilter);
    qint32 getNksUnlocked() const;
    double roundOffsetUnlocked() const;
    TDateTime getStartTimeUnlocked() const;
    TSaveIT6 getWertUnlocked(qint32 id) const;
    qint32 numDifLocUnlocked() const;
};

// Time stamp comparisons of the protocol's parts. A value that is no time (NaN,
// infinity, beyond any calendar) never compares, so comparisons never overflow.
namespace TDatenTimes {
// Milliseconds since the epoch, or nothing for a value that is no time.
std::optional<qint64> msOf(TDateTime t);
bool sameInstant(TDateTime a, TDateTime b);
bool sameTimeOfDay(TDateTime a, TDateTime b);
// a is earlier than b by at least one millisecond.
bool earlierByAMs(TDateTime a, TDateTime b);
} // namespace TDatenTimes
