#pragma once

// Codes of the command message (PostMainCommand, SendMainCommand) named once, where
// the senders in every folder and the hub's dispatcher see them.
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
// The value displays painted anew; with RefreshFetchArg (the engine finished a
// calculation step) the values are fetched from the engine first.
constexpr int RefreshValues = 45;
constexpr int RefreshFetchArg = 15;
constexpr int StoreValues = 47;
constexpr int Stop = 52;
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
