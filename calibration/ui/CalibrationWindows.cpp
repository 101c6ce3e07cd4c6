/*
 * Opens, brings forward and releases the calibration list, the log's remark editor and the
 * correction-text editor over the main window. Each is tracked by a QPointer that becomes null
 * when its window is destroyed. The data for the texts and for the post-measurement check come
 * through the host, which may have none yet, so those paths return early on null. Closing clears
 * the member before the window is dismissed or deleted later, so calls made during the close see
 * no open window.
 */
#include "calibration/ui/CalibrationWindows.h"

#include "calibration/CalibrationControl.h"
#include "calibration/ui/TCalLogEdit.h"
#include "calibration/ui/TEditKorr.h"
#include "calibration/ui/TShowCalTable.h"
#include "foundation/Labels.h"
#include "foundation/TDaten.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "protocol/ReportPrinter.h"

namespace {

// Shows, raises and activates the window, so a hidden or covered window comes to the front.
void ToFront(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

CalibrationWindows::CalibrationWindows(QWidget& owner, ICalibrationWindowsHost& host, CalibrationControl& calibration)
    : owner_(owner)
    , host_(host)
    , calibration_(calibration)
{
}

void CalibrationWindows::AfterMeasurementCalibrationDone()
{
    calibration_.RunCalibration(false, true);
    const TDaten* settingsData = host_.settingsData();
    if (!settingsData)
        return;
    // Copies the check's time and deviation from the default data into the running measurement, if
    // there is one, before the host continues the end dialog.
    const TDateTime time = settingsData->calibration().GetOffTimeNach();
    const double deviation = settingsData->calibration().GetOffValNach();
    if (TDaten* running = host_.runningData()) {
        running->calibration().SetOffTimeNach(time);
        running->calibration().SetOffValNach(deviation);
    }
    host_.afterMeasurementChecked(time, deviation);
}

void CalibrationWindows::ShowCalTable()
{
    CloseCalTable();
    // The printer is made only when the list asks for one, not when the list opens.
    hCalTable = new TShowCalTable(&owner_, host_.calLog(), [this] { return host_.makeReportPrinter(); });
    ToFront(hCalTable);
}

void CalibrationWindows::CloseCalTable()
{
    if (!hCalTable)
        return;
    TShowCalTable* t = hCalTable;
    hCalTable.clear();
    // Freed after the current message: the list's own message form may still be on the stack.
    t->Dismiss();
}

TShowCalTable* CalibrationWindows::CalTable() const
{
    return hCalTable.data();
}

bool CalibrationWindows::ShowCalLogEditor(TCalEntryKey key, int mode)
{
    const bool fresh = hCLE.isNull();
    if (fresh)
        hCLE = new TCalLogEdit(&owner_, host_.calLog());
    // A newly made editor is freed when the entry cannot be shown; one that was already open
    // stays.
    if (!hCLE->InitLog(key, nullptr, mode)) {
        if (fresh)
            FreeCalLogEditor();
        return false;
    }
    ToFront(hCLE);
    return true;
}

void CalibrationWindows::FreeCalLogEditor()
{
    if (!hCLE)
        return;
    hCLE->hide();
    hCLE->deleteLater();
    hCLE = nullptr;
}

TCalLogEdit* CalibrationWindows::CalLogEditor() const
{
    return hCLE.data();
}

void CalibrationWindows::ShowKorrTextEditor(int bits)
{
    TDaten* settingsData = host_.settingsData();
    if (!settingsData)
        return;
    if (!hEditKorr)
        hEditKorr = new TEditKorr(&owner_);
    hEditKorr->SetMode(bits);
    // The last set weighting bit gives the text; the measurement position only alone.
    QString text = GetNoValueText();
    // For example, bits A and C show C's text.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (bits & id)
            text = settingsData->correction().GetKorrText(id);
    }
    if (bits == TDaten::kKorrLoudest)
        text = settingsData->correction().GetKorrText(TDaten::kKorrLoudest);
    hEditKorr->SetIt(text);
    // The remembered place is kept inside the work area and stored back, so the editor opens on
    // screen.
    const QPoint fitted = FitRectToWorkArea(QRect(host_.korrTextEditorPlace(), hEditKorr->frameGeometry().size()));
    host_.korrTextEditorPlace() = fitted;
    hEditKorr->move(fitted);
    ToFront(hEditKorr);
}

void CalibrationWindows::CloseKorrTextEditor(bool take)
{
    TDaten* settingsData = host_.settingsData();
    if (!hEditKorr || !settingsData)
        return;
    QPointer<TEditKorr> editor = hEditKorr;
    hEditKorr = nullptr;
    // The position is remembered even when the text is discarded.
    host_.korrTextEditorPlace() = editor->pos();
    const QString text = editor->GetIt();
    const qint32 mode = editor->Getmode();
    editor->hide();
    editor->deleteLater();
    if (!take)
        return;
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (mode & id)
            settingsData->correction().SetKorrText(id, text);
    }
    if (mode == TDaten::kKorrLoudest)
        settingsData->correction().SetKorrText(TDaten::kKorrLoudest, text);
}

bool CalibrationWindows::KorrTextEditorToFront()
{
    if (!hEditKorr)
        return false;
    ToFront(hEditKorr);
    return true;
}

TEditKorr* CalibrationWindows::KorrTextEditor() const
{
    return hEditKorr.data();
}
