#pragma once

#include "engine/IAudioPathHost.h"

#include <QObject>

#include <atomic>

class AudioInputFrame;
class IAudioDevice;
class IAudioPathProgram;
class IEventLine;

// The program's side of the JACK and PulseAudio paths: its messages and notices,
// the event log, the restart of the audio device and the fallback to the ALSA input.
class AudioPathHost : public IAudioPathHost {
public:
    // Created on the main thread: queued messages are shown there.
    AudioPathHost(AudioInputFrame& frame, IEventLine& log, IAudioDevice& device, IAudioPathProgram& program);

    bool InputHalted() const { return inputHalted_.load(); }

    int InputAssignment() const override;
    void ShowMessageForm(const QString& header, const QString& text) override;
    void QueueMessageForm(const QString& header, const QString& text) override;
    void ShowMessageBox(const QString& caption, const QString& text, bool error) override;
    void SpecialEvent(const QString& text, bool withIcon) override;
    void RestartAudioDevice(bool withOutput) override;
    void FallBackToWave() override;
    void SetInputHalted(bool halted) override { inputHalted_.store(halted); }
    void ShowMonoInputNotice() override;

private:
    AudioInputFrame& frame_;
    IEventLine& log_;
    IAudioDevice& device_;
    IAudioPathProgram& program_;
    std::atomic<bool> inputHalted_{true};
    QObject mainThread_; // the receiver of queued messages
};
