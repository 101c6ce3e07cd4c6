#pragma once

#include "remote/ArtNetOutput.h"
#include "remote/WebCommands.h"

#include <QString>

#include <optional>

// The web server's choices as the options keep them; the certificate password
// stays encrypted until a start needs it.
struct RemoteWebChoice {
    QString certFile;
    bool doSSL = false;
    int ipPort = 80;
    int sslPort = 443;
    QString keyName;       // the certificate password as stored, encrypted
    QString keyPassPhrase; // what it is encrypted with
};

// What the web server's and the light output's life needs of the program.
class IRemoteHost {
public:
    virtual ~IRemoteHost() = default;
    // The web server's options as they are now.
    virtual RemoteWebChoice webChoice() const = 0;
    // The folder the web server serves; nothing before the program knows its folders.
    virtual std::optional<QString> webDocumentFolder() const = 0;
    // Everything the web commands read, taken now (on a connection thread).
    virtual WebStatus webStatus() const = 0;
    // What a web command does to the program (from connection threads at once).
    virtual IWebEffects& webEffects() = 0;
    // A notice to the operator with the text id of its header; it holds nothing (not
    // modal), so no start waits for somebody to read it.
    virtual void showNotice(const QString& text, int headerId) = 0;
    // The server's information popup, shown again when it is open.
    virtual void refreshServerInfo() = 0;
    // The measurement's level states the light output shows (every 150 ms).
    virtual ArtNetLevelStates levelStates() const = 0;
    // A text of the status line's slot.
    virtual void setStatusInfo(const QString& text, int slot) = 0;
    // The remote displays' copy of the value fields is made empty.
    virtual void clearWebMirror() = 0;
    // Asks the network time server for the time, as the settings choose it.
    virtual void startWebTimeSync() = 0;
};
