/*
 * Runs the real program as a child process in a private temporary home and lets a test drive it as
 * a person would. The constructor lays out the folders, writes the first settings to an INI store
 * and builds the environment; tests change settings through store_ and flush them before start
 * launches the process. Once running, test commands go to its standard input one line at a time.
 * Each wait then runs a local event loop, bounded by a guard time, until the merged output in log_
 * or the view file shows the awaited result, or the process ends. The destructor kills a program
 * still running and fails the test on a sanitizer report in its log.
 */
#include "support/ProgramHarness.h"

#include "support/BackupRecords.h"
#include "support/MeasurementSetup.h"
#include "support/SanitizerReport.h"

#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/TOBPresetHandler.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/VirtualSignal.h"
#include "support/TreePaths.h"
#include "support/UnprivilegedRun.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

ProgramHarness::ProgramHarness()
{
    // The XDG variables set below point at config, data and runtime; protocols receives the
    // measurement protocols and view holds the program's view file.
    for (const char* d : {"config", "data", "runtime", "protocols", "view"})
        QDir().mkpath(home_.filePath(QString::fromLatin1(d)));
    // The XDG base directory rules ask for the runtime folder to be accessible only by its owner
    // (0700); Qt warns about a runtime folder with other permissions.
    QFile::setPermissions(home_.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The store writes to iniPath, inside configFolder, which is where the child finds its
    // settings under XDG_CONFIG_HOME.
    store_ = std::make_unique<IniRegistryStore>(iniPath());
    // No test asks a time server outside the machine.
    store_->writeBool(QStringLiteral("SyncWebTime"), false);
    store_->writeString(QStringLiteral("SntpServer"), QStringLiteral("127.0.0.1"));
    // The basic settings count as confirmed; a test of the first run removes this.
    store_->writeBool(QStringLiteral("Grundeinstellung"), true);
    // The flush puts the file on disk now; settings written later reach the child only if they are
    // flushed again before start.
    flushSettings();

    // This process's environment is copied and then overridden. The offscreen platform and the
    // removed display variables keep the program away from any real screen. The two removed
    // program variables keep this process's own settings from reaching the child.
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("HOME"), home());
    env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
    env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
    env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.filePath(QStringLiteral("runtime")));
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env_.insert(QStringLiteral("ORBALEN_TEST_MODE"), QStringLiteral("1"));
    env_.insert(QStringLiteral("ORBALEN_TEST_VIEW"), viewPath());
    env_.remove(QStringLiteral("ORBALEN_QUIT_AFTER_START"));
    env_.remove(QStringLiteral("ORBALEN_TEST_WELCOME"));
    env_.remove(QStringLiteral("DISPLAY"));
    env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
}

ProgramHarness::~ProgramHarness()
{
    if (running()) {
        // The kill ends the program at once; the wait lets it finish so its last output can still
        // be read by log() below.
        proc_->kill();
        proc_->waitForFinished(10000);
    }
    // A program of the sanitizer tree that a sanitizer or Qt's own assert ended fails
    // the test that ran it, whatever the test looked at.
    const QString report = SanitizerReport(log());
    // A report found in the log fails the test, even one that passed every check of its own.
    if (!report.isEmpty())
        ADD_FAILURE() << "the program reported:\n" << report.toStdString();
}

QString ProgramHarness::configFolder() const
{
    return home_.filePath(QStringLiteral("config/Vard Soft"));
}

QString ProgramHarness::iniPath() const
{
    return IniRegistryStore::FilePathForKey(QStringLiteral("Orbalen2025"), configFolder());
}

QString ProgramHarness::dataFolder() const
{
    return home_.filePath(QStringLiteral("data/Orbalen_2025"));
}

QString ProgramHarness::userFolder() const
{
    return home_.filePath(QStringLiteral("Documents/Orbalen_2025"));
}

QString ProgramHarness::protocolsFolder() const
{
    return home_.filePath(QStringLiteral("protocols"));
}

QString ProgramHarness::userPresetsFolder() const
{
    return home_.filePath(QStringLiteral("Documents/Orbalen_2025/OB_PRESETS"));
}

