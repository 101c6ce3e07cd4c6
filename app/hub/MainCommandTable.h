#pragma once

#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"

#include <functional>

class CommandDispatcher;
struct MainHooks;
struct MainState;
struct MeasuringMode;

// Fills the dispatcher with the whole code table. nowLocal gives the local time the
// clock tick remembers.
void BindMainCommands(CommandDispatcher& dispatcher, MainState& state, MeasuringMode& mode, const MainHooks& hooks,
                      std::function<TDateTime()> nowLocal);
