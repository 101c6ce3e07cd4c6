#include "foundation/TDaten.h"

#include "foundation/Extended80.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "foundation/Windows1252.h"

#include <cmath>
#include <new>

// Protocol files of earlier releases. Versions 2 to 9 keep their texts as 8-bit
// short texts inside one large header record; versions 10 to 12 already carry the 29
// stream texts of the current format behind a shorter header record.

namespace {

using H = TsaveItHeader13;

constexpr int kTextUserRegulation = 826;
constexpr int kShortTextRemarkChars = 100;
constexpr qsizetype kStreamHeaderSize = 344;
constexpr qsizetype kOldValueSize = 36;
constexpr qsizetype kOldMessageSize = 112;

// Column of the layout tables below: versions 2, 3, 4, 5, 7, and 8 and 9 (same layout).
int layoutColumn(qint32 version)
{
    switch (version) {
    case 2: return 0;
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 7: return 4;
    case 8:
    case 9: return 5;
    default: return -1;
    }
}

qsizetype headerSize(qint32 version)
{
    switch (version) {
    case 2: return 5292;
    case 3: return 7009;
    case 4: return 7356;
    case 5: return 7852;
    case 7: return 7968;
    case 8: return 8012;
    case 9: return 8016;
    default: return kStreamHeaderSize;
    }
}

qsizetype valueSize(qint32 version)
{
    return version <= 5 ? kOldValueSize : TSaveIT6::kSize;
}

// Where the fields of an old interval block lie; -1 for a field the record lacks.
struct BlockLayout {
    qsizetype size;
    int id, valDif, dBCMax, currentCount, peakHighTime, leq;
    bool leqExtended;
    int start, ende, next, leqHighTime, clipCount, remark;
};

constexpr BlockLayout kBlocks167{167, -1, -1, 0, 8, 12, 20, true, 30, 38, 46, 54, 62, 66};
constexpr BlockLayout kBlocks172{172, -1, -1, 0, 8, 12, 20, true, 32, 40, 48, 56, 64, 68};
constexpr BlockLayout kBlocks180{180, 0, 4, 8, 16, 20, 28, true, 40, 48, 56, 64, 72, 76};
constexpr BlockLayout kBlocks176{176, 0, 4, 8, 16, 20, 28, false, 36, 44, 52, 60, 68, 72};

const BlockLayout* blockLayout(qint32 version)
{
    if (version <= 3)
        return &kBlocks167;
    if (version <= 5)
        return &kBlocks172;
    if (version <= 10)
        return &kBlocks180;
    if (version == 11)
        return &kBlocks176;
    return nullptr; // version 12: the current block record
}

// Fixed-offset reads inside one record of the file image. A short text whose length
// byte passes its room, or that holds control characters no typed text has, marks
// the record as garbled.
class Record {
public:
    Record(const QByteArray& image, qsizetype offset, qsizetype size) : data_(image.constData() + offset), size_(size) {}

    qint32 i32(int off) const { return at(off).i32(); }
    quint32 u32(int off) const { return at(off).u32(); }
    qint64 i64(int off) const { return at(off).i64(); }
    double f64(int off) const { return at(off).f64(); }
    double extended(int off) const { return off + 10 <= size_ ? DecodeExtended80(data_ + off) : 0.0; }
    // A length byte followed by that many 8-bit characters; room is how many fit.
    QString shortText(int off, int room) const
    {
        LeReader in = at(off);
        const int n = in.u8();
        if (n > room || n > in.remaining())
            garbled_ = true;
        const QByteArray text = in.bytes(qMin<qsizetype>(qMin(n, room), in.remaining()));
        for (char c : text) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 && u != '\t' && u != '\r' && u != '\n')
                garbled_ = true;
        }
        return FromWindows1252(text);
    }
    // Short texts of stride bytes each; every further line that is not empty joins
    // with CR LF, but only when there is text before it.
    QString lines(int off, int count, int stride, int firstRoom) const
    {
        QString text = shortText(off, count > 1 ? stride - 1 : firstRoom);
        for (int i = 1; i < count; ++i) {
            const QString line = shortText(off + i * stride, stride - 1);
            if (!line.isEmpty() && !text.isEmpty())
                text += QStringLiteral("\r\n") + line;
        }
        return text;
    }
    bool garbled() const { return garbled_; }

