#pragma once

// Codes of the command message (PostMainCommand, SendMainCommand) named once, where
// the senders in every folder and the hub's dispatcher see them. Each name says what
// the hub does with the code. The wizard windows' own messages to themselves are
// not in here: they never reach the hub.
namespace MainCmd {
constexpr int RestartGraphTimer = 0;
constexpr int RedrawGraph = 2;
constexpr int StopAudioForRateChange = 3;
constexpr int BringToFrontByMode = 4;
// Posted when the level clips.
constexpr int BringToFrontIfAllowed = 5;
constexpr int InputMode = 8; // argument: the input assignment
constexpr int UpdateMaxValuesMemo = 11;
constexpr int ClockTick = 14;
constexpr int EvaluateStatus = 15;
constexpr int RepaintLevelMeter = 16;
constexpr int AudioDeviceLost = 17;
constexpr int TestNoise = 18;  // argument 1 on, anything else off
constexpr int NoiseLevel = 19; // argument: the test-noise level in dB
constexpr int OpenProtocol = 20;
constexpr int InfoWindowResult = 21;
// The protocol viewer asks to be closed (ProtocolViewerClose); other arguments do nothing.
constexpr int ProtocolViewer = 22;
constexpr int ProtocolViewerClose = 2;
constexpr int LevelMeterLayout = 25;
constexpr int ResetData = 26;
constexpr int ReevaluateStatus = 27;
constexpr int HintsCancelled = 28;
constexpr int HintsTaken = 29;
constexpr int UpdateSoundLabel = 31;
constexpr int PeakBalloon = 32; // argument 0 the block's peak, 1 the measurement's
constexpr int AddBlockSummary = 42;
constexpr int RestartAudioWatch = 43;
// The value displays painted anew; with RefreshFetchArg (the engine finished a
// calculation step) the values are fetched from the engine first.
constexpr int RefreshValues = 45;
constexpr int RefreshFetchArg = 15;
constexpr int FetchMaxPeak = 46;
constexpr int StoreValues = 47;
constexpr int FetchMaxLeq = 48;
// A Leq block finished (its number); 0 shows the next block's time.
constexpr int LeqBlockFinished = 49;
constexpr int RepaintInfoPanel = 50;
// The graph's cursor moved (the argument says by mouse or key).
constexpr int RepaintGraphForCursor = 51;
constexpr int Stop = 52;
constexpr int UpdateServerLines = 53;
constexpr int LeqEvent = 54;
constexpr int StatusPeak = 55;
constexpr int StatusLeqK = 56;
constexpr int StatusLeq = 57;
constexpr int Language = 71;
constexpr int ThreadProblem = 72;
constexpr int RecordingEnded = 74;
// The engine found breaks of the input; their notes are taken from it.
constexpr int InputBreak = 76;
// The web server's PEAKRESET, carried out on the main thread.
constexpr int ResetPeakHold = 80;
constexpr int RepaintGraph = 256;
constexpr int TopTexts = 257;
constexpr int Backup = 258;
constexpr int InputVolumeChanged = 259;
constexpr int CalibrationStep = 264;    // argument: the calibration status of the measuring mode
constexpr int CalibrationRemote = 265;  // argument 1: the calibration wizard is open for remote control
constexpr int CorrectionTextEditorClosed = 293; // argument 1: take the text
constexpr int EditHints = 294;
constexpr int EndOfMeasurementClosed = 295;
constexpr int CalibrationAfterMeasurement = 296;
constexpr int CalLogEditClosed = 297;
constexpr int CalTableClosed = 298;
constexpr int CorrectionRemote = 301; // argument 1: the correction wizard is remote-controlled
constexpr int SelectDisplayResult = 322;
constexpr int RepaintStatusLine = 323;
constexpr int SwitchArtNet = 512;    // argument 1 or 2 starts Art-Net, anything else stops it
constexpr int ArtNetSetupMode = 513; // argument: the preview mode
constexpr int InputStarted = 324; // code of the status-check message
} // namespace MainCmd
