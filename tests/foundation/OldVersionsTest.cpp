/*
 * Tests loading protocol files written by earlier format versions into a TDaten as version 13. The
 * files are built in memory: Image writes little-endian fields at the offsets a Layout row gives,
 * and oldProtocol assembles the header, blocks, values and, for 8 and 9, messages of versions 2 to
 * 9; streamProtocol encodes versions 10 to 13 from a TSaveData13 with stream texts. The
 * OldVersions fixture writes each file to one temporary path and loads it through TDatenFile with
 * an AnswerPrompt, which records every message text and answers offers with a chosen button. The
 * tests cover converted fields, header-only loads, refusal of cut or damaged files with the named
 * ProtocolProblem, repairs of header fields, and saving the converted file back, with and without
 * encryption.
 */
#include "foundation/Extended80.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/StreamString.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "platform/crypto/Cipher.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>
#include <cmath>
#include <cstring>

namespace {

// Stands in for the user: it gives a fixed password, collects every message text so a test can
// count the offers, and answers with a set button; sleepMs does nothing, so no test waits.
class AnswerPrompt : public IProtocolPrompt {
public:
    // kRight, the default, declines the offer to save a converted file, and kLeft accepts it (see
    // SavedAfterConversionAsCurrentVersion).
    int answer = kRight;
    QString password;
    QStringList texts;
    bool askPassword(const QString&, QString& pw) override
    {
        pw = password;
        // An empty password counts as a refusal to give one.
        return !password.isEmpty();
    }
    int showMessage(const QString&, const QString& text, const QString&, const QString&) override
    {
        texts << text;
        return answer;
    }
    void sleepMs(int) override {}
};

// Encodes a double in the 80-bit extended form: a 64-bit significand whose top bit is the explicit
// integer bit, then 16 bits of sign and an exponent biased by 16383. frexp gives a = m x 2^e with
// m in [0.5, 1). For 1.0 it gives m = 0.5 and e = 1, so the significand is 2^63 =
// 0x8000000000000000 and the exponent field is 0 + 16383 = 0x3FFF, the pair
// DecodesToTheNearestDouble checks.
QByteArray extended(double value)
{
    quint64 significand = 0;
    quint16 signExp = std::signbit(value) ? 0x8000 : 0;
    const double a = std::fabs(value);
    if (a != 0.0) {
        int e;
        const double m = std::frexp(a, &e);
        // Scaling m by 2^64 moves its leading bit to bit 63; this is exact, because a double's 53
        // significant bits fit in 64.
        significand = static_cast<quint64>(std::ldexp(m, 64));
        signExp |= static_cast<quint16>(e - 1 + 16383);
    }
    QByteArray out;
    LeWriter w(out);
    w.i64(static_cast<qint64>(significand));
    w.u16(signExp);
    return out;
}

// Builds the ten raw bytes from chosen fields, so bit patterns that extended() never produces can
// be fed to the decoder: infinities, NaN, overflow, underflow and rounding ties.
double decodeBytes(quint64 significand, quint16 signExp)
{
    QByteArray b;
    LeWriter w(b);
    w.i64(static_cast<qint64>(significand));
    w.u16(signExp);
    return DecodeExtended80(b.constData());
}

// A file image written field by field at the offsets of an old layout.
class Image {
public:
    // The buffer is zero-filled to the given size; every write replaces bytes in place, so the
    // image keeps its size as long as each field lies inside it.
    explicit Image(qsizetype size = 0) : b(size, '\0') {}
    void i32(qsizetype off, qint32 v) { put(off, [&](LeWriter& w) { w.i32(v); }); }
    void i64(qsizetype off, qint64 v) { put(off, [&](LeWriter& w) { w.i64(v); }); }
    void f64(qsizetype off, double v) { put(off, [&](LeWriter& w) { w.f64(v); }); }
    void ext(qsizetype off, double v) { b.replace(off, 10, extended(v)); }
    // A short text: length byte and Windows-1252 bytes.
    void text(qsizetype off, const QByteArray& s)
    {
        // The length byte is written as given, so a caller can place text longer than the field's
        // room; damage cases set the length byte directly instead.
        b[off] = static_cast<char>(s.size());
        b.replace(off + 1, s.size(), s);
    }
    QByteArray b;

private:
    // Encodes the field into a scratch array and overwrites exactly that many bytes at the offset.
    template<typename F> void put(qsizetype off, F f)
    {
        QByteArray x;
        LeWriter w(x);
        f(w);
        b.replace(off, x.size(), x);
    }
};

// Layouts of versions 2 to 9 as the old releases wrote them.
struct Layout {
    // One row per version: first the offsets of the short texts (korrIALines and hinweisLines are
    // line counts), then the offsets of the numeric fields, then the sizes of one block and one
    // value record; -1 marks a text the version does not have.
    qint32 version;
    qsizetype header;
    int location, location2, soundkarte, ort, plz, kaltext, korrIA, korrIALines, korre, hinweis, hinweisLines, pa,
        myOwnName, copyData, verordnung;
    int start, limitLeq, limitPeak, stop, kalTime, kalVal, korrTimeA, korrC, korrA, korrTyp, maxVal, warnPeak,
        warnLeq, interval, modusId, leqMax, peakMax, leqKMax, grange, gtop, dauerLeq, dauerLeqKurz, peakWerte,
        numBlock, numWerte;
    qsizetype blockSize, valueSize;
};

// The rows are positional aggregate initialisers, so each number must stay in member order; a
// missing one would shift every later field without any compiler error. Version 6 has no row and
// is expected to be refused.
const Layout kLayouts[] = {
    {2, 5292, 4, 242, 113, 174, 235, 884, 1054, 1, 1378, 2520, 8, 3328, 4960, -1, -1,
     105, 852, 856, 860, 868, 1006, 1026, 1034, 1042, 1050, 2209, 4944, 4948, 4952, 4956, 5216, 5232, 5248, 5264,
     5268, 5272, 5276, 5280, 5284, 5288, 167, 36},
    {3, 7009, 4, 242, 113, 174, 235, 884, 1054, 4, 1378, 2520, 25, 5045, 6677, -1, -1,
     105, 852, 856, 860, 868, 1006, 1026, 1034, 1042, 1050, 2209, 6661, 6665, 6669, 6673, 6933, 6949, 6965, 6981,
     6985, 6989, 6993, 6997, 7001, 7005, 167, 36},
    {4, 7356, 4, 245, 116, 177, 238, 888, 1060, 4, 1384, 2527, 25, 5052, 6684, 7218, -1,
     108, 856, 860, 864, 872, 1012, 1032, 1040, 1048, 1056, 2216, 6668, 6672, 6676, 6680, 6940, 6956, 6972, 6988,
     6992, 6996, 7000, 7004, 7008, 7012, 172, 36},
    {5, 7852, 12, 253, 124, 185, 246, 896, 1068, 4, 1392, 2535, 25, 5060, 6692, 7536, -1,
     116, 864, 868, 872, 880, 1020, 1040, 1048, 1056, 1064, 2224, 6676, 6680, 6684, 6688, 6948, 6964, 6980, 6996,
     7000, 7004, 7008, 7012, 7016, 7020, 172, 36},
    {7, 7968, 12, 253, 124, 185, 246, 996, 1168, 4, 1492, 2635, 25, 5160, 6792, 7636, 859,
     116, 964, 968, 972, 980, 1120, 1140, 1148, 1156, 1164, 2324, 6776, 6780, 6784, 6788, 7048, 7064, 7080, 7096,
     7100, 7104, 7108, 7112, 7116, 7120, 180, 44},
    {8, 8012, 12, 293, 124, 225, 286, 1036, 1208, 4, 1532, 2675, 25, 5200, 6832, 7676, 899,
     116, 1004, 1008, 1012, 1020, 1160, 1180, 1188, 1196, 1204, 2364, 6816, 6820, 6824, 6828, 7088, 7104, 7120,
     7136, 7140, 7144, 7148, 7152, 7156, 7160, 180, 44},
    {9, 8016, 12, 293, 124, 225, 286, 1036, 1208, 4, 1532, 2675, 25, 5200, 6832, 7676, 899,
     116, 1004, 1008, 1012, 1020, 1160, 1180, 1188, 1196, 1204, 2364, 6816, 6820, 6824, 6828, 7088, 7104, 7120,
     7136, 7140, 7144, 7148, 7152, 7156, 7160, 180, 44},
};

constexpr TDateTime kStart = 45000.25;

// Old block record of the given size with the layout of its releases.
QByteArray oldBlock(qsizetype size, int i)
{
    Image r(size);
    const bool withId = size >= 176;
    const int shift = withId ? 8 : 0;
    if (withId) {
        r.i32(0, 40 + i);
        r.i32(4, -i);
    }
    r.f64(shift + 0, 130.5 + i);
    r.i32(shift + 8, 7 + i);
    r.f64(shift + 12, kStart + 0.001 * i);
    int next = shift + 20;
    if (size == 176) {
        r.f64(next, 97.25 + i);
        next += 8;
    } else {
        // The level goes through the extended encoding, and the conversion must bring 97.123456789
        // + i back exactly.
        r.ext(next, 97.123456789 + i);
        next += size == 167 ? 10 : 12;
    }
    r.f64(next, kStart + i / 48.0);
    r.f64(next + 8, kStart + (i + 1) / 48.0);
    r.f64(next + 16, kStart + (i + 1) / 48.0 + 1e-6);
    r.f64(next + 24, kStart + 0.002 * i);
    r.i32(next + 32, 11 * i);
    r.text(next + 36, QByteArray("Delta: ") + QByteArray::number(i) + "%");
    return r.b;
}

// A 36-byte value has no id or valDif; otherwise it holds the same fields as value44(i), which
// serves as the expected converted record.
QByteArray oldValue36(int i)
{
    Image r(36);
    r.f64(0, kStart + (i + 1) / 1440.0);
    r.i32(8, 3 * i);
    r.f64(12, 121.5 + i);
    r.f64(20, 96.5 + i);
    r.f64(28, 93.5 + i);
    return r.b;
}

TSaveIT6 value44(int i)
{
    TSaveIT6 w;
    w.id = 100 + i;
    w.valDif = i;
    w.TimeStamp = kStart + (i + 1) / 1440.0;
    w.clipCount = 3 * i;
    w.Peak = 121.5 + i;
    w.LeqK = 96.5 + i;
    w.leq = 93.5 + i;
    return w;
}

QByteArray encoded(const TSaveIT6& w)
{
    QByteArray b;
    LeWriter out(b);
    w.encode(out);
    return b;
}

// A complete old protocol of layout l: distinctive header, 2 blocks, 3 values and
// (versions 8 and 9) 2 messages.
QByteArray oldProtocol(const Layout& l, qint32 blocks = 2, qint32 values = 3)
{
    // The header is zero-filled, so every field not written here reads as zero or as an empty
    // text.
    Image h(l.header);
    h.i32(0, l.version);
    h.text(l.location, "Stage A");
    h.text(l.location2, "Row 2");
    h.text(l.soundkarte, "Card X");
    // The byte 0xF6 is the Windows-1252 form of ö, and the test expects "Köln" after conversion.
    h.text(l.ort, "K\xF6ln");
    h.text(l.plz, "50667");
    h.text(l.kaltext, "Calibrator");
    h.text(l.kaltext + 61, "line 2");
    h.text(l.korrIA, "FOH");
    h.text(l.korrIA + 81, "left");
    h.text(l.korre + 81, "after an empty first line");
    h.text(l.hinweis, "Hint 1");
    h.text(l.hinweis + 2 * 101, "Hint 3");
    h.text(l.pa, "PA system");
    h.text(l.myOwnName, "C:\\old\\p.obm");
    if (l.copyData >= 0)
        h.text(l.copyData, "src.obm");
    if (l.verordnung >= 0)
        h.text(l.verordnung, "Reg 7");
    h.f64(l.start, kStart);
    h.i32(l.limitLeq, 101);
    h.i32(l.limitPeak, 137);
    h.f64(l.stop, kStart + 0.25);
    h.f64(l.kalTime, kStart - 0.5);
    h.f64(l.kalVal, 120.0);
    h.f64(l.korrTimeA, kStart - 0.25);
    h.f64(l.korrC, 3.0);
    h.f64(l.korrA, 2.5);
    h.i32(l.korrTyp, 2);
    h.f64(l.maxVal, 104.5);
    h.i32(l.warnPeak, 131);
    h.i32(l.warnLeq, 97);
    h.i32(l.interval, 30);
    h.i32(l.modusId, 1);
    h.f64(l.leqMax, 99.25);
    // Versions up to 5 hold the peak maximum as an amplitude, which is converted with 20·log10(a)
    // + 123 (0.5 gives about 116.9794); later versions hold the level itself.
    h.f64(l.peakMax, l.version <= 5 ? 0.5 : 133.75);
    h.f64(l.leqKMax, 102.125);
    h.i32(l.grange, 0x300 | 80);
    h.i32(l.gtop, 130);
    h.i32(l.dauerLeq, 900);
    h.i32(l.dauerLeqKurz, 15);
    h.i32(l.peakWerte, 6000);
    h.i32(l.numBlock, blocks);
    h.i32(l.numWerte, values);
    // Fields outside the Layout struct sit at fixed offsets per version. Version 2's values at 848
    // and 5224/5240 are expected back as peak A weighting, LEQMaxTime and PEAKMaxTime; version 3's
    // 7 at 848 as peak Z weighting. Versions 8 and 9 place these fields 40 bytes later than
    // version 7.
    switch (l.version) {
    case 2:
        h.i32(848, 1);
        h.f64(5224, kStart + 0.01);
        h.f64(5240, kStart + 0.02);
        h.f64(5256, kStart + 0.03);
        break;
    case 3:
        h.i32(848, 7);
        break;
    case 4:
        h.i32(7320, 5);
        h.f64(7332, kStart - 3.0);
        h.f64(7340, 1.5);
        break;
    case 5:
        h.i64(7796, 0x0001000200030004);
        h.f64(7804, kStart - 3.0);
        h.f64(7812, 1.5);
        break;
    default: { // 7, 8, 9
        const int s = l.version == 7 ? 0 : 40;
        h.i32(7892 + s, 5);
        h.i64(7896 + s, 0x0001000200030004);
        h.f64(7904 + s, kStart - 3.0);
        h.f64(7912 + s, 1.5);
        h.i32(7928 + s, 2);
        h.i32(7932 + s, 45);
        h.f64(7936 + s, 98.5);
        if (l.version >= 8) {
            // ProtokollStatus is expected as 33 from offset 8000; the 2 at 8004 matches the two
            // messages appended below.
            h.i32(8000, 33);
            h.i32(8004, 2);
        }
    }
    }
    // The records follow the header in the file: blocks first, then values, then, from version 8
    // on, 112-byte messages, each a time followed by a short text.
    QByteArray file = h.b;
    for (int i = 0; i < blocks; ++i)
        file += oldBlock(l.blockSize, i);
    for (int i = 0; i < values; ++i)
        file += l.valueSize == 36 ? oldValue36(i) : encoded(value44(i));
    if (l.version >= 8) {
        for (int i = 0; i < 2; ++i) {
            Image m(112);
            m.f64(0, kStart + i / 24.0);
            m.text(8, "Limit " + QByteArray::number(i));
            file += m.b;
        }
    }
    return file;
}

class OldVersions : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Every load writes the same file name, so a conversion that is saved overwrites exactly the
    // bytes a test later reads back.
    int load(TDaten& d, const QByteArray& file, int mode = TDatenFile::kLoadFull)
    {
        WriteFileOrFail(path("old.obm"), file);
        return d.file().LoadFromFile(path("old.obm"), mode, &prompt);
    }
    QTemporaryDir dir;
    AnswerPrompt prompt;
};

} // namespace

