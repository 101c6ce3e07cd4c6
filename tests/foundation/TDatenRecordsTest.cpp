/*
 * Checks the fixed little-endian byte layouts of the TSaveData13, TSaveIT6 and TBlockDaten7
 * records, and the values a TDaten object starts with. Each record test fills its fields with
 * distinct values and encodes them through LeWriter. It then reads single fields back at fixed
 * byte offsets through fresh LeReader objects, decodes the whole buffer and compares the result
 * with the source. The TDaten tests cover a new object, InitValues resetting only what it owns,
 * the GRANGE show bits that feed the limit flags, and construction from a header, which loads no
 * value lists.
 */
#include "foundation/TBlockDaten7.h"
#include "foundation/TDaten.h"
#include "foundation/TSaveData13.h"
#include "foundation/TSaveIT6.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Encodes one record into a new buffer; the tests compare its size with the record's kSize, so any
// change in the encoded length fails at once.
template<typename R> QByteArray datenRecordsEncoded(const R& r)
{
    QByteArray b;
    LeWriter w(b);
    r.encode(w);
    return b;
}

// Each reader helper starts a fresh LeReader and seeks to the offset, so one wrong offset cannot
// shift the reads that follow; i64At and f64At work the same way for 8-byte fields.
qint32 datenRecordsI32At(const QByteArray& b, int off)
{
    LeReader r(b);
    r.seek(off);
    return r.i32();
}

qint64 i64At(const QByteArray& b, int off)
{
    LeReader r(b);
    r.seek(off);
    return r.i64();
}

double f64At(const QByteArray& b, int off)
{
    LeReader r(b);
    r.seek(off);
    return r.f64();
}

} // namespace

TEST(TSaveData13, SizeOffsetsAndRoundTrip)
{
    TSaveData13 d;
    d.Version = 13;
    // Eight distinct bytes, so a swapped byte order or a field at the wrong offset gives a
    // different number rather than a match.
    d.DataSize = 0x0102030405060708LL;
    d.start = 45000.25;
    d.GEWICHTUNG = 274;
    d.KALART = 7;
    d.korrTimeA = 1.5;
    d.KORRTYP = -1;
    d.MAXVAL = 101.5;
    d.LEQKMaxTime = 2.75;
    d.GRANGE = 1892;
    d.NumBlock = 3;
    d.NumWerte = 4;
    d.OBVERSION = static_cast<qint64>(PackVersion(2025, 1, 2, 3));
    d.CalTimeVMic = -1.0;
    d.NachKomma = 2;
    d.LimitLeqK = 100.5;
    d.NumSMS = 5;
    d.minSPLKorr = -60;
    d.options = 1;
    // A value with the top bit set checks that the unsigned field goes out as four bytes and comes
    // back whole; the signed helper reads it and a cast restores it.
    d.leqKWarn = 0xFFFFFFF0u;

    const QByteArray b = datenRecordsEncoded(d);
    ASSERT_EQ(b.size(), TSaveData13::kSize);
    // Fields are packed with no alignment: Version at 0 (4 bytes), DataSize at 4 (8), start at 12
    // (8), GEWICHTUNG at 20. The gaps between the checked offsets hold fields this test leaves at
    // their defaults.
    EXPECT_EQ(datenRecordsI32At(b, 0), 13);
    EXPECT_EQ(i64At(b, 4), 0x0102030405060708LL);
    EXPECT_EQ(f64At(b, 12), 45000.25);
    EXPECT_EQ(datenRecordsI32At(b, 20), 274);
    EXPECT_EQ(datenRecordsI32At(b, 96), 7);
    EXPECT_EQ(f64At(b, 100), 1.5);
    EXPECT_EQ(datenRecordsI32At(b, 172), -1);
    EXPECT_EQ(f64At(b, 176), 101.5);
    EXPECT_EQ(f64At(b, 244), 2.75);
    EXPECT_EQ(datenRecordsI32At(b, 252), 1892);
    EXPECT_EQ(datenRecordsI32At(b, 272), 3);
    EXPECT_EQ(datenRecordsI32At(b, 276), 4);
    EXPECT_EQ(static_cast<quint64>(i64At(b, 284)), PackVersion(2025, 1, 2, 3));
    EXPECT_EQ(f64At(b, 292), -1.0);
    EXPECT_EQ(datenRecordsI32At(b, 316), 2);
    EXPECT_EQ(f64At(b, 332), 100.5);
    EXPECT_EQ(datenRecordsI32At(b, 344), 5);
    EXPECT_EQ(datenRecordsI32At(b, 356), -60);
    EXPECT_EQ(datenRecordsI32At(b, 360), 1);
    EXPECT_EQ(static_cast<quint32>(datenRecordsI32At(b, 364)), 0xFFFFFFF0u);

    TSaveData13 back;
    LeReader r(b);
    back.decode(r);
    EXPECT_TRUE(r.ok());
    // Decoding must consume exactly kSize bytes, so whatever follows the record is read from the
    // right place.
    EXPECT_EQ(r.pos(), TSaveData13::kSize);
    EXPECT_EQ(back, d);
}

