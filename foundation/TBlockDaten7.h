#pragma once

#include "foundation/DateTime.h"
#include "platform/base/LittleEndian.h"

#include <QString>

// One interval block of a fixed Leq grid: 192 bytes in files. The engine fills it;
// the data object only stores it.
struct TBlockDaten7 {
    static constexpr qsizetype kSize = 192;
    // The remark is a short text: a length byte and room for this many 8-bit characters.
    static constexpr int kRemarkChars = 100;
    // Where the remark's length byte lies in the record.
    static constexpr qsizetype kRemarkOffset = 88;

    qint32 id = 0;                //   0 running number
    qint32 valDif = 0;            //   4
    double dBCMax = 0.0;          //   8
    qint32 currentCount = 0;      //  16
    TDateTime PeakHighTime = 0.0; //  20
    double leq = 0.0;             //  28
    double leqK = 0.0;            //  36
    TDateTime start = 0.0;        //  44
    TDateTime ende = 0.0;         //  52
    TDateTime next = 0.0;         //  60
    TDateTime LeqHighTime = 0.0;  //  68
    TDateTime LeqKHighTime = 0.0; //  76
    qint32 clipCount = 0;         //  84
    QString remark;               //  88 length byte, 100 bytes Windows-1252; 189..191 padding

    // A remark longer than 100 characters is written cut to its first 100; the
    // unused remark bytes and the padding are written as zeros.
    void encode(LeWriter& out) const;
    void decode(LeReader& in);

    bool operator==(const TBlockDaten7&) const = default;
};
