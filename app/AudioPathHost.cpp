/*
 * Gives the audio input paths their way back into the program: the run state, the input
 * assignment, message forms, special events, device restarts and the fallback to the wave input.
 * Messages go through the message form. QueueMessageForm and the mono-input dialog are deferred
 * through mainThread_'s event loop instead of running at once. The class holds references to the
 * frame, the measurement run and the device, plus an optional settings pointer.
 */
#include "app/AudioPathHost.h"

#include "engine/IAudioDevice.h"
#include "engine/IMeasurementRun.h"
#include "app/NoticeSink.h"
#include "app/Settings.h"
#include "engine/AudioInputFrame.h"
#include "app/MainState.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QMetaObject>

namespace {

constexpr int kNoticeTimeoutMs = 15000;

} // namespace

AudioPathHost::AudioPathHost(AudioInputFrame& frame, IMeasurementRun& run, IAudioDevice& device)
    : frame_(frame)
    , run_(run)
    , device_(device)
{
}

bool AudioPathHost::MeasurementRunning() const
{
    // Reads the global atomic flag, not the run object.
    return ::MeasurementRunning.load();
}

int AudioPathHost::InputAssignment() const
{
    return frame_.InputAssignment();
}

// Only the right button is filled, with text id 1054.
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
    // header and text are captured by value, so the queued call does not depend on the caller's
    // strings. This object must still exist when the call runs.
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
    run_.SpecialEvent(text, withIcon, true);
}

void AudioPathHost::RestartAudioDevice(bool withOutput)
{
    // The device is stopped before it is started again, with true passed to the stop.
    frame_.StopAudioDevice(true);
    frame_.StartAudioDevice(withOutput);
}

// Sets the frame's settings and, when attached, the stored Settings to ioMode 0 and wave input 0,
// so the two stay in agreement.
void AudioPathHost::FallBackToWave()
{
    AudioDeviceSettings s = frame_.settings();
    s.ioMode = 0;
    s.waveInId = 0;
    frame_.SetSettings(s);
    if (settings_) {
        settings_->IOMode = 0;
        settings_->waveID = 0;
    }
}

void AudioPathHost::ShowMonoInputNotice()
{
    NoticeRequest r;
    r.header = GetTextById(20);
    r.info = GetTextById(1177);
    r.timeoutMs = kNoticeTimeoutMs;
    r.leftCaption = GetTextById(20);
    r.leftAnswer = kAnswerAudioDialog;
    r.rightCaption = GetTextById(19);
    r.rightAnswer = kAnswerClose;
    r.timeoutAnswer = kAnswerClose;
    r.anchor = kAnchorCentre;
    // A nonzero result from ShowNotice ends here. Zero falls through to the message form.
    if (ShowNotice(r) != 0)
        return;
    // Without the notification window the message form asks the same; the dialog
    // opens only after the start that asked has ended.
    MessageRequest m;
    m.header = r.header;
    m.text = r.info;
    m.left = r.leftCaption;
    m.right = r.rightCaption;
    // Only the left answer opens the audio dialog; any other answer leaves it closed.
    if (ShowTMessage(m) == kMsgLeft)
        QMetaObject::invokeMethod(
            &mainThread_, [this] { device_.RunAudioDialog(); }, Qt::QueuedConnection);
}