TEST(TSaveData13, ShortDataReadsZerosBeyondTheEnd)
{
    TSaveData13 d;
    d.Version = 13;
    d.GEWICHTUNG = 274;
    d.leqKWarn = 97;
    // The first 24 bytes end just after GEWICHTUNG (offset 20, 4 bytes), so Version and GEWICHTUNG
    // decode and every later field lies past the end.
    const QByteArray b = datenRecordsEncoded(d).left(24);
    TSaveData13 back;
    // Set to non-zero first, so the zero afterwards proves the decoder wrote zero for the missing
    // bytes rather than leaving the field alone.
    back.leqKWarn = 5;
    LeReader r(b);
    back.decode(r);
    // A short read marks the reader as failed but still fills the record as far as the data goes.
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(back.Version, 13);
    EXPECT_EQ(back.GEWICHTUNG, 274);
    EXPECT_EQ(back.leqKWarn, 0u);
}

TEST(TSaveIT6, SizeOffsetsAndRoundTrip)
{
    // Aggregate order follows the byte order: i32, i32, f64, i32, then three f64, which puts the
    // last double at 36.
    TSaveIT6 w{17, -2, 45000.5, 9, 131.25, 97.5, 95.125};
    const QByteArray b = datenRecordsEncoded(w);
    ASSERT_EQ(b.size(), TSaveIT6::kSize);
    EXPECT_EQ(datenRecordsI32At(b, 0), 17);
    EXPECT_EQ(datenRecordsI32At(b, 4), -2);
    EXPECT_EQ(f64At(b, 8), 45000.5);
    EXPECT_EQ(datenRecordsI32At(b, 16), 9);
    EXPECT_EQ(f64At(b, 20), 131.25);
    EXPECT_EQ(f64At(b, 28), 97.5);
    EXPECT_EQ(f64At(b, 36), 95.125);
    TSaveIT6 back;
    LeReader r(b);
    back.decode(r);
    EXPECT_EQ(back, w);
}

TEST(TBlockDaten7, SizeOffsetsPaddingAndRoundTrip)
{
    TBlockDaten7 k;
    k.id = 4;
    k.valDif = -1;
    k.dBCMax = 133.5;
    k.currentCount = 77;
    k.PeakHighTime = 1.25;
    k.leq = 98.5;
    k.LeqKHighTime = 3.5;
    k.clipCount = 12;
    // Fifteen characters, three of them outside ASCII, to check that the remark is stored one byte
    // per character.
    k.remark = QStringLiteral("Delta: 0,3% äö€");
    const QByteArray b = datenRecordsEncoded(k);
    // The zero-tail check below makes the record 192 bytes: fields up to 88, a length byte, 100
    // bytes of remark room, then 3 bytes of padding.
    ASSERT_EQ(b.size(), TBlockDaten7::kSize);
    EXPECT_EQ(datenRecordsI32At(b, 0), 4);
    EXPECT_EQ(f64At(b, 8), 133.5);
    EXPECT_EQ(datenRecordsI32At(b, 16), 77);
    EXPECT_EQ(f64At(b, 20), 1.25);
    EXPECT_EQ(f64At(b, 28), 98.5);
    EXPECT_EQ(f64At(b, 76), 3.5);
    EXPECT_EQ(datenRecordsI32At(b, 84), 12);
    // The remark is a length byte at 88 followed by its characters from 89, one byte each, so 15
    // characters take bytes 89 to 103.
    EXPECT_EQ(static_cast<quint8>(b.at(88)), 15);
    EXPECT_EQ(b.mid(89, 15), QByteArray("Delta: 0,3% \xE4\xF6\x80"));
    EXPECT_EQ(b.mid(104), QByteArray(192 - 104, '\0')); // rest of the remark and the padding
    TBlockDaten7 back;
    LeReader r(b);
    back.decode(r);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.pos(), TBlockDaten7::kSize);
    EXPECT_EQ(back, k);
}

