/*
 * Opens, fills and closes the main window's single correction-text editor, and moves texts between
 * it and the default data's correction according to weighting bits. ShowKorrTextEditor creates the
 * editor on first use, sets its mode, loads the matching text and places it inside the work area.
 * CloseKorrTextEditor stores the editor's position, frees it and, when take is true, writes the
 * edited text back under the editor's mode. Both return at once when there is no default data.
 */
#include "app/ui/TOBProMaster.h"

#include "calibration/ui/TEditKorr.h"
#include "foundation/Labels.h"
#include "foundation/TDaten.h"
#include "foundation/ui/FitRectToWorkArea.h"

namespace {

void ToFront(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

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
    // Each set weighting bit overwrites the text, so with kWeightA|kWeightZ the editor shows the Z
    // text.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (bits & id)
            text = settingsData->correction().GetKorrText(id);
    }
    if (bits == TDaten::kKorrLoudest)
        text = settingsData->correction().GetKorrText(TDaten::kKorrLoudest);
    hEditKorr->SetIt(text);
    // The remembered position is pulled into the work area and stored back, so a position that
    // lies off the current screens is corrected.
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
    // hEditKorr is cleared before the editor is hidden and deleted, so a Show that follows makes a
    // new editor rather than reusing this one.
    QPointer<TEditKorr> editor = hEditKorr;
    hEditKorr = nullptr;
    settings().posEditKorr = editor->pos();
    const QString text = editor->GetIt();
    const qint32 mode = editor->Getmode();
    editor->hide();
    editor->deleteLater();
    if (!take)
        return;
    // Unlike Show, which reads only the last bit, the text is written to every weighting set in
    // the mode.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (mode & id)
            settingsData->correction().SetKorrText(id, text);
    }
    if (mode == TDaten::kKorrLoudest)
        settingsData->correction().SetKorrText(TDaten::kKorrLoudest, text);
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
