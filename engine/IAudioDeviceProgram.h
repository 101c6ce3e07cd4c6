#pragma once

#include <QString>

#include <memory>

class IAudioSetupHost;

// What the sound card's own steps need of the rest of the program: the readiness on
// the status line, the operator's answer, the calibration data a changed microphone
// count invalidates, the stored input assignment and the device dialog. Main thread
// only.
class IAudioDeviceProgram {
public:
    virtual ~IAudioDeviceProgram() = default;
    // The readiness code as the device sets it (a changed capture volume) is shown;
    // the next status evaluation decides anew.
    virtual void showReadiness(int statusId) = 0;
    // The message form; returns its answer.
    virtual int showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // The calibration no longer fits the microphones: it is reset with every correction.
    virtual void resetCalibration() = 0;
    // The correction factors and their texts are cleared.
    virtual void clearCorrections() = 0;
    // The input assignment (1 one microphone, 3 two) is kept in the stored settings.
    virtual void storeInputAssignment(int assignment) = 0;
    // The audio device dialog's view of the program.
    virtual std::unique_ptr<IAudioSetupHost> makeAudioSetupHost() = 0;
};
