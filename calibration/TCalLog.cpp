/*
 * Holds the calibration log's entries in a vector under one re-entrant lock, gives each entry a
 * key from a counter that only grows, and tells a single change listener after each change. The
 * adders, RemoveEntry, ClearAll and the remark setters change the vector inside the lock and call
 * changed() only after the lock is released. Queries for the latest entry of a kind or family walk
 * the vector from the newest end. LoadData reads the file through CalLogFile and gives every entry
 * a fresh key. It reports damage or a count mismatch through report, which logs a warning and
 * fills the caller's text.
 */
#include "calibration/TCalLog.h"

#include "calibration/CalLogFile.h"

#include "foundation/FileWrite.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/StreamString.h"
#include "foundation/TextTable.h"
#include "platform/fs/DamagedFile.h"

#include <QDebug>
#include <QFile>

#include <cmath>

namespace {

// The text id GetEntryStr returns for an invalid index.
constexpr int kCalLogTextNoValidData = 816;

using Lock = std::lock_guard<std::recursive_mutex>;

} // namespace

void TCalLog::SetChangeListener(std::function<void()> listener)
{
    Lock l(csDam);
    listener_ = std::move(listener);
}

// The listener is copied under the lock and the copy is called unlocked, so it runs without the
// lock held and a concurrent SetChangeListener cannot replace it mid-call.
void TCalLog::changed()
{
    std::function<void()> listener;
    {
        Lock l(csDam);
        listener = listener_;
    }
    if (listener)
        listener();
}

// Both adders call this with the lock held. FitText cuts each text to what the file can hold, and
// every entry gets the next key, so keys are not reused even after removals, ClearAll or a reload.
void TCalLog::append(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                     double refVolume, TDateTime daLa)
{
    TCalLogData e;
    // A daLa of 0 or below means now, so passing 0.0 stamps the current local time.
    e.TheInfo.Zeit = daLa > 0 ? daLa : NowLocal();
    e.TheInfo.RefVal = rw;
    e.TheInfo.cMode = cModeL;
    e.TheInfo.RefVol = refVolume;
    e.calibrator = CalLogFile::FitText(cName);
    e.Remark = CalLogFile::FitText(rString);
    e.Device = CalLogFile::FitText(device);
    e.key = nextKey_++;
    aCalLogs.push_back(std::move(e));
}

double TCalLog::AddKal(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                       double refVolume, TDateTime daLa)
{
    double difference;
    {
        Lock l(csDam);
        // Kinds 1 and 2 are compared with the newest entry of kinds 1 to 3; any other kind, such
        // as 8, only with the newest entry of its own kind. The difference is taken before the
        // append, so the new entry is never compared with itself: a newest calibration of 93.8 and
        // an rw of 94.1 give 0.3.
        const qint32 k = cModeL == 1 || cModeL == 2 ? kCalMaskCalibrations : cModeL;
        difference = GetDifference(k, rw);
        append(rw, cName, rString, device, cModeL, refVolume, daLa);
    }
    changed();
    return difference;
}

qint32 TCalLog::AddOff(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                       double refVolume, TDateTime daLa)
{
    qint32 id;
    {
        Lock l(csDam);
        append(rw, cName, rString, device, cModeL, refVolume, daLa);
        // This index goes stale once an earlier entry is removed, unlike the entry's key.
        id = static_cast<qint32>(aCalLogs.size()) - 1;
    }
    changed();
    return id;
}

qint32 TCalLog::NumEntries() const
{
    Lock l(csDam);
    return static_cast<qint32>(aCalLogs.size());
}

qint32 TCalLog::NumEntriesF(qint32 theFilter) const
{
    Lock l(csDam);
    qint32 n = 0;
    for (const TCalLogData& e : aCalLogs)
        if ((e.TheInfo.cMode & theFilter) > 0)
            ++n;
    return n;
}

bool TCalLog::IsIdValid(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId);
}

qint32 TCalLog::GetLastCalId(qint32 cModeL) const
{
    Lock l(csDam);
    for (qint32 i = static_cast<qint32>(aCalLogs.size()) - 1; i >= 0; --i) {
        const qint32 kind = aCalLogs[i].TheInfo.cMode;
        // Mask 3 is matched as the range 1 to 3; any other value needs the exact kind, so
        // GetLastCalId(8) finds only verifications made before.
        if (cModeL == kCalMaskCalibrations ? kind >= 1 && kind <= 3 : kind == cModeL)
            return i;
    }
    return -1;
}

qint32 TCalLog::GetLastOffId() const
{
    Lock l(csDam);
    for (qint32 i = static_cast<qint32>(aCalLogs.size()) - 1; i >= 0; --i)
        if (aCalLogs[i].TheInfo.cMode & kCalMaskVerifications)
            return i;
    return -1;
}

