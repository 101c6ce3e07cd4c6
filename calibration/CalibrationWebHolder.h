#pragma once

#include <QString>

#include <mutex>
#include <optional>

class ICommandSink;

// What the web status shows of an open calibration wizard.
struct CalibrationWebSnapshot {
    bool ipEnabled = false; // the operator allows remote control
    double crest = 0.0;     // crest factor reading (dB)
    double maxDb = 0.0;     // maximum level, or the verification's figure
    qint32 seconds = 0;     // seconds of sampling left
    qint32 micId = 0;       // 1 measurement, 2 reference microphone; +256 in a verification
    QString infoText;       // the warning page's text

    bool operator==(const CalibrationWebSnapshot&) const = default;
};

// The calibration wizard's face towards the web server's connection threads. The
// main window owns it; the wizard publishes its state and registers its window as
// the target of remote codes, and empties the holder before it is freed. Readers
// never touch the wizard itself, which may be freed while they answer.
class CalibrationWebHolder {
public:
    void Publish(const CalibrationWebSnapshot& snapshot);
    void SetTarget(ICommandSink* target);
    // No wizard: no snapshot, no target.
    void Clear();

    // Nothing while no wizard is open.
    std::optional<CalibrationWebSnapshot> Snapshot() const;
    // Posts a remote code to the wizard's window while the lock is held, so the
    // target cannot go away meanwhile; false when no wizard is open.
    bool PostToWizard(int code, qint64 arg = 0) const;

private:
    mutable std::mutex mutex_;
    std::optional<CalibrationWebSnapshot> snapshot_;
    ICommandSink* target_ = nullptr;
};