private:
    LeReader at(int off) const
    {
        LeReader in(data_, size_);
        in.seek(off);
        return in;
    }
    const char* data_;
    qsizetype size_;
    mutable bool garbled_ = false;
};

// A block record of an earlier release; garbled set when its remark is.
TBlockDaten7 oldBlock(const Record& r, const BlockLayout& l, qint32 index, bool& garbled)
{
    TBlockDaten7 k;
    k.id = l.id < 0 ? index + 1 : r.i32(l.id);
    k.valDif = l.valDif < 0 ? 0 : r.i32(l.valDif);
    k.dBCMax = r.f64(l.dBCMax);
    k.currentCount = r.i32(l.currentCount);
    k.PeakHighTime = r.f64(l.peakHighTime);
    k.leq = l.leqExtended ? r.extended(l.leq) : r.f64(l.leq);
    k.leqK = -1.0;
    k.start = r.f64(l.start);
    k.ende = r.f64(l.ende);
    k.next = r.f64(l.next);
    k.LeqHighTime = r.f64(l.leqHighTime);
    k.LeqKHighTime = 0.0;
    k.clipCount = r.i32(l.clipCount);
    k.remark = r.shortText(l.remark, kShortTextRemarkChars);
    garbled = garbled || r.garbled();
    return k;
}

TSaveIT6 oldValue(const Record& r, qint32 index)
{
    TSaveIT6 w;
    w.id = index + 1;
    w.valDif = 0;
    w.TimeStamp = r.f64(0);
    w.clipCount = r.i32(8);
    w.Peak = r.f64(12);
    w.LeqK = r.f64(20);
    w.leq = r.f64(28);
    return w;
}

// The texts as the protocol file keeps them (length limit, no blanks or control
// characters at the ends), so that a converted protocol reads back unchanged once saved.
void storedForm(TsaveItHeader13& h)
{
    QByteArray section;
    LeWriter out(section);
    TDatenFile::WriteHeaderStrings(out, h);
    LeReader in(section);
    TDatenFile::ReadHeaderStrings(in, h);
}

QString storedForm(const QString& text)
{
    TsaveItHeader13 h;
    h.Soundkarte = text;
    storedForm(h);
    return h.Soundkarte;
}

// Whether count records of size bytes fit into what is left of the file.
bool fits(qint64 count, qsizetype size, qsizetype remaining)
{
    return count >= 0 && count <= remaining / size;
}

// The interval blocks and stored values behind the header (and texts) of an old
// file: Cut when a count is below zero or promises more records than the file
// holds, Text for a garbled remark.
ProtocolProblem readOldLists(const QByteArray& image, qsizetype pos, qint32 version, qint32 numBlock,
                             qint32 numWerte, QList<TBlockDaten7>& blocks, QList<TSaveIT6>& values, qsizetype& end)
{
    const BlockLayout* layout = blockLayout(version);
    const qsizetype bSize = layout ? layout->size : TBlockDaten7::kSize;
    const qsizetype vSize = valueSize(version);
    if (!fits(numBlock, bSize, image.size() - pos))
        return ProtocolProblem::Cut;
    bool garbled = false;
    for (qint32 i = 0; i < numBlock; ++i, pos += bSize) {
        if (layout) {
            blocks.append(oldBlock(Record(image, pos, bSize), *layout, i, garbled));
        } else {
            const auto remarkLength = static_cast<quint8>(image.at(pos + TBlockDaten7::kRemarkOffset));
            garbled = garbled || remarkLength > TBlockDaten7::kRemarkChars;
            LeReader in(image.constData() + pos, bSize);
            TBlockDaten7 k;
            k.decode(in);
            blocks.append(k);
        }
    }
    if (garbled)
        return ProtocolProblem::Text;
    if (!fits(numWerte, vSize, image.size() - pos))
        return ProtocolProblem::Cut;
    for (qint32 i = 0; i < numWerte; ++i, pos += vSize) {
        if (vSize == kOldValueSize) {
            values.append(oldValue(Record(image, pos, vSize), i));
        } else {
            LeReader in(image.constData() + pos, vSize);
            TSaveIT6 w;
            w.decode(in);
            values.append(w);
        }
    }
    end = pos;
    return ProtocolProblem::None;
}

