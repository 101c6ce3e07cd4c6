/*
 * Derives a status id from one snapshot, along with the enabled, checked and hint state of the
 * measuring controls, and separately builds the start-up reminder text. The status starts at 1,
 * and each step may move it: 5 in the two-microphone cases, 2 when the calibration is invalid or
 * was made with another input, 4 without usable input, and 3 or 6 when a needed correction time is
 * missing. Later steps read the status that earlier ones left, so their order decides which id
 * wins.
 */
#include "engine/StatusEvaluation.h"

#include "foundation/TextTable.h"

#include <cmath>

namespace {

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A text id of 0 or below clears the hint text; the id is kept either way.
void SetStatusHint(StatusResult& r, int textId)
{
    r.statusHintId = textId;
    r.statusHint = textId > 0 ? GetTextById(textId) : QString();
}

void Invalidate(StatusResult& r)
{
    r.statusId = 2;
    SetStatusHint(r, 192);
}

// Whether the calibration was made with the device, channel and volume in use now.
bool SameSetUp(const StatusSnapshot& s, int& noInput)
{
    // noInput becomes 1 only in mode 2 without its capture layer and in unknown modes; both return
    // true, so the caller reports status 4 instead of invalidating.
    noInput = 0;
    if (s.kalIOMode != s.ioMode)
        return false;
    switch (s.ioMode) {
    case 0:
        return s.kalIOID == s.waveInputId && s.kalC1 == s.waveChannel;
    case 1:
        return SameText(s.kalASIOIn, s.asioInputName) && s.kalASIOGUID == s.asioGuid;
    case 2:
        if (!s.deviceLayerPresent) {
            noInput = 1;
            return true;
        }
        // In mode 2, a changed capture volume on its own makes the set-up differ.
        return s.kalC1 == s.wasChannel && SameText(s.kalWasIn, s.wasInputId) && s.captureVolume == s.kalWasVol;
    default:
        noInput = 1;
        return true;
    }
}

} // namespace

StatusResult EvaluateStatus(const StatusSnapshot& s, const DateTextFn& dateTime)
{
    StatusResult r;
    const bool twoMics = s.inputAssign == 3;
    // With two microphones on ASIO, a second input id below 0 or equal to the first gives status 5
    // before anything else.
    if (twoMics && s.ioMode == 1 && (s.asioInputIdV < 0 || s.asioInputIdV == s.asioInputId))
        r.statusId = 5;

    r.calibrationEnabled = s.inputRunning;
    r.findPeakMicEnabled = s.inputRunning;
    r.findPeakRefEnabled = s.inputRunning && r.statusId == 1;

    if (s.inputRunning) {
        // An invalid calibration overrides that 5 with status 2.
        if (!s.calibrationValid)
            Invalidate(r);
        if (r.statusId == 5)
            r.calibrationHint = GetTextById(190);
        else if (r.statusId == 2)
            r.calibrationHint = GetTextById(191);
    } else {
        r.correctionEnabled = false;
        SetStatusHint(r, 6);
        r.statusId = 4;
    }

    if (r.statusId == 1 || r.statusId == 5) {
        // Only a status still at 1 turns into 5 here, when the second microphone's calibration
        // time differs from now by more than 360 either way.
        if (twoMics && std::fabs(s.now - s.secondMicCalibrationTime) > 360.0 && r.statusId == 1)
            r.statusId = 5;
        if (!SameText(s.deviceName, s.kalIODev))
            Invalidate(r);
        if (r.statusId != 1 && r.statusId != 5) {
            Invalidate(r);
        } else {
            int noInput = 0;
            const bool same = SameSetUp(s, noInput);
            // Missing input wins over a differing set-up: the result is status 4, not 2.
            if (noInput)
                r.statusId = 4;
            else if (!same)
                Invalidate(r);
        }
    }

    if (r.statusId == 4) {
        r.correctionEnabled = false;
        if (s.inputRunning)
            r.correctionHint = GetTextById(s.secondInputDelivered ? 196 : 197);
    } else {
        if (s.inputAssign == 1)
            r.calibrationHint = GetTextById(194) + dateTime(s.calibrationTime);
        else if (twoMics)
            r.calibrationHint = GetTextById(193) + dateTime(s.calibrationTime);
        else
            r.calibrationHint = FormatText(GetTextById(1412), {QString::number(s.inputAssign)});
        r.correctionHint = GetTextById(195);
    }

    // Recomputed from the final status, overriding the earlier assignments; here the status can
    // only be 1, 2, 4 or 5, so only 4 disables correction.
    r.correctionEnabled = r.statusId == 1 || r.statusId == 2 || r.statusId == 5;
    if (r.correctionEnabled) {
        bool missing = false;
        for (size_t i = 0; i < 3; ++i) {
            if ((s.protocolRoles[i] == 1 || s.protocolRoles[i] == 2) && s.korrTimes[i] < 0)
                missing = true;
        }
        if (missing) {
            // A missing correction time turns 1 into 3, and 2 or 5 into 6; hint 195 replaces any
            // calibration hint.
            r.statusId = r.statusId == 1 ? 3 : 6;
            SetStatusHint(r, 195);
        } else if (r.statusId != 2) {
            // A calibration that is due keeps its hint; otherwise nothing is missing.
            SetStatusHint(r, 0);
        }
    }

    r.freeStartEnabled = true;
    r.dinStartEnabled = r.statusId == 1 || r.statusId == 5;
    r.findPeakMicChecked = s.findPeakRunning && (!s.findPeakUsesRef || !twoMics);
    r.findPeakRefChecked = s.findPeakRunning && s.findPeakUsesRef && twoMics;
    r.verificationVisible = r.statusId != 2 && r.statusId != 4;
    return r;
}