TEST(TBlockDaten7, RemarkIsCutTo100Characters)
{
    // 100 fits exactly. 101 and 250 must both be cut to the first 100 characters, with the length
    // byte saying 100 and the padding left zero.
    for (int len : {100, 101, 250}) {
        TBlockDaten7 k;
        k.remark = QString(len, QLatin1Char('x'));
        const QByteArray b = datenRecordsEncoded(k);
        ASSERT_EQ(b.size(), TBlockDaten7::kSize) << len;
        EXPECT_EQ(static_cast<quint8>(b.at(88)), 100) << len;
        EXPECT_EQ(b.mid(89, 100), QByteArray(100, 'x')) << len;
        EXPECT_EQ(b.mid(189), QByteArray(3, '\0')) << len;
        TBlockDaten7 back;
        LeReader r(b);
        back.decode(r);
        EXPECT_EQ(back.remark, QString(100, QLatin1Char('x'))) << len;
    }
}

TEST(TBlockDaten7, LengthByteBeyondTheRoomReadsTheRoomOnly)
{
    TBlockDaten7 k;
    k.remark = QString(100, QLatin1Char('y'));
    QByteArray b = datenRecordsEncoded(k);
    // A length byte of 255 claims more than the 100-byte room. The decoder takes only the room, so
    // the non-zero byte at 189 never reaches the remark.
    b[88] = char(255);
    b[189] = 'z'; // padding as found in some other writer's memory
    TBlockDaten7 back;
    LeReader r(b);
    back.decode(r);
    EXPECT_EQ(back.remark, QString(100, QLatin1Char('y')));
}

TEST(TDatenCreate, NewObjectHasTheDefaults)
{
    TDaten d;
    EXPECT_EQ(d.GetStatus(), TDaten::kStatusEmpty);
    EXPECT_FALSE(d.Loaded());
    const TsaveItHeader13 h = d.GetHeader();
    const TSaveData13& r = h.theData;
    EXPECT_EQ(r.Version, 13);
    EXPECT_EQ(r.GEWICHTUNG, 274);
    EXPECT_EQ(r.LIMITLEQ, 99);
    EXPECT_EQ(r.LIMITPEAK, 134);
    EXPECT_EQ(r.KALTIME, -1.0);
    EXPECT_EQ(r.kalRefSpl, -1.0);
    EXPECT_EQ(r.offVRefSpl, -1.0);
    EXPECT_EQ(r.offNRefSpl, -1.0);
    EXPECT_EQ(r.offTimeVor, -1.0);
    EXPECT_EQ(r.offTimeNach, -1.0);
    EXPECT_EQ(r.KORRTYP, -1);
    EXPECT_EQ(r.MAXVAL, 100.0);
    EXPECT_EQ(r.WARNPEAK, 128);
    EXPECT_EQ(r.WARNLEQ, 94);
    EXPECT_EQ(r.INTERVAL, 60);
    EXPECT_EQ(r.MODUSID, 1);
    EXPECT_EQ(r.PRECISION, 2);
    EXPECT_EQ(r.GRANGE, 1892);
    EXPECT_EQ(r.GTOP, 140);
    EXPECT_EQ(r.DAUERLEQ, 1800);
    EXPECT_EQ(r.DAUERLEQKURZ, 10);
    EXPECT_EQ(r.PEAKWERTE, 1680);
    EXPECT_EQ(r.NumBlock, 0);
    EXPECT_EQ(r.NumWerte, 0);
    EXPECT_EQ(r.NumSMS, 0);
    // The signed 64-bit field is compared unsigned with ProgramVersionId(), which a new object
    // stores there.
    EXPECT_EQ(static_cast<quint64>(r.OBVERSION), ProgramVersionId());
    EXPECT_EQ(r.CalTimeVMic, -1.0);
    EXPECT_EQ(r.minSPLKorr, -60);
    EXPECT_EQ(r.options, 0u);
    // Fields the defaults leave alone start at 0 in a new object.
    EXPECT_EQ(r.DataSize, 0);
    EXPECT_EQ(r.KALART, 0);
    EXPECT_EQ(r.NachKomma, 0);
    EXPECT_EQ(r.LimitLeqK, 0.0);
    EXPECT_EQ(r.leqKWarn, 0u);

    EXPECT_EQ(h.Soundkarte, "---");
    EXPECT_EQ(h.PA, "---");
    EXPECT_EQ(h.KALTEXT, GetTextById(739));
    EXPECT_EQ(h.KALOFF, GetTextById(739));
    EXPECT_TRUE(h.Plz.isEmpty());
    EXPECT_TRUE(h.myOwnName.isEmpty());
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(d.lists().GetNumBlocks(), 0);
    EXPECT_EQ(d.lists().GetSmsCount(), 0);
}

