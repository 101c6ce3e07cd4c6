#include "app/NoWindowProtocolWindows.h"

#include "app/AppServices.h"

void NoWindowProtocolWindows::ShowFreeMeasurementDialog()
{
    services_.ShowFreeMeasurementDialog();
}

void NoWindowProtocolWindows::SelectRegulation()
{
    services_.SelectRegulation();
}

void NoWindowProtocolWindows::ShowEndOfMeasurement()
{
    // Without the dialog the finish follows at once.
    services_.measurementRun().FinishMeasurement(1, QString());
}
