/*
 * Default bodies of the hooks that work on what attach stored. The ones that use the state or the
 * store check the pointer first, so before attach they change nothing. ShowMessage answers by
 * itself only at the end of the session; otherwise it passes the text and its ids on to
 * ShowMessageText.
 */
#include "app/MainServices.h"

#include "app/MainState.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SettingNames.h"
#include "foundation/TextTable.h"
#include "platform/registry/RegistryStore.h"

#include <QDebug>

int MainServices::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    if (state_ && state_->windowsEnde) {
        // The session ends: nobody answers, but the text must not be lost.
        qWarning().noquote() << "Orbalen: at the end of the session:" << text;
        // The answer counts as closed, so callers take the path they take when the user closes the
        // form.
        return kMsgClosed;
    }
    return ShowMessageText({text, headerId, leftId, centreId, rightId});
}

void MainServices::ResetStatusMessung()
{
    if (state_)
        state_->statusMessung = 0;
}

bool MainServices::LoadSettings()
{
    // A missing store, or a value that cannot be read, gives false: no crash marker is assumed.
    return store_ && store_->readBool(QString::fromLatin1(SettingName::Laeuft)).value_or(false);
}

void MainServices::StopMessung(int mode)
{
    // Every stop is handled the same way here, whatever the mode.
    Q_UNUSED(mode);
    MeasurementRunning = false;
    if (state_)
        state_->statusMessung = 0;
}

void MainServices::SwitchLanguage(int language)
{
    // Any other language code is ignored and the current language stays.
    if (language == kLangGerman || language == kLangEnglish)
        SetCurrentLanguage(language);
}

void MainServices::SetCalibrationStatus(bool open)
{
    if (state_)
        state_->calOn = open;
}
