#pragma once

#include <QString>

// The protocol's windows the hub opens, closes and hears from: the viewer, the
// restore, the hints editor, the protocol data dialog, printing and the
// end-of-measurement dialog. ProtocolWindows (protocol/ui) implements it; the window
// installs it in the protocol service, and a program without a window has none.
class IProtocolWindows {
public:
    virtual ~IProtocolWindows() = default;
    // The protocol viewer, opened for the running measurement (empty file) or a file.
    virtual void ShowProt(const QString& file) = 0;
    // Closes an open protocol viewer.
    virtual void CloseProt() = 0;
    // The restore of a crashed measurement's protocol from the backup set in folder.
    virtual void ShowRestoreDialog(const QString& folder) = 0;
    // The start-up's offer: every crashed measurement's backup set never restored
    // that can be restored, one after another, each saying what becomes of it.
    virtual void OfferCrashedSets() = 0;
    // The hints editor (0 centred over the main window, 1 at its top-left corner).
    virtual void ShowHinweise(int mode) = 0;
    // The hints editor closes, its text taken with true.
    virtual void EndHinweise(bool take) = 0;
    // The protocol header dialog on the default data.
    virtual void EnterProtocolData() = 0;
    // Prints a stored protocol file; a file that does not exist is reported.
    virtual void PrintIt(const QString& file) = 0;
    // Asks for a protocol file and prints it; Cancel does nothing.
    virtual void SelectAndPrintProt() = 0;
    // The end of a stopped measurement: the end dialog, or the finish without it.
    virtual void ShowEndOfMeasurement() = 0;
    // The end dialog closed (mode 2: the session ends).
    virtual void EndOfMeasurementClosed(int mode) = 0;
    // The end dialog is open.
    virtual bool EndOfMeasurementOpen() = 0;
    // The finish closes an open hints editor, asking about changed hints unless the
    // stop was forced (mode 2: the session ends, the text is kept).
    virtual void SettleHintsEditor(int mode) = 0;
    // The end dialog steps aside while a wizard runs, and comes back.
    virtual void MinimiseEndOfMeasurement() = 0;
    virtual void RestoreEndOfMeasurement() = 0;
};
