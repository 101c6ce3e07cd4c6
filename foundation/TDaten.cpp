/*
 * Builds, resets and copies whole protocols. Each method holds DataSync of only one object at a
 * time. The source is read under its own lock first, and only then is the target locked. So two
 * protocols' locks are never held together, and copying an object into itself cannot deadlock.
 */
#include "foundation/TDaten.h"

TDaten::TDaten()
{
    InitValues();
}

TDaten::TDaten(const TsaveItHeader13& header)
{
    InitValues();
    // InitValues has released its lock by now, so taking it again here does not block.
    WriteLock lock(shared_.DataSync);
    shared_.DatenLatch = header;
    shared_.aW6.clear();
    shared_.aB7.clear();
    shared_.aSms.clear();
    shared_.DatenLatch.theData.NumWerte = 0;
    shared_.DatenLatch.theData.NumBlock = 0;
    shared_.DatenLatch.theData.NumSMS = 0;
    shared_.status = kStatusHeaderOnly;
}

// ---------------------------------------------------------------- whole object

void TDaten::InitValues()
{
    WriteLock lock(shared_.DataSync);
    shared_.initValuesUnlocked();
}

void TDaten::SanitizeHeader()
{
    WriteLock lock(shared_.DataSync);
    shared_.sanitizeUnlocked();
}

TsaveItHeader13 TDaten::GetHeader() const
{
    ReadLock lock(shared_.DataSync);
    return shared_.DatenLatch;
}

void TDaten::SetDaten(const TDaten& Daten)
{
    // The header is read before locking, so SetDaten(*this) takes the same lock only one time
    // after the other.
    const TsaveItHeader13 header = Daten.GetHeader();
    WriteLock lock(shared_.DataSync);
    shared_.DatenLatch = header;
    shared_.sanitizeUnlocked();
}

void TDaten::CopyTo(TDaten& Target) const
{
    // Copying into itself keeps the data and only marks it complete.
    if (&Target == this) {
        Target.shared_.status = kStatusComplete;
        return;
    }
    TsaveItHeader13 header;
    QList<TSaveIT6> values;
    QList<TBlockDaten7> blocks;
    QList<TSMS> messages;
    {
        ReadLock lock(shared_.DataSync);
        header = shared_.DatenLatch;
        values = shared_.aW6;
        blocks = shared_.aB7;
        messages = shared_.aSms;
    }
    // The lists go over as they are: appending them one by one would run the
    // hold-last rule a second time over values already stored.
    header.theData.NumWerte = static_cast<qint32>(values.size());
    header.theData.NumBlock = static_cast<qint32>(blocks.size());
    header.theData.NumSMS = static_cast<qint32>(messages.size());
    {
        WriteLock lock(Target.shared_.DataSync);
        Target.shared_.DatenLatch = std::move(header);
        Target.shared_.aW6 = std::move(values);
        Target.shared_.aB7 = std::move(blocks);
        Target.shared_.aSms = std::move(messages);
        Target.shared_.saveDaten = true;
    }
    // status is set after the write lock is released; it is read through load(), outside the lock.
    Target.shared_.status = kStatusComplete;
}
