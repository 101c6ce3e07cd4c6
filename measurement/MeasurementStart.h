#pragma once

#include "measurement/IMeasurementSettings.h"
#include "foundation/TOBPreset.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class CalibrationServices;
class EngineServices;
class IMeasurementDialogs;
class IMeasurementProgram;
class MeasurementSession;
class MeasurementSignals;
class ProtocolServices;
class TDaten;

// What a measurement's start and stop read, as it is at the moment of the call.
struct MeasurementOptions {
    TOBPreset regulation; // the current regulation; an empty one before the store is loaded
    MeasurementSettings settings;
};

// The services and the program's side a measurement's start and stop call.
struct MeasurementParts {
    EngineServices& engine;
    CalibrationServices& calibration;
    ProtocolServices& protocol;
    IMeasurementProgram& program;
    IMeasurementDialogs& dialogs;
    IMeasurementSettings& settings;
    MeasurementSignals& shown;
    MeasurementSession& session;

    MeasurementOptions Options() const;
    // The input the audio set-up names ("ALSA: <device>", the JACK channel, ...).
    QString StoredInputName() const;
};

// One start of a measurement, driven by the event loop. It takes the input first and
// holds it until the measurement has ended (no command queued before it or sent
// while it runs changes it), asks its questions, and then, while a time server's
// answer is under way, waits for it as a state of its own: the program's events and
// commands run meanwhile, nothing of the start is half applied, and at most
// kSettleGuardMs later it takes its time and the measurement begins. Whatever
// happens, it ends through one exit, which gives the input back when no measurement
// runs and tells startEnded. Main thread only.
class MeasurementStart {
public:
    // What the operator chose instead of the start (at the confirmation or the
    // headroom warning): the controller runs it once the start has ended.
    enum class Instead { Nothing, Calibration, FreeMeasurement, ProtocolData };

    // note: a line the measurement's messages begin with (empty: none), as an
    // automatic start after an unclean end tells how its input was chosen.
    MeasurementStart(MeasurementParts parts, bool autoStart, QString note);
    MeasurementStart(const MeasurementStart&) = delete;
    MeasurementStart& operator=(const MeasurementStart&) = delete;

    // Told at the very end of the start's one exit (after startEnded): whether it
    // measures, and whether it was asked to end once it had begun to take its time
    // (the measurement is then to be stopped at once).
    using Ended = std::function<void(bool measuring, bool stopNow)>;
    void OnEnded(Ended ended) { ended_ = std::move(ended); }
    // Runs the start to its end, or to its wait for the clock.
    void Run();
    // The input stopped delivering (a lost device) before the start took its time:
    // it ends as a start on a dead input does, and gives the input back without
    // switching it under the lost device's own steps. Once it takes its time, the
    // measurement it begins is to be stopped at once instead.
    void EndOnLostInput();
    // The program ends (the end of the session) before the start took its time: it
    // ends without a word, the input given back once the current steps are done.
    // Once it takes its time, the measurement it begins is to be stopped at once.
    void Cancel();

    bool WaitsForClock() const { return waiting_; }
    bool WaitsForInput() const { return awaitingInput_; }
    // How long a start waits for the first sound of an input that runs; an input that
    // delivers none by then is a dead one.
    static constexpr int kInputGuardMs = 5000;
    // The sound the input must have delivered before a start takes its time (half a
    // second at 48 kHz): the measurement's first interval then holds sound from its
    // start on.
    static constexpr qint32 kInputSamples = 24000;
    bool Over() const { return over_; }
    Instead instead() const { return instead_; }

private:
    // After the checks and questions: waits for the clock when its answer is under way.
    void AwaitClock();
    void ClockSettled(bool guardEnded);
    // Takes the start's time and begins the measurement, once the input delivers.
    void Take();
    // The input was opened or switched only just now: its first sound is awaited.
    void AwaitInput();
    // The start's one exit.
    void Exit(bool measuring, bool switchInputNow = true);
    // An input that does not run: an automatic start says so in a line and a notice
    // (nobody answers it), a start by hand in the message its menu's check gives;
    // told, the start ends.
    void EndOnDeadInput(bool lost);
    void ShowHeadroomError(bool leqMonitored);
    // The lines that open the measurement's messages: its clock when its times are not
    // a time server's, a refused hold, the start's own note.
    void WriteStartLines();

    MeasurementParts p_;
    const bool autoStart_;
    const QString note_;
    MeasurementOptions options_;
    TDaten* defaults_ = nullptr;
    int space_ = 0;
    bool held_ = true; // the system agreed to stay awake and hold its shutdown
    bool waiting_ = false;
    bool awaitingInput_ = false;
    bool taking_ = false;          // past its questions and its wait: it goes through
    bool stopWhenStarted_ = false; // an end was asked for while it took its time
    bool over_ = false;
    Ended ended_;
    Instead instead_ = Instead::Nothing;
    // Receives the clock's answer; gone with the start, so a late one finds nobody.
    QObject context_;
    QTimer guard_;
    QTimer inputPoll_;
    qint64 inputWaitedMs_ = 0;
};