TEST(Extended80, DecodesToTheNearestDouble)
{
    EXPECT_EQ(decodeBytes(0x8000000000000000ULL, 0x3FFF), 1.0);
    EXPECT_EQ(decodeBytes(0xA000000000000000ULL, 0xC000), -2.5);
    EXPECT_EQ(decodeBytes(0, 0), 0.0);
    EXPECT_EQ(decodeBytes(0xC90FDAA22168C235ULL, 0x4000), M_PI); // pi rounds down
    // A double keeps significand bits 63 to 11. 0x400 is exactly half of bit 11, and bit 11 is
    // clear, so the tie stays at 1.0. 0xC00 also sets bit 11, which makes the last kept bit odd,
    // so the tie rounds up to 1 + 2·2^-52.
    EXPECT_EQ(decodeBytes(0x8000000000000C00ULL, 0x3FFF), 1.0 + 2 * DBL_EPSILON); // a tie goes to even
    EXPECT_EQ(decodeBytes(0x8000000000000400ULL, 0x3FFF), 1.0);
    EXPECT_TRUE(std::isinf(decodeBytes(0x8000000000000000ULL, 0x7FFF)));
    EXPECT_TRUE(std::isnan(decodeBytes(0xC000000000000000ULL, 0x7FFF)));
    // Exponent 0x7FFF with a zero fraction is infinity, while a set fraction bit gives NaN; a
    // finite value whose exponent is above the double range turns into infinity, and one far below
    // it turns into zero.
    EXPECT_TRUE(std::isinf(decodeBytes(0x8000000000000000ULL, 0x7FFE))); // beyond any double
    EXPECT_EQ(decodeBytes(0x8000000000000000ULL, 1), 0.0);                // below any double
    for (double v : {97.123456789, -0.001, 1e300, 123.0})
        EXPECT_EQ(DecodeExtended80(extended(v).constData()), v);
}

