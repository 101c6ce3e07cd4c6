#include "protocol/ui/ProtocolWindows.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "protocol/IFileSystem.h"
#include "protocol/IProtocolWindowsHost.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/ProtocolServices.h"
#include "protocol/ProtocolViewerRules.h"
#include "protocol/TAuswertung.h"
#include "protocol/ui/SaveNameDialog.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "protocol/ui/THinweise.h"
#include "protocol/ui/TMessProtokollEingabe.h"
#include "protocol/ui/TRestoreBackup.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

constexpr int kTextOfferOneOf = 1574;
constexpr int kTextOfferOne = 1575;

void ToFront(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

ProtocolWindows::ProtocolWindows(QWidget& owner, ProtocolServices& protocol, IProtocolWindowsHost& host)
    : owner_(owner)
    , protocol_(protocol)
    , host_(host)
{
}

ProtocolWindows::~ProtocolWindows()
{
    // The viewer belongs to the window; it must not ask this host anything once it is gone.
    if (viewer_)
        delete viewer_.data();
}

bool ProtocolWindows::GetMessungLaeuft() const
{
    return protocol_.MeasurementRunning();
}

// No display mode asks for the fast drawing yet: the viewer draws anti-aliased.
bool ProtocolWindows::NeedHighSpeed() const
{
    return false;
}

void ProtocolWindows::ShowProt(const QString& file)
{
    if (host_.SessionEnding())
        return;
    try {
        bool isNew = false;
        if (!viewer_) {
            viewer_ = new TProtokoll(&owner_, *this);
            isNew = true;
        }
        const TLeqGrafik* graph = host_.LevelGraph();
        if (!graph)
            return;
        // The load may wait for a password or a file; the session may end meanwhile
        // and let the viewer go (it stays until this returns). Nothing more is done
        // with one that was let go.
        const QPointer<TProtokoll> shown = viewer_;
        const auto letGo = [this, &shown] { return !shown || shown != viewer_ || shown->Released(); };
        TProtokoll& v = *viewer_;
        v.Set_msg(CommandSink(), kMsgCommand, MainCmd::ProtocolViewer);
        const TLeqGrafik& g = *graph;
        v.graph().style().SetLabelColor(g.style().getLabelColor());
        v.graph().style().setLEQcolor(g.style().getLEQColor());
        v.graph().style().setLEQKurzColor(g.style().getLEQKurzColor());
        v.graph().style().setPeakColor(g.style().getPEAKColor());
        v.graph().style().setWidth(g.style().GetWidth());

        const bool measuring = protocol_.MeasurementRunning();
        const ProtSource source = ChooseProtSource(measuring, !file.isEmpty() && QFileInfo::exists(file));
        bool loaded = false;
        if (source == ProtSource::RunningCopy) {
            TDaten* running = protocol_.runningData();
            loaded = running && v.LoadProt(*running);
        } else if (source == ProtSource::File) {
            loaded = v.LoadProt(file);
        }
        if (letGo())
            return;
        if (isNew)
            v.SetMode(ViewForNewViewer(LastProtMode, measuring));

        if (v.isMinimized())
            v.showNormal();
        QRect r = v.frameGeometry();
        r.moveTopLeft(host_.ViewerPosition());
        const QPoint place = FitRectToWorkArea(r);
        host_.KeepViewerPosition(place);
        v.move(place);

        switch (AfterProtLoad(source, loaded)) {
        case AfterLoad::Show:
            BringProtToFront();
            break;
        case AfterLoad::StayHidden:
            break;
        case AfterLoad::FileDialog: {
            const int chosen = v.DoFileSelect();
            if (letGo())
                return;
            if (FileSelectClosesViewer(chosen))
                PostMainCommand(MainCmd::ProtocolViewer, MainCmd::ProtocolViewerClose);
            else
                BringProtToFront();
            break;
        }
        }
    } catch (const std::exception&) {
        host_.ReportFailure(GetTextById(1411));
    }
}

void ProtocolWindows::BringProtToFront()
{
    if (!viewer_)
        return;
    ToFront(viewer_);
}

void ProtocolWindows::CloseProt()
{
    if (!viewer_)
        return;
    TProtokoll* v = viewer_;
    viewer_.clear();
    LastProtMode = v->getMode();
    host_.KeepViewerPosition(v->pos());
    // Freed after the current message (the request may come from the viewer's own
    // handler), and not before a step of the viewer that waits for an answer is done.
    v->Release();
}

TProtokoll* ProtocolWindows::ProtocolViewer() const
{
    return viewer_.data();
}

void ProtocolWindows::ApplyColors()
{
    if (viewer_)
        viewer_->ApplyColors();
}

void ProtocolWindows::ShowHinweise(int mode)
{
    TDaten* hintsData = host_.HintsData();
    if (hintsData && !hintsEditor_) {
        hintsEditor_ = new THinweise(&owner_);
        // The text first: an editor that was just opened counts as unchanged.
        hintsEditor_->SetTheHints(hintsData->eventTexts().GetHinweisText());
        hintsEditor_->SetMessageInfo(MainCmd::HintsCancelled, MainCmd::HintsTaken);
        // Centred over the window it is asked from: the window at the end of the
        // measurement (mode 1) while it shows, else the main window. The main window's
        // corner is the screen's corner when it is maximised, far from where the
        // operator looks.
        const QWidget* over = mode == 1 && endDialog_ && endDialog_->isVisible() ? endDialog_.data() : &owner_;
        CentreOver(hintsEditor_, over);
    }
    if (hintsEditor_)
        ToFront(hintsEditor_);
}

void ProtocolWindows::EndHinweise(bool take)
{
    if (!hintsEditor_)
        return;
    QPointer<THinweise> editor = hintsEditor_;
    hintsEditor_ = nullptr;
    // Taken by the measurement that is current now: an editor opened before a start
    // and applied while it runs writes into that measurement.
    if (take) {
        if (TDaten* hintsData = host_.HintsData())
            hintsData->eventTexts().SetHinweisText(editor->GetTheHints());
    }
    editor->hide();
    editor->deleteLater();
}

THinweise* ProtocolWindows::HintsEditor() const
{
    return hintsEditor_.data();
}

void ProtocolWindows::SettleHintsEditor(int mode)
{
    if (!hintsEditor_)
        return;
    bool take = true;
    if (mode != 2 && hintsEditor_->IsChanged())
        take = AskTakeHints();
    EndHinweise(take);
}

bool ProtocolWindows::AskTakeHints()
{
    // The editor comes forward, so the operator sees the text the question is about.
    ToFront(hintsEditor_);
    const QString question = GetTextById(69) + QStringLiteral("\n\n") + GetTextById(70);
    return host_.ShowMessage(question, 71, 403, 0, 843) == kMsgRight;
}

void ProtocolWindows::EnterProtocolData()
{
    host_.StopFindPeak();
    if (hintsEditor_ && hintsEditor_->IsChanged()) {
        const bool save = AskTakeHints();
        EndHinweise(save);
        if (!save)
            return;
    }
    TDaten* settingsData = protocol_.defaultData();
    const std::optional<ProtocolImportPlaces> places = host_.HeaderImportPlaces();
    if (!settingsData || !places)
        return;
    {
        TMessProtokollEingabe dialog(&owner_, *places);
        dialog.SetPage(ProtocolHeader::OpeningTab(LastHeaderPage));
        dialog.SetData(*settingsData);
        if (dialog.exec() == QDialog::Accepted) {
            dialog.Header().WriteTo(*settingsData);
            host_.HeaderChanged();
            protocol_.SaveDefaultDataNow();
        }
        LastHeaderPage = dialog.Page();
    }
    host_.RepaintLimitsPanel();
}

void ProtocolWindows::ShowRestoreDialog(const QString& folder)
{
    // A set that could not be archived is read where it lies, and says why.
    runRestore(folder, protocol_.protocolFiles().KeptSet(), QString());
}

void ProtocolWindows::OfferCrashedSets()
{
    // What the reader cannot restore is not asked about: it would be at every start.
    LocalFileSystem fs;
    QList<KeptBackupSet> offers;
    for (const KeptBackupSet& set : protocol_.protocolFiles().BackupSets().Offers()) {
        BackupRestore reading(fs);
        reading.ReadBackupFolder(set.folder, set.prefix);
        if (reading.CanRestore())
            offers << set;
    }
    for (qsizetype i = 0; i < offers.size(); ++i) {
        if (host_.SessionEnding())
            return;
        const KeptBackupSet& set = offers.at(i);
        const QString where = QDir::toNativeSeparators(
            set.prefix.isEmpty() ? set.folder : QDir(set.folder).filePath(set.prefix + QLatin1Char('*')));
        const QString offer = offers.size() == 1
            ? FormatText(GetTextById(kTextOfferOne), {where})
            : FormatText(GetTextById(kTextOfferOneOf), {QString::number(i + 1), QString::number(offers.size()), where});
        runRestore(set.folder, set, offer);
    }
}

void ProtocolWindows::runRestore(const QString& folder, const KeptBackupSet& set, const QString& offer)
{
    LocalFileSystem fs;
    SaveNameDialog saveDialog(&owner_);
    TRestoreBackup dialog(&owner_, fs, saveDialog, host_.ProtocolFolder());
    dialog.SetKeptSet(set);
    dialog.SetOffer(offer);
    dialog.InitDir(folder);
    if (dialog.exec() != TRestoreBackup::kRestored)
        return;
    const QString file = dialog.GetRestoreFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    host_.ProtocolRestored(file);
    // The interrupted measurement is dealt with; a running one keeps its marker and
    // its set (the data folder's own), while a set held aside or archived is restored.
    const QString restoredFolder = dialog.Reading().Folder();
    const QString prefix = dialog.Reading().SetPrefix();
    ProtocolFileKeeper& files = protocol_.protocolFiles();
    if (!protocol_.MeasurementRunning())
        files.RegMarkRestored(restoredFolder, prefix);
    else if (!prefix.isEmpty() || QDir(restoredFolder) != QDir(files.BackupFolder()))
        files.BackupSets().Restored(restoredFolder, prefix);
    ShowProt(file);
}

void ProtocolWindows::ShowEndOfMeasurement()
{
    // A dialog left from an earlier stop must not carry its check into this one.
    if (endDialog_) {
        endDialog_->hide();
        endDialog_->deleteLater();
    }
    endDialog_ = new TEndOfMeasurement(&owner_, host_.PasswordAllowed(), host_.PasswordForced());
    // Without a regulation store the check is demanded: skipping it stays a choice.
    const TOBPresetHandler* presets = protocol_.presets();
    endDialog_->SetForceKal(presets ? presets->GetPreset(TOBPresetHandler::kCurrentId).offCheck : true);
    endDialog_->show();
}

TEndOfMeasurement* ProtocolWindows::EndOfMeasurementDialog() const
{
    return endDialog_.data();
}

void ProtocolWindows::EndOfMeasurementClosed(int mode)
{
    if (!endDialog_)
        return;
    // Taken out first: a close request that arrives while the measurement is being
    // finished finds no dialog, so the protocol is completed exactly once.
    QPointer<TEndOfMeasurement> dialog = endDialog_;
    endDialog_ = nullptr;
    // "Done" is offered only for a password typed alike twice; a finish that does not
    // wait for it (the end of the session) applies one only when it was.
    host_.FinishMeasurement(mode, mode == 2 ? dialog->GetConfirmedPW() : dialog->GetPW());
    if (dialog) {
        dialog->hide();
        dialog->deleteLater();
    }
}

void ProtocolWindows::CheckAfterMeasurementDone(TDateTime time, double deviation, bool remarkEditorOpen)
{
    // Above 10: a real date, not an unset time.
    if (!endDialog_ || time <= 10)
        return;
    endDialog_->SetKalDone(time, deviation);
    // The remark editor of this check comes first; its close brings the dialog back.
    if (remarkEditorOpen)
        return;
    ToFront(endDialog_);
}

void ProtocolWindows::MinimiseEndOfMeasurement()
{
    if (endDialog_)
        endDialog_->showMinimized();
}

void ProtocolWindows::RestoreEndOfMeasurement()
{
    if (!endDialog_)
        return;
    endDialog_->showNormal();
    endDialog_->raise();
    endDialog_->activateWindow();
}
