#pragma once

class CalibrationWindowSignals;
class DisplaySignals;
class IAudioDevice;
class ICalibrationServices;
class ICalibrationWindows;
class IEngineRun;
class IEventLine;
class ILimitStates;
class ILevelGraph;
class IMeasurementEvents;
class IMeasurementRun;
class IPeakHold;
class IProgramSettings;
class IProtocolData;
class IProtocolWindows;
class IRemoteServices;
class ITestNoiseControl;
class IWindowFrame;
class WindowSignals;

// The parts the hub calls by their owners' interfaces: the main controller steps
// through them and the command table binds each command to one of them. What the
// window only shows, the hub emits as the displays' and the frame's signals. The
// protocol's and the calibration's windows are the window's, installed before the
// hub is made; null without a window, where none opens.
struct MainHooks {
    IEngineRun& engineRun;
    IMeasurementEvents& measurementEvents;
    ILimitStates& limitStates;
    IEventLine& eventLine;
    IPeakHold& peakHold;
    IAudioDevice& audioDevice;
    ITestNoiseControl& testNoise;
    IMeasurementRun& measurementRun;
    IProtocolData& protocolData;
    IProtocolWindows* protocolWindows;
    ICalibrationServices& calibration;
    ICalibrationWindows* calibrationWindows;
    CalibrationWindowSignals& calibrationShown;
    IRemoteServices& remote;
    IProgramSettings& settings;
    ILevelGraph& graph;
    DisplaySignals& displays;
    IWindowFrame& frame;
    WindowSignals& window;
};
