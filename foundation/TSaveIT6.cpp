/*
 * Writes and reads one stored value in its 44-byte file layout; encode and decode must keep the
 * same field order as the offsets in the header.
 */
#include "foundation/TSaveIT6.h"

void TSaveIT6::encode(LeWriter& out) const
{
    out.i32(id);
    out.i32(valDif);
    out.f64(TimeStamp);
    out.i32(clipCount);
    out.f64(Peak);
    out.f64(LeqK);
    out.f64(leq);
}

void TSaveIT6::decode(LeReader& in)
{
    id = in.i32();
    valDif = in.i32();
    TimeStamp = in.f64();
    clipCount = in.i32();
    Peak = in.f64();
    LeqK = in.f64();
    leq = in.f64();
}
