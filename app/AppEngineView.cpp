#include "app/AppEngineView.h"

#include "app/IWindowFrame.h"
#include "app/WindowSignals.h"
#include "app/hub/MainController.h"
#include "calibration/ICalibrationWindows.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"
#include "protocol/ProtocolServices.h"

#include <QDebug>
#include <QDir>
#include <QTimer>

namespace {
constexpr int kTextBackupNotWritten = 1199;
constexpr int kTextCouldNotSave = 918;
constexpr int kEngineViewTextGotIt = 1126;
} // namespace

void AppEngineView::ShowMessageText(const QString& text, int headerId, int buttonId)
{
    frame_->ShowMessage(text, headerId, 0, 0, buttonId);
}

void AppEngineView::CloseKorrTextEditor()
{
    // Without a window there is no editor to close.
    if (calibrationWindows_)
        calibrationWindows_->CloseKorrTextEditor(false);
}

void AppEngineView::RegMarkMeasuring()
{
    // Before the settings store is attached no measurement can start.
    if (!store_)
        return;
    // The protocol's keeper moves an interrupted measurement's backups aside before
    // the new set starts, and writes the marker through at once: a crash right after
    // the start must find it.
    owners_.protocol.protocolFiles().RegMarkMeasuring();
}

void AppEngineView::ShowTrayNotice(const QString& hint, const QString& balloon)
{
    emit window_.showTrayNotice(hint, balloon);
}

void AppEngineView::ShowBreakNotice(const QString& hint, const QString& text, bool anew)
{
    emit window_.showBreakNotice(hint, text, anew);
}

// The operator must know that a crash would lose this measurement; told once the
// start is complete, so the measurement does not wait for the answer.
void AppEngineView::BackupStartFailed(const QString& folder)
{
    const QString text = FormatText(GetTextById(kTextBackupNotWritten), {QDir::toNativeSeparators(folder)});
    auto tell = [this, text] { frame_->ShowMessage(text, kTextCouldNotSave, 0, 0, kEngineViewTextGotIt); };
    if (owners_.hub)
        QTimer::singleShot(0, owners_.hub, tell);
    else
        tell();
}

// The stop's own save of the running measurement, before the protocol's save.
void AppEngineView::SaveRunningData()
{
    TDaten* running = owners_.protocol.runningData();
    if (running && !running->file().SaveToFile(running->techTexts().GetSaveName()))
        qWarning().noquote() << "the stopped measurement could not be saved to" << running->techTexts().GetSaveName();
}
