#pragma once

#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"

#include <functional>

class CommandDispatcher;
struct MainHooks;
struct MainState;
struct MeasuringMode;

// The argument of MainCmd::ResetData when the status evaluation failed: the stored default
// data and the location list are kept (only a missing default data file resets them).
constexpr int kResetArgFailedEvaluation = 1;

// Fills the dispatcher with the whole code table. nowLocal gives the local time the
// clock tick remembers.
void BindMainCommands(CommandDispatcher& dispatcher, MainState& state, MeasuringMode& mode, const MainHooks& hooks,
                      std::function<TDateTime()> nowLocal);
