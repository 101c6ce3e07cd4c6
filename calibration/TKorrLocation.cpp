/*
 * Keeps the list of locations measured by the correction procedure, together with its set-up, and
 * stores it as a little-endian file. The constructor resets to defaults and then loads. Add,
 * RemoveEntry and Clear change the list and mark it for saving; SaveValues or CheckAndSave write
 * it through Encode, and LoadValues reads it through Decode, which rejects truncated or
 * implausible data. The relevant location per weighting is the one with the largest level, or the
 * largest factor in mode 2, and the reference and level getters read from it. The list's members
 * take the recursive lock, so they can call one another while holding it.
 */
#include "calibration/TKorrLocation.h"

#include "calibration/PlausibleData.h"
#include "foundation/TextTable.h"
#include "foundation/FileWrite.h"
#include "foundation/Labels.h"
#include "platform/base/LittleEndian.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/StreamString.h"
#include "platform/fs/DamagedFile.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTextLocationLevels = 1443;  // "SPL A: %s dB, SPL C: %s dB, SPL Z: %s dB"
constexpr int kTextLocationFactors = 1444; // "CF A: %s, CF C: %s, CF Z: %s"
// Weighting bits; PatternToLabel reads the same 1, 2 and 4, and any other value picks Z in refOf
// and splOf.
constexpr int kWeightA = 1;
constexpr int kWeightC = 2;
constexpr int kWeightZ = 4;
// Returned by refFor and splFor when no location is relevant.
constexpr double kNoValue = -1000.0;
// Values at or below this are never relevant.
constexpr double kNeverRelevant = -5000.0;

// A location as the correction procedure can have measured it: a real date, finite
// levels and factors.
bool plausibleLocation(const TLocInfo& loc)
{
    // Rejects infinities, NaN and magnitudes beyond a million, so damaged bytes that decode to
    // huge numbers fail the load.
    constexpr double kLargest = 1e6;
    for (double v : {loc.kFA, loc.kFC, loc.kFZ, loc.splA, loc.splC, loc.splZ})
        if (!std::isfinite(v) || std::fabs(v) > kLargest)
            return false;
    return IsPlausibleStoredTime(loc.kTime);
}

} // namespace

// Defaults come first, so a missing file leaves the default list and settings; LoadValues then
// overwrites them from the file.
TKorrLocation::TKorrLocation(const QString& folder)
    : savePath(QDir(folder).filePath(QString::fromLatin1(kFileName)))
{
    setDefaults();
    LoadValues();
}

// Used by the constructor, Clear and every failed load; it does not touch needSave, so the caller
// decides whether the reset counts as a change.
void TKorrLocation::setDefaults()
{
    aLocs.clear();
    setup_.ResetDefaults(HasOutput());
}

void TKorrLocation::Clear()
{
    Lock l(myCs);
    setDefaults();
    // Marks the change so the next CheckAndSave runs SaveValues, which deletes the file because
    // the list is now empty.
    needSave = true;
}

QByteArray TKorrLocation::Encode(TDateTime saveTime) const
{
    Lock l(myCs);
    QByteArray data;
    LeWriter out(data);
    // The count minus one comes first, as Decode expects: an empty list writes -1 and three
    // locations write 2. The field order below must match Decode.
    out.i32(static_cast<qint32>(aLocs.size()) - 1);
    out.f64(saveTime);
    setup_.Encode(out);
    for (const TLocInfo& loc : aLocs) {
        out.f64(loc.kFA);
        out.f64(loc.kFC);
        out.f64(loc.kFZ);
        out.f64(loc.kTime);
        out.f64(loc.splA);
        out.f64(loc.splC);
        out.f64(loc.splZ);
        WriteStreamString(out, CapStreamString(loc.locText));
    }
    return data;
}

bool TKorrLocation::Decode(const QByteArray& data)
{
    Lock l(myCs);
    aLocs.clear();
    LeReader in(data);
    if (in.remaining() < kHeaderBytes) {
        setDefaults();
        return false;
    }
    const qint32 n = in.i32();
    lastSave = in.f64();
    setup_.Decode(in);
    // n is the count minus one: -1 is a list without locations.
    const qint64 count = qint64(n) + 1;
    // Each location needs at least kLocationBytes + 4 bytes, so a count the remaining data cannot
    // hold fails before the vector is allocated; for example, n = 1000000 with 200 bytes left is
    // rejected here.
    if (count < 0 || count * (kLocationBytes + 4) > in.remaining()) {
        setDefaults();
        return false;
    }
    // Read into a local vector and assigned only at the end, so a failure part way leaves aLocs
    // empty rather than half filled.
    std::vector<TLocInfo> locs(static_cast<size_t>(count));
    for (TLocInfo& loc : locs) {
        loc.kFA = in.f64();
        loc.kFC = in.f64();
        loc.kFZ = in.f64();
        loc.kTime = in.f64();
        loc.splA = in.f64();
        loc.splC = in.f64();
        loc.splZ = in.f64();
        // The numbers are checked before the text is read, and any bad location fails the whole
        // load.
        if (!in.ok() || !plausibleLocation(loc) || !ReadStreamStringChecked(in, loc.locText)) {
            setDefaults();
            return false;
        }
    }
    aLocs = std::move(locs);
    return true;
}

