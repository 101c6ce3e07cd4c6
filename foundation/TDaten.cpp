#include "foundation/TDaten.h"

#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"

#include <cmath>

namespace {

// Header defaults of a fresh protocol.
constexpr qint32 kDefaultGrange = 1892; // range 100 dB, all three curves shown
constexpr int kTextNotDone = 739;

bool isFinite(double v) { return std::isfinite(v); }

// ASCII letters compare without regard to case; every other character must match.
bool sameTextIgnoringAsciiCase(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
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

TDaten::TDaten()
{
    InitValues();
}

TDaten::TDaten(const TsaveItHeader13& header)
{
    InitValues();
    WriteLock lock(DataSync);
    DatenLatch = header;
    aW6.clear();
    aB7.clear();
    aSms.clear();
    DatenLatch.theData.NumWerte = 0;
    DatenLatch.theData.NumBlock = 0;
    DatenLatch.theData.NumSMS = 0;
    BUP.clear();
    status = kStatusHeaderOnly;
}

// ---------------------------------------------------------------- whole object

void TDaten::InitValues()
{
    WriteLock lock(DataSync);
    initValuesUnlocked();
}

void TDaten::initValuesUnlocked()
{
    TSaveData13& d = DatenLatch.theData;
    d.Version = TSaveData13::kCurrentVersion;
    d.start = 0.0;
    d.GEWICHTUNG = 0;
    setFilterUnlocked(kMessPeak, kWeightC);
    setFilterUnlocked(kMessLeq, kWeightA);
    setFilterUnlocked(kMessLeqK, kWeightA);
    d.LIMITLEQ = 99;
    d.LIMITPEAK = 134;
    d.STOP = 0.0;
    clearCalUnlocked();
    d.kalRefSpl = -1.0;
    d.offVRefSpl = -1.0;
    d.offNRefSpl = -1.0;
    d.korrTimeA = 0.0;
    d.korrTimeC = 0.0;
    d.korrTimeZ = 0.0;
    d.korrEMess = 0.0;
    d.korrA = 0.0;
    d.korrC = 0.0;
    d.KORRF = 0.0;
    d.KORRTYP = -1;
    d.MAXVAL = 100.0;
    d.WARNPEAK = 128;
    d.WARNLEQ = 94;
    d.INTERVAL = 60;
    d.MODUSID = 1;
    d.PRECISION = 2;
    d.LEQMaxVal = 0.0;
    d.PEAKMaxVal = 0.0;
    d.LEQKMaxVal = 0.0;
    d.GRANGE = kDefaultGrange;
    setShowBitUnlocked(8, true);
    setShowBitUnlocked(9, true);
    setShowBitUnlocked(10, true);
    d.GTOP = 140;
    d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = 10;
    d.PEAKWERTE = 1680;
    d.NumBlock = 0;
    d.NumWerte = 0;
    d.NumSMS = 0;
    d.COPYSTATE = 0;
    d.OBVERSION = static_cast<qint64>(ProgramVersionId());
    d.LEQ120 = 0.0;
    d.statusInfo = 0;
    d.minSPLKorr = -60;
    d.options = 0;

    TsaveItHeader13& h = DatenLatch;
    const QString none = GetNoValueText();
    h.Soundkarte = none;
    h.Ort = none;
    h.Veranstalter = none;
    h.Verantwortlicher = none;
    h.ZEITRAUM = none;
    h.PAFIRMA = none;
    h.PA = none;
    h.KALTEXT = GetTextById(kTextNotDone);
    h.KALOFF = GetTextById(kTextNotDone);
    for (QString* t : {&h.Plz, &h.LocationText, &h.Adresse, &h.Veranstaltung, &h.textKorrIA, &h.textKorrIC,
                       &h.textKorrIF, &h.KORRE, &h.KORRCALC, &h.KORMAXPos, &h.KORMESSPos, &h.UNTERSCHREIB,
                       &h.PAKONTAKT, &h.HINWEIS, &h.myOwnName, &h.COPYKALFROM, &h.COPYKORFROM, &h.COPYDATAFROM})
        t->clear();

    aW6.clear();
    aB7.clear();
    aSms.clear();
}

void TDaten::ClearCal()
{
    WriteLock lock(DataSync);
    clearCalUnlocked();
}

void TDaten::clearCalUnlocked()
{
    TSaveData13& d = DatenLatch.theData;
    d.KALTIME = -1.0;
    d.offTimeVor = -1.0;
    d.offTimeNach = -1.0;
    d.CalTimeVMic = -1.0;
    d.kalVal = 0.0;
    d.offValVor = 0.0;
    d.offValNach = 0.0;
    d.CalValVMic = 0.0;
}

void TDaten::SanitizeHeader()
{
    WriteLock lock(DataSync);
    sanitizeUnlocked();
}

void TDaten::sanitizeUnlocked()
{
    TSaveData13& d = DatenLatch.theData;
    auto keep = [](qint32 v, qint32 lo, qint32 hi, qint32 dflt) { return v >= lo && v <= hi ? v : dflt; };
    d.WARNPEAK = keep(d.WARNPEAK, 50, 160, 130);
    d.WARNLEQ = keep(d.WARNLEQ, 60, 150, 95);
    d.LIMITLEQ = keep(d.LIMITLEQ, 60, 150, 100);
    if (!(isFinite(d.LimitLeqK) && d.LimitLeqK >= 60.0 && d.LimitLeqK <= 150.0))
        d.LimitLeqK = 100.0;
    d.LIMITPEAK = keep(d.LIMITPEAK, 60, 150, 135);
    d.GTOP = keep(d.GTOP, 80, 160, 120);
    const int range = d.GRANGE & 0xFF;
    if (range < 60 || range > 100)
        setGraRangeUnlocked(100);
    d.PEAKWERTE = keep(d.PEAKWERTE, 2, 48000, 1680);
    // A moving window shorter than a minute is no setting this program ever wrote.
    if (!(d.DAUERLEQ == -2 || d.DAUERLEQ >= 60 || d.DAUERLEQ <= -60))
        d.DAUERLEQ = 1800;
    d.DAUERLEQKURZ = keep(d.DAUERLEQKURZ, 2, 1800, 10);
    // Times before 1900 mean "not done".
    auto checkPair = [](TDateTime& t, double& v) {
        if (!(isFinite(t) && t >= 2.0 && isFinite(v))) {
            t = 0.0;
            v = 0.0;
        }
    };
    checkPair(d.KALTIME, d.kalVal);
    checkPair(d.offTimeNach, d.offValNach);
    checkPair(d.offTimeVor, d.offValVor);
}

TsaveItHeader13 TDaten::GetHeader() const
{
    ReadLock lock(DataSync);
    return DatenLatch;
}

void TDaten::SetDaten(const TDaten& Daten)
{
    const TsaveItHeader13 header = Daten.GetHeader();
    WriteLock lock(DataSync);
    DatenLatch = header;
    sanitizeUnlocked();
}

void TDaten::CopyTo(TDaten& Target) const
{
    if (&Target == this) {
        Target.status = kStatusComplete;
        return;
    }
    TsaveItHeader13 header;
    QList<TSaveIT6> values;
    QList<TBlockDaten7> blocks;
    QList<TSMS> messages;
    {
        ReadLock lock(DataSync);
        header = DatenLatch;
        values = aW6;
        blocks = aB7;
        messages = aSms;
    }
    // The lists go over as they are: appending them one by one would run the
    // hold-last rule a second time over values already stored.
    header.theData.NumWerte = static_cast<qint32>(values.size());
    header.theData.NumBlock = static_cast<qint32>(blocks.size());
    header.theData.NumSMS = static_cast<qint32>(messages.size());
    {
        WriteLock lock(Target.DataSync);
        Target.DatenLatch = std::move(header);
        Target.aW6 = std::move(values);
        Target.aB7 = std::move(blocks);
        Target.aSms = std::move(messages);
        Target.saveDaten = true;
    }
    Target.status = kStatusComplete;
}

// ---------------------------------------------------------------- lists

qint32 TDaten::AddWert(const TSaveIT6& Wert)
{
    if (Wert.id < 0)
        return -1;
    WriteLock lock(DataSync);
    TSaveIT6 w = Wert;
    if ((DatenLatch.theData.statusInfo & 2) && !aW6.isEmpty()) {
        const TSaveIT6& prev = aW6.constLast();
        if (w.leq < 2.0)
            w.leq = prev.leq;
        if (w.LeqK < 2.0)
            w.LeqK = prev.LeqK;
        if (w.Peak < 2.0)
            w.Peak = prev.Peak;
    }
    aW6.append(w);
    DatenLatch.theData.NumWerte = static_cast<qint32>(aW6.size());
    saveDaten = true;
    return DatenLatch.theData.NumWerte - 1;
}

void TDaten::ClearWerte()
{
    WriteLock lock(DataSync);
    aW6.clear();
    DatenLatch.theData.NumWerte = 0;
}

qint32 TDaten::GetWerteAnzahl() const
{
    ReadLock lock(DataSync);
    return DatenLatch.theData.NumWerte;
}

TSaveIT6 TDaten::getWertUnlocked(qint32 id) const
{
    if (id < 0 || id >= aW6.size()) {
        TSaveIT6 none;
        none.id = -1;
        none.TimeStamp = -1.0;
        return none;
    }
    return aW6.at(id);
}

TSaveIT6 TDaten::GetWert(qint32 id) const
{
    // The index is checked under the lock, so a list cleared meanwhile cannot be read past its end.
    ReadLock lock(DataSync);
    return getWertUnlocked(id);
}

qint32 TDaten::AddBlock(const TBlockDaten7& Daten)
{
    if (Daten.id < 0)
        return -1;
    WriteLock lock(DataSync);
    aB7.append(Daten);
    DatenLatch.theData.NumBlock = static_cast<qint32>(aB7.size());
    saveDaten = true;
    return DatenLatch.theData.NumBlock - 1;
}

void TDaten::ClearBlock()
{
    WriteLock lock(DataSync);
    aB7.clear();
    DatenLatch.theData.NumBlock = 0;
}

qint32 TDaten::GetNumBlocks() const
{
    ReadLock lock(DataSync);
    return DatenLatch.theData.NumBlock;
}

void TDaten::GetBlock(qint32 id, TBlockDaten7& Daten) const
{
    ReadLock lock(DataSync);
    if (id >= 0 && id < aB7.size())
        Daten = aB7.at(id);
}

void TDaten::AddSms(const QString& newText)
{
    AddSmsAt(newText, NowCorrected());
}

void TDaten::AddSmsAt(const QString& newText, TDateTime now)
{
    WriteLock lock(DataSync);
    if (!aSms.isEmpty()) {
        const TSMS& last = aSms.constLast();
        // A stamp read from a damaged file may be no number at all; it never matches.
        const bool near = isFinite(last.zeitpunkt) && isFinite(now) && std::fabs(now - last.zeitpunkt) < 1.0;
        if (near && SecondsBetween(last.zeitpunkt, now) < 2 && sameTextIgnoringAsciiCase(last.meldung, newText))
            return;
    }
    aSms.append(TSMS{now, newText});
    DatenLatch.theData.NumSMS = static_cast<qint32>(aSms.size());
}

void TDaten::ClearSms()
{
    WriteLock lock(DataSync);
    aSms.clear();
    DatenLatch.theData.NumSMS = 0;
}

qint32 TDaten::GetSmsCount() const
{
    ReadLock lock(DataSync);
    return DatenLatch.theData.NumSMS;
}

TSMS TDaten::GetSms(qint32 id) const
{
    {
        ReadLock lock(DataSync);
        if (id >= 0 && id < aSms.size())
            return aSms.at(id);
    }
    return TSMS{NowCorrected(), QStringLiteral("Invalid Id: ") + QString::number(id)};
}
