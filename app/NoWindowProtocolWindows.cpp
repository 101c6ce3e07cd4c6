#include "app/NoWindowProtocolWindows.h"

#include "app/AppServices.h"

void NoWindowProtocolWindows::ShowFreeMeasurementDialog()
{
    services_.regulation().ShowFreeMeasurementDialog();
}

void NoWindowProtocolWindows::SelectRegulation()
{
    services_.regulation().SelectRegulation();
}

void NoWindowProtocolWindows::ShowEndOfMeasurement()
{
    // Without the dialog the finish follows at once.
    services_.measurementRun().FinishMeasurement(1, QString());
}