double TCalLog::GetDifference(qint32 modL, double vWert) const
{
    Lock l(csDam);
    const qint32 id = GetLastCalId(modL);
    // Without an earlier entry the result is 0.0 rather than the whole value, so a first
    // calibration reports no change.
    return id < 0 ? 0.0 : vWert - aCalLogs[id].TheInfo.RefVal;
}

TDateTime TCalLog::GetLastCalDate(qint32 modL) const
{
    Lock l(csDam);
    const qint32 id = GetLastCalId(modL);
    return id < 0 ? 0.0 : aCalLogs[id].TheInfo.Zeit;
}

TDateTime TCalLog::GetEntryDateTime(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].TheInfo.Zeit : 0.0;
}

double TCalLog::GetEntryVal(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].TheInfo.RefVal : 0.0;
}

double TCalLog::GetEntryRefVol(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].TheInfo.RefVol : 0.0;
}

QString TCalLog::GetEntryCalStr(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].calibrator : GetNoValueText();
}

QString TCalLog::GetEntryRemark(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].Remark : GetNoValueText();
}

QString TCalLog::GetEntryDevice(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].Device : GetNoValueText();
}

QString TCalLog::GetDevice(qint32 id) const
{
    return GetEntryDevice(id);
}

qint32 TCalLog::GetEntryMode(qint32 pID) const
{
    Lock l(csDam);
    return valid(pID) ? aCalLogs[pID].TheInfo.cMode : 0;
}

bool TCalLog::GetEntryIsPre(qint32 eId) const
{
    const qint32 kind = GetEntryMode(eId);
    return kind == kCalKindCalibration || kind == kCalKindVerificationBefore;
}

bool TCalLog::GetEntryIsOff(qint32 eId) const
{
    return (GetEntryMode(eId) & kCalMaskVerifications) != 0;
}

QString TCalLog::GetEntryStr(qint32 eId) const
{
    Lock l(csDam);
    // On an empty log this gives -1, which fails valid() and returns text 816.
    if (eId < 0)
        eId = static_cast<qint32>(aCalLogs.size()) - 1;
    if (!valid(eId))
        return GetTextById(kCalLogTextNoValidData);
    const TCalInfo& i = aCalLogs[eId].TheInfo;
    // For example, a RefVal of 94.031 shows as the date text, the bullet separator, "94.03" and "
    // dB".
    return DateTimeText(i.Zeit) + GetBulletSeparator() + FormatFixed(i.RefVal, 2) + QStringLiteral(" dB");
}

QString TCalLog::GetStrings(qint32 eId) const
{
    Lock l(csDam);
    if (!valid(eId))
        return GetNoValueText();
    const TCalLogData& e = aCalLogs[eId];
    return JoinWithBullet(JoinWithBullet(e.calibrator, e.Remark), e.Device);
}

double TCalLog::GetDelta(qint32 id) const
{
    Lock l(csDam);
    if (!valid(id))
        return kCalNoDelta;
    // The family follows the entry's own kind. With entries 94.0 (calibration), 0.2 (verification)
    // and 94.3 (calibration), GetDelta(2) skips the verification and gives 0.3.
    const qint32 family = GetEntryIsOff(id) ? kCalMaskVerifications : kCalMaskCalibrations;
    for (qint32 i = id - 1; i >= 0; --i)
        if (aCalLogs[i].TheInfo.cMode & family)
            return aCalLogs[id].TheInfo.RefVal - aCalLogs[i].TheInfo.RefVal;
    return kCalNoDelta;
}

double TCalLog::GetAverage() const
{
    Lock l(csDam);
    double sum = 0.0;
    int n = 0;
    for (const TCalLogData& e : aCalLogs) {
        if (e.TheInfo.cMode & kCalMaskCalibrations) {
            sum += e.TheInfo.RefVal;
            ++n;
        }
    }
    return n > 0 ? sum / n : 0.0;
}

double TCalLog::GetSD() const
{
    Lock l(csDam);
    // n counts exactly the entries GetAverage sums, so the divisor n - 1 matches them. Values 94.0
    // and 94.2 give a mean of 94.1, squares of 0.02 and a result of sqrt(0.02), about 0.141.
    const qint32 n = NumEntriesF(kCalMaskCalibrations);
    if (n < 2)
        return 0.0;
    const double mean = GetAverage();
    double squares = 0.0;
    for (const TCalLogData& e : aCalLogs) {
        if (e.TheInfo.cMode & kCalMaskCalibrations) {
            const double d = e.TheInfo.RefVal - mean;
            squares += d * d;
        }
    }
    return std::sqrt(squares / (n - 1));
}

