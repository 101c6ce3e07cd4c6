/*
 * Checks EvaluateStatus, which turns a StatusSnapshot of the input chain into a status id, hint
 * texts and enabled flags, and ReminderText, which builds the calibration and verification
 * reminder. Each case starts from the Ready snapshot and changes one or two fields, so any change
 * in the result comes from them. Texts are compared through GetTextById, and dates through the
 * Date formatter handed to both functions.
 */
#include "engine/StatusEvaluation.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

namespace {

QString Date(TDateTime t)
{
    // Formats a TDateTime with one decimal, so expected texts are built with the same function the
    // code under test receives.
    return QString::number(t, 'f', 1);
}

// A chain that is ready: wave input running, calibrated with this device and channel,
// corrections for the monitored Leq.
StatusSnapshot Ready()
{
    StatusSnapshot s;
    s.now = 46000.5;
    s.inputRunning = true;
    s.ioMode = 0;
    // Differs from kalIODev only in letter case, yet the snapshot counts as ready, while "Other"
    // gives status 2.
    s.deviceName = QStringLiteral("USB Mic");
    s.waveInputId = 2;
    s.calibrationValid = true;
    s.calibrationTime = 45990.0;
    s.secondMicCalibrationTime = 45990.0;
    s.kalIOMode = 0;
    s.kalIOID = 2;
    s.kalIODev = QStringLiteral("usb mic");
    s.protocolRoles = {2, 0, 1};
    // Index 1 at -1 still leaves the snapshot ready, while -1 at index 2, or at index 0 together
    // with an invalid calibration, changes the result below.
    s.korrTimes = {45000.0, -1.0, 45000.0};
    return s;
}

} // namespace

TEST(EvaluateStatus, ReadinessCodes)
{
    struct Case {
        const char* what;
        std::function<void(StatusSnapshot&)> change;
        int id;
        int hintId; // 0: empty hint
    } cases[] = {
        {"ready", [](StatusSnapshot&) {}, 1, 0},
        {"no input", [](StatusSnapshot& s) { s.inputRunning = false; }, 4, 6},
        {"invalid calibration", [](StatusSnapshot& s) { s.calibrationValid = false; }, 2, 192},
        {"other device", [](StatusSnapshot& s) { s.deviceName = QStringLiteral("Other"); }, 2, 192},
        {"other wave channel", [](StatusSnapshot& s) { s.waveChannel = true; }, 2, 192},
        {"other mode", [](StatusSnapshot& s) { s.ioMode = 1; }, 2, 192},
        {"changed capture volume",
         [](StatusSnapshot& s) {
             s.ioMode = s.kalIOMode = 2;
             s.wasInputId = s.kalWasIn = QStringLiteral("src-1");
             s.captureVolume = -30;
             s.kalWasVol = -20;
         },
         2, 192},
        {"core audio without its layer",
         [](StatusSnapshot& s) {
             s.ioMode = s.kalIOMode = 2;
             s.deviceLayerPresent = false;
         },
         4, 0},
        {"no correction for a monitored measure", [](StatusSnapshot& s) { s.korrTimes[2] = -1; }, 3, 195},
        {"both ASIO inputs on one channel",
         [](StatusSnapshot& s) {
             s.ioMode = s.kalIOMode = 1;
             s.inputAssign = 3;
             s.asioInputId = s.asioInputIdV = 4;
             s.asioInputName = s.kalASIOIn = QStringLiteral("in 1");
         },
         5, 0},
        {"second microphone calibrated 361 days ago",
         [](StatusSnapshot& s) {
             s.inputAssign = 3;
             s.secondMicCalibrationTime = s.now - 361;
         },
         5, 0},
        {"invalid calibration and no correction",
         [](StatusSnapshot& s) {
             // Both conditions at once yield id 6 with the correction hint 195, not the
             // calibration hint 192.
             s.calibrationValid = false;
             s.korrTimes[0] = -1;
         },
         6, 195},
    };
    for (const Case& c : cases) {
        StatusSnapshot s = Ready();
        c.change(s);
        const StatusResult r = EvaluateStatus(s, Date);
        EXPECT_EQ(r.statusId, c.id) << c.what;
        EXPECT_EQ(r.statusHint, c.hintId ? GetTextById(c.hintId) : QString()) << c.what;
        // The flags follow the id alone: DIN start only for 1 and 5, free start always, correction
        // except for 4, verification shown except for 2 and 4.
        EXPECT_EQ(r.dinStartEnabled, c.id == 1 || c.id == 5) << c.what;
        EXPECT_TRUE(r.freeStartEnabled) << c.what;
        EXPECT_EQ(r.correctionEnabled, c.id != 4) << c.what;
        EXPECT_EQ(r.verificationVisible, c.id != 2 && c.id != 4) << c.what;
    }
}

TEST(EvaluateStatus, HintsOfTheActions)
{
    StatusSnapshot s = Ready();
    StatusResult r = EvaluateStatus(s, Date);
    // The hint is text 194 followed directly by the calibration date, with no separator.
    EXPECT_EQ(r.calibrationHint, GetTextById(194) + Date(s.calibrationTime));
    EXPECT_TRUE(r.calibrationEnabled);
    EXPECT_TRUE(r.findPeakRefEnabled);

    s.inputRunning = false;
    r = EvaluateStatus(s, Date);
    EXPECT_FALSE(r.calibrationEnabled);
    EXPECT_FALSE(r.correctionEnabled);
    EXPECT_TRUE(r.correctionHint.isEmpty());

    s = Ready();
    s.ioMode = s.kalIOMode = 2;
    s.deviceLayerPresent = false;
    s.secondInputDelivered = true;
    r = EvaluateStatus(s, Date);
    // With the device layer missing but a second input delivered, the correction hint is text 196.
    EXPECT_EQ(r.correctionHint, GetTextById(196));
}

TEST(ShowReminders, DueCalibrationAndVerification)
{
    ReminderInput in;
    in.now = 46000.3;
    in.calibrationTime = 46000.3 - 45;
    in.verificationBefore = in.now - 2; // recent: no verification reminder
    QString text = ReminderText(in, Date);
    // Three CRLF-separated lines: text 1089 with the age 45, text 165 with the calibration date,
    // and text 1093 with that date plus 30.
    EXPECT_EQ(text, FormatText(GetTextById(1089), {QStringLiteral("45")}) + QStringLiteral("\r\n") + GetTextById(165) +
                        QStringLiteral(": ") + Date(in.calibrationTime) + QStringLiteral("\r\n") + GetTextById(1093) +
                        QStringLiteral(": ") + Date(in.calibrationTime + 30));

    // 6000 days old: text 28 alone, the verification is not looked at
    in.calibrationTime = in.now - 6000;
    in.verificationBefore = 0;
    EXPECT_EQ(ReminderText(in, Date), GetTextById(28));

    // Never calibrated: only the verification reminder
    in.calibrationTime = 0;
    EXPECT_EQ(ReminderText(in, Date), GetTextById(1091));

    // Verification after on a later date wins over the one before
    in.verificationBefore = in.now - 20;
    in.verificationAfter = in.now - 8;
    text = ReminderText(in, Date);
    EXPECT_TRUE(text.startsWith(FormatText(GetTextById(1090), {QStringLiteral("8")}))) << text.toStdString();
    // The later verificationAfter, 8 days ago, gives the count, and the text ends with its date
    // plus 7.
    EXPECT_TRUE(text.endsWith(Date(in.verificationAfter + 7)));

    in.offErinnern = false;
    // With offErinnern false, the result is empty whatever the dates.
    EXPECT_TRUE(ReminderText(in, Date).isEmpty());
}
