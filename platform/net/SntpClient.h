#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// A small SNTP client (one request, one answer, no daemon). The server is named
// by the user's setting: "host" or "host:port" (port 123 by default).
class SntpClient {
public:
    // The public pool host used when the setting is empty. A host name, never an
    // address literal, so a machine without name resolution sends nothing.
    static QString defaultServer();

    struct Result {
        // The server's time (ms since 1970, UTC) minus the clock the query was measured
        // against; against the wall clock: positive when that clock is behind.
        qint64 offsetMs = 0;
        qint64 roundTripMs = 0;
        int stratum = 0;
    };

    enum class Error { None, BadServer, Resolve, Socket, Timeout, BadReply };

    // The clock the query is measured against, in ms: the wall clock since the Unix
    // epoch unless told otherwise (the clock since boot, which no setting of the
    // clock moves while the answer is awaited; tests inject their own). The request
    // carries the wall clock's time either way.
    using Clock = std::function<qint64()>;

    explicit SntpClient(QString server = QString(), int timeoutMs = 1000);
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Sends one request and waits for the answer: the whole query, name lookup
    // included, ends with the time-out (a lookup that the system keeps longer
    // leaves no time for the answer).
    std::optional<Result> query();
    Error lastError() const { return error_; }
    QString lastErrorText() const;

    // Checks one reply against the request's transmit time and computes the
    // result; exposed for tests with hand-made replies.
    static std::optional<Result> evaluateReply(const QByteArray& reply, quint64 sentNtp, qint64 t1Ms, qint64 t4Ms,
                                               Error* error = nullptr);

    // NTP times count seconds since 1900 in 32 bits, which wrap in February 2036: a
    // time whose highest bit is clear lies in the era after that (2036 to 2104).
    static quint64 msToNtp(qint64 unixMs);
    static qint64 ntpToMs(quint64 ntp);

private:
    QString server_;
    int timeoutMs_;
    Clock clock_;
    Error error_ = Error::None;
};