// Text fields of versions 2 to 9: offset of the first line per layout column
// (-1: not in that version), number of lines per column, line stride.
struct TextField {
    QString H::*field;
    int offset[6];
    int lines[6];
    int stride;
};

const TextField kTextFields[] = {
    {&H::Soundkarte, {113, 113, 116, 124, 124, 124}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Ort, {174, 174, 177, 185, 185, 225}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Plz, {235, 235, 238, 246, 246, 286}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Adresse, {343, 343, 346, 354, 354, 394}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Veranstaltung, {444, 444, 447, 455, 455, 495}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Veranstalter, {545, 545, 548, 556, 556, 596}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Verantwortlicher, {646, 646, 649, 657, 657, 697}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::ZEITRAUM, {747, 747, 750, 758, 758, 798}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::Verordnung, {-1, -1, -1, -1, 859, 899}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::KALTEXT, {884, 884, 888, 896, 996, 1036}, {2, 2, 2, 2, 2, 2}, 61},
    {&H::textKorrIA, {1054, 1054, 1060, 1068, 1168, 1208}, {1, 4, 4, 4, 4, 4}, 81},
    {&H::KORRE, {1378, 1378, 1384, 1392, 1492, 1532}, {4, 4, 4, 4, 4, 4}, 81},
    {&H::KORRCALC, {1702, 1702, 1708, 1716, 1816, 1856}, {4, 4, 4, 4, 4, 4}, 81},
    {&H::LimitText, {2026, 2026, 2032, 2040, 2140, 2180}, {3, 3, 3, 3, 3, 3}, 61},
    {&H::PAFIRMA, {2217, 2217, 2224, 2232, 2332, 2372}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::UNTERSCHREIB, {2318, 2318, 2325, 2333, 2433, 2473}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::PAKONTAKT, {2419, 2419, 2426, 2434, 2534, 2574}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::HINWEIS, {2520, 2520, 2527, 2535, 2635, 2675}, {8, 25, 25, 25, 25, 25}, 101},
    {&H::PA, {3328, 5045, 5052, 5060, 5160, 5200}, {6, 6, 6, 6, 6, 6}, 101},
    {&H::KORMAXPos, {4136, 5853, 5860, 5868, 5968, 6008}, {4, 4, 4, 4, 4, 4}, 101},
    {&H::KORMESSPos, {4540, 6257, 6264, 6272, 6372, 6412}, {4, 4, 4, 4, 4, 4}, 101},
    {&H::myOwnName, {4960, 6677, 6684, 6692, 6792, 6832}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::COPYKALFROM, {-1, -1, 7016, 7024, 7124, 7164}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::COPYKORFROM, {-1, -1, 7117, 7280, 7380, 7420}, {1, 1, 1, 1, 1, 1}, 0},
    {&H::COPYDATAFROM, {-1, -1, 7218, 7536, 7636, 7676}, {1, 1, 1, 1, 1, 1}, 0},
};

// The location text has its second line apart from the first.
constexpr int kLocationFirst[6] = {4, 4, 4, 12, 12, 12};
constexpr int kLocationSecond[6] = {242, 242, 245, 253, 253, 293};