QString ReminderText(const ReminderInput& in, const DateTextFn& date)
{
    QString text;
    bool verificationAllowed = true;
    // A calibration time of 100 or below, such as the default 0, gives no calibration reminder.
    if (in.kalErinnern && in.calibrationTime > 100.0) {
        // The absolute difference is rounded to the nearest whole number: 29.6 becomes 30, which
        // is due with the default interval of 30.
        const double days = std::nearbyint(std::fabs(in.now - in.calibrationTime));
        if (days >= in.kalIntervall) {
            // Beyond 5000, only text 28 is given, and the verification reminder is suppressed.
            if (days <= 5000) {
                text = FormatText(GetTextById(1089), {QString::number(static_cast<qint64>(days))}) +
                       QStringLiteral("\r\n") + GetTextById(165) + QStringLiteral(": ") + date(in.calibrationTime) +
                       QStringLiteral("\r\n") + GetTextById(1093) + QStringLiteral(": ") +
                       date(in.calibrationTime + in.kalIntervall);
            } else {
                text = GetTextById(28);
                verificationAllowed = false;
            }
        }
    }
    if (in.offErinnern && verificationAllowed) {
        // The later of the two by calendar date; on the same date the one before.
        const TDateTime t = std::floor(in.verificationAfter) > std::floor(in.verificationBefore)
            ? in.verificationAfter
            : in.verificationBefore;
        const double days = std::nearbyint(std::fabs(in.now - t));
        if (days >= in.offIntervall) {
            if (!text.isEmpty())
                text += QStringLiteral("\r\n\r\n");
            // From 5000 on, only text 1091 is appended, without dates.
            if (days > 4999) {
                text += GetTextById(1091);
            } else {
                text += FormatText(GetTextById(1090), {QString::number(static_cast<qint64>(days))}) +
                        QStringLiteral("\r\n") + GetTextById(1094) + QStringLiteral(": ") + date(t) +
                        QStringLiteral("\r\n") + GetTextById(1092) + QStringLiteral(": ") + date(t + in.offIntervall);
            }
        }
    }
    return text;
}