TEST_F(OldVersions, EveryShortTextLayoutConverts)
{
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.version);
        TDaten d;
        // These values are set before the load to show which fields a conversion keeps from the
        // object: the regulation is kept for versions up to 4, and LEQ120 keeps 91 from version 4
        // on and is zeroed for 2 and 3.
        d.techTexts().SetVorschrift("kept regulation");
        d.run().SetLEQ120(91.0);
        ASSERT_EQ(load(d, oldProtocol(l)), TDatenFile::kLoadOk);
        EXPECT_EQ(d.GetStatus(), TDaten::kStatusComplete);
        // The only message is the offer to save the converted file; the default kRight declines
        // it.
        EXPECT_EQ(prompt.texts.size(), 1); // the offer to save the updated file
        const TsaveItHeader13 h = d.GetHeader();
        const TSaveData13& x = h.theData;
        const int v = l.version;
        EXPECT_EQ(x.Version, 13);
        EXPECT_EQ(h.LocationText, "Stage A\r\nRow 2");
        EXPECT_EQ(h.Soundkarte, "Card X");
        EXPECT_EQ(h.Ort, "Köln");
        EXPECT_EQ(h.Plz, "50667");
        EXPECT_EQ(h.KALTEXT, "Calibrator\r\nline 2");
        EXPECT_EQ(h.KALOFF, h.KALTEXT);
        EXPECT_EQ(h.textKorrIA, v == 2 ? "FOH" : "FOH\r\nleft");
        // The C and F correction texts copy the A text, except in versions 2, 3 and 8, where they
        // stay empty.
        EXPECT_EQ(h.textKorrIC, v <= 3 || v == 8 ? "" : h.textKorrIA);
        EXPECT_EQ(h.textKorrIF, v <= 3 || v == 8 ? "" : h.textKorrIA);
        EXPECT_EQ(h.KORRE, "");
        EXPECT_EQ(h.HINWEIS, "Hint 1\r\nHint 3");
        EXPECT_EQ(h.PA, "PA system");
        EXPECT_EQ(h.myOwnName, "C:\\old\\p.obm");
        EXPECT_EQ(h.COPYDATAFROM, v <= 3 ? "" : "src.obm");
        EXPECT_EQ(h.Verordnung, v <= 4 ? "kept regulation" : v == 5 ? GetTextById(826) : "Reg 7");

        EXPECT_EQ(x.start, kStart);
        EXPECT_EQ(x.LIMITLEQ, 101);
        EXPECT_EQ(x.LIMITPEAK, 137);
        EXPECT_EQ(x.STOP, kStart + 0.25);
        EXPECT_EQ(x.KALTIME, kStart - 0.5);
        EXPECT_EQ(x.kalVal, 120.0);
        EXPECT_EQ(x.korrTimeA, kStart - 0.25);
        // korrTimeC copies korrTimeA only from version 7 on; korrEMess always does.
        EXPECT_EQ(x.korrTimeC, v >= 7 ? kStart - 0.25 : 0.0);
        EXPECT_EQ(x.korrEMess, kStart - 0.25);
        EXPECT_EQ(x.korrC, 3.0);
        EXPECT_EQ(x.korrA, 2.5);
        EXPECT_EQ(x.KORRTYP, 2);
        EXPECT_EQ(x.MAXVAL, 104.5);
        EXPECT_EQ(x.WARNPEAK, 131);
        EXPECT_EQ(x.WARNLEQ, 97);
        EXPECT_EQ(x.INTERVAL, 30);
        EXPECT_EQ(x.LEQMaxVal, 99.25);
        if (v <= 5) {
            EXPECT_NEAR(x.PEAKMaxVal, 20.0 * std::log10(0.5) + 123.0, 1e-12);
        } else {
            EXPECT_EQ(x.PEAKMaxVal, 133.75);
        }
        EXPECT_EQ(x.LEQKMaxVal, 102.125);
        EXPECT_EQ(x.GRANGE, v == 3 ? 0x700 | 80 : 0x300 | 80);
        EXPECT_EQ(x.GTOP, 130);
        EXPECT_EQ(x.DAUERLEQ, 900);
        EXPECT_EQ(x.DAUERLEQKURZ, 15);
        EXPECT_EQ(x.PEAKWERTE, 6000);
        // Files before version 5 carry no program version, so the running program's id is filled
        // in.
        EXPECT_EQ(x.OBVERSION, v >= 5 ? 0x0001000200030004 : static_cast<qint64>(ProgramVersionId()));
        EXPECT_EQ(x.CalValVMic, v >= 4 ? 1.5 : -200.0);
        EXPECT_EQ(x.LEQ120, v <= 3 ? 0.0 : 91.0);
        EXPECT_EQ(x.NachKomma, v >= 7 ? 2 : 0);
        EXPECT_EQ(x.LEQFull, v >= 7 ? 98.5 : 0.0);
        // ProtokollStatus is read from the file in versions 8 and 9; for 5 and 7 it is expected as
        // 37, and before that as 0.
        EXPECT_EQ(x.ProtokollStatus, v >= 8 ? 33 : v >= 5 ? 37 : 0);
        if (v >= 5) {
            EXPECT_EQ(x.LimitLeqK, 101.0);
            EXPECT_EQ(x.leqKWarn, 97u);
            EXPECT_EQ(x.KalGain, -200);
            EXPECT_EQ(x.PRECISION, -1);
        }
        EXPECT_EQ(x.kalRefSpl, -1.0);
        EXPECT_EQ(x.offNRefSpl, -1.0);
        EXPECT_EQ(x.minSPLKorr, -60);
        if (v == 2) {
            EXPECT_EQ(x.LEQMaxTime, kStart + 0.01);
            EXPECT_EQ(x.PEAKMaxTime, kStart + 0.02);
            EXPECT_EQ(d.measures().GetFilter(TDaten::kMessPeak), TDaten::kWeightA);
        }
        if (v == 3) {
            EXPECT_EQ(d.measures().GetFilter(TDaten::kMessPeak), TDaten::kWeightZ);
        }
        if (v <= 3) {
            EXPECT_EQ(d.measures().GetFilter(TDaten::kMessLeq), TDaten::kWeightA);
            EXPECT_EQ(d.measures().GetFilter(TDaten::kMessLeqK), TDaten::kWeightA);
        }

        ASSERT_EQ(d.lists().GetNumBlocks(), 2);
        for (int i = 0; i < 2; ++i) {
            TBlockDaten7 k;
            d.lists().GetBlock(i, k);
            // Blocks of versions up to 5 carry no id, so they are numbered from 1 with valDif 0;
            // later blocks keep the id and valDif written by oldBlock.
            EXPECT_EQ(k.id, v <= 5 ? i + 1 : 40 + i);
            EXPECT_EQ(k.valDif, v <= 5 ? 0 : -i);
            EXPECT_EQ(k.dBCMax, 130.5 + i);
            EXPECT_EQ(k.currentCount, 7 + i);
            EXPECT_EQ(k.PeakHighTime, kStart + 0.001 * i);
            EXPECT_EQ(k.leq, 97.123456789 + i);
            // The old records hold no short Leq, so it is expected as -1.0 and its time as 0.
            EXPECT_EQ(k.leqK, -1.0);
            EXPECT_EQ(k.start, kStart + i / 48.0);
            EXPECT_EQ(k.ende, kStart + (i + 1) / 48.0);
            EXPECT_EQ(k.next, kStart + (i + 1) / 48.0 + 1e-6);
            EXPECT_EQ(k.LeqHighTime, kStart + 0.002 * i);
            EXPECT_EQ(k.LeqKHighTime, 0.0);
            EXPECT_EQ(k.clipCount, 11 * i);
            EXPECT_EQ(k.remark, QStringLiteral("Delta: %1%").arg(i));
        }
        ASSERT_EQ(d.lists().GetWerteAnzahl(), 3);
        for (int i = 0; i < 3; ++i) {
            TSaveIT6 w = value44(i);
            // Values are renumbered in the same way as blocks when their version has no id.
            if (v <= 5) {
                w.id = i + 1;
                w.valDif = 0;
            }
            EXPECT_EQ(d.lists().GetWert(i), w) << i;
        }
        ASSERT_EQ(d.lists().GetSmsCount(), v >= 8 ? 2 : 0);
        if (v >= 8) {
            EXPECT_EQ(d.lists().GetSms(1).meldung, "Limit 1");
            EXPECT_EQ(d.lists().GetSms(1).zeitpunkt, kStart + 1 / 24.0);
        }
        // The fixture's prompt is shared by every iteration, so its recorded texts are cleared
        // before the next layout.
        prompt.texts.clear();
    }
}

