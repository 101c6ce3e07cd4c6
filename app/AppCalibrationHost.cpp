// The program's side of the calibration procedure: the run's state in the main
// state, the calibration options and input in the settings, and the operator's messages.

#include "app/AppCalibrationHost.h"

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "foundation/TOBPresetHandler.h"
#include "remote/TIpHandling.h"

namespace {
// Header text id that routes a problem in reportFileProblem to the collected not-saved messages.
constexpr int kCalibrationHostTextCouldNotSave = 918;
// Text id of the only button shown for the other file problems.
constexpr int kCalibrationHostTextOk = 1054;
} // namespace

void AppCalibrationHost::setMeasurementStatus(int status)
{
    services_.measurementRun().SetStatusMessung(status);
}

void AppCalibrationHost::resetMeasurementStatus()
{
    services_.measurementRun().ResetStatusMessung();
}

// Without a main state the flag is not set; setShowNoValues behaves the same.
void AppCalibrationHost::setForegroundAllowed(bool allowed)
{
    if (MainState* st = services_.state())
        st->canSetForeGround = allowed;
}

void AppCalibrationHost::setShowNoValues(bool hidden)
{
    if (MainState* st = services_.state())
        st->showNoVals = hidden;
}

void AppCalibrationHost::setCorrectionOn(bool on)
{
    services_.measurementRun().mode().korrOn = on;
}

int AppCalibrationHost::showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

double AppCalibrationHost::referenceLevel()
{
    return services_.programSettings().ReadRefVal();
}

// Copies the calibration fields out of the stored settings, so the result does not follow later
// changes.
CalibrationChoices AppCalibrationHost::calibrationChoices() const
{
    const Settings& s = services_.settings();
    CalibrationChoices c;
    c.refVol = s.KalWasVol;
    c.inputAssign = s.inputAssign;
    c.position = s.kalPos;
    c.remarkPreset = s.clModePreset;
    c.remarkBefore = s.clModePre;
    c.remarkAfter = s.clModePost;
    return c;
}

// Stored in the settings, where calibrationChoices reads it back as the position.
void AppCalibrationHost::keepWizardPosition(QPoint position)
{
    services_.settings().kalPos = position;
}

// Records the input used for the calibration. The volume starts as kVolumeNotSet and is taken from
// the snapshot only in I/O mode 2, where the channel is also wasKanal instead of kanal. Mode 0
// adds the wave ID, and mode 1 adds the ASIO input name and GUID. Other modes store only the
// common fields, so the returned volume is kVolumeNotSet outside mode 2.
qint32 AppCalibrationHost::rememberCalibrationInput(const StatusSnapshot& now)
{
    Settings& s = services_.settings();
    s.KalWasVol = kVolumeNotSet;
    s.KalIODev = now.deviceName;
    s.KalIOMode = s.IOMode;
    s.KalC1 = s.IOMode == 2 ? s.wasKanal : s.kanal;
    switch (s.IOMode) {
    case 0:
        s.KalIOID = s.waveID;
        break;
    case 1:
        s.KalASIOIn = now.asioInputName;
        s.KalASIOGUID = s.asioGuid;
        break;
    case 2:
        s.KalWasIn = s.wasIn;
        s.KalWasVol = now.captureVolume;
        break;
    default:
        break;
    }
    return s.KalWasVol;
}

void AppCalibrationHost::setCalibrationOn(bool on)
{
    services_.measurementRun().mode().calOn = on;
}

// An empty optional without a main state, distinct from an empty folder path.
std::optional<QString> AppCalibrationHost::userDataFolder() const
{
    if (const MainState* st = services_.state())
        return st->paths.userPfad;
    return std::nullopt;
}

// 0 when the remote side has no address list; listedAddresses does the same.
int AppCalibrationHost::activeAddresses() const
{
    const TIpHandling* ips = services_.remote().addressList();
    return ips ? ips->GetNumActive() : 0;
}

int AppCalibrationHost::listedAddresses() const
{
    const TIpHandling* ips = services_.remote().addressList();
    return ips ? ips->GetNumIps() : 0;
}

bool AppCalibrationHost::checkCorrectionsAtStart() const
{
    return services_.settings().checkStart;
}

CalibrationReminderOptions AppCalibrationHost::reminderOptions() const
{
    const Settings& s = services_.settings();
    return CalibrationReminderOptions{s.kalErinnern, s.offErinnern, s.kalIntervall, s.offIntervall};
}

// Any other header gets a message with that header and a single right button.
void AppCalibrationHost::reportFileProblem(const QString& text, int headerId)
{
    // A failed save reaches the operator with the other failed saves of its step.
    if (headerId == kCalibrationHostTextCouldNotSave)
        services_.messages().TellNotSaved(text);
    else
        services_.frame().ShowMessage(text, headerId, 0, 0, kCalibrationHostTextOk);
}