// Header numbers of versions 2 to 9 per layout column; -1: not in that version.
constexpr int kStart[6] = {105, 105, 108, 116, 116, 116};
constexpr int kLimitLeq[6] = {852, 852, 856, 864, 964, 1004};
constexpr int kLimitPeak[6] = {856, 856, 860, 868, 968, 1008};
constexpr int kStop[6] = {860, 860, 864, 872, 972, 1012};
constexpr int kKalTime[6] = {868, 868, 872, 880, 980, 1020};
constexpr int kKalVal[6] = {1006, 1006, 1012, 1020, 1120, 1160};
constexpr int kKorrTimeA[6] = {1026, 1026, 1032, 1040, 1140, 1180};
constexpr int kKorrC[6] = {1034, 1034, 1040, 1048, 1148, 1188};
constexpr int kKorrA[6] = {1042, 1042, 1048, 1056, 1156, 1196};
constexpr int kKorrTyp[6] = {1050, 1050, 1056, 1064, 1164, 1204};
constexpr int kMaxVal[6] = {2209, 2209, 2216, 2224, 2324, 2364};
constexpr int kWarnPeak[6] = {4944, 6661, 6668, 6676, 6776, 6816};
constexpr int kWarnLeq[6] = {4948, 6665, 6672, 6680, 6780, 6820};
constexpr int kInterval[6] = {4952, 6669, 6676, 6684, 6784, 6824};
constexpr int kModusId[6] = {4956, 6673, 6680, 6688, 6788, 6828};
constexpr int kLeqMaxVal[6] = {5216, 6933, 6940, 6948, 7048, 7088};
constexpr int kPeakMaxVal[6] = {5232, 6949, 6956, 6964, 7064, 7104};
constexpr int kLeqKMaxVal[6] = {5248, 6965, 6972, 6980, 7080, 7120};
constexpr int kGrange[6] = {5264, 6981, 6988, 6996, 7096, 7136};
constexpr int kGtop[6] = {5268, 6985, 6992, 7000, 7100, 7140};
constexpr int kDauerLeq[6] = {5272, 6989, 6996, 7004, 7104, 7144};
constexpr int kDauerLeqKurz[6] = {5276, 6993, 7000, 7008, 7108, 7148};
constexpr int kPeakWerte[6] = {5280, 6997, 7004, 7012, 7112, 7152};
constexpr int kNumBlock[6] = {5284, 7001, 7008, 7016, 7116, 7156};
constexpr int kNumWerte[6] = {5288, 7005, 7012, 7020, 7120, 7160};
constexpr int kCopyState[6] = {-1, -1, 7320, -1, 7892, 7932};
constexpr int kObVersion[6] = {-1, -1, -1, 7796, 7896, 7936};
constexpr int kCalTimeVMic[6] = {-1, -1, 7332, 7804, 7904, 7944};
constexpr int kCalValVMic[6] = {-1, -1, 7340, 7812, 7912, 7952};
constexpr int kNachKomma[6] = {-1, -1, -1, -1, 7928, 7968};
constexpr int kMessDauerFree[6] = {-1, -1, -1, -1, 7932, 7972};
constexpr int kLeqFull[6] = {-1, -1, -1, -1, 7936, 7976};
constexpr int kProtokollStatus = 8000; // versions 8 and 9
constexpr int kNumSms = 8004;          // versions 8 and 9
constexpr int kPeakWeighting = 848;    // versions 2 and 3
constexpr qint32 kOldLimitRoles = 37;  // Leq and peak limit measures, short Leq for information
constexpr int kOldMaxTimes[3] = {5224, 5240, 5256}; // version 2: Leq, peak, short Leq

const int* const kNumberFields[] = {kStart, kLimitLeq, kLimitPeak, kStop, kKalTime, kKalVal, kKorrTimeA, kKorrC,
    kKorrA, kKorrTyp, kMaxVal, kWarnPeak, kWarnLeq, kInterval, kModusId, kLeqMaxVal, kPeakMaxVal, kLeqKMaxVal,
    kGrange, kGtop, kDauerLeq, kDauerLeqKurz, kPeakWerte, kNumBlock, kNumWerte, kCopyState, kObVersion,
    kCalTimeVMic, kCalValVMic, kNachKomma, kMessDauerFree, kLeqFull};

