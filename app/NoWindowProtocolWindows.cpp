/*
 * Sends the regulation dialogs to the protocol services' regulation part and finishes a stopped
 * measurement directly, with mode 1 and an empty text.
 */
#include "app/NoWindowProtocolWindows.h"

#include "app/AppServices.h"

void NoWindowProtocolWindows::ShowFreeMeasurementDialog()
{
    services_.protocolServices().regulation().ShowFreeMeasurementDialog();
}

void NoWindowProtocolWindows::SelectRegulation()
{
    services_.protocolServices().regulation().SelectRegulation();
}

void NoWindowProtocolWindows::ShowEndOfMeasurement()
{
    // Without the dialog the finish follows at once.
    services_.measurementRun().FinishMeasurement(1, QString());
}
