#pragma once

#include "protocol/BackupSetOwner.h"
#include "protocol/IProtocolWindows.h"
#include "protocol/ui/TProtokoll.h"

#include <QPointer>
#include <QString>

#include <memory>

class IOpenFileDialog;
class IProtocolWindowsHost;
class IReportPrinter;
class ProtocolServices;
class QWidget;
class TAuswertung;
class TEndOfMeasurement;
class THinweise;

// The protocol's windows over the main window and what opens, brings forward, closes
// and forgets them: the viewer, the hints editor, the header dialog, the restore of a
// crashed measurement, printing stored protocols and the end-of-measurement dialog.
// Each non-modal window exists at most once; the command it posts releases it.
class ProtocolWindows : public IProtocolWindows, private IProtocolViewerHost {
public:
    // protocol: the data the windows show and edit, the regulation store and the files.
    ProtocolWindows(QWidget& owner, ProtocolServices& protocol, IProtocolWindowsHost& host);
    ~ProtocolWindows() override;
    ProtocolWindows(const ProtocolWindows&) = delete;
    ProtocolWindows& operator=(const ProtocolWindows&) = delete;

    // The protocol viewer: opened for the running measurement (empty file) or a file,
    // released by the command message it posts.
    void ShowProt(const QString& file) override;
    void BringProtToFront();
    void CloseProt() override;
    TProtokoll* ProtocolViewer() const;
    // The colour layout changed: an open viewer follows it.
    void ApplyColors();
    // The view a new viewer opens in; kept in memory only.
    int LastProtMode = 3;

    // The report hints editor: at most one, from ShowHinweise until the main window
    // handles its code or settles it at the finish (mode 2: the session ends, the text is kept).
    void ShowHinweise(int mode) override;
    void EndHinweise(bool take) override;
    void SettleHintsEditor(int mode) override;
    THinweise* HintsEditor() const;

    // The protocol header dialog on the default data.
    void EnterProtocolData() override;
    // The header dialog's page shown last; kept in memory only.
    int LastHeaderPage = 0;

    // The restore of a crashed measurement's protocol; a restored file becomes the
    // last protocol and opens in the viewer, and the crash marker is cleared unless a
    // measurement runs (which keeps its own).
    void ShowRestoreDialog(const QString& folder) override;
    // The restorable crashed sets never restored, newest first, each in its own
    // restore dialog that says what becomes of it; the end of the session ends them.
    void OfferCrashedSets() override;

    // Printing stored protocols with the report writer (ProtocolWindowsPrinting.cpp).
    void PrintIt(const QString& file) override;
    void SelectAndPrintProt() override;
    void PrintProtFile(const QString& fileName);
    // The report writer of the print commands, with the printer colours of the settings.
    std::unique_ptr<TAuswertung> MakeReportWriter(QWidget* owner) override;
    // The outside world of the print commands: the printer and the person choosing a file.
    // The printer with its print dialog owned by owner (none: the main window).
    std::unique_ptr<IReportPrinter> MakeReportPrinter(QWidget* owner = nullptr);
    std::unique_ptr<IOpenFileDialog> MakeOpenFileDialog() override;

    // The end-of-measurement dialog: a new stop gets a fresh one; its close finishes
    // the measurement exactly once.
    void ShowEndOfMeasurement() override;
    void EndOfMeasurementClosed(int mode) override;
    bool EndOfMeasurementOpen() override { return !endDialog_.isNull(); }
    TEndOfMeasurement* EndOfMeasurementDialog() const;
    // The check after the measurement is done (time above 10: a real date): the dialog
    // shows it and comes forward, unless the check's remark editor comes first.
    void CheckAfterMeasurementDone(TDateTime time, double deviation, bool remarkEditorOpen);
    // The end dialog steps aside while a wizard runs, and comes back.
    void MinimiseEndOfMeasurement() override;
    void RestoreEndOfMeasurement() override;

private:
    // IProtocolViewerHost
    bool GetMessungLaeuft() const override;
    bool NeedHighSpeed() const override;
    // Asks whether the changed hints are kept (the message form's right button).
    bool AskTakeHints();
    // The restore dialog at folder, reading the given set there; offer: what it says
    // first of the set offered (empty from the menu).
    void runRestore(const QString& folder, const KeptBackupSet& set, const QString& offer);

    QWidget& owner_;
    ProtocolServices& protocol_;
    IProtocolWindowsHost& host_;
    QPointer<TProtokoll> viewer_;
    QPointer<THinweise> hintsEditor_;
    QPointer<TEndOfMeasurement> endDialog_;
};
