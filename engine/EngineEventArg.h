#pragma once

#include <QtGlobal>

// The engine's record and block events (StoreValues and LeqBlockFinished) carry the
// generation of the engine set-up that made them in the high 32 bits of their argument,
// and the record id or block count in the low 32 bits. The main window drops an event
// of a set-up older than the one a measurement started with.
constexpr qint64 EngineEventArg(quint32 generation, qint32 value)
{
    return qint64((quint64(generation) << 32) | quint64(quint32(value)));
}
constexpr quint32 EngineEventGeneration(qint64 arg)
{
    return quint32(quint64(arg) >> 32);
}
constexpr qint32 EngineEventValue(qint64 arg)
{
    return qint32(quint32(quint64(arg) & 0xFFFFFFFFu));
}
