#pragma once

#include "platform/net/SntpClient.h"

#include <functional>
#include <optional>

// The network-time option: one synchronisation measures the local clock against
// the time server and stores the difference as the clock correction behind
// NowCorrected. Differences under 125 ms count as none.
class WebTimeSync {
public:
    // One measurement of the offset: an SNTP query by default, a script in tests.
    using Query = std::function<std::optional<SntpClient::Result>(SntpClient::Error* error)>;
    // Told of every applied offset (the calculation thread's copy, the clock thread).
    using OffsetListener = std::function<void(qint32 offsetMs)>;

    explicit WebTimeSync(QString server = QString());

    void setQuery(Query query) { query_ = std::move(query); }
    void setOffsetListener(OffsetListener listener) { listener_ = std::move(listener); }
    void setServer(const QString& server) { server_ = server; }
    QString server() const { return server_; }

    // Runs one synchronisation when syncOn is set. A server setting that cannot
    // be used switches the option off; with the option off the offset becomes 0.
    // No answer, or an answer that fails the checks, leaves the offset as it was.
    // Returns whether a new offset was applied.
    bool start(bool& syncOn);

    static qint32 effectiveOffset(qint64 offsetMs);

private:
    QString server_;
    Query query_;
    OffsetListener listener_;
};
