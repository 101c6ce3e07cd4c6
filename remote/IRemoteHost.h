#pragma once

#include "remote/ArtNetOutput.h"
#include "remote/WebStatus.h"

#include <QString>

#include <optional>

// What the web server's and the light output's life needs of the program, always
// on the main thread: no connection thread calls it.
class IRemoteHost {
public:
    virtual ~IRemoteHost() = default;
    // The folder the web server serves; nothing before the program knows its folders.
    virtual std::optional<QString> webDocumentFolder() const = 0;
    // What the web commands read of the program, as it is now.
    virtual WebProgramStatus programStatus() const = 0;
    // A notice to the operator with the text id of its header; it holds nothing (not
    // modal), so no start waits for somebody to read it.
    virtual void showNotice(const QString& text, int headerId) = 0;
    // The server's information popup, shown again when it is open.
    virtual void refreshServerInfo() = 0;
    // The measurement's level states the light output shows (every 150 ms).
    virtual ArtNetLevelStates levelStates() const = 0;
    // A text of the status line's slot.
    virtual void setStatusInfo(const QString& text, int slot) = 0;
    // Asks the network time server for the time, as the settings choose it.
    virtual void startWebTimeSync() = 0;
};