void TKorrLocation::LoadValues()
{
    Lock l(myCs);
    aLocs.clear();
    loadProblem_.clear();
    QFile file(savePath);
    // A missing file is not a problem: the list stays empty and the settings keep their current
    // values.
    if (file.exists()) {
        QString why;
        if (!file.open(QIODevice::ReadOnly))
            why = file.errorString();
        else if (!Decode(file.readAll()))
            why = QStringLiteral("not a whole location list");
        file.close();
        if (!why.isEmpty()) {
            setDefaults();
            // The unreadable file is moved aside so the next save does not overwrite it; an empty
            // name means it could not be moved.
            const QString bad = KeepDamagedFile(savePath);
            loadProblem_ = bad.isEmpty() ? QStringLiteral("%1: %2; it could not be moved aside").arg(savePath, why)
                                         : QStringLiteral("%1: %2; kept as %3").arg(savePath, why, bad);
            qWarning().noquote() << "location list:" << loadProblem_;
        }
    }
    // Cleared even after a failed load, so the defaults are not written until something changes.
    needSave = false;
}

QString TKorrLocation::LoadProblem() const
{
    Lock l(myCs);
    return loadProblem_;
}

bool TKorrLocation::SaveValues(QString* error)
{
    Lock l(myCs);
    // Cleared before writing, so a failed write is not retried until the next change marks the
    // list again.
    needSave = false;
    if (aLocs.empty())
        return RemoveFileIfPresent(savePath, error);
    // The save time goes into the header; lastSave itself changes only when a file is decoded.
    return WriteWholeFile(savePath, Encode(NowCorrected()), error);
}

bool TKorrLocation::CheckAndSave(QString* error)
{
    Lock l(myCs);
    return !needSave || SaveValues(error);
}

bool TKorrLocation::NeedsSave() const
{
    Lock l(myCs);
    return needSave;
}

qint32 TKorrLocation::Add(double refA, double refC, double refF, TDateTime wann, double spA, double spC, double spZ,
                          const QString& info)
{
    Lock l(myCs);
    TLocInfo loc;
    loc.locText = CapStreamString(info);
    loc.kFA = refA;
    loc.kFC = refC;
    loc.kFZ = refF;
    loc.kTime = wann;
    loc.splA = spA;
    loc.splC = spC;
    loc.splZ = spZ;
    aLocs.push_back(std::move(loc));
    needSave = true;
    // The index of the new entry, which is the last one.
    return static_cast<qint32>(aLocs.size()) - 1;
}

qint32 TKorrLocation::RemoveEntry(qint32 entryId)
{
    Lock l(myCs);
    // An invalid id changes nothing, and the current count is returned.
    if (IsIdValid(entryId)) {
        aLocs.erase(aLocs.begin() + entryId);
        needSave = true;
    }
    return static_cast<qint32>(aLocs.size());
}

qint32 TKorrLocation::GetLocCount() const
{
    Lock l(myCs);
    return static_cast<qint32>(aLocs.size());
}

bool TKorrLocation::IsIdValid(qint32 id) const
{
    Lock l(myCs);
    return id >= 0 && id < static_cast<qint32>(aLocs.size());
}

QString TKorrLocation::GetLocText(qint32 id, bool addDate) const
{
    Lock l(myCs);
    if (!IsIdValid(id))
        return GetNoValueText();
    const TLocInfo& loc = aLocs[id];
    return addDate ? DateTimeText(loc.kTime) + QLatin1Char(' ') + loc.locText : loc.locText;
}

TDateTime TKorrLocation::GetDateTime(qint32 id) const
{
    Lock l(myCs);
    return IsIdValid(id) ? aLocs[id].kTime : -1.0;
}

TLocInfo TKorrLocation::GetLocation(qint32 id) const
{
    Lock l(myCs);
    return IsIdValid(id) ? aLocs[id] : TLocInfo();
}

// No lock and no bounds check: callers hold the lock and pass a valid id.
double TKorrLocation::refOf(qint32 id, int weighting) const
{
    const TLocInfo& loc = aLocs[id];
    return weighting == kWeightA ? loc.kFA : weighting == kWeightC ? loc.kFC : loc.kFZ;
}

double TKorrLocation::splOf(qint32 id, int weighting) const
{
    const TLocInfo& loc = aLocs[id];
    return weighting == kWeightA ? loc.splA : weighting == kWeightC ? loc.splC : loc.splZ;
}

