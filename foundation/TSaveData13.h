#pragma once

#include "foundation/DateTime.h"
#include "platform/base/LittleEndian.h"

#include <QtGlobal>

// The protocol header record as it lies in a file: 368 bytes, little-endian,
// every field at its natural 4-byte-aligned offset without gaps. Field names are
// those of the file format.
struct TSaveData13 {
    static constexpr qsizetype kSize = 368;
    static constexpr qint32 kCurrentVersion = 13;

    qint32 Version = 0;          //   0
    qint64 DataSize = 0;         //   4
    TDateTime start = 0.0;       //  12
    qint32 GEWICHTUNG = 0;       //  20 one weighting nibble per measure
    qint32 LIMITLEQ = 0;         //  24
    qint32 LIMITPEAK = 0;        //  28
    TDateTime STOP = 0.0;        //  32
    TDateTime KALTIME = 0.0;     //  40
    double kalVal = 0.0;         //  48
    double kalRefSpl = 0.0;      //  56
    double offValNach = 0.0;     //  64
    double offVRefSpl = 0.0;     //  72
    double offValVor = 0.0;      //  80
    double offNRefSpl = 0.0;     //  88
    qint32 KALART = 0;           //  96
    TDateTime korrTimeA = 0.0;   // 100
    TDateTime korrTimeC = 0.0;   // 108
    TDateTime korrTimeZ = 0.0;   // 116
    TDateTime offTimeVor = 0.0;  // 124
    TDateTime offTimeNach = 0.0; // 132
    TDateTime korrEMess = 0.0;   // 140
    double korrA = 0.0;          // 148
    double korrC = 0.0;          // 156
    double KORRF = 0.0;          // 164
    qint32 KORRTYP = 0;          // 172
    double MAXVAL = 0.0;         // 176
    qint32 WARNPEAK = 0;         // 184
    qint32 WARNLEQ = 0;          // 188
    qint32 INTERVAL = 0;         // 192
    qint32 MODUSID = 0;          // 196
    qint32 PRECISION = 0;        // 200
    double LEQMaxVal = 0.0;      // 204
    TDateTime LEQMaxTime = 0.0;  // 212
    double PEAKMaxVal = 0.0;     // 220
    TDateTime PEAKMaxTime = 0.0; // 228
    double LEQKMaxVal = 0.0;     // 236
    TDateTime LEQKMaxTime = 0.0; // 244
    qint32 GRANGE = 0;           // 252 range in bits 0-7, show flags in bits 8-10
    qint32 GTOP = 0;             // 256
    qint32 DAUERLEQ = 0;         // 260
    qint32 DAUERLEQKURZ = 0;     // 264
    qint32 PEAKWERTE = 0;        // 268
    qint32 NumBlock = 0;         // 272
    qint32 NumWerte = 0;         // 276
    qint32 COPYSTATE = 0;        // 280
    qint64 OBVERSION = 0;        // 284
    TDateTime CalTimeVMic = 0.0; // 292
    double CalValVMic = 0.0;     // 300
    double LEQ120 = 0.0;         // 308
    qint32 NachKomma = 0;        // 316
    qint32 MessDauerFree = 0;    // 320
    double LEQFull = 0.0;        // 324
    double LimitLeqK = 0.0;      // 332
    qint32 ProtokollStatus = 0;  // 340
    qint32 NumSMS = 0;           // 344
    qint32 KalGain = 0;          // 348
    qint32 statusInfo = 0;       // 352
    qint32 minSPLKorr = 0;       // 356
    quint32 options = 0;         // 360
    quint32 leqKWarn = 0;        // 364

    void encode(LeWriter& out) const;
    // Reads kSize bytes; fields beyond the end of the data read as 0 (in.ok() turns false).
    void decode(LeReader& in);

    bool operator==(const TSaveData13&) const = default;
};
