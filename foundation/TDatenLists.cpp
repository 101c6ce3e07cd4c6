/*
 * Keeps the protocol's stored values, interval blocks and event messages together with the header
 * counters NumWerte, NumBlock and NumSMS. Every method takes the read or write lock of DataSync,
 * so a list and its counter change as one step. The add methods return the new record's index, or
 * -1 for a negative id. GetRefTime and GetValueAtTime turn a time into a value index using the
 * header's INTERVAL.
 */
#include "foundation/TDatenLists.h"

#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"

#include <cmath>
#include <limits>

namespace {

// ASCII letters compare without regard to case; every other character must match.
bool sameTextIgnoringAsciiCase(const QString& a, const QString& b)
{
    // Checking the size first keeps the loop below inside both strings.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        // Subtracting 32 moves a lowercase ASCII letter onto its capital, for example 'a' (97) to
        // 'A' (65); all other code units are compared unchanged.
        if (x >= 'a' && x <= 'z')
            x -= 32;
        if (y >= 'a' && y <= 'z')
            y -= 32;
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

qint32 TDatenLists::AddWert(const TSaveIT6& Wert)
{
    // A negative id is refused before any lock is taken.
    if (Wert.id < 0)
        return -1;
    TDatenShared::WriteLock lock(d_.DataSync);
    TSaveIT6 w = Wert;
    // Bit 2 of statusInfo is the flag that SetIsValCont sets. While it is on, any measure below
    // 2.0 takes the previous value's level. For example, leq 0.0 stored after a value with leq
    // 85.3 is kept as 85.3.
    if ((d_.DatenLatch.theData.statusInfo & 2) && !d_.aW6.isEmpty()) {
        const TSaveIT6& prev = d_.aW6.constLast();
        if (w.leq < 2.0)
            w.leq = prev.leq;
        if (w.LeqK < 2.0)
            w.LeqK = prev.LeqK;
        if (w.Peak < 2.0)
            w.Peak = prev.Peak;
    }
    d_.aW6.append(w);
    d_.DatenLatch.theData.NumWerte = static_cast<qint32>(d_.aW6.size());
    d_.saveDaten = true;
    // The index of the value just appended, so the first value gets 0.
    return d_.DatenLatch.theData.NumWerte - 1;
}

void TDatenLists::ClearWerte()
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.aW6.clear();
    d_.DatenLatch.theData.NumWerte = 0;
}

qint32 TDatenLists::GetWerteAnzahl() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.DatenLatch.theData.NumWerte;
}

TSaveIT6 TDatenLists::GetWert(qint32 id) const
{
    // The index is checked under the lock, so a list cleared meanwhile cannot be read past its end.
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.getWertUnlocked(id);
}

qint32 TDatenLists::AddBlock(const TBlockDaten7& Daten)
{
    if (Daten.id < 0)
        return -1;
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.aB7.append(Daten);
    d_.DatenLatch.theData.NumBlock = static_cast<qint32>(d_.aB7.size());
    d_.saveDaten = true;
    return d_.DatenLatch.theData.NumBlock - 1;
}

void TDatenLists::ClearBlock()
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.aB7.clear();
    d_.DatenLatch.theData.NumBlock = 0;
}

qint32 TDatenLists::GetNumBlocks() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.DatenLatch.theData.NumBlock;
}

void TDatenLists::GetBlock(qint32 id, TBlockDaten7& Daten) const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    if (id >= 0 && id < d_.aB7.size())
        Daten = d_.aB7.at(id);
}

void TDatenLists::AddSms(const QString& newText)
{
    AddSmsAt(newText, NowCorrected());
}

void TDatenLists::AddSmsAt(const QString& newText, TDateTime now)
{
    TDatenShared::WriteLock lock(d_.DataSync);
    if (!d_.aSms.isEmpty()) {
        const TSMS& last = d_.aSms.constLast();
        // A stamp read from a damaged file may be no number at all; it never matches.
        const bool near = std::isfinite(last.zeitpunkt) && std::isfinite(now) && std::fabs(now - last.zeitpunkt) < 1.0;
        // The same text again (ASCII case ignored) less than 2 s after the last message is
        // dropped. Sent 3 s later, it is kept.
        if (near && SecondsBetween(last.zeitpunkt, now) < 2 && sameTextIgnoringAsciiCase(last.meldung, newText))
            return;
    }
    d_.aSms.append(TSMS{now, newText});
    d_.DatenLatch.theData.NumSMS = static_cast<qint32>(d_.aSms.size());
}

void TDatenLists::ClearSms()
{
    TDatenShared::WriteLock lock(d_.DataSync);
    d_.aSms.clear();
    d_.DatenLatch.theData.NumSMS = 0;
}

qint32 TDatenLists::GetSmsCount() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    return d_.DatenLatch.theData.NumSMS;
}

TSMS TDatenLists::GetSms(qint32 id) const
{
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        if (id >= 0 && id < d_.aSms.size())
            return d_.aSms.at(id);
    }
    return TSMS{NowCorrected(), QStringLiteral("Invalid Id: ") + QString::number(id)};
}

TDateTime TDatenLists::GetRefTime() const
{
    TDatenShared::ReadLock lock(d_.DataSync);
    if (d_.aW6.size() < 2)
        return d_.getStartTimeUnlocked();
    // One interval before value 1. With INTERVAL 60, this is value 1's stamp minus 60/86400 of a
    // day.
    return d_.aW6.at(1).TimeStamp - d_.DatenLatch.theData.INTERVAL / kSecondsPerDay;
}

bool TDatenLists::GetValueAtTime(TSaveIT6& Wert, TDateTime zeit) const
{
    // A zero stamp marks the result as not found, whatever the caller passed in.
    Wert.TimeStamp = 0.0;
    TDatenShared::ReadLock lock(d_.DataSync);
    const qint32 interval = d_.DatenLatch.theData.INTERVAL;
    // A zero or negative interval would divide by zero below.
    if (zeit > 0.0 && interval > 0) {
        const TDateTime ref = d_.aW6.size() < 2 ? d_.getStartTimeUnlocked()
                                             : d_.aW6.at(1).TimeStamp - interval / kSecondsPerDay;
        if (zeit >= ref && TDatenTimes::msOf(zeit) && TDatenTimes::msOf(ref)) {
            const qint64 s = SecondsBetween(zeit, ref);
            // The elapsed seconds are rounded to the nearest interval, with halves going to even.
            // With interval 60, 150 s gives 2.5 and so index 2, while 210 s gives 3.5 and so index
            // 4.
            const qint64 index = RoundHalfEven(static_cast<double>(s) / interval);
            // Success is decided by the stamp of the value that was fetched, not by the index
            // alone.
            if (index <= d_.DatenLatch.theData.NumWerte) {
                Wert = d_.getWertUnlocked(static_cast<qint32>(qMin<qint64>(index, std::numeric_limits<qint32>::max())));
                return Wert.TimeStamp > 0.0;
            }
        }
    }
    // On failure only the three levels and the stamp are cleared; the other fields keep the
    // caller's values.
    Wert.Peak = 0.0;
    Wert.LeqK = 0.0;
    Wert.leq = 0.0;
    return false;
}
