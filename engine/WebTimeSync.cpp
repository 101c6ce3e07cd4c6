#include "engine/WebTimeSync.h"

#include "foundation/SharedTools.h"

#include <QDebug>

#include <cstdlib>
#include <limits>

WebTimeSync::WebTimeSync(QString server)
    : server_(std::move(server))
{
}

qint32 WebTimeSync::effectiveOffset(qint64 offsetMs)
{
    if (std::llabs(offsetMs) < 125)
        return 0;
    constexpr qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(qBound(lo, offsetMs, hi));
}

bool WebTimeSync::start(bool& syncOn)
{
    bool applied = false;
    if (syncOn) {
        SntpClient::Error error = SntpClient::Error::None;
        std::optional<SntpClient::Result> result;
        if (query_) {
            result = query_(&error);
        } else {
            SntpClient client(server_);
            result = client.query();
            error = client.lastError();
        }
        if (result) {
            const qint32 offset = effectiveOffset(result->offsetMs);
            qInfo().noquote() << "network time: measured offset" << result->offsetMs << "ms, round trip"
                              << result->roundTripMs << "ms, applied" << offset << "ms";
            SetTimeOffset(offset);
            if (listener_)
                listener_(offset);
            applied = true;
        } else if (error == SntpClient::Error::BadServer) {
            qWarning().noquote() << "network time: the time server setting cannot be used; synchronisation off";
            syncOn = false;
        } else {
            qWarning().noquote() << "network time: no usable answer; the clock correction stays"
                                 << GetTimeOffset() << "ms";
        }
    }
    if (!syncOn) {
        SetTimeOffset(0);
        if (listener_)
            listener_(0);
    }
    return applied;
}