TEST_F(OldVersions, HeaderOnlyLoadLeavesTheListsEmpty)
{
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.version);
        TDaten d;
        TBlockDaten7 k;
        k.id = 1;
        // A block added before the load must be gone afterwards: a header-only load empties the
        // lists even though the file holds records.
        d.lists().AddBlock(k);
        ASSERT_EQ(load(d, oldProtocol(l), TDatenFile::kLoadHeader), TDatenFile::kLoadOk);
        EXPECT_EQ(d.GetStatus(), TDaten::kStatusHeaderOnly);
        EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
        EXPECT_EQ(d.lists().GetNumBlocks(), 0);
        EXPECT_EQ(d.eventTexts().GetORT(), "Köln");
        EXPECT_TRUE(prompt.texts.isEmpty());
    }
}

TEST_F(OldVersions, DamagedFilesAreRefused)
{
    const Layout& v2 = kLayouts[0];
    TDaten d;
    // The header of version 2 must be complete; one cut short leaves the object's
    // header as it was.
    d.eventTexts().SetORT(QStringLiteral("Before"));
    // 5291 bytes is one byte short of version 2's 5292-byte header. The failed load must leave the
    // ORT set above unchanged, while exactly 5292 bytes are enough for a header-only load.
    EXPECT_EQ(load(d, oldProtocol(v2).left(5291), TDatenFile::kLoadHeader), TDatenFile::kLoadFailed);
    EXPECT_EQ(d.eventTexts().GetORT(), "Before");
    EXPECT_EQ(load(d, oldProtocol(v2).left(5292), TDatenFile::kLoadHeader), TDatenFile::kLoadOk);
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.version);
        // Counts that promise more records than the file holds, and a cut record.
        for (auto [blocks, values] : {std::pair{100000, 3}, std::pair{2, 0x7FFFFFFF}, std::pair{-5, 1000}}) {
            QByteArray file = oldProtocol(l);
            Image h;
            h.b = file;
            h.i32(l.numBlock, blocks);
            h.i32(l.numWerte, values);
            EXPECT_EQ(load(d, h.b), TDatenFile::kLoadFailed) << blocks << " " << values;
            EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
        }
        // One byte short cuts the last record; for versions 8 and 9, 113 bytes remove the whole
        // last message and one byte of the message before it.
        EXPECT_EQ(load(d, oldProtocol(l).chopped(l.version >= 8 ? 113 : 1)), TDatenFile::kLoadFailed);
        // No release wrote a count below zero: as in the current version, it is damage.
        Image h;
        // With no records written, counts of -1 leave a file whose size fits zero records, so only
        // the sign of the counts marks it as damaged.
        h.b = oldProtocol(l, 0, 0);
        h.i32(l.numBlock, -1);
        h.i32(l.numWerte, -1);
        EXPECT_EQ(load(d, h.b), TDatenFile::kLoadFailed);
        EXPECT_EQ(d.file().LastLoadProblem(), ProtocolProblem::Cut);
        EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    }
    // Version numbers with no layout are refused, each with exactly one message, text 784.
    for (qint32 version : {1, 6, 14, -1}) {
        QByteArray file = oldProtocol(kLayouts[4]);
        Image h;
        h.b = file;
        h.i32(0, version);
        prompt.texts.clear();
        EXPECT_EQ(load(d, h.b), TDatenFile::kLoadFailed) << version;
        EXPECT_EQ(prompt.texts, QStringList{GetTextById(784)}) << version;
    }
}