QStringList TCalLog::GetDevicesList() const
{
    Lock l(csDam);
    QStringList list;
    for (const TCalLogData& e : aCalLogs)
        if (!list.contains(e.Device, Qt::CaseInsensitive))
            list << e.Device;
    return list;
}

TCalEntryKey TCalLog::GetEntryKey(qint32 eId) const
{
    Lock l(csDam);
    return valid(eId) ? aCalLogs[eId].key : 0;
}

qint32 TCalLog::IdOfKey(TCalEntryKey key) const
{
    Lock l(csDam);
    // Key 0 can never match, since keys are handed out from 1.
    if (key == 0)
        return -1;
    for (size_t i = 0; i < aCalLogs.size(); ++i)
        if (aCalLogs[i].key == key)
            return static_cast<qint32>(i);
    return -1;
}

bool TCalLog::RemoveEntry(qint32 eId)
{
    {
        Lock l(csDam);
        if (!valid(eId))
            return false;
        // Later entries shift down by one index; their keys stay.
        aCalLogs.erase(aCalLogs.begin() + eId);
    }
    changed();
    return true;
}

void TCalLog::ClearAll()
{
    {
        Lock l(csDam);
        // nextKey_ is not reset, so keys given out before the clear never name a new entry.
        aCalLogs.clear();
    }
    changed();
}

void TCalLog::SetEntryRemark(qint32 eId, const QString& remark)
{
    {
        Lock l(csDam);
        if (!valid(eId))
            return;
        // Trimmed again after the cut, so the stored text is what the file gives back.
        aCalLogs[eId].Remark = TrimControl(CalLogFile::FitText(TrimControl(remark)));
    }
    changed();
}

bool TCalLog::SetEntryRemarkByKey(TCalEntryKey key, const QString& remark)
{
    {
        Lock l(csDam);
        // IdOfKey takes the lock again on this thread, which the re-entrant mutex allows.
        const qint32 id = IdOfKey(key);
        if (id < 0)
            return false;
        // The same double trim as in SetEntryRemark.
        aCalLogs[id].Remark = TrimControl(CalLogFile::FitText(TrimControl(remark)));
    }
    changed();
    return true;
}

bool TCalLog::SaveData(const QString& fn, QString* error) const
{
    Lock l(csDam);
    // An empty log deletes the file instead of writing one with no entries.
    if (aCalLogs.empty())
        return RemoveFileIfPresent(fn, error);
    // Encoding happens under the lock, so the written entries are one consistent state.
    return WriteWholeFile(fn, CalLogFile::Encode(aCalLogs), error);
}

bool TCalLog::LoadData(const QString& fn, QString* problem)
{
    // The lock is held for the whole load, including the SaveData call below, which locks again.
    Lock l(csDam);
    QFile file(fn);
    // A missing file leaves both the entries and the key counter untouched.
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why = file.errorString();
        // An unopenable file empties the log yet returns true; the caller learns why only through
        // problem.
        aCalLogs.clear();
        const QString bad = KeepDamagedFile(fn);
        report(problem, bad.isEmpty() ? QStringLiteral("%1: %2; it could not be moved aside").arg(fn, why)
                                      : QStringLiteral("%1: %2; kept as %3").arg(fn, why, bad));
        return true;
    }
    CalLogFile::LogContent c = CalLogFile::ReadLog(file.readAll());
    file.close();
    // Fresh keys are given out, so a key held from before the reload never matches a loaded entry.
    for (TCalLogData& e : c.entries)
        e.key = nextKey_++;
    aCalLogs = std::move(c.entries);
    // Taken before the damage branch, so the messages give the number of entries actually read.
    const qint64 read = qint64(aCalLogs.size());
    if (!c.damaged.isEmpty()) {
        // Only the damaged part leaves the log; every entry that could be read stays.
        const QString bad = KeepDamagedBytes(fn, c.damaged);
        QString why = bad.isEmpty() ? QStringLiteral("%1: %2 damaged bytes could not be kept aside").arg(fn).arg(c.damaged.size())
                                    : QStringLiteral("%1: %2 damaged bytes kept as %3; %4 entries read")
                                          .arg(fn).arg(c.damaged.size()).arg(bad).arg(read);
        QString error;
        // The log is rewritten without the damaged part only once those bytes were kept aside;
        // otherwise the file on disk stays as it was.
        if (!bad.isEmpty() && !SaveData(fn, &error))
            why += QStringLiteral("; the log could not be rewritten: ") + error;
        report(problem, why);
    } else if (!c.countMatches) {
        report(problem, QStringLiteral("%1: %2 entries expected, %3 read").arg(fn).arg(c.count).arg(read));
    }
    return true;
}

// Always logs a warning; problem may be null, in which case only the warning remains.
void TCalLog::report(QString* problem, const QString& text)
{
    qWarning().noquote() << "calibration log:" << text;
    if (problem)
        *problem = text;
}