// The room of the single-line short text at off: up to the next field of the layout
// (at most 255 characters). Where the layout has padding the room is larger than the
// field, never smaller, so no text the old release wrote is taken for garbled.
int textRoom(qint32 version, int off)
{
    const int c = layoutColumn(version);
    int next = static_cast<int>(headerSize(version));
    auto consider = [&next, off](int o) {
        if (o > off && o < next)
            next = o;
    };
    for (const TextField& t : kTextFields) {
        if (t.offset[c] < 0)
            continue;
        for (int i = 0; i < t.lines[c]; ++i)
            consider(t.offset[c] + i * t.stride);
    }
    consider(kLocationFirst[c]);
    consider(kLocationSecond[c]);
    for (const int* field : kNumberFields)
        if (field[c] >= 0)
            consider(field[c]);
    if (version >= 8) {
        consider(kProtokollStatus);
        consider(kNumSms);
    }
    if (version <= 3)
        consider(kPeakWeighting);
    if (version == 2)
        for (int o : kOldMaxTimes)
            consider(o);
    return qMin(255, next - off - 1);
}

} // namespace

bool TDatenFile::IsOldVersion(qint32 version)
{
    return layoutColumn(version) >= 0 || (version >= 10 && version <= 12);
}

bool TDatenFile::oldHeaderCutShort(const QByteArray& image, qint32 version)
{
    return version == 2 && image.size() < headerSize(version);
}

int TDatenFile::ConvertOldFile(const QByteArray& image, int loadMode, qint32 version)
{
    problem_ = ProtocolProblem::None;
    if (oldHeaderCutShort(image, version)) {
        problem_ = ProtocolProblem::Cut;
        return 1;
    }
    owner_.lists().ClearSms();
    bool converted = false;
    try {
        if (layoutColumn(version) >= 0)
            converted = convertShortTextVersion(image, loadMode, version);
        else if (version >= 10 && version <= 12)
            converted = convertStreamTextVersion(image, loadMode, version);
        else
            problem_ = ProtocolProblem::Unsupported;
    } catch (const std::bad_alloc&) {
        problem_ = ProtocolProblem::Damaged;
        converted = false;
    }
    if (!converted)
        owner_.InitValues();
    return converted ? 0 : 1;
}

