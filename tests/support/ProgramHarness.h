#pragma once

#include "foundation/TOBPreset.h"
#include "platform/registry/IniRegistryStore.h"

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class TDaten;

// The real program as a user meets it, for tests of the whole program: a private
// home with its own config, data, documents and runtime folders; network time off
// and pointed at loopback; test mode; the window's view file. The test writes the
// settings and the default protocol before the start, then waits on the view file
// for what the window shows and sends clicks on the program's standard input.
class ProgramHarness {
public:
    ProgramHarness();
    ~ProgramHarness();
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    bool valid() const { return home_.isValid(); }
    QString home() const { return home_.path(); }
    QString configFolder() const;
    QString iniPath() const;
    QString dataFolder() const;      // where "Default.obm" and the backups lie
    QString protocolsFolder() const; // where a measurement's protocol goes
    QString userFolder() const;      // the documents' folder: archives, emergency copies
    QString userPresetsFolder() const; // the user regulations ("OB_PRESETS" in the documents)
    QString viewPath() const;

    // The settings file as the program reads it; written by flushSettings().
    IniRegistryStore& settings() { return *store_; }
    bool flushSettings();

    // The virtual input ("sine:1000:-20", "pink:-20", "wav:PATH", ...).
    void setVirtualInput(const QString& spec);
    // The program on the X display the caller runs on (offscreen without one), in a
    // language and a layout (flush the settings after): for tools that take pictures.
    void showOnDisplay(int language, int layout);
    // Settings for a measurement with the virtual input: ALSA input 0 with the
    // calibration set-up made on it, automatic protocol names in protocolsFolder(),
    // basic settings confirmed, English, menu bar hidden (the top bar's buttons show).
    void prepareMeasurementSettings();
    // A default protocol calibrated an hour ago at calibrationDb for the whole input
    // (full-scale level), with corrections of 0 dB determined for A, C and Z.
    bool plantCalibratedDefaults(double calibrationDb = 120.0);
    // The current regulation as the settings keep it (an automatic start measures
    // with it; the top bar's start takes the built-in one).
    bool setCurrentRegulation(const TOBPreset& regulation);
    // The measurement settings, calibrated defaults and an automatic start with a
    // regulation that ends without the end dialog, so a stop saves and finishes at once.
    bool prepareAutomaticMeasurement();
    // The stored input is the JACK server's (channel 2), under a server name no server
    // has: an input that does not run. Flush the settings after.
    void chooseJackWithoutServer();
    // The input as the program names it then, in a language (its messages).
    static QString JackWithoutServerInput(int language);
    // Waits until the crash-recovery backup holds at least count stored values.
    bool waitForBackedUpValues(int count, int guardMs = 60000);
    // The stored values the crash-recovery backup holds now.
    qint64 backedUpValues() const;
    // The program as an operator runs it (the developer tools that measure it): without
    // the test mode and its view file, on the caller's display when it has one.
    void runAsOperator();

    QProcessEnvironment& environment() { return env_; }
    // The binary start() runs: the program built beside the harness unless set (a
    // developer tool may measure another build).
    void setProgram(const QString& path) { program_ = path; }
    // The program runs as an unprivileged user: when the tests run as root, the home
    // belongs to that user from now on and the program is started as that user; a
    // normal user is one already. Write the settings before.
    bool runAsUnprivilegedUser();
    // The program starts with this open-file limit, soft and hard (hard 0: as
    // soft), as a desktop session gives it; soft 0: the test's own.
    void setOpenFileLimit(int soft, int hard = 0)
    {
        openFileLimit_ = soft;
        openFileHardLimit_ = hard > 0 ? hard : soft;
    }
    bool start(const QStringList& args = {});
    QProcess& process() { return *proc_; }
    bool running() const;

    // Reads the view file whenever it changes until pred holds; the last view read is
    // kept. False when the guard time ends or the program ends first. Until the started
    // program wrote its first view, the guard is at least kStartGuardMs: a start-up
    // beside other tests on a small, busy machine takes far longer than a step of a
    // running program.
    bool waitForView(const std::function<bool(const QJsonObject&)>& pred, int guardMs = 30000);
    static constexpr int kStartGuardMs = 120000;
    const QJsonObject& view() const { return view_; }
    std::optional<QJsonObject> readView() const;

    // A line on the program's standard input (test input, see TestInputReader).
    void send(const QString& line);
    // send, then waits until the program says it has done the line ("test input: LINE").
    bool sendDone(const QString& line, int guardMs = 30000);
    // "type FIELD TEXT" into the open dialog, sent again until the program has taken
    // it: the field shows once its page is there.
    bool typeInto(const QString& field, const QString& text, int guardMs = 30000);
    // A picture of the main window (PNG), taken before the call returns.
    bool grab(const QString& path, int guardMs = 10000);
    // Waits until the program's output holds text.
    bool waitForLog(const QString& text, int guardMs = 30000);
    // Clicks a top-bar button ("start", "stop", "menu", "leave") where the view shows it.
    bool clickTopBar(const QString& button);
    // Waits until the open modal dialog offers a button of that caption, then presses it.
    bool answerDialog(const QString& caption, int guardMs = 30000);
    // The view's entry for the program's shown window of that title (any window but
    // the main one, modal or not; an open modal dialog before the others), or an empty object.
    static QJsonObject windowIn(const QJsonObject& view, const QString& title);
    // Waits until a window of that title shows and offers a button of that caption,
    // then presses it there ("window" test input).
    bool pressIn(const QString& title, const QString& caption, int guardMs = 30000);
    // A "window" line: the command in the window of that title.
    void sendTo(const QString& title, const QString& command);
    // The operator's start: once the top bar offers it and the meter shows the
    // signal, a click on "start", then "Measure" in the confirmation and "Start
    // Measurement" in the headroom warning; true when the view shows the measurement.
    bool startByHand();

    // SIGTERM, as at the end of the session; waits for the exit.
    bool terminate(int guardMs = 30000);
    bool waitForExit(int guardMs = 30000);
    int exitCode() const;
    QString log();

    // The one protocol the program's measurements left in protocolsFolder(), read
    // whole; false when there is none or more than one, or it cannot be read.
    bool loadProtocol(TDaten& d) const;

    // "IamRunning" in the settings file as the program left it.
    std::optional<bool> crashMarker() const;

private:
    // Handles events until done() holds after the program's output came; false when
    // the guard time ends or the program ends first.
    bool waitForOutput(const std::function<bool()>& done, int guardMs);

    QTemporaryDir home_;
    std::unique_ptr<IniRegistryStore> store_;
    QProcessEnvironment env_;
    std::unique_ptr<QProcess> proc_;
    QString log_;
    QJsonObject view_;
    bool viewSeen_ = false; // since the last start
    QString virtualSpec_ = QStringLiteral("sine:1000:-20");
    QString program_;
    bool unprivileged_ = false;
    int openFileLimit_ = 0;
    int openFileHardLimit_ = 0;
};
