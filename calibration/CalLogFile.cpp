#include "calibration/CalLogFile.h"

#include "calibration/PlausibleData.h"
#include "foundation/Labels.h"
#include "foundation/SharedTools.h"
#include "foundation/StreamString.h"

#include <cmath>

namespace {

constexpr qint32 kFileVersion = 1;
// The smallest entry in a version-1 file: the fixed part and three empty texts.
constexpr qsizetype kMinEntryBytes = TCalInfo::kSize + 3 * 4;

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
    return TrimControl(CalLogFile::FitText(TrimControl(s)));
}

// A calibration as it can have happened: a real date, a finite level.
bool plausibleInfo(const TCalInfo& i)
{
    return IsPlausibleStoredTime(i.Zeit) && std::isfinite(i.RefVal) && std::fabs(i.RefVal) <= 1000.0;
}

// Files of earlier releases: records of a 28-byte head and two texts up to the end.
// A record cut off by the end of the file, or one that cannot be a calibration, is
// not read; the reader then stands at its start.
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
        if (need > in.remaining() || !plausibleInfo(e.TheInfo)) {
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

QString CalLogFile::FitText(const QString& text)
{
    return CapStreamString(text);
}

QByteArray CalLogFile::Encode(const std::vector<TCalLogData>& entries)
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

// A version-1 entry read at the reader's position; false (an entry that cannot be
// read, or cannot be a calibration) leaves the position undefined.
bool readEntry(LeReader& in, TCalLogData& e)
{
    e.TheInfo = TCalInfo::Read(in);
    return in.ok() && plausibleInfo(e.TheInfo) && ReadStreamStringChecked(in, e.calibrator) && ReadStreamStringChecked(in, e.Remark)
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
    if (!in.ok() || !plausibleInfo(i) || !std::isfinite(i.RefVol) || i.cMode <= 0 || (i.cMode & ~kCalMaskAll) != 0)
        return false;
    return plausibleText(in) && plausibleText(in) && plausibleText(in);
}

} // namespace

CalLogFile::LogContent CalLogFile::ReadLog(const QByteArray& data)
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

bool CalLogFile::Decode(const QByteArray& data, std::vector<TCalLogData>& entries)
{
    LogContent c = ReadLog(data);
    entries = std::move(c.entries);
    return c.damaged.isEmpty() && c.countMatches;
}