QString ProgramHarness::viewPath() const
{
    return home_.filePath(QStringLiteral("view/view.json"));
}

bool ProgramHarness::flushSettings()
{
    return store_->flush();
}

void ProgramHarness::setVirtualInput(const QString& spec)
{
    virtualSpec_ = spec;
}

void ProgramHarness::showOnDisplay(int language, int layout)
{
    // A real display is used only when this process has one; otherwise the program stays
    // offscreen. The language and layout are written below in either case, and they are not
    // flushed here.
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        environment().insert(QStringLiteral("DISPLAY"), display);
        environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    settings().writeInteger(QStringLiteral("Lang"), language);
    settings().writeInteger(QStringLiteral("DisplayLayout"), layout);
}

void ProgramHarness::prepareMeasurementSettings()
{
    // The virtual input's spec is read now, so setVirtualInput must come first for the calibration
    // device label to match it.
    WriteMeasurementSettings(*store_, protocolsFolder(), virtualSpec_);
    flushSettings();
}

bool ProgramHarness::plantCalibratedDefaults(double calibrationDb)
{
    return WriteCalibratedDefaults(dataFolder(), calibrationDb);
}

bool ProgramHarness::setCurrentRegulation(const TOBPreset& regulation)
{
    // The handler is made with empty folders, since it is used only to write the current
    // regulation into store_.
    TOBPresetHandler store{QString(), QString(), QString()};
    store.SetPreset(TOBPresetHandler::kCurrentId, regulation);
    // The flush happens only when the preset was saved, and either failure gives false.
    return store.SavePresetIntern(*store_) && flushSettings();
}

bool ProgramHarness::prepareAutomaticMeasurement()
{
    // The steps run in order: measurement settings with automatic start, no off reminder, then a
    // DIN preset that skips its off check and ends directly, and last the calibrated defaults at
    // 120 dB.
    prepareMeasurementSettings();
    store_->writeBool(QStringLiteral("AutoStart"), true);
    store_->writeBool(QStringLiteral("offErinnern"), false);
    TOBPreset direct = TOBPresetHandler::DinPreset();
    direct.offCheck = false;
    direct.endDirect = true;
    return setCurrentRegulation(direct) && plantCalibratedDefaults();
}

void ProgramHarness::chooseJackWithoutServer()
{
    // IoMode 1 with the JACK ASIO driver. JACK_DEFAULT_SERVER names a server after this process's
    // id, so the program's JACK client does not find a server running under the default name.
    store_->writeInteger(QStringLiteral("IoMode"), 1);
    store_->writeString(QStringLiteral("AsioDeviceName"), QString::fromLatin1(kJackAsioDriverName));
    store_->writeString(QStringLiteral("AsioGuid"), JackAsioClassId().toString(QUuid::WithBraces).toUpper());
    store_->writeInteger(QStringLiteral("ASIOInputID"), 1);
    env_.insert(QStringLiteral("JACK_DEFAULT_SERVER"),
        QStringLiteral("orbalen-none-%1").arg(QCoreApplication::applicationPid()));
}

QString ProgramHarness::JackWithoutServerInput(int language)
{
    // A driver that does not run names no channel: it is told by its number.
    return GetTextByIdLang(715, language) + QLatin1Char(' ') + QString::fromLatin1(kJackAsioDriverName)
        + GetTextByIdLang(4, language) + QStringLiteral("2");
}

qint64 ProgramHarness::backedUpValues() const
{
    // The larger of the two backup files' counts, in records of TSaveIT6::kSize bytes each.
    return std::max(WholeRecords(QDir(dataFolder()).filePath(BackupValueName(1)), TSaveIT6::kSize),
        WholeRecords(QDir(dataFolder()).filePath(BackupValueName(2)), TSaveIT6::kSize));
}

bool ProgramHarness::waitForBackedUpValues(int count, int guardMs)
{
    // The condition is polled every 100 ms and the wait stops early when the program ends. The
    // count is checked again afterwards, so a time-out or an exit gives false unless the count was
    // reached.
    WaitUntil([&] { return backedUpValues() >= count || !running(); }, guardMs, 100);
    return backedUpValues() >= count;
}

