#pragma once

#include "foundation/DateTime.h"
#include "engine/EngineStatusSignals.h"
#include "foundation/TOBPreset.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class IEngineNotices;
class IEngineRunHost;
class RecordingControl;
class ISpotSearchRun;
class TCalcer;
class TDaten;
class TVuThread;
class TWertCreate;

// What the parts of the engine control share: the engine objects, the measurement
// data they feed, the window they report to and the regulation in force. The
// engine control owns it and replaces the objects; its parts only read them. Main
// thread only, like the control itself.
struct EngineCore {
    // The parts the engine control reports to: the operator's notices, the run's
    // steps that other parts own and the loudest-spot search's steps.
    struct View {
        IEngineNotices& notices;
        IEngineRunHost& run;
        ISpotSearchRun& spotRun;
    };

    EngineCore(const std::atomic<bool>& measuringFlag, View v);
    ~EngineCore();
    EngineCore(const EngineCore&) = delete;
    EngineCore& operator=(const EngineCore&) = delete;

    // Corrected local time now (NowCorrected unless a test pins it); while a
    // measurement holds the engine's clock, the measured time.
    TDateTime Now() const;
    bool Measuring() const { return measuring.load(); }
    // Decimals of the levels the default data ask for (0 to 3).
    int Decimals() const;
    QString FormatLevel(double dB) const;

    const std::atomic<bool>& measuring;
    View view;
    // What the window shows of the engine's records, blocks and limit states.
    EngineStatusSignals status;
    TDaten* defaults = nullptr; // default data
    TDaten* running = nullptr;  // running measurement
    TDaten* display = nullptr;  // display copy
    // The recordings around limit violations, while the rings exist.
    RecordingControl* recording = nullptr;
    std::function<TDateTime()> now;
    TOBPreset regulation;

    // The engine and its value layer are always replaced together.
    std::unique_ptr<TWertCreate> werte;
    std::unique_ptr<TCalcer> calcer;
    std::unique_ptr<TVuThread> vu;

    quint32 setupGeneration = 0;        // of the last set-up asked of the engine
    quint32 firstCurrentGeneration = 0; // events of older set-ups are dropped
};
