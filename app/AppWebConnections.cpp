/*
 * Connects the web connections to the program: the posting methods forward to the global command
 * path or to one of the two wizard holders. The status methods copy each holder's snapshot into
 * the web status shapes. The class keeps no state beyond the two holder references.
 */
#include "app/AppWebConnections.h"

#include "app/hub/MainCommandTable.h"
#include "calibration/CalibrationWebHolder.h"
#include "calibration/CorrectionWebState.h"
#include "foundation/CommandSink.h"

// The leading :: reaches the global function, not this override, which would call itself.
void AppWebConnections::PostMainCommand(int code, qint64 arg)
{
    ::PostMainCommand(code, arg);
}

void AppWebConnections::ResetPeakHold()
{
    ::PostMainCommand(MainCmd::ResetPeakHold, 0);
}

bool AppWebConnections::PostToCalibrationWizard(int code, qint64 arg)
{
    return calibration_.PostToWizard(code, arg);
}

bool AppWebConnections::PostToCorrectionWizard(int code, qint64 arg)
{
    return correction_.PostToWizard(code, arg);
}

// With no calibration snapshot the default-constructed value is returned, so open keeps its
// default.
WebStatus::Calibration AppWebConnections::CalibrationWizard() const
{
    WebStatus::Calibration c;
    if (const std::optional<CalibrationWebSnapshot> cal = calibration_.Snapshot()) {
        c.open = true;
        c.ipEnabled = cal->ipEnabled;
        c.crest = cal->crest;
        c.maxDb = cal->maxDb;
        c.seconds = cal->seconds;
        c.micId = cal->micId;
        c.infoText = cal->infoText;
    }
    return c;
}

WebStatus::Correction AppWebConnections::CorrectionWizard() const
{
    // The correction holder always gives a snapshot and reports whether the wizard is open itself.
    const CorrectionWebState::Snapshot korr = correction_.Read();
    WebStatus::Correction c;
    c.open = korr.open;
    c.ipEnabled = korr.ipEnabled;
    c.useIp = korr.useIp;
    c.webString = korr.webString;
    return c;
}
