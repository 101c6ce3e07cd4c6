/*
 * Answers the measurement controller's questions with the window's dialogs. On each call it draws
 * the default data, the presets and the current regulation from the protocol services, so a dialog
 * always sees the current values.
 */
#include "app/AppMeasurementDialogs.h"

#include "app/AppServices.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"

AppMeasurementDialogs::AppMeasurementDialogs(AppServices& services) : s_(services) {}

AppMeasurementDialogs::~AppMeasurementDialogs() = default;

void AppMeasurementDialogs::SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom)
{
    preStart_ = std::move(preStart);
    headroom_ = std::move(headroom);
}

int AppMeasurementDialogs::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return s_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

int AppMeasurementDialogs::ShowPreStartDialog(int space)
{
    const TDaten* d = s_.protocolServices().defaultData();
    // Cancels without asking when the default data, the presets or the pre-start dialog is
    // missing.
    if (!d || !s_.protocolServices().presets() || !preStart_)
        return kPreStartCancel;
    return ::ShowPreStartDialog(*preStart_, *d, *s_.protocolServices().presets(), s_.protocolServices().CurrentRegulation(), space, d->calibration().GetCalTime());
}

int AppMeasurementDialogs::RunHeadroomCheck(double peakFullScale)
{
    TDaten* d = s_.protocolServices().defaultData();
    // Only missing default data cancels here; a null headroom dialog is passed on to
    // ::RunHeadroomCheck as it is.
    if (!d)
        return kHeadroomCancel;
    return ::RunHeadroomCheck(*d, s_.protocolServices().CurrentRegulation(), peakFullScale, headroom_.get());
}

void AppMeasurementDialogs::Notify(const QString& text, int headerId)
{
    // Routed to the message service rather than the frame, with 0 as its last argument.
    s_.messages().Notify(text, headerId, 0);
}
