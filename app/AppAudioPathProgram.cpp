/*
 * Shows the mono-input notice. On fallback it resets the stored settings to I/O mode 0 with wave
 * device 0.
 */
#include "app/AppAudioPathProgram.h"

#include "app/display/NoticeSink.h"
#include "app/hub/MainState.h"
#include "app/settings/Settings.h"
#include "foundation/TextTable.h"

namespace {

constexpr int kNoticeTimeoutMs = 15000;

} // namespace

// True when ShowNotice's answer is non-zero. Waiting 15 s gives the same answer as the right
// button.
bool AppAudioPathProgram::ShowMonoInputNotice()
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
    r.corner = true;
    return ShowNotice(r) != 0;
}

void AppAudioPathProgram::FallBackToWave()
{
    if (!settings_)
        return;
    settings_->IOMode = 0;
    settings_->waveID = 0;
}