bool TDatenFile::convertShortTextVersion(const QByteArray& image, int loadMode, qint32 version)
{
    const int c = layoutColumn(version);
    const qsizetype size = headerSize(version);
    // A header cut short holds no trustworthy numbers.
    if (image.size() < size) {
        problem_ = ProtocolProblem::Cut;
        return false;
    }
    const Record r(image, 0, size);

    TsaveItHeader13 h;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        h = d_.DatenLatch;
    }
    TSaveData13& d = h.theData;

    for (const TextField& t : kTextFields) {
        if (t.offset[c] >= 0)
            h.*t.field = r.lines(t.offset[c], t.lines[c], t.stride, textRoom(version, t.offset[c]));
    }
    h.LocationText = r.lines(kLocationFirst[c], 1, 0, textRoom(version, kLocationFirst[c]));
    const QString second = r.shortText(kLocationSecond[c], textRoom(version, kLocationSecond[c]));
    if (r.garbled()) {
        problem_ = ProtocolProblem::Text;
        return false;
    }
    if (!second.isEmpty() && !h.LocationText.isEmpty())
        h.LocationText += QStringLiteral("\r\n") + second;
    h.KALOFF = h.KALTEXT;
    if (version <= 3) {
        h.textKorrIC.clear();
        h.textKorrIF.clear();
        h.COPYKALFROM.clear();
        h.COPYKORFROM.clear();
        h.COPYDATAFROM.clear();
    } else if (version == 8) {
        // This release kept only one correction location text.
        h.textKorrIC.clear();
        h.textKorrIF.clear();
    } else {
        h.textKorrIC = h.textKorrIA;
        h.textKorrIF = h.textKorrIA;
    }
    if (version == 5)
        h.Verordnung = r.i32(kModusId[c]) != 0 ? GetTextById(kTextUserRegulation) : QStringLiteral("DIN 15905-5");
    storedForm(h);

    const double oldKalVal = r.f64(kKalVal[c]);
    const double oldKorrC = r.f64(kKorrC[c]);
    d.Version = TSaveData13::kCurrentVersion;
    d.start = r.f64(kStart[c]);
    d.LIMITLEQ = r.i32(kLimitLeq[c]);
    d.LIMITPEAK = r.i32(kLimitPeak[c]);
    d.STOP = r.f64(kStop[c]);
    d.KALTIME = r.f64(kKalTime[c]);
    d.kalVal = oldKalVal;
    d.korrTimeA = r.f64(kKorrTimeA[c]);
    d.korrTimeC = version >= 7 ? d.korrTimeA : 0.0;
    d.korrTimeZ = d.korrTimeC;
    d.korrEMess = d.korrTimeA;
    d.korrC = oldKorrC;
    d.korrA = r.f64(kKorrA[c]);
    d.KORRF = 0.0;
    d.KORRTYP = r.i32(kKorrTyp[c]);
    d.MAXVAL = r.f64(kMaxVal[c]);
    d.WARNPEAK = r.i32(kWarnPeak[c]);
    d.WARNLEQ = r.i32(kWarnLeq[c]);
    d.INTERVAL = r.i32(kInterval[c]);
    d.MODUSID = r.i32(kModusId[c]);
    d.LEQMaxVal = r.f64(kLeqMaxVal[c]);
    if (version <= 5) {
        // These releases kept the peak maximum as a linear amplitude, before calibration and correction.
        const double amplitude = r.f64(kPeakMaxVal[c]);
        d.PEAKMaxVal = amplitude > 0.0 ? 20.0 * std::log10(amplitude) + oldKalVal + oldKorrC : 0.0;
    } else {
        d.PEAKMaxVal = r.f64(kPeakMaxVal[c]);
    }
    d.LEQKMaxVal = r.f64(kLeqKMaxVal[c]);
    if (version == 2) {
        d.LEQMaxTime = r.f64(kOldMaxTimes[0]);
        d.PEAKMaxTime = r.f64(kOldMaxTimes[1]);
        d.LEQKMaxTime = r.f64(kOldMaxTimes[2]);
    }
    d.GRANGE = r.i32(kGrange[c]);
    d.GTOP = r.i32(kGtop[c]);
    d.DAUERLEQ = r.i32(kDauerLeq[c]);
    d.DAUERLEQKURZ = r.i32(kDauerLeqKurz[c]);
    d.PEAKWERTE = r.i32(kPeakWerte[c]);
    const qint32 numBlock = r.i32(kNumBlock[c]);
    const qint32 numWerte = r.i32(kNumWerte[c]);

    if (kCopyState[c] >= 0)
        d.COPYSTATE = r.i32(kCopyState[c]);
    else if (version <= 3)
        d.COPYSTATE = 0;
    d.OBVERSION = kObVersion[c] >= 0 ? r.i64(kObVersion[c]) : static_cast<qint64>(ProgramVersionId());
    d.CalTimeVMic = kCalTimeVMic[c] >= 0 ? r.f64(kCalTimeVMic[c]) : 0.0;
    d.CalValVMic = kCalValVMic[c] >= 0 ? r.f64(kCalValVMic[c]) : -200.0;
    if (version <= 3)
        d.LEQ120 = 0.0;
    d.NachKomma = kNachKomma[c] >= 0 ? r.i32(kNachKomma[c]) : 0;
    d.MessDauerFree = kMessDauerFree[c] >= 0 ? r.i32(kMessDauerFree[c]) : 0;
    d.LEQFull = kLeqFull[c] >= 0 ? r.f64(kLeqFull[c]) : 0.0;
    if (version >= 5) {
        d.LimitLeqK = d.LIMITLEQ;
        d.ProtokollStatus = version >= 8 ? r.i32(kProtokollStatus) : kOldLimitRoles;
        d.KalGain = -200;
        d.PRECISION = -1;
    }
    const qint32 numSms = version >= 8 ? r.i32(kNumSms) : 0;
    if (version >= 8)
        d.statusInfo = 0;

    d.offValVor = 0.0;
    d.offValNach = 0.0;
    d.offTimeVor = 0.0;
    d.offTimeNach = 0.0;
    d.kalRefSpl = -1.0;
    d.offVRefSpl = -1.0;
    d.offNRefSpl = -1.0;
    d.minSPLKorr = -60;

    if (version <= 3) {
        // Only the peak weighting was selectable; both Leq measures were A-weighted.
        const qint32 old = r.i32(kPeakWeighting);
        const qint32 peak = old == 0 ? TDaten::kWeightC : old == 1 ? TDaten::kWeightA : TDaten::kWeightZ;
        d.GEWICHTUNG = (TDaten::kWeightA << 8) | (TDaten::kWeightA << 4) | peak;
    }
    if (version == 3)
        d.GRANGE |= 0x700;

    // The format's repairs first; the short Leq's warning follows the repaired one.
    RepairProtocolHeader(d);
    if (version >= 5)
        d.leqKWarn = static_cast<quint32>(d.WARNLEQ);
    problem_ = CheckProtocolHeader(d);
    if (problem_ != ProtocolProblem::None)
        return false;

    // The records are read in every mode, so that a header load also knows whether
    // the file is whole; only a full load keeps them.
    QList<TBlockDaten7> blocks;
    QList<TSaveIT6> values;
    QList<TSMS> messages;
    const bool full = loadMode == kLoadFull;
    qsizetype pos = size;
    ProtocolProblem rest = readOldLists(image, pos, version, numBlock, numWerte, blocks, values, pos);
    if (rest == ProtocolProblem::None && version >= 8) {
        if (!fits(numSms, kOldMessageSize, image.size() - pos))
            rest = ProtocolProblem::Cut;
        for (qint32 i = 0; rest == ProtocolProblem::None && i < numSms; ++i, pos += kOldMessageSize) {
            const Record m(image, pos, kOldMessageSize);
            messages.append(TSMS{m.f64(0), storedForm(m.shortText(8, kShortTextRemarkChars))});
            if (m.garbled())
                rest = ProtocolProblem::Text;
        }
    }
    if (rest == ProtocolProblem::None)
        rest = CheckProtocolRecords(blocks, values, messages);
    if (!takeRecordProblem(rest, loadMode))
        return false;
    if (!full) {
        blocks.clear();
        values.clear();
        messages.clear();
    }
    d.NumBlock = static_cast<qint32>(blocks.size());
    d.NumWerte = static_cast<qint32>(values.size());
    d.NumSMS = full ? static_cast<qint32>(messages.size()) : numSms;

    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch = std::move(h);
    d_.aB7 = std::move(blocks);
    d_.aW6 = std::move(values);
    d_.aSms = std::move(messages);
    return true;
}

