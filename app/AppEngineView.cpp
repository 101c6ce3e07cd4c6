#include "app/AppEngineView.h"

#include "app/IWindowFrame.h"
#include "app/WindowSignals.h"
#include "calibration/ICalibrationWindows.h"
#include "foundation/SettingNames.h"
#include "platform/registry/RegistryStore.h"

#include <QDebug>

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
    // A crash right after the start must find the marker: written through at once.
    store_->writeInteger(QString::fromLatin1(SettingName::Messung), 1);
    if (!store_->flush())
        qWarning() << "the measurement crash marker could not be saved";
}

void AppEngineView::ShowTrayNotice(const QString& hint, const QString& balloon)
{
    emit window_.showTrayNotice(hint, balloon);
}