TEST(TDatenCreate, InitValuesKeepsWhatItDoesNotOwn)
{
    TDaten d;
    // These are set before InitValues. Technical texts, calibration, NKS and MaxLeqK must survive
    // it, while the event texts, MaxLEQ and the value list are reset.
    d.techTexts().SetVorschrift("DIN 15905-5");
    d.techTexts().SetLimitText("because");
    d.calibration().SetCalArt(3);
    d.limits().SetNKS(1);
    d.limits().SetMaxLeqK(102);
    d.calibration().SetTioGain(12);
    d.eventTexts().SetORT("Köln");
    d.limits().SetMaxLEQ(100);
    TSaveIT6 w;
    w.id = 1;
    d.lists().AddWert(w);
    d.InitValues();
    EXPECT_EQ(d.techTexts().GetVorschrift(), "DIN 15905-5");
    EXPECT_EQ(d.techTexts().GetLimitText(), "because");
    EXPECT_EQ(d.calibration().GetCalArt(), 3);
    EXPECT_EQ(d.limits().GetNKS(), 1);
    EXPECT_EQ(d.limits().GetMaxLeqK(), 102);
    EXPECT_EQ(d.calibration().GetTioGain(), 12);
    EXPECT_EQ(d.eventTexts().GetORT(), "---");
    EXPECT_EQ(d.limits().GetMaxLEQ(), 99);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    // Asking an empty list for a value gives a record whose id is -1 instead of failing.
    EXPECT_EQ(d.lists().GetWert(0).id, -1);
}

TEST(TDatenCreate, GrangeShowBits)
{
    struct Case {
        qint32 grange;
        bool leq, leqK, peak;
    };
    // Bit 0x100 of GRANGE shows Leq, 0x200 short Leq and 0x400 peak; with none of them set, all
    // three are shown. 100 is 0x64 with none set, and 1892 is 0x764 with all three set.
    const Case cases[] = {
        {100, true, true, true}, // no show bit: all three
        {0x100 + 80, true, false, false},
        {0x200 + 80, false, true, false},
        {0x400 + 80, false, false, true},
        {0x600 + 80, false, true, true},
        {1892, true, true, true},
    };
    for (const Case& c : cases) {
        TsaveItHeader13 h;
        h.theData.GRANGE = c.grange;
        // Constructing from a header derives the flags from GRANGE; the added 80 leaves the three
        // bits alone.
        TDaten d(h);
        bool leq = false, leqK = false, peak = false;
        d.limits().GetFlags(leq, leqK, peak);
        EXPECT_EQ(leq, c.leq) << c.grange;
        EXPECT_EQ(leqK, c.leqK) << c.grange;
        EXPECT_EQ(peak, c.peak) << c.grange;
    }
}

TEST(TDatenCreate, CreateWithHeaderHoldsNoValues)
{
    TsaveItHeader13 h;
    h.theData.Version = 13;
    // The header claims 5 values, 2 blocks and 3 SMS, but none are loaded. The lists stay empty
    // and the status is header-only, while header fields such as LIMITLEQ and Ort still take
    // effect.
    h.theData.NumWerte = 5;
    h.theData.NumBlock = 2;
    h.theData.NumSMS = 3;
    h.theData.LIMITLEQ = 100;
    h.Ort = "Berlin";
    h.KORMAXPos = "row 3";
    TDaten d(h);
    EXPECT_EQ(d.GetStatus(), TDaten::kStatusHeaderOnly);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(d.lists().GetNumBlocks(), 0);
    EXPECT_EQ(d.lists().GetSmsCount(), 0);
    EXPECT_EQ(d.lists().GetWert(0).id, -1);
    EXPECT_EQ(d.limits().GetMaxLEQ(), 100);
    EXPECT_EQ(d.eventTexts().GetORT(), "Berlin");
    EXPECT_EQ(d.GetHeader().KORMAXPos, "row 3");
}