bool TDatenFile::convertStreamTextVersion(const QByteArray& image, int loadMode, qint32 version)
{
    if (image.size() < kStreamHeaderSize) {
        problem_ = ProtocolProblem::Cut;
        return false;
    }
    TsaveItHeader13 h;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        h = d_.DatenLatch;
    }
    TSaveData13& d = h.theData;
    LeReader in(image);

    if (version == 12) {
        // The current record without the three reference levels: everything after the
        // calibration value lies 8, 16 or 24 bytes earlier.
        const Record r(image, 0, kStreamHeaderSize);
        d.start = r.f64(12);
        d.LIMITLEQ = r.i32(24);
        d.LIMITPEAK = r.i32(28);
        d.STOP = r.f64(32);
        d.KALTIME = r.f64(40);
        d.kalVal = r.f64(48);
        d.offValNach = r.f64(56);
        d.offValVor = r.f64(64);
        d.KALART = r.i32(72);
        d.korrTimeA = r.f64(76);
        d.korrTimeC = r.f64(84);
        d.korrTimeZ = r.f64(92);
        d.offTimeVor = r.f64(100);
        d.offTimeNach = r.f64(108);
        d.korrEMess = r.f64(116);
        d.korrA = r.f64(124);
        d.korrC = r.f64(132);
        d.KORRF = r.f64(140);
        d.KORRTYP = r.i32(148);
        d.MAXVAL = r.f64(152);
        d.WARNPEAK = r.i32(160);
        d.WARNLEQ = r.i32(164);
        d.INTERVAL = r.i32(168);
        d.MODUSID = r.i32(172);
        d.PRECISION = r.i32(176);
        d.LEQMaxVal = r.f64(180);
        d.LEQMaxTime = r.f64(188);
        d.PEAKMaxVal = r.f64(196);
        d.PEAKMaxTime = r.f64(204);
        d.LEQKMaxVal = r.f64(212);
        d.LEQKMaxTime = r.f64(220);
        d.GRANGE = r.i32(228);
        d.GTOP = r.i32(232);
        d.DAUERLEQ = r.i32(236);
        d.DAUERLEQKURZ = r.i32(240);
        d.PEAKWERTE = r.i32(244);
        d.NumBlock = r.i32(248);
        d.NumWerte = r.i32(252);
        d.COPYSTATE = r.i32(256);
        d.OBVERSION = r.i64(260);
        d.CalTimeVMic = r.f64(268);
        d.CalValVMic = r.f64(276);
        d.LEQ120 = r.f64(284);
        d.NachKomma = r.i32(292);
        d.MessDauerFree = r.i32(296);
        d.LEQFull = r.f64(300);
        d.LimitLeqK = r.f64(308);
        d.ProtokollStatus = r.i32(316);
        d.NumSMS = r.i32(320);
        d.KalGain = r.i32(324);
        d.statusInfo = r.i32(328);
        d.minSPLKorr = r.i32(332);
        d.options = r.u32(336);
        d.GEWICHTUNG = r.i32(20);
        d.Version = TSaveData13::kCurrentVersion;
    } else {
        // The first 344 bytes are those of the current record; the fields behind
        // them keep their values.
        QByteArray record;
        LeWriter out(record);
        d.encode(out);
        record.replace(0, kStreamHeaderSize, image.left(kStreamHeaderSize));
        LeReader head(record);
        d.decode(head);
        if (version == 10)
            d.LimitLeqK = d.LIMITLEQ;
    }
    d.kalRefSpl = -1.0;
    d.offVRefSpl = -1.0;
    d.offNRefSpl = -1.0;
    // The format's repairs first; the short Leq's warning follows the repaired one.
    RepairProtocolHeader(d);
    d.leqKWarn = static_cast<quint32>(d.WARNLEQ);

    in.seek(kStreamHeaderSize);
    problem_ = ReadProtocolTexts(in, h);
    if (problem_ == ProtocolProblem::None)
        problem_ = CheckProtocolHeader(d);
    if (problem_ != ProtocolProblem::None)
        return false;

    // The records are read in every mode, so that a header load also knows whether
    // the file is whole; only a full load keeps them.
    QList<TBlockDaten7> blocks;
    QList<TSaveIT6> values;
    QList<TSMS> messages;
    const bool full = loadMode == kLoadFull;
    qsizetype pos = in.pos();
    ProtocolProblem rest = readOldLists(image, pos, version, d.NumBlock, d.NumWerte, blocks, values, pos);
    // Only version 12 stores its messages where the reader finds their count.
    if (rest == ProtocolProblem::None && version == 12) {
        LeReader tail(image);
        tail.seek(pos);
        TSaveData13 counts;
        counts.NumSMS = d.NumSMS;
        QList<TBlockDaten7> noBlocks;
        QList<TSaveIT6> noValues;
        rest = ReadProtocolRecords(tail, counts, noBlocks, noValues, messages);
    }
    if (rest == ProtocolProblem::None)
        rest = CheckProtocolRecords(blocks, values, messages);
    if (!takeRecordProblem(rest, loadMode))
        return false;
    if (full) {
        d.NumBlock = static_cast<qint32>(blocks.size());
        d.NumWerte = static_cast<qint32>(values.size());
        d.NumSMS = static_cast<qint32>(messages.size());
    } else {
        blocks.clear();
        values.clear();
        messages.clear();
        if (version == 12) {
            d.NumBlock = 0;
            d.NumWerte = 0;
        }
    }
    if (version != 12)
        d.NumSMS = static_cast<qint32>(messages.size());

    TDatenShared::WriteLock lock(d_.DataSync);
    d_.DatenLatch = std::move(h);
    d_.aB7 = std::move(blocks);
    d_.aW6 = std::move(values);
    d_.aSms = std::move(messages);
    return true;
}
