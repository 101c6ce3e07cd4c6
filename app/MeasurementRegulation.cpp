/*
 * Gives the preset the handler keeps under the current id, or a default-constructed preset while
 * no preset handler exists.
 */
#include "app/MeasurementRegulation.h"

#include "app/AppServices.h"
#include "foundation/TOBPresetHandler.h"

TOBPreset CurrentRegulation(const AppServices& s)
{
    return s.protocolServices().presets() ? s.protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset();
}
