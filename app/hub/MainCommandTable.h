#pragma once

#include "foundation/DateTime.h"

#include <functional>

class CommandDispatcher;
struct MainHooks;
struct MainState;

// Command codes of the command message that the hub itself names.
namespace MainCmd {
constexpr int RestartGraphTimer = 0;
constexpr int RedrawGraph = 2;
constexpr int InputMode = 8;
constexpr int ClockTick = 14;
constexpr int EvaluateStatus = 15;
constexpr int TestNoise = 18;
constexpr int NoiseLevel = 19;
constexpr int OpenProtocol = 20;
constexpr int LevelMeterLayout = 25;
constexpr int ResetData = 26;
constexpr int OpenPresetFile = 40;
constexpr int StoreValues = 47;
constexpr int Stop = 52;
constexpr int MenuState = 70;
constexpr int Language = 71;
constexpr int RepaintGraph = 256;
constexpr int TopTexts = 257;
constexpr int Backup = 258;
constexpr int EditHints = 294;
constexpr int OptionsDestroyed = 321;
constexpr int ArtNetSetupMode = 513;
// The web server's PEAKRESET, carried out on the main thread.
constexpr int ResetPeakHold = 80;
constexpr int InputStarted = 324; // code of the status-check message
} // namespace MainCmd

// The argument of code 26 when the status evaluation failed: the stored default
// data and the location list are kept (only a missing default data file resets them).
constexpr int kResetArgFailedEvaluation = 1;

// Fills the dispatcher with the whole code table. nowLocal gives the local time the
// clock tick remembers.
void BindMainCommands(CommandDispatcher& dispatcher, MainState& state, const MainHooks& hooks,
                      std::function<TDateTime()> nowLocal);
