#pragma once

#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"

#include <functional>

class CommandDispatcher;
struct MainHooks;
struct MainState;
class MeasurementSession;
struct MeasuringMode;

// Fills the dispatcher with the whole code table. session: the measurement's state
// (the test noise's commands read and set its measuring status); nowLocal gives the
// local time the clock tick remembers.
void BindMainCommands(CommandDispatcher& dispatcher, MainState& state, MeasurementSession& session,
                      MeasuringMode& mode, const MainHooks& hooks, std::function<TDateTime()> nowLocal);