qint32 TKorrLocation::relevant(int weighting) const
{
    Lock l(myCs);
    double best = kNeverRelevant;
    qint32 result = -1;
    for (qint32 i = 0; i < static_cast<qint32>(aLocs.size()); ++i) {
        // Mode 2 compares factors, and any other mode compares levels. The strict comparison keeps
        // the earliest of equal values, and values at or below -5000 are never chosen; an empty
        // list gives -1.
        const double v = setup_.GetKorrMode() == 2 ? refOf(i, weighting) : splOf(i, weighting);
        if (v > best) {
            best = v;
            result = i;
        }
    }
    return result;
}

qint32 TKorrLocation::GetIdKFA() const { return relevant(kWeightA); }
qint32 TKorrLocation::GetIdKFC() const { return relevant(kWeightC); }
qint32 TKorrLocation::GetIdKFZ() const { return relevant(kWeightZ); }

qint32 TKorrLocation::GetNumDifLoc() const
{
    Lock l(myCs);
    const qint32 a = GetIdKFA();
    const qint32 c = GetIdKFC();
    const qint32 z = GetIdKFZ();
    // Counts the equal pairs among the three ids. All equal gives three pairs, capped at two, so
    // 1; only A and C equal gives one pair, so 2; all different gives 3. An empty list gives -1
    // three times and so 1.
    const int equalPairs = (a == c) + (a == z) + (c == z);
    return 3 - std::min(equalPairs, 2);
}

double TKorrLocation::refFor(int weighting) const
{
    Lock l(myCs);
    const qint32 id = relevant(weighting);
    // A factor is returned only for a nonempty mode 2 list; otherwise this is the same level that
    // splFor returns.
    return id < 0 ? kNoValue : IsDualKorr() ? refOf(id, weighting) : splOf(id, weighting);
}

double TKorrLocation::splFor(int weighting) const
{
    Lock l(myCs);
    const qint32 id = relevant(weighting);
    return id < 0 ? kNoValue : splOf(id, weighting);
}

double TKorrLocation::GetARef() const { return refFor(kWeightA); }
double TKorrLocation::GetCRef() const { return refFor(kWeightC); }
double TKorrLocation::GetZRef() const { return refFor(kWeightZ); }
double TKorrLocation::GetASpl() const { return splFor(kWeightA); }
double TKorrLocation::GetCSpl() const { return splFor(kWeightC); }
double TKorrLocation::GetZSpl() const { return splFor(kWeightZ); }

bool TKorrLocation::IsDualKorr() const
{
    Lock l(myCs);
    return !aLocs.empty() && setup_.GetKorrMode() == 2;
}

bool TKorrLocation::DoesCalFit(double calM, double calR) const
{
    Lock l(myCs);
    if (aLocs.empty() || calM < 0)
        return false;
    // The stored values are compared exactly; the reference value counts only when the list is
    // dual.
    return setup_.GetCalM() == calM && (!IsDualKorr() || setup_.GetCalR() == calR);
}

TDateTime TKorrLocation::LastSave() const
{
    Lock l(myCs);
    return lastSave;
}

QString TKorrLocation::GetValueInfoString(qint32 entryId) const
{
    Lock l(myCs);
    if (!IsIdValid(entryId))
        return GetNoValueText();
    const TLocInfo& loc = aLocs[entryId];
    // Turns a linear level into dB and adds the calibration value: spl 0.5 with calM 100 gives
    // -6.02 + 100, shown as 94.0.
    auto level = [this](double spl) { return FormatFixed(20.0 * std::log10(spl) + setup_.GetCalM(), 1); };
    const QString levels = FormatText(GetTextById(kTextLocationLevels), {level(loc.splA), level(loc.splC), level(loc.splZ)});
    if (!IsDualKorr())
        return levels;
    return FormatText(GetTextById(kTextLocationFactors),
                      {FormatCorrectionDb(loc.kFA), FormatCorrectionDb(loc.kFC), FormatCorrectionDb(loc.kFZ)})
         + QStringLiteral("\r\n") + levels;
}

QString TKorrLocation::PatternToLabel(qint32 pattern, bool showFull)
{
    QString s;
    // Bits 1, 2 and 4 give A, C and Z in that order: pattern 5 gives "A + Z", and pattern 0 gives
    // an empty text.
    if (pattern & kWeightA)
        s = QStringLiteral("A");
    if (pattern & kWeightC)
        s += s.isEmpty() ? QStringLiteral("C") : QStringLiteral(" + C");
    if (pattern & kWeightZ)
        s += s.isEmpty() ? QStringLiteral("Z") : QStringLiteral(" + Z");
    if (!showFull && s == QStringLiteral("A + C + Z"))
        return {};
    return s;
}
