#pragma once

#include "remote/WebCompression.h"
#include "remote/WebStatus.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a web command does to the program. Every effect is posted, never sent, so a
// connection thread never waits for the main thread. Implementations are called from
// several connection threads at once.
class IWebEffects {
public:
    virtual ~IWebEffects() = default;
    // The command message to the main window.
    virtual void PostMainCommand(int code, qint64 arg) = 0;
    // The loudest-spot search's highest levels start anew (on the main thread).
    virtual void ResetPeakHold() = 0;
    // A remote code to the open wizard's window; false when none is open any more.
    virtual bool PostToCalibrationWizard(int code, qint64 arg) = 0;
    virtual bool PostToCorrectionWizard(int code, qint64 arg) = 0;
};

// One answered POST of the command interface.
struct WebReply {
    // False when the handling ended before a reply existed (a malformed "ABSVOL"
    // number): the connection sends no body and none of the fields below.
    bool hasBody = true;
    QString text;                 // the reply text before compression
    QByteArray body;              // what goes on the wire
    QByteArray contentEncoding;   // "gzip", "deflate" or empty
    int status = 200;
    QByteArray reason = "OK";
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray cacheControl = "no-cache";
};

// The plain-text command interface of the remote display: reads the value fields,
// the measurement status and the header, switches the spot search's test noise and
// steps both wizards from a browser. Holds no state between requests.
class WebCommands {
public:
    explicit WebCommands(IWebEffects& effects) : effects_(effects) {}

    // documentPath: the request's path ("/GETSTATUS", "/js/GETSTATUS");
    // acceptEncoding: the request's Accept-Encoding header.
    WebReply HandleWebCommand(const QString& documentPath, const QString& acceptEncoding, const WebStatus& status) const;

    // The path without its "/" and a leading "js/" (any letter case).
    static QString CommandWord(const QString& documentPath);
    // "ABSVOL10" to "ABSVOL50" while the correction wizard is open for remote
    // control: its test-noise level becomes -10 to -50 dB. True when one matched.
    bool SetCorrectionVolume(const QString& command, const WebStatus& status) const;
    // The GETSTATUS reply with its tails and its length prefix.
    static QString StatusText(const WebStatus& status);

private:
    // The reply text before "---" and compression; nothing for a malformed number.
    std::optional<QString> Answer(const QString& command, const WebStatus& status) const;

    IWebEffects& effects_;
};