// Files of earlier releases are checked as strictly as the current version: a time no
// calendar holds, a level no measurement gives, a short text whose length passes its
// room or that holds control characters, a count below zero. Such a file is named as
// damaged: neither the offer to save it converted nor the offer to reset it is made.
TEST_F(OldVersions, DamagedFilesAreNamedAndNeverOfferedForConversion)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.version);
        // Offsets of the first block and the first value; for version 2 the values start at 5292 +
        // 2 x 167 = 5626.
        const qsizetype firstValue = l.header + 2 * l.blockSize;
        const qsizetype firstBlock = l.header;
        const int blockStart = l.blockSize == 167 ? 30 : l.blockSize == 172 ? 32 : 40;
        const int remark = l.blockSize == 167 ? 66 : l.blockSize == 172 ? 68 : 76;
        struct Case {
            const char* what;
            std::function<void(Image&)> damage;
            ProtocolProblem problem;
            // Damage in the header also fails a header-only load; damage in the records fails only
            // a full load.
            bool inHeader;
        } cases[] = {
            {"start time 1.25e58", [&](Image& h) { h.f64(l.start, 1.25e58); }, ProtocolProblem::Time, true},
            {"stop time NaN", [&](Image& h) { h.f64(l.stop, nan); }, ProtocolProblem::Time, true},
            {"maximum level 1e300", [&](Image& h) { h.f64(l.maxVal, 1e300); }, ProtocolProblem::Level, true},
            {"text length past its room", [&](Image& h) { h.b[l.ort] = char(200); }, ProtocolProblem::Text, true},
            {"line length past its stride", [&](Image& h) { h.b[l.hinweis + 101] = char(101); }, ProtocolProblem::Text,
             true},
            {"control character in a text", [&](Image& h) { h.text(l.plz, QByteArray("50\x01" "67")); },
             ProtocolProblem::Text, true},
            {"block start -1e10", [&](Image& h) { h.f64(firstBlock + blockStart, -1e10); }, ProtocolProblem::Time, false},
            {"block remark past its room", [&](Image& h) { h.b[firstBlock + remark] = char(101); },
             ProtocolProblem::Text, false},
            {"value time 1e20", [&](Image& h) { h.f64(firstValue + (l.valueSize == 36 ? 0 : 8), 1e20); },
             ProtocolProblem::Time, false},
            {"value level 1e9", [&](Image& h) { h.f64(firstValue + (l.valueSize == 36 ? 28 : 36), 1e9); },
             ProtocolProblem::Level, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Image h;
            h.b = oldProtocol(l);
            c.damage(h);
            TDaten d;
            prompt.texts.clear();
            // With kLeft every offer would be accepted, so an empty list of texts proves that no
            // offer was made at all.
            prompt.answer = IProtocolPrompt::kLeft; // would save a conversion, would reset
            EXPECT_EQ(load(d, h.b), TDatenFile::kLoadFailed);
            EXPECT_EQ(d.file().LastLoadProblem(), c.problem);
            EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(" | ").toStdString();
            EXPECT_EQ(ReadFileBytes(path("old.obm")), h.b); // nothing saved over it
            // The same damage is checked again with a header-only load, which must report the same
            // problem.
            EXPECT_EQ(load(d, h.b, TDatenFile::kLoadHeader), c.inHeader ? TDatenFile::kLoadFailed : TDatenFile::kLoadOk);
            EXPECT_EQ(d.file().LastLoadProblem(), c.problem);
        }
        if (l.version >= 8) {
            Image h;
            h.b = oldProtocol(l);
            // The offset skips the header, two blocks, three values and the first message's 8-byte
            // time; the text's length byte is then set to 120, more than the 103 bytes left in the
            // 112-byte message.
            h.b[l.header + 2 * l.blockSize + 3 * l.valueSize + 8] = char(120); // the first message's text
            TDaten d;
            EXPECT_EQ(load(d, h.b), TDatenFile::kLoadFailed);
            EXPECT_EQ(d.file().LastLoadProblem(), ProtocolProblem::Text);
        }
    }
    prompt.answer = IProtocolPrompt::kRight;
}

TEST_F(OldVersions, Version5RegulationNameFollowsTheMode)
{
    const Layout& v5 = kLayouts[3];
    for (qint32 mode : {0, 1, 3}) {
        Image h;
        h.b = oldProtocol(v5);
        // Only the mode is changed: mode 0 names a fixed regulation, and any other mode takes text
        // 826.
        h.i32(v5.modusId, mode);
        TDaten d;
        ASSERT_EQ(load(d, h.b), TDatenFile::kLoadOk);
        EXPECT_EQ(d.techTexts().GetVorschrift(), mode == 0 ? QStringLiteral("DIN 15905-5") : GetTextById(826)) << mode;
    }
}

TEST_F(OldVersions, Version2PeakMaximumFromTheAmplitude)
{
    const Layout& v2 = kLayouts[0];
    // The conversion is 20·log10(a) + 123, so 0.5 gives 116.9794 and 1.0 gives 123; a zero or
    // negative amplitude has no logarithm and gives 0.
    for (auto [amplitude, expected] : {std::pair{0.5, 116.9794}, std::pair{1.0, 123.0}, std::pair{0.0, 0.0},
                                       std::pair{-1.0, 0.0}}) {
        Image h;
        h.b = oldProtocol(v2);
        h.f64(v2.peakMax, amplitude);
        TDaten d;
        ASSERT_EQ(load(d, h.b), TDatenFile::kLoadOk);
        EXPECT_NEAR(d.run().GetMaxData().maxPeakVal, expected, 1e-4) << amplitude;
    }
}

