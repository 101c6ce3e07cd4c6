#pragma once

#include "protocol/GraphPage.h"
#include "protocol/ProtocolImportPlaces.h"

#include <QPoint>
#include <QString>

#include <optional>

class TDaten;
class TLeqGrafik;

// What the protocol's windows (viewer, hints editor, header dialog, restore, printing,
// end dialog) need of the program besides the protocol's own data: the measurement's
// state, their stored places, the operator's messages and the finish of a stopped
// measurement.
class IProtocolWindowsHost {
public:
    virtual ~IProtocolWindowsHost() = default;
    // The main window's level graph, whose colours the viewer takes; null before it is made.
    virtual const TLeqGrafik* LevelGraph() const = 0;
    // Whose hints the hints editor shows and takes: the measurement's that runs or
    // waits for its finish, else the default data's, which the next measurement
    // starts with. Null before the data are made.
    virtual TDaten* HintsData() = 0;
    // Where the viewer was placed last.
    virtual QPoint ViewerPosition() const = 0;
    // Keeps where the viewer is placed now.
    virtual void KeepViewerPosition(QPoint position) = 0;
    // A failure the operator reads in the message list.
    virtual void ReportFailure(const QString& text) = 0;
    // The message form (text ids of the header and the buttons); the button pressed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // Ends the find-peak mode before the header dialog opens.
    virtual void StopFindPeak() = 0;
    // Where the header dialog's import tree starts; nothing before the program has its state.
    virtual std::optional<ProtocolImportPlaces> HeaderImportPlaces() const = 0;
    // The header of the default data was changed: counted for the status (before it
    // is saved).
    virtual void HeaderChanged() = 0;
    // Repaints the limits panel, which shows the header.
    virtual void RepaintLimitsPanel() = 0;
    // A protocol restored from an interrupted measurement's backups becomes the last
    // protocol.
    virtual void ProtocolRestored(const QString& file) = 0;
    // The session is ending: nothing more is started, shown or printed.
    virtual bool SessionEnding() const = 0;
    // The printer colours of the level graph.
    virtual TPrintColors PrintColors() const = 0;
    // The protocol folder: where the file choice of the print command starts, and the
    // restore's save dialog when the original protocol's folder is unknown or gone.
    virtual QString ProtocolFolder() const = 0;
    // The end dialog offers a password for the protocol file.
    virtual bool PasswordAllowed() const = 0;
    // The end dialog demands a password.
    virtual bool PasswordForced() const = 0;
    // Finishes the stopped measurement with the protocol's password (mode 2: the session ends).
    virtual void FinishMeasurement(int mode, const QString& password) = 0;
};
