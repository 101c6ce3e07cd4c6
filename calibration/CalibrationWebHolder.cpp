/*
 * Guards one optional snapshot and one command target with a single mutex, so the wizard on the
 * main thread and the web server's threads can share them. Snapshot hands out a copy, and
 * PostToWizard posts while holding the lock, so Clear cannot drop the target halfway through a
 * post.
 */
#include "calibration/CalibrationWebHolder.h"

#include "foundation/CommandSink.h"

void CalibrationWebHolder::Publish(const CalibrationWebSnapshot& snapshot)
{
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_ = snapshot;
}

void CalibrationWebHolder::SetTarget(ICommandSink* target)
{
    std::lock_guard<std::mutex> lock(mutex_);
    target_ = target;
}

void CalibrationWebHolder::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    snapshot_.reset();
    target_ = nullptr;
}

std::optional<CalibrationWebSnapshot> CalibrationWebHolder::Snapshot() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return snapshot_;
}

bool CalibrationWebHolder::PostToWizard(int code, qint64 arg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!target_)
        return false;
    target_->post(kMsgCommand, code, arg);
    return true;
}
