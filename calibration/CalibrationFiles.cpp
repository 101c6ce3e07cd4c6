/*
 * Keeps the correction location list and the calibration log tied to their files. Each is loaded
 * when it is created, saved when it changes, and saved a last time when it ends. The locations are
 * saved whenever the event loop is about to block, and the log through its change listener. Every
 * failed save is logged, but the user is told only once per run of failures, through the event
 * loop. A mutex guards replacing and resetting the log and CalLogAverage's reading of it.
 */
#include "calibration/CalibrationFiles.h"

#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "foundation/TextTable.h"

#include <QAbstractEventDispatcher>
#include <QDebug>
#include <QObject>
#include <QTimer>

namespace {

constexpr int kTextProgramName = 101;
constexpr int kTextNoValidData = 816;
constexpr int kTextCouldNotSave = 918;
constexpr int kTextFileNotSaved = 1206;
constexpr int kTextCalLogPartlyRead = 1221;

} // namespace

CalibrationFiles::CalibrationFiles(Report report)
    : report_(std::move(report))
    , context_(std::make_unique<QObject>())
{
}

CalibrationFiles::~CalibrationFiles() = default;

void CalibrationFiles::loadProblem(const QString& problem)
{
    if (!problem.isEmpty() && report_)
        report_(GetTextById(kTextNoValidData) + QStringLiteral(":\r\n") + problem, kTextProgramName);
}

// failing holds one file's failure run: the first failure reports, the next failures only log, and
// a success clears the flag so that a later failure reports again.
bool CalibrationFiles::saved(bool ok, const QString& file, const QString& error, bool& failing)
{
    if (ok) {
        failing = false;
        return true;
    }
    qWarning().noquote() << "could not save" << file << ":" << error;
    if (!failing && report_) {
        // Saves run when the event loop goes idle or inside other handlers: the
        // message waits for the loop, so it never runs a loop inside them.
        const QString text = FormatText(GetTextById(kTextFileNotSaved), {file, error});
        // The lambda holds a copy of report_ and is bound to context_, so a message still pending
        // when this object is destroyed never runs.
        QTimer::singleShot(0, context_.get(), [report = report_, text] { report(text, kTextCouldNotSave); });
    }
    failing = true;
    return false;
}

void CalibrationFiles::CreateLocationList(const QString& folder)
{
    locations_ = std::make_unique<TKorrLocation>(folder);
    loadProblem(locations_->LoadProblem());
    // The connection lives as long as context_. Without an event dispatcher the locations are
    // saved only by explicit calls or at EndLocationList.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, context_.get(), [this] { SaveLocationsIfChanged(); });
}

bool CalibrationFiles::SaveLocationsIfChanged()
{
    if (!locations_ || !locations_->NeedsSave())
        return true;
    QString error;
    const bool ok = locations_->CheckAndSave(&error);
    return saved(ok, locations_->FilePath(), error, locationsFailing_);
}

void CalibrationFiles::EndLocationList()
{
    if (!locations_)
        return;
    QString error;
    if (!locations_->SaveValues(&error))
        qWarning().noquote() << "could not save" << locations_->FilePath() << ":" << error;
    locations_.reset();
}

void CalibrationFiles::InitCalLog(const QString& file, const QString& previousFile)
{
    // A second init only saves the log already open; its file and previousFile are ignored.
    if (calLog_) {
        SaveCalLog();
        return;
    }
    calLogFile_ = file;
    auto log = std::make_unique<TCalLog>();
    QString problem;
    if (!log->LoadData(file, &problem) && !previousFile.isEmpty())
        log->LoadData(previousFile, &problem);
    // Every change saves to calLogFile_, which is the first file even when the data came from
    // previousFile.
    log->SetChangeListener([this] { SaveCalLog(); });
    {
        std::lock_guard<std::mutex> lock(calLogLife_);
        calLog_ = std::move(log);
    }
    if (!problem.isEmpty() && report_)
        report_(FormatText(GetTextById(kTextCalLogPartlyRead), {problem}), kTextProgramName);
}

bool CalibrationFiles::SaveCalLog()
{
    if (!calLog_)
        return true;
    QString error;
    const bool ok = calLog_->SaveData(calLogFile_, &error);
    return saved(ok, calLogFile_, error, calLogFailing_);
}

void CalibrationFiles::EndCalLog()
{
    if (!calLog_)
        return;
    // Failures at the end are only logged; no report is scheduled, since the log is reset right
    // after.
    QString error;
    if (!calLog_->SaveData(calLogFile_, &error))
        qWarning().noquote() << "could not save" << calLogFile_ << ":" << error;
    std::lock_guard<std::mutex> lock(calLogLife_);
    calLog_.reset();
}

// nullopt while no log exists, before InitCalLog or after EndCalLog.
std::optional<double> CalibrationFiles::CalLogAverage() const
{
    std::lock_guard<std::mutex> lock(calLogLife_);
    if (!calLog_)
        return std::nullopt;
    return calLog_->GetAverage();
}
