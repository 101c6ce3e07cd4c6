#include "app/AppEngineView.h"

#include "app/MainServices.h"
#include "foundation/SettingNames.h"
#include "platform/registry/RegistryStore.h"

#include <QDebug>

void AppEngineView::ShowMessageText(const QString& text, int headerId, int buttonId)
{
    services_.ShowMessage(text, headerId, 0, 0, buttonId);
}

void AppEngineView::SetStatusInfo(int slot, const QString& text)
{
    services_.SetStatusInfo(text, slot);
}

void AppEngineView::CloseKorrTextEditor()
{
    services_.CloseKorrTextEditor(false);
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

void AppEngineView::ShowNewestInterval()
{
    services_.ShowNewestInterval();
}

void AppEngineView::RepaintIntervalList()
{
    services_.RepaintIntervalList();
}

void AppEngineView::RepaintLimitsPanel()
{
    services_.RepaintLimitsPanel();
}

void AppEngineView::ShowNewestMessage()
{
    services_.ShowNewestMessage();
}

void AppEngineView::RepaintTopAndMiddleAreas()
{
    services_.RepaintValueDisplays();
}

void AppEngineView::SetMiddleAreaHint(const QString& hint)
{
    services_.SetMiddleAreaHint(hint);
}

void AppEngineView::ResetIntervalMaxDisplay()
{
    services_.ResetIntervalMaxDisplay();
}

void AppEngineView::ShowTrayNotice(const QString& hint, const QString& balloon)
{
    services_.ShowTrayNotice(hint, balloon);
}

void AppEngineView::UpdateBigValueFont()
{
    services_.UpdateBigValueFont();
}
