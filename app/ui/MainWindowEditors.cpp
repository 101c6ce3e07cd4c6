#include "app/ui/TOBProMaster.h"

#include "calibration/ui/TEditKorr.h"
#include "engine/EngineControl.h"
#include "foundation/Labels.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "protocol/IFileSystem.h"
#include "protocol/ui/SaveNameDialog.h"
#include "protocol/ui/THinweise.h"
#include "protocol/ui/TMessProtokollEingabe.h"
#include "protocol/ui/TRestoreBackup.h"

#include <QFileInfo>

#include <cmath>

namespace {

constexpr int kCmdHintsCancel = 28;
constexpr int kCmdHintsOk = 29;

void ToFront(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

void MainWindowServices::ShowHinweise(int mode)
{
    TDaten* settingsData = defaultData();
    if (settingsData && !hintsEditor_) {
        hintsEditor_ = new THinweise(&window_);
        // The text first: an editor that was just opened counts as unchanged.
        hintsEditor_->SetTheHints(settingsData->GetHinweisText());
        hintsEditor_->SetMessageInfo(kCmdHintsCancel, kCmdHintsOk);
        const QRect main = window_.frameGeometry();
        const QSize size = hintsEditor_->frameGeometry().size();
        QPoint corner = main.topLeft();
        if (mode == 0) {
            corner = QPoint(main.left() + int(std::nearbyint((main.width() - size.width()) / 2.0)),
                main.top() + int(std::nearbyint((main.height() - size.height()) / 2.0)));
        }
        hintsEditor_->move(FitRectToWorkArea(QRect(corner, size)));
    }
    if (hintsEditor_)
        ToFront(hintsEditor_);
}

void MainWindowServices::EndHinweise(bool take)
{
    if (!hintsEditor_)
        return;
    QPointer<THinweise> editor = hintsEditor_;
    hintsEditor_ = nullptr;
    if (take) {
        const QString text = editor->GetTheHints();
        if (TDaten* settingsData = defaultData())
            settingsData->SetHinweisText(text);
        if (TDaten* running = runningData())
            running->SetHinweisText(text);
    }
    editor->hide();
    editor->deleteLater();
}

THinweise* MainWindowServices::HintsEditor() const
{
    return hintsEditor_.data();
}

void MainWindowServices::SettleHintsEditor(int mode)
{
    if (!hintsEditor_)
        return;
    bool take = true;
    if (mode != 2 && hintsEditor_->IsChanged()) {
        ToFront(hintsEditor_);
        const QString question = GetTextById(69) + QStringLiteral("\n\n") + GetTextById(70);
        take = ShowMessage(question, 71, 403, 0, 843) == kMsgRight;
    }
    EndHinweise(take);
}

void MainWindowServices::EnterProtocolData()
{
    engine().StopFindPeak();
    if (hintsEditor_ && hintsEditor_->IsChanged()) {
        ToFront(hintsEditor_);
        const QString question = GetTextById(69) + QStringLiteral("\n\n") + GetTextById(70);
        const bool save = ShowMessage(question, 71, 403, 0, 843) == kMsgRight;
        EndHinweise(save);
        if (!save)
            return;
    }
    TDaten* settingsData = defaultData();
    if (!settingsData || !state())
        return;
    ProtocolImportPlaces places;
    places.lastProt = settings().lastProt;
    places.userPath = state()->paths.userPfad;
    places.treeRoot = settings().useMyDocuments ? state()->paths.userRoot : QStringLiteral("/");
    {
        TMessProtokollEingabe dialog(&window_, places);
        dialog.SetPage(ProtocolHeader::OpeningTab(state()->lastPindex));
        dialog.SetData(*settingsData);
        if (dialog.exec() == QDialog::Accepted) {
            dialog.Header().WriteTo(*settingsData);
            ++state()->statusInfo;
            SaveDefaultDataNow();
        }
        state()->lastPindex = dialog.Page();
    }
    RepaintLimitsPanel();
}

void MainWindowServices::ShowKorrTextEditor(int bits)
{
    TDaten* settingsData = defaultData();
    if (!settingsData)
        return;
    if (!hEditKorr)
        hEditKorr = new TEditKorr(&window_);
    hEditKorr->SetMode(bits);
    // The last set weighting bit gives the text; the measurement position only alone.
    QString text = GetNoValueText();
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (bits & id)
            text = settingsData->GetKorrText(id);
    }
    if (bits == TDaten::kKorrLoudest)
        text = settingsData->GetKorrText(TDaten::kKorrLoudest);
    hEditKorr->SetIt(text);
    const QPoint fitted = FitRectToWorkArea(QRect(settings().posEditKorr, hEditKorr->frameGeometry().size()));
    settings().posEditKorr = fitted;
    hEditKorr->move(fitted);
    ToFront(hEditKorr);
}

void MainWindowServices::CloseKorrTextEditor(bool take)
{
    TDaten* settingsData = defaultData();
    if (!hEditKorr || !settingsData)
        return;
    QPointer<TEditKorr> editor = hEditKorr;
    hEditKorr = nullptr;
    settings().posEditKorr = editor->pos();
    const QString text = editor->GetIt();
    const qint32 mode = editor->Getmode();
    editor->hide();
    editor->deleteLater();
    if (!take)
        return;
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (mode & id)
            settingsData->SetKorrText(id, text);
    }
    if (mode == TDaten::kKorrLoudest)
        settingsData->SetKorrText(TDaten::kKorrLoudest, text);
}

bool MainWindowServices::KorrTextEditorToFront()
{
    if (!hEditKorr)
        return false;
    ToFront(hEditKorr);
    return true;
}

TEditKorr* MainWindowServices::KorrTextEditor() const
{
    return hEditKorr.data();
}

void MainWindowServices::ShowRestoreDialog(const QString& folder)
{
    LocalFileSystem fs;
    SaveNameDialog saveDialog(&window_);
    TRestoreBackup dialog(&window_, fs, saveDialog);
    dialog.InitDir(folder);
    if (dialog.exec() != TRestoreBackup::kRestored)
        return;
    const QString file = dialog.GetRestoreFile();
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    RememberLastProtocol(file);
    ShowProt(file);
}