void ProgramHarness::runAsOperator()
{
    // Without these variables the program runs as it does for an operator, and no view file path
    // is handed to it. Only when this process has a display are DISPLAY and XAUTHORITY passed on.
    env_.remove(QStringLiteral("ORBALEN_TEST_MODE"));
    env_.remove(QStringLiteral("ORBALEN_TEST_VIEW"));
    if (qEnvironmentVariableIsSet("DISPLAY")) {
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        for (const char* name : {"DISPLAY", "XAUTHORITY"})
            env_.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    }
}

bool ProgramHarness::start(const QStringList& args)
{
    // The virtual input is set here, at start, so setVirtualInput may be called at any time before
    // it.
    env_.insert(QString::fromLatin1(kVirtualAudioVariable), virtualSpec_);
    // The old view file is removed so that no wait can read a view from an earlier run. viewSeen_
    // is cleared so the first waitForView gets at least kStartGuardMs.
    QFile::remove(viewPath());
    viewSeen_ = false;
    const QString program = program_.isEmpty() ? ProgramBinary() : program_;
    proc_ = std::make_unique<QProcess>();
    proc_->setProcessEnvironment(env_);
    proc_->setProcessChannelMode(QProcess::MergedChannels);
    // Output is appended to log_ as it arrives; log() and waitForExit also drain whatever is still
    // unread.
    QObject::connect(proc_.get(), &QProcess::readyRead, [this] { log_ += QString::fromLocal8Bit(proc_->readAll()); });
    if (openFileLimit_ > 0) {
        const rlimit rl {rlim_t(openFileLimit_), rlim_t(openFileHardLimit_)};
        // The limit is set in the child between fork and exec, and only when a limit above 0 was
        // asked for.
        proc_->setChildProcessModifier([rl] {
            ::setrlimit(RLIMIT_NOFILE, &rl);
        });
    }
    if (unprivileged_)
        proc_->start(QStringLiteral("setpriv"), UnprivilegedArguments(program, args));
    else
        proc_->start(program, args);
    // True only when the process was launched within 30 s; it does not mean the program is ready.
    return proc_->waitForStarted(30000);
}

bool ProgramHarness::runAsUnprivilegedUser()
{
    // Only root has to drop its rights. Any other user runs the program as it is, and
    // unprivileged_ stays as it was.
    if (::geteuid() != 0)
        return true;
    unprivileged_ = GiveToUnprivilegedUser(home());
    return unprivileged_;
}

bool ProgramHarness::running() const
{
    // False before the first start, and after the process has ended.
    return proc_ && proc_->state() != QProcess::NotRunning;
}

