/*
 * Forwards a remote command code to the registered wizard window while holding the state's lock.
 */
#include "calibration/CorrectionWebState.h"

#include "foundation/CommandSink.h"

bool CorrectionWebState::PostToWizard(int code, qint64 arg) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!target_)
        return false;
    target_->post(kMsgCommand, code, arg);
    return true;
}
