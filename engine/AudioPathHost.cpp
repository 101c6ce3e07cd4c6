/*
 * Serves the IAudioPathHost calls of the JACK and PulseAudio paths on the program's side. Messages
 * go to the message form and events to the event line, while restarts and the fallback go to the
 * AudioInputFrame and IAudioPathProgram. Deferred work is queued to mainThread_, a QObject living
 * on the creating thread.
 */
#include "engine/AudioPathHost.h"

#include "engine/AudioInputFrame.h"
#include "engine/IAudioDevice.h"
#include "engine/IAudioPathProgram.h"
#include "engine/IEventLine.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QMetaObject>

AudioPathHost::AudioPathHost(AudioInputFrame& frame, IEventLine& log, IAudioDevice& device,
                             IAudioPathProgram& program)
    : frame_(frame)
    , log_(log)
    , device_(device)
    , program_(program)
{
}

int AudioPathHost::InputAssignment() const
{
    return frame_.InputAssignment();
}

void AudioPathHost::ShowMessageForm(const QString& header, const QString& text)
{
    MessageRequest r;
    r.header = header;
    r.text = text;
    r.right = GetTextById(1054);
    ShowTMessage(r);
}

void AudioPathHost::QueueMessageForm(const QString& header, const QString& text)
{
    // header and text are copied into the lambda, so the caller's strings may go away; the form
    // opens once mainThread_'s event loop runs again.
    QMetaObject::invokeMethod(
        &mainThread_, [this, header, text] { ShowMessageForm(header, text); }, Qt::QueuedConnection);
}

void AudioPathHost::ShowMessageBox(const QString& caption, const QString& text, bool error)
{
    Q_UNUSED(error); // the message form has no icons
    ShowMessageForm(caption, text);
}

void AudioPathHost::SpecialEvent(const QString& text, bool withIcon)
{
    log_.SpecialEvent(text, withIcon, true);
}

void AudioPathHost::RestartAudioDevice(bool withOutput)
{
    frame_.StopAudioDevice(true);
    frame_.StartAudioDevice(withOutput);
}

void AudioPathHost::FallBackToWave()
{
    // Mode 0 with the first wave input is stored before the program hears of the fallback.
    AudioDeviceSettings s = frame_.settings();
    s.ioMode = 0;
    s.waveInId = 0;
    frame_.SetSettings(s);
    program_.FallBackToWave();
}

void AudioPathHost::ShowMonoInputNotice()
{
    // A true answer means the program showed its own notice and nothing more is needed.
    if (program_.ShowMonoInputNotice())
        return;
    // Without the notification window the message form asks the same; the dialog
    // opens only after the start that asked has ended.
    MessageRequest m;
    m.header = GetTextById(20);
    m.text = GetTextById(1177);
    m.left = GetTextById(20);
    m.right = GetTextById(19);
    if (ShowTMessage(m) == kMsgLeft)
        QMetaObject::invokeMethod(
            &mainThread_, [this] { device_.RunAudioDialog(); }, Qt::QueuedConnection);
}
