#include "app/MeasurementWindow.h"

MeasurementWindow::MeasurementWindow(AppServices& services, MainState& state, MainController* hub)
    : checks_(services, hub)
    , data_(services, state)
    , startSteps_(services, state, data_)
    , measuring_(services, state, hub)
    , stop_(services, state)
{
}