TEST_F(OldVersions, SavedAfterConversionAsCurrentVersion)
{
    const QByteArray file = oldProtocol(kLayouts[4]);
    TDaten d;
    // kLeft accepts the offer, so the file on disk is replaced by the converted protocol, whose
    // first field is version 13.
    prompt.answer = IProtocolPrompt::kLeft;
    ASSERT_EQ(load(d, file), TDatenFile::kLoadOk);
    ASSERT_EQ(prompt.texts.size(), 1);
    EXPECT_EQ(prompt.texts.first(), FormatText(GetTextById(783), {path("old.obm")}));
    const QByteArray saved = ReadFileBytes(path("old.obm"));
    EXPECT_EQ(LeReader(saved).i32(), 13);
    TDaten back;
    // The saved file loads without a prompt, which shows that nothing in it asks for conversion
    // any more.
    ASSERT_EQ(back.file().LoadFromFile(path("old.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.lists().GetWerteAnzahl(), 3);
    EXPECT_EQ(back.lists().GetWert(2), d.lists().GetWert(2));
    EXPECT_EQ(back.GetHeader(), d.GetHeader());

    // Declined: the old file stays as it was.
    WriteFileOrFail(path("old.obm"), file);
    prompt.answer = IProtocolPrompt::kRight;
    TDaten again;
    ASSERT_EQ(again.file().LoadFromFile(path("old.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadOk);
    // With the offer declined, the old bytes on disk stay unchanged.
    EXPECT_EQ(ReadFileBytes(path("old.obm")), file);
}

TEST_F(OldVersions, EncryptedOldFileKeepsItsPasswordWhenSavedAgain)
{
    // An old protocol protected with a password: tag, then tag and file as one CBC text.
    const QByteArray plain = oldProtocol(kLayouts[5]);
    // The password goes through CryptKeyText before it becomes the key. The file is the tag
    // followed by the CBC encryption of the tag and the old protocol.
    crypto::Cipher cipher;
    ASSERT_TRUE(cipher.initFromPassphrase(crypto::Algorithm::Rijndael, crypto::Digest::Tiger1,
                                          TDatenFile::CryptKeyText("geheim")));
    QByteArray text, file;
    LeWriter t(text);
    t.i32(TDatenFile::kCryptTag);
    t.bytes(plain);
    LeWriter f(file);
    f.i32(TDatenFile::kCryptTag);
    f.bytes(cipher.encryptCbc(text));

    TDaten d;
    prompt.password = "geheim";
    prompt.answer = IProtocolPrompt::kLeft;
    ASSERT_EQ(load(d, file), TDatenFile::kLoadOk);
    const QByteArray saved = ReadFileBytes(path("old.obm"));
    EXPECT_EQ(LeReader(saved).i32(), TDatenFile::kCryptTag);
    // The saved file starts with the tag again and differs from the original, so it was written
    // anew under the same password.
    EXPECT_NE(saved, file);

    TDaten back;
    AnswerPrompt again;
    again.password = "geheim";
    ASSERT_EQ(back.file().LoadFromFile(path("old.obm"), TDatenFile::kLoadFull, &again), TDatenFile::kLoadOk);
    EXPECT_TRUE(again.texts.isEmpty()); // current version: nothing more to convert
    EXPECT_EQ(back.GetHeader(), d.GetHeader());
    EXPECT_EQ(back.lists().GetWerteAnzahl(), 3);
    EXPECT_EQ(back.lists().GetSmsCount(), 2);
    TDaten locked;
    // Without a prompt the password cannot be asked for, so a quiet header-only load of the
    // encrypted file is expected to fail.
    EXPECT_EQ(locked.file().LoadFromFile(path("old.obm"), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadFailed);
}

namespace {

// The header of versions 10 to 13 up to the protocol roles, with distinctive values.
TSaveData13 streamHeader(qint32 version)
{
    // Every field gets a distinct value, so a field read from the wrong position shows up in the
    // comparison.
    TSaveData13 x;
    x.Version = version;
    x.DataSize = 12345;
    x.start = kStart;
    x.GEWICHTUNG = 0x224; // short Leq C, Leq C, peak Z
    x.LIMITLEQ = 102;
    x.LIMITPEAK = 138;
    x.STOP = kStart + 0.25;
    x.KALTIME = kStart - 0.5;
    x.kalVal = 118.5;
    x.kalRefSpl = 94.0;
    x.offValNach = 0.25;
    x.offVRefSpl = 94.0;
    x.offValVor = 0.5;
    x.offNRefSpl = 114.0;
    x.KALART = 3;
    x.korrTimeA = kStart - 0.2;
    x.korrTimeC = kStart - 0.19;
    x.korrTimeZ = kStart - 0.18;
    x.offTimeVor = kStart - 0.1;
    x.offTimeNach = kStart + 0.3;
    x.korrEMess = kStart - 0.17;
    x.korrA = 1.25;
    x.korrC = 2.25;
    x.KORRF = 3.25;
    x.KORRTYP = 4;
    x.MAXVAL = 103.5;
    x.WARNPEAK = 132;
    x.WARNLEQ = 96;
    x.INTERVAL = 15;
    x.MODUSID = 1;
    x.PRECISION = 1;
    x.LEQMaxVal = 99.5;
    x.LEQMaxTime = kStart + 0.01;
    x.PEAKMaxVal = 134.5;
    x.PEAKMaxTime = kStart + 0.02;
    x.LEQKMaxVal = 101.5;
    x.LEQKMaxTime = kStart + 0.03;
    x.GRANGE = 0x500 | 70;
    x.GTOP = 125;
    x.DAUERLEQ = 1800;
    x.DAUERLEQKURZ = 20;
    x.PEAKWERTE = 48000;
    x.NumBlock = 2;
    x.NumWerte = 3;
    x.COPYSTATE = 6;
    x.OBVERSION = 0x0002000100000007;
    x.CalTimeVMic = kStart - 4.0;
    x.CalValVMic = 2.75;
    x.LEQ120 = 95.5;
    x.NachKomma = 1;
    x.MessDauerFree = 99;
    x.LEQFull = 97.5;
    x.LimitLeqK = 106.0;
    x.ProtokollStatus = 21;
    x.NumSMS = 2;
    x.KalGain = 12;
    x.statusInfo = 2;
    x.minSPLKorr = -50;
    x.options = 1;
    x.leqKWarn = 99;
    return x;
}

TsaveItHeader13 streamTexts()
{
    TsaveItHeader13 h;
    // Each text is numbered by its distance from Soundkarte in the header, so every text is
    // different; the place text holds non-ASCII characters the stream form has to carry.
    for (QString* t : h.textsInFileOrder())
        *t = QStringLiteral("text %1").arg(t - &h.Soundkarte);
    h.Ort = QStringLiteral("Köln • Mülheim");
    return h;
}

QByteArray streamTextSection()
{
    QByteArray b;
    LeWriter w(b);
    TDatenFile::WriteHeaderStrings(w, streamTexts());
    return b;
}

// Version 12: the current record without the three reference levels.
QByteArray version12Header(const TSaveData13& x)
{
    // The full version 13 record is 368 bytes; cutting out the 8 bytes at 56, 72 and 88 removes
    // the three reference levels and leaves version 12's 344 bytes.
    QByteArray full;
    LeWriter w(full);
    x.encode(w);
    QByteArray b = full.left(56);                 // Version .. kalVal
    b += full.mid(64, 8);                          // offValNach
    b += full.mid(80, 8);                          // offValVor
    b += full.mid(96);                             // KALART .. leqKWarn
    EXPECT_EQ(b.size(), 344);
    return b;
}

// A protocol of version 10 to 13 with the header x (its version is the file's), two
// blocks, three values and two messages.
QByteArray streamProtocol(qint32 version, TSaveData13 x)
{
    x.Version = version;
    QByteArray file;
    if (version == 12) {
        file = version12Header(x);
    } else {
        QByteArray full;
        LeWriter w(full);
        x.encode(w);
        // Versions 10 and 11 take only the first 344 bytes of the current encoding.
        file = version == 13 ? full : full.left(344);
    }
    file += streamTextSection();
    for (int i = 0; i < 2; ++i) {
        if (version == 12) {
            TBlockDaten7 k;
            k.id = 40 + i;
            k.leq = 97.25 + i;
            k.leqK = 99.0;
            k.remark = "Delta: 1%";
            QByteArray b;
            LeWriter w(b);
            k.encode(w);
            file += b;
        } else if (version == 13) {
            TBlockDaten7 k;
            k.id = 40 + i;
            QByteArray b;
            LeWriter w(b);
            k.encode(w);
            file += b;
        } else {
            // Version 10 uses 180-byte blocks with an extended level, and version 11 uses 176-byte
            // blocks with a double level, so 11 is expected to read 98.25 for the second block.
            file += oldBlock(version == 10 ? 180 : 176, i);
        }
    }
    for (int i = 0; i < 3; ++i)
        file += encoded(value44(i));
    // Messages in the current form; only version 12 says how many there are.
    LeWriter w(file);
    for (int i = 0; i < 2; ++i) {
        w.f64(kStart + i / 24.0);
        WriteStreamString(w, QStringLiteral("Limit %1").arg(i));
    }
    // Version 13 has two more integers after the messages.
    if (version == 13) {
        w.i32(255);
        w.i32(0);
    }
    return file;
}

QByteArray streamProtocol(qint32 version)
{
    return streamProtocol(version, streamHeader(version));
}

} // namespace

TEST_F(OldVersions, StreamTextVersionsConvert)
{
    for (qint32 v : {10, 11, 12}) {
        SCOPED_TRACE(v);
        TDaten d;
        // The warning level set here is not kept: leqKWarn is expected as 96, the WARNLEQ written
        // in the header.
        d.limits().SetWarnLeqK(1);
        ASSERT_EQ(load(d, streamProtocol(v)), TDatenFile::kLoadOk);
        const TsaveItHeader13 h = d.GetHeader();
        TsaveItHeader13 texts = streamTexts();
        texts.theData = h.theData;
        EXPECT_EQ(h, texts);
        const TSaveData13& x = h.theData;
        TSaveData13 want = streamHeader(v);
        // Only version 12 is converted to 13 and counts as the current version; 10 and 11 keep
        // their version numbers.
        want.Version = v == 12 ? 13 : v;
        want.kalRefSpl = -1.0;
        want.offVRefSpl = -1.0;
        want.offNRefSpl = -1.0;
        want.leqKWarn = 96;
        if (v == 10)
            want.LimitLeqK = 102.0;
        want.NumSMS = v == 12 ? 2 : 0;
        if (v != 12) {
            // Behind the 344 bytes these versions hold nothing; the fields keep the object's values.
            TDaten fresh;
            const TSaveData13 f = fresh.GetHeader().theData;
            want.KalGain = f.KalGain;
            want.statusInfo = f.statusInfo;
            want.minSPLKorr = f.minSPLKorr;
            want.options = f.options;
        }
        // DataSize is recomputed for version 12, so it is taken from the loaded header instead of
        // the written one.
        want.DataSize = v == 12 ? d.GetHeader().theData.DataSize : want.DataSize;
        EXPECT_EQ(x, want);
        EXPECT_EQ(d.run().IsCurrentVersion(), v == 12);

        ASSERT_EQ(d.lists().GetNumBlocks(), 2);
        TBlockDaten7 k;
        d.lists().GetBlock(1, k);
        EXPECT_EQ(k.id, 41);
        EXPECT_EQ(k.leq, v == 10 ? 97.123456789 + 1 : 98.25);
        EXPECT_EQ(k.leqK, v == 12 ? 99.0 : -1.0);
        EXPECT_EQ(k.remark, "Delta: 1%");
        ASSERT_EQ(d.lists().GetWerteAnzahl(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(d.lists().GetWert(i), value44(i));
        ASSERT_EQ(d.lists().GetSmsCount(), v == 12 ? 2 : 0);
        if (v == 12) {
            EXPECT_EQ(d.lists().GetSms(1).meldung, "Limit 1");
        }

        // Saving writes the current version.
        ASSERT_TRUE(d.file().SaveToFile(path("new.obm")));
        TDaten back;
        ASSERT_EQ(back.file().LoadFromFile(path("new.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        EXPECT_TRUE(back.run().IsCurrentVersion());
        EXPECT_EQ(back.lists().GetWert(2), d.lists().GetWert(2));

        TDaten head;
        ASSERT_EQ(load(head, streamProtocol(v), TDatenFile::kLoadHeader), TDatenFile::kLoadOk);
        // A header-only load of versions 10 and 11 reports the file's value count without reading
        // any records; an unread value has id -1.
        EXPECT_EQ(head.lists().GetWerteAnzahl(), v == 12 ? 0 : 3); // counts of the file, no records
        EXPECT_EQ(head.lists().GetWert(0).id, -1);
        EXPECT_EQ(head.eventTexts().GetORT(), QStringLiteral("Köln • Mülheim"));
    }
}

TEST_F(OldVersions, StreamTextVersionsCutShortAreRefused)
{
    for (qint32 v : {10, 11, 12}) {
        const QByteArray file = streamProtocol(v);
        const qsizetype texts = 344 + streamTextSection().size();
        // The cuts fall in an empty file, inside the header, one byte short of 344, one byte short
        // of the text section, and 100 bytes into the records.
        for (qsizetype cut : {qsizetype(0), qsizetype(100), qsizetype(343), texts - 1, texts + 100}) {
            TDaten d;
            EXPECT_EQ(load(d, file.left(cut)), TDatenFile::kLoadFailed) << v << " " << cut;
        }
    }
}

// The converted texts are those its saved file will give back: cut to what the
// protocol reader takes and without blanks at the ends.
TEST_F(OldVersions, ConvertedTextsReadBackUnchangedOnceSaved)
{
    const Layout& v7 = kLayouts[4];
    Image h;
    h.b = oldProtocol(v7);
    // Blanks at both ends of a text are trimmed, so "  Card X \t" becomes "Card X".
    h.text(v7.soundkarte, "  Card X \t");
    for (int i = 0; i < 25; ++i)
        h.text(v7.hinweis + i * 101, QByteArray(100, static_cast<char>('a' + i)));
    TDaten d;
    ASSERT_EQ(load(d, h.b), TDatenFile::kLoadOk);
    EXPECT_EQ(d.techTexts().GetSoundCard(), "Card X");
    EXPECT_EQ(d.eventTexts().GetHinweisText().size(), 1250);
    EXPECT_TRUE(d.eventTexts().GetHinweisText().startsWith(QString(100, 'a') + "\r\n" + QString(100, 'b')));
    ASSERT_TRUE(d.file().SaveToFile(path("new.obm")));
    TDaten back;
    ASSERT_EQ(back.file().LoadFromFile(path("new.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.GetHeader(), d.GetHeader());
}

// What the format repairs after every load loads, repaired as it says; a setting no
// release writes, which no repair covers, names the file as damaged. The same fields
// in a current file, in one of version 12 and in one of version 8 (where the release
// kept them).
TEST_F(OldVersions, RepairedHeaderFieldsLoadRepairedAndOtherDamageIsNamed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Layout& v8 = kLayouts[5];
    using Check = std::function<void(const TSaveData13&)>;
    struct Case {
        const char* what;
        std::function<void(TSaveData13&)> stream; // versions 13 and 12; null: not in them
        std::function<void(Image&)> v8;           // version 8; null: not in it
        ProtocolProblem problem;                  // None: loads, repaired as check says
        Check check;
    };
    // Repairs the cases expect: a calibration time or value that is not finite zeroes both fields,
    // as does an infinite verification time for its pair; an oversized Leq limit or a NaN short
    // Leq limit becomes 100; a graph range of 255 becomes 100; a short Leq over 0 s becomes 10;
    // and a peak over 1 sample becomes 1680. The cases with a problem are settings no repair
    // covers.
    const Case cases[] = {
        {"calibration time not a number", [&](TSaveData13& x) { x.KALTIME = nan; },
         [&](Image& h) { h.f64(v8.kalTime, nan); }, ProtocolProblem::None,
         [](const TSaveData13& d) {
             EXPECT_EQ(d.KALTIME, 0.0);
             EXPECT_EQ(d.kalVal, 0.0);
         }},
        {"calibration value infinite", [&](TSaveData13& x) { x.kalVal = inf; }, [&](Image& h) { h.f64(v8.kalVal, inf); },
         ProtocolProblem::None,
         [](const TSaveData13& d) {
             EXPECT_EQ(d.KALTIME, 0.0);
             EXPECT_EQ(d.kalVal, 0.0);
         }},
        {"verification time infinite", [&](TSaveData13& x) { x.offTimeVor = -inf; }, nullptr, ProtocolProblem::None,
         [](const TSaveData13& d) {
             EXPECT_EQ(d.offTimeVor, 0.0);
             EXPECT_EQ(d.offValVor, 0.0);
             EXPECT_EQ(d.offTimeNach, kStart + 0.3);
         }},
        {"Leq limit 1402389309 dB", [&](TSaveData13& x) { x.LIMITLEQ = 1402389309; },
         [&](Image& h) { h.i32(v8.limitLeq, 1402389309); }, ProtocolProblem::None,
         [](const TSaveData13& d) { EXPECT_EQ(d.LIMITLEQ, 100); }},
        {"short Leq limit not a number", [&](TSaveData13& x) { x.LimitLeqK = nan; }, nullptr, ProtocolProblem::None,
         [](const TSaveData13& d) { EXPECT_EQ(d.LimitLeqK, 100.0); }},
        {"graph range 255", [&](TSaveData13& x) { x.GRANGE = 0x500 | 255; },
         [&](Image& h) { h.i32(v8.grange, 0x300 | 255); }, ProtocolProblem::None,
         [](const TSaveData13& d) { EXPECT_EQ(d.GRANGE & 0xFF, 100); }},
        {"short Leq over 0 s", [&](TSaveData13& x) { x.DAUERLEQKURZ = 0; }, [&](Image& h) { h.i32(v8.dauerLeqKurz, 0); },
         ProtocolProblem::None, [](const TSaveData13& d) { EXPECT_EQ(d.DAUERLEQKURZ, 10); }},
        {"peak over 1 sample", [&](TSaveData13& x) { x.PEAKWERTE = 1; }, [&](Image& h) { h.i32(v8.peakWerte, 1); },
         ProtocolProblem::None, [](const TSaveData13& d) { EXPECT_EQ(d.PEAKWERTE, 1680); }},
        {"weighting code -2142620096", [&](TSaveData13& x) { x.GEWICHTUNG = -2142620096; }, nullptr,
         ProtocolProblem::Setting, nullptr},
        {"weighting 3 for the Leq", [&](TSaveData13& x) { x.GEWICHTUNG = 0x234; }, nullptr, ProtocolProblem::Setting,
         nullptr},
        {"protocol roles 0x100", [&](TSaveData13& x) { x.ProtokollStatus = 0x101; }, [&](Image& h) { h.i32(8000, 0x101); },
         ProtocolProblem::Setting, nullptr},
        {"correction kind 77", [&](TSaveData13& x) { x.KORRTYP = 77; }, [&](Image& h) { h.i32(v8.korrTyp, 77); },
         ProtocolProblem::Setting, nullptr},
        {"option bits 0xFF00", [&](TSaveData13& x) { x.options = 0xFF00; }, nullptr, ProtocolProblem::Setting, nullptr},
        {"graph flags beyond the three curves", [&](TSaveData13& x) { x.GRANGE = 0x7FFF0000 | 70; }, nullptr,
         ProtocolProblem::Setting, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case is tried in a version 13 and a version 12 stream file; version 8 is skipped
        // when the case has no v8 damage.
        for (qint32 version : {13, 12, 8}) {
            SCOPED_TRACE(version);
            QByteArray file;
            if (version == 8) {
                if (!c.v8)
                    continue;
                Image h;
                h.b = oldProtocol(v8);
                c.v8(h);
                file = h.b;
            } else {
                TSaveData13 x = streamHeader(version);
                c.stream(x);
                file = streamProtocol(version, x);
            }
            TDaten d;
            prompt.texts.clear();
            const int loaded = load(d, file);
            EXPECT_EQ(d.file().LastLoadProblem(), c.problem);
            if (c.problem == ProtocolProblem::None) {
                ASSERT_EQ(loaded, TDatenFile::kLoadOk);
                EXPECT_EQ(d.lists().GetWerteAnzahl(), 3);
                c.check(d.GetHeader().theData);
            } else {
                EXPECT_EQ(loaded, TDatenFile::kLoadFailed);
                // Named, never offered as converted.
                EXPECT_TRUE(prompt.texts.isEmpty()) << prompt.texts.join(" | ").toStdString();
                // Every refused setting is named with the same text, 1644.
                EXPECT_EQ(ProtocolProblemText(d.file().LastLoadProblem()), GetTextById(1644));
            }
        }
    }
    // The short Leq's own warning level is stored only by the current version.
    TSaveData13 x = streamHeader(13);
    // Only version 13 stores leqKWarn, so this is checked once: an absurd level is a setting
    // problem, while 200 loads.
    x.leqKWarn = 1402389309;
    TDaten d;
    EXPECT_EQ(load(d, streamProtocol(13, x)), TDatenFile::kLoadFailed);
    EXPECT_EQ(d.file().LastLoadProblem(), ProtocolProblem::Setting);
    x.leqKWarn = 200;
    EXPECT_EQ(load(d, streamProtocol(13, x)), TDatenFile::kLoadOk);
}
