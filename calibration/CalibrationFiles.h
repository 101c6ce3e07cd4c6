#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QObject;
class TCalLog;
class TKorrLocation;

// The calibration log and the location list as the main window keeps them: one
// object each for the program's life, loaded once, saved when they change (the log
// at once, the list when the event loop goes idle) and at the end. A file that does
// not load and a save that fails reach the operator through the report; a save
// that keeps failing is reported once, until a save succeeds again.
class CalibrationFiles {
public:
    // Shows a problem to the operator: the text and the text id of the header.
    using Report = std::function<void(const QString& text, int headerId)>;

    explicit CalibrationFiles(Report report);
    ~CalibrationFiles();
    CalibrationFiles(const CalibrationFiles&) = delete;
    CalibrationFiles& operator=(const CalibrationFiles&) = delete;

    // The list of the folder, loaded, and saved after changes whenever this
    // thread's event loop is about to wait.
    void CreateLocationList(const QString& folder);
    TKorrLocation* locations() const { return locations_.get(); }
    // Writes the list when it changed; false when that failed (and was reported).
    bool SaveLocationsIfChanged();
    // Saves the list and frees it (the end of the program).
    void EndLocationList();

    // The log of file, or of previousFile (an earlier release's) when file does not
    // exist; from then on saved to file after every change. Only the first call
    // loads: later ones save.
    void InitCalLog(const QString& file, const QString& previousFile);
    TCalLog* calLog() const { return calLog_.get(); }
    // The log's average calibration value; nothing while there is no log. Safe on
    // any thread: the log is made and freed under the same lock.
    std::optional<double> CalLogAverage() const;
    bool SaveCalLog();
    // Saves the log and frees it.
    void EndCalLog();

private:
    void loadProblem(const QString& problem);
    bool saved(bool ok, const QString& file, const QString& error, bool& failing);

    Report report_;
    std::unique_ptr<QObject> context_; // the idle connection and the deferred reports
    std::unique_ptr<TKorrLocation> locations_;
    std::unique_ptr<TCalLog> calLog_;
    mutable std::mutex calLogLife_; // held while calLog_ is set or freed, and by CalLogAverage
    QString calLogFile_;
    bool locationsFailing_ = false;
    bool calLogFailing_ = false;
};