std::optional<QJsonObject> ProgramHarness::readView() const
{
    QFile f(viewPath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    // A view that is empty or is not a JSON object counts as no view.
    if (!doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool ProgramHarness::waitForView(const std::function<bool(const QJsonObject&)>& pred, int guardMs)
{
    bool found = false;
    QEventLoop loop;
    // The view is checked once now, then on every change of its folder and once more when the
    // process ends, until pred holds or the guard time passes.
    const auto check = [&] {
        if (const std::optional<QJsonObject> v = readView()) {
            // The last readable view is kept even when pred rejects it, and clickTopBar later uses
            // it.
            view_ = *v;
            viewSeen_ = true;
            if (pred(view_)) {
                found = true;
                loop.quit();
            }
        }
    };
    check();
    if (found)
        return true;
    // The view is replaced by a rename, which changes its folder.
    QFileSystemWatcher watcher({QFileInfo(viewPath()).absolutePath()});
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, check);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(viewSeen_ ? guardMs : std::max(guardMs, kStartGuardMs));
    if (proc_)
        QObject::connect(proc_.get(), &QProcess::finished, &loop, [&] {
            check();
            loop.quit();
        });
    // With the program not running, no loop runs, and the result rests on the first check alone.
    if (running())
        loop.exec();
    return found;
}

void ProgramHarness::send(const QString& line)
{
    if (!running())
        return;
    proc_->write(line.toUtf8() + '\n');
    proc_->waitForBytesWritten(5000);
}

bool ProgramHarness::sendDone(const QString& line, int guardMs)
{
    // The program logs the line once it is done; a line sent before may read the same.
    const QString done = QStringLiteral("test input: ") + line + QLatin1Char('\n');
    // Occurrences are counted before the line is sent, so an identical earlier line does not
    // count. For example, with "test input: x" logged once, before is 1 and the wait lasts until a
    // second one appears.
    const qsizetype before = log().count(done);
    send(line);
    return waitForOutput([&] { return log().count(done) > before; }, guardMs);
}

bool ProgramHarness::grab(const QString& path, int guardMs)
{
    send(QStringLiteral("grab ") + path);
    return waitForLog(QStringLiteral("grab ") + path + QStringLiteral(" saved"), guardMs);
}

bool ProgramHarness::typeInto(const QString& field, const QString& text, int guardMs)
{
    const QString line = QStringLiteral("type ") + field + QLatin1Char(' ') + text;
    const QString done = QStringLiteral("test input: ") + line;
    QElapsedTimer waited;
    waited.start();
    // The line is sent again every half second until the log confirms it or guardMs passes, so a
    // line the program has not taken yet is repeated.
    while (!log().contains(done) && waited.elapsed() < guardMs) {
        send(line);
        waitForLog(done, 500);
    }
    return log().contains(done);
}

bool ProgramHarness::waitForLog(const QString& text, int guardMs)
{
    return waitForOutput([&] { return log().contains(text); }, guardMs);
}

bool ProgramHarness::waitForOutput(const std::function<bool()>& done, int guardMs)
{
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto check = [&] {
        if (done())
            loop.quit();
    };
    // This connects to proc_ without checking it, so the method may only be called after start.
    QObject::connect(proc_.get(), &QProcess::readyRead, &loop, check);
    QObject::connect(proc_.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    guard.start(guardMs);
    // The condition is tested before the loop because the output may already be in the log.
    if (!done() && running())
        loop.exec();
    return done();
}

bool ProgramHarness::clickTopBar(const QString& button)
{
    // The rectangle is x, y, width and height from the last view that waitForView read. The click
    // lands at its centre: for example, [10, 20, 40, 30] gives 30, 35. Before any view has been
    // read, nothing is found and the result is false.
    const QJsonArray r = view_.value(QStringLiteral("topBarRects")).toObject().value(button).toArray();
    if (r.size() != 4)
        return false;
    const int x = r[0].toInt() + r[2].toInt() / 2;
    const int y = r[1].toInt() + r[3].toInt() / 2;
    send(QStringLiteral("click TopBar %1 %2").arg(x).arg(y));
    return true;
}

bool ProgramHarness::answerDialog(const QString& caption, int guardMs)
{
    // The press is sent only once the dialog's buttons in the view include the caption.
    const bool offered = waitForView([&](const QJsonObject& v) {
        return v.value(QStringLiteral("dialog")).toObject().value(QStringLiteral("buttons")).toArray().contains(
            QJsonValue(caption));
    }, guardMs);
    if (offered)
        send(QStringLiteral("press ") + caption);
    return offered;
}

QJsonObject ProgramHarness::windowIn(const QJsonObject& view, const QString& title)
{
    // The first window with that exact title is returned, or an empty object when no window has
    // that title.
    for (const QJsonValue& w : view.value(QStringLiteral("windows")).toArray())
        if (w.toObject().value(QStringLiteral("title")).toString() == title)
            return w.toObject();
    return {};
}

void ProgramHarness::sendTo(const QString& title, const QString& command)
{
    // The title is put in quotes so a title with spaces reaches the program as one piece.
    send(QStringLiteral("window \"%1\" %2").arg(title, command));
}

bool ProgramHarness::pressIn(const QString& title, const QString& caption, int guardMs)
{
    const bool offered = waitForView([&](const QJsonObject& v) {
        return windowIn(v, title).value(QStringLiteral("buttons")).toArray().contains(QJsonValue(caption));
    }, guardMs);
    if (offered)
        sendTo(title, QStringLiteral("press ") + caption);
    return offered;
}

bool ProgramHarness::startByHand()
{
    // Right after the input (re)started, the meter may still show the stopped input's
    // last levels while its reset has zeroed the level the start checks: the program
    // then refuses the start with its "input level too low" message (closed at once in
    // test mode), and the operator clicks again. Only that refusal is answered so, three
    // clicks at most; any other message fails the start.
    constexpr int kInputLevelTooLowText = 1168;
    // Only output after the offset counts: first the test mode message marker, then the low-level
    // text after it, in English or in German.
    const auto refusedForLevel = [&](qsizetype from) {
        const QString after = log().mid(from);
        for (const int language : {kLangEnglish, kLangGerman}) {
            const QString text = GetTextByIdLang(kInputLevelTooLowText, language);
            const qsizetype at = after.indexOf(QStringLiteral("Orbalen test mode: message"));
            if (at >= 0 && after.indexOf(text, at) >= 0)
                return true;
        }
        return false;
    };
    for (int click = 0; click < 3; ++click) {
        // The click waits until the top bar offers start and the first meter entry has lit
        // segments.
        const bool ready = waitForView([](const QJsonObject& v) {
            return v.value(QStringLiteral("topBar")).toArray().contains(QJsonValue(QStringLiteral("start")))
                && !v.value(QStringLiteral("meter")).toArray().at(0).toObject().value(QStringLiteral("lit")).toArray().isEmpty();
        });
        // The offset is taken before the click, so only a refusal caused by this click is seen.
        const qsizetype from = log().size();
        if (!ready || !clickTopBar(QStringLiteral("start")))
            return false;
        bool refused = false;
        const bool asked = waitForView([&](const QJsonObject& v) {
            refused = refusedForLevel(from);
            return refused
                || v.value(QStringLiteral("dialog")).toObject().value(QStringLiteral("buttons")).toArray().contains(
                    QJsonValue(QStringLiteral("Measure")));
        });
        if (refused) {
            qInfo().noquote() << "harness: the start was refused for a low input level (click" << click + 1
                              << "of 3); the meter had not yet measured the restarted input, clicking start again";
            continue;
        }
        // The start goes through two dialogs in turn, Measure and then Start Measurement, and
        // succeeds only once the view reports measuring.
        if (!asked || !answerDialog(QStringLiteral("Measure")))
            return false;
        if (!answerDialog(QStringLiteral("Start Measurement")))
            return false;
        return waitForView([](const QJsonObject& v) { return v.value(QStringLiteral("measuring")).toBool(); });
    }
    // Three refusals in a row for a low level fail the start.
    return false;
}

bool ProgramHarness::loadProtocol(TDaten& d) const
{
    // There must be exactly one protocol, with either case of extension; none or several give
    // false.
    const QStringList made = QDir(protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
    if (made.size() != 1)
        return false;
    return d.file().LoadFromFile(QDir(protocolsFolder()).filePath(made[0]), TDatenFile::kLoadFull) == TDatenFile::kLoadOk;
}

bool ProgramHarness::terminate(int guardMs)
{
    if (!running())
        return true;
    // The program gets SIGTERM so it can shut down in its own way, and waitForExit then bounds the
    // wait.
    proc_->terminate();
    return waitForExit(guardMs);
}

bool ProgramHarness::waitForExit(int guardMs)
{
    if (!proc_)
        return true;
    // The remaining output goes into log_ even when the wait timed out.
    const bool ended = proc_->state() == QProcess::NotRunning || proc_->waitForFinished(guardMs);
    log_ += QString::fromLocal8Bit(proc_->readAll());
    return ended;
}

int ProgramHarness::exitCode() const
{
    // -1 before the first start.
    return proc_ ? proc_->exitCode() : -1;
}

QString ProgramHarness::log()
{
    if (proc_)
        log_ += QString::fromLocal8Bit(proc_->readAll());
    return log_;
}

std::optional<bool> ProgramHarness::crashMarker() const
{
    // The setting is read from the file as it is on disk now, not from store_, so it shows what
    // the program itself wrote.
    IniRegistryStore store(iniPath());
    store.load();
    return store.readBool(QStringLiteral("IamRunning"));
}
