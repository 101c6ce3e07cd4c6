#include "app/MeasurementRegulation.h"

#include "app/AppServices.h"
#include "foundation/TOBPresetHandler.h"

TOBPreset CurrentRegulation(const AppServices& s)
{
    return s.presets() ? s.presets()->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset();
}
