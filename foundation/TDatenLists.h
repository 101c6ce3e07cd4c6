#pragma once

#include "foundation/DateTime.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TSMS.h"
#include "foundation/TSaveIT6.h"

#include <QString>

struct TDatenShared;

// The lists of a protocol: the stored values, the interval blocks and the event
// messages, with the header counters that go with them. Locking as TDatenShared.
class TDatenLists {
public:
    explicit TDatenLists(TDatenShared& shared) : d_(shared) {}
    TDatenLists(const TDatenLists&) = delete;
    TDatenLists& operator=(const TDatenLists&) = delete;

    qint32 AddWert(const TSaveIT6& Wert);
    void ClearWerte();
    qint32 GetWerteAnzahl() const;
    TSaveIT6 GetWert(qint32 id) const;

    qint32 AddBlock(const TBlockDaten7& Daten);
    void ClearBlock();
    qint32 GetNumBlocks() const;
    // Leaves Daten unchanged for an index outside the list.
    void GetBlock(qint32 id, TBlockDaten7& Daten) const;

    void AddSms(const QString& newText);
    // The same with the time stamp given (the caller's "now").
    void AddSmsAt(const QString& newText, TDateTime now);
    void ClearSms();
    qint32 GetSmsCount() const;
    TSMS GetSms(qint32 id) const;

    // The time the first stored value stands for.
    TDateTime GetRefTime() const;
    bool GetValueAtTime(TSaveIT6& Wert, TDateTime zeit) const;

private:
    TDatenShared& d_;
};
