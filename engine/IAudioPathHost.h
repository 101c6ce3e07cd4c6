#pragma once

#include <QString>

// What the ASIO and Core Audio paths read of and ask from the main window. Called on
// the main thread unless a method says otherwise; AudioPathHost implements it.
class IAudioPathHost {
public:
    virtual ~IAudioPathHost() = default;

    // 1 one input, 3 measurement and reference microphone.
    virtual int InputAssignment() const = 0;

    // The message form with the header and the right button text 1054 "Okay".
    virtual void ShowMessageForm(const QString& header, const QString& text) = 0;
    // The same from any non-real-time thread: the main window queues it to itself.
    virtual void QueueMessageForm(const QString& header, const QString& text) = 0;
    // A message box with the caption as title: error icon, or information icon.
    virtual void ShowMessageBox(const QString& caption, const QString& text, bool error) = 0;
    // An entry of the special-event log, also while idle.
    virtual void SpecialEvent(const QString& text, bool withIcon) = 0;

    // StopAudioDevice with true, then StartAudioDevice with the given output flag.
    virtual void RestartAudioDevice(bool withOutput) = 0;
    // After a failed driver start: wave input device 0 and I/O mode 0 from the next start on.
    virtual void FallBackToWave() = 0;
    // The process-wide input-halted flag.
    virtual void SetInputHalted(bool halted) = 0;
    // The notification window of a mono capture endpoint while two inputs are assigned
    // (header text 20, text 1177, buttons text 20 and text 19, closing after 15000 ms).
    virtual void ShowMonoInputNotice() = 0;
};
