/*
 * Writes and reads the 192-byte block record field by field, in little-endian order, at the
 * offsets listed in the header.
 */
#include "foundation/TBlockDaten7.h"

#include "foundation/Windows1252.h"

void TBlockDaten7::encode(LeWriter& out) const
{
    out.i32(id);
    out.i32(valDif);
    out.f64(dBCMax);
    out.i32(currentCount);
    out.f64(PeakHighTime);
    out.f64(leq);
    out.f64(leqK);
    out.f64(start);
    out.f64(ende);
    out.f64(next);
    out.f64(LeqHighTime);
    out.f64(LeqKHighTime);
    out.i32(clipCount);
    const QByteArray text = ToWindows1252(remark.left(kRemarkChars));
    out.u8(static_cast<quint8>(text.size()));
    out.bytes(text);
    // Pads the remark to its full 100 bytes so the record stays 192 bytes: 88 + 1 + 100 + 3.
    out.zeros(kRemarkChars - text.size());
    out.zeros(3);
}

void TBlockDaten7::decode(LeReader& in)
{
    id = in.i32();
    valDif = in.i32();
    dBCMax = in.f64();
    currentCount = in.i32();
    PeakHighTime = in.f64();
    leq = in.f64();
    leqK = in.f64();
    start = in.f64();
    ende = in.f64();
    next = in.f64();
    LeqHighTime = in.f64();
    LeqKHighTime = in.f64();
    clipCount = in.i32();
    // A length byte above the room there is cannot be right; only the room counts.
    const int n = qMin<int>(in.u8(), kRemarkChars);
    // The whole remark room is consumed whatever the length byte says, so the padding skip ends
    // exactly at 192.
    const QByteArray room = in.bytes(kRemarkChars);
    remark = FromWindows1252(room.left(n));
    in.skip(3);
}
