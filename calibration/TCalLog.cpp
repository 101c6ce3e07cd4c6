#include "calibration/TCalLog.h"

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

constexpr qint32 kFileVersion = 1;
// The smallest entry in a version-1 file: the fixed part and three empty texts.
constexpr qsizetype kMinEntryBytes = TCalInfo::kSize + 3 * 4;
constexpr int kTextNoValidData = 816;

using Lock = std::lock_guard<std::recursive_mutex>;

// A text of the old format: count bytes of UTF-16LE; an odd last byte is dropped.
QString oldText(LeReader& in, qint32 count)
{
    if (count <= 0)
        return {};
    const QByteArray bytes = in.bytes(count);
    QString s;
    LeReader r(bytes);
    for (qsizetype i = 0; i < bytes.size() / 2; ++i)
        s += QChar(r.u16());
    return TrimControl(TCalLog::FitText(TrimControl(s)));
}

// Files of earlier releases: records of a 28-byte head and two texts up to the end.
// A record cut off by the end of the file is not read; the reader then stands at
// its start.
bool decodeOld(LeReader& in, std::vector<TCalLogData>& entries)
{
    while (in.remaining() > 0) {
        if (in.remaining() < TCalInfo::kSize)
            return false;
        const qsizetype start = in.pos();
        TCalLogData e;
        e.TheInfo.Zeit = in.f64();
        e.TheInfo.RefVal = in.f64();
        e.TheInfo.cMode = in.i32();
        const qint32 cSize = in.i32();
        const qint32 rSize = in.i32();
        const qint64 need = qint64(qMax(cSize, 0)) + qMax(rSize, 0);
        if (need > in.remaining()) {
            in.seek(start);
            return false;
        }
        e.Remark = oldText(in, rSize);
        e.calibrator = oldText(in, cSize);
        e.Device = GetNoValueText();
        e.TheInfo.RefVol = -1.0;
        entries.push_back(std::move(e));
    }
    return true;
}

} // namespace

void TCalInfo::Write(LeWriter& out) const
{
    out.f64(Zeit);
    out.f64(RefVal);
    out.i32(cMode);
    out.f64(RefVol);
}

TCalInfo TCalInfo::Read(LeReader& in)
{
    TCalInfo i;
    i.Zeit = in.f64();
    i.RefVal = in.f64();
    i.cMode = in.i32();
    i.RefVol = in.f64();
    return i;
}

QString TCalLog::FitText(const QString& text)
{
    return CapStreamString(text);
}

void TCalLog::SetChangeListener(std::function<void()> listener)
{
    Lock l(csDam);
    listener_ = std::move(listener);
}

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

void TCalLog::append(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                     double refVolume, TDateTime daLa)
{
    TCalLogData e;
    e.TheInfo.Zeit = daLa > 0 ? daLa : NowLocal();
    e.TheInfo.RefVal = rw;
    e.TheInfo.cMode = cModeL;
    e.TheInfo.RefVol = refVolume;
    e.calibrator = FitText(cName);
    e.Remark = FitText(rString);
    e.Device = FitText(device);
    e.key = nextKey_++;
    aCalLogs.push_back(std::move(e));
}

double TCalLog::AddKal(double rw, const QString& cName, const QString& rString, const QString& device, qint32 cModeL,
                       double refVolume, TDateTime daLa)
{
    double difference;
    {
        Lock l(csDam);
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
    if (eId < 0)
        eId = static_cast<qint32>(aCalLogs.size()) - 1;
    if (!valid(eId))
        return GetTextById(kTextNoValidData);
    const TCalInfo& i = aCalLogs[eId].TheInfo;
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
        aCalLogs.erase(aCalLogs.begin() + eId);
    }
    changed();
    return true;
}

void TCalLog::ClearAll()
{
    {
        Lock l(csDam);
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
        aCalLogs[eId].Remark = TrimControl(FitText(TrimControl(remark)));
    }
    changed();
}

bool TCalLog::SetEntryRemarkByKey(TCalEntryKey key, const QString& remark)
{
    {
        Lock l(csDam);
        const qint32 id = IdOfKey(key);
        if (id < 0)
            return false;
        aCalLogs[id].Remark = TrimControl(FitText(TrimControl(remark)));
    }
    changed();
    return true;
}

bool TCalLog::ShowEdit(double delta, qint32 mode)
{
    const double d = std::fabs(delta);
    switch (mode) {
    case 1: return true;
    case 2: return d > 0.5;
    case 3: return d > 1.0;
    default: return false;
    }
}

QByteArray TCalLog::Encode(const std::vector<TCalLogData>& entries)
{
    QByteArray data;
    LeWriter out(data);
    out.i32(kFileVersion);
    out.i32(static_cast<qint32>(entries.size()));
    for (const TCalLogData& e : entries) {
        e.TheInfo.Write(out);
        WriteStreamString(out, FitText(e.calibrator));
        WriteStreamString(out, FitText(e.Remark));
        WriteStreamString(out, FitText(e.Device));
    }
    return data;
}

namespace {

// A version-1 entry read at the reader's position; false leaves the position undefined.
bool readEntry(LeReader& in, TCalLogData& e)
{
    e.TheInfo = TCalInfo::Read(in);
    return in.ok() && ReadStreamStringChecked(in, e.calibrator) && ReadStreamStringChecked(in, e.Remark)
        && ReadStreamStringChecked(in, e.Device);
}

// A text as this program writes it: empty, or an even length the reader accepts.
bool plausibleText(LeReader& in)
{
    const qint32 n = in.i32();
    if (!in.ok() || !(n == 0 || (n >= 2 && n <= kStreamStringMaxBytes && n % 2 == 0)))
        return false;
    in.skip(n);
    return in.ok();
}

// Whether an entry as this program writes it starts at pos: used to find the next
// whole entry behind a damaged one, so it asks more than the reader does.
bool plausibleEntryAt(const QByteArray& data, qsizetype pos)
{
    LeReader in(data);
    in.seek(pos);
    const TCalInfo i = TCalInfo::Read(in);
    constexpr TDateTime kLastDay = 2958465.0; // 31 December 9999
    if (!in.ok() || !std::isfinite(i.Zeit) || i.Zeit < 1.0 || i.Zeit > kLastDay || !std::isfinite(i.RefVal)
        || std::fabs(i.RefVal) > 1000.0 || !std::isfinite(i.RefVol) || i.cMode <= 0 || (i.cMode & ~kCalMaskAll) != 0)
        return false;
    return plausibleText(in) && plausibleText(in) && plausibleText(in);
}

} // namespace

TCalLog::LogContent TCalLog::ReadLog(const QByteArray& data)
{
    LogContent c;
    LeReader in(data);
    const qint32 version = in.i32();
    if (!in.ok() || version != kFileVersion) {
        LeReader old(data);
        if (!decodeOld(old, c.entries))
            c.damaged = data.mid(old.pos());
        return c;
    }
    const qint32 n = in.i32();
    if (!in.ok()) {
        c.damaged = data;
        return c;
    }
    // The count is not trusted to end the reading: entries behind a damaged count
    // or a damaged entry are kept as well.
    while (in.remaining() > 0) {
        const qsizetype start = in.pos();
        TCalLogData e;
        if (readEntry(in, e)) {
            c.entries.push_back(std::move(e));
            continue;
        }
        qsizetype next = start + 1;
        while (next + kMinEntryBytes <= data.size() && !plausibleEntryAt(data, next))
            ++next;
        if (next + kMinEntryBytes > data.size())
            next = data.size();
        c.damaged += data.mid(start, next - start);
        in.seek(next);
    }
    c.count = n;
    c.countMatches = qint64(n) == qint64(c.entries.size());
    return c;
}

bool TCalLog::Decode(const QByteArray& data, std::vector<TCalLogData>& entries)
{
    LogContent c = ReadLog(data);
    entries = std::move(c.entries);
    return c.damaged.isEmpty() && c.countMatches;
}

bool TCalLog::SaveData(const QString& fn, QString* error) const
{
    Lock l(csDam);
    if (aCalLogs.empty())
        return RemoveFileIfPresent(fn, error);
    return WriteWholeFile(fn, Encode(aCalLogs), error);
}

bool TCalLog::LoadData(const QString& fn, QString* problem)
{
    Lock l(csDam);
    QFile file(fn);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        const QString why = file.errorString();
        aCalLogs.clear();
        const QString bad = KeepDamagedFile(fn);
        report(problem, bad.isEmpty() ? QStringLiteral("%1: %2; it could not be moved aside").arg(fn, why)
                                      : QStringLiteral("%1: %2; kept as %3").arg(fn, why, bad));
        return true;
    }
    LogContent c = ReadLog(file.readAll());
    file.close();
    for (TCalLogData& e : c.entries)
        e.key = nextKey_++;
    aCalLogs = std::move(c.entries);
    const qint64 read = qint64(aCalLogs.size());
    if (!c.damaged.isEmpty()) {
        // Only the damaged part leaves the log; every entry that could be read stays.
        const QString bad = KeepDamagedBytes(fn, c.damaged);
        QString why = bad.isEmpty() ? QStringLiteral("%1: %2 damaged bytes could not be kept aside").arg(fn).arg(c.damaged.size())
                                    : QStringLiteral("%1: %2 damaged bytes kept as %3; %4 entries read")
                                          .arg(fn).arg(c.damaged.size()).arg(bad).arg(read);
        QString error;
        if (!bad.isEmpty() && !SaveData(fn, &error))
            why += QStringLiteral("; the log could not be rewritten: ") + error;
        report(problem, why);
    } else if (!c.countMatches) {
        report(problem, QStringLiteral("%1: %2 entries expected, %3 read").arg(fn).arg(c.count).arg(read));
    }
    return true;
}

void TCalLog::report(QString* problem, const QString& text)
{
    qWarning().noquote() << "calibration log:" << text;
    if (problem)
        *problem = text;
}
