/*
 * Test-mode replacements for the message prompt and the protocol prompt, plus the two environment
 * checks that pick test mode. Each question is logged with qInfo and answered at once, as closed
 * or cancelled, so a run never waits for input.
 */
#include "app/TestModePrompt.h"

#include <QDebug>

int TestModePrompt::ask(const MessageRequest& request)
{
    qInfo().noquote() << "Orbalen test mode: message" << request.header << "|" << request.text << "-> closed";
    // The caller gets kMsgClosed, as if the person had closed the message without choosing a
    // button.
    return kMsgClosed;
}

bool TestModeProtocolPrompt::askPassword(const QString& fileName, QString& password)
{
    Q_UNUSED(password);
    qInfo().noquote() << "Orbalen test mode: password of" << fileName << "asked -> cancelled";
    // Returning false reports a cancelled question, and password is left as the caller passed it.
    return false;
}

int TestModeProtocolPrompt::showMessage(const QString& header, const QString& text, const QString& leftButton,
    const QString& rightButton)
{
    qInfo().noquote() << "Orbalen test mode: protocol message" << header << "|" << text << "|" << leftButton << "|"
                      << rightButton << "-> closed";
    return kClosed;
}

void TestModeProtocolPrompt::sleepMs(int ms)
{
    // The pause is skipped, so a repeated protocol question follows at once.
    Q_UNUSED(ms);
}

bool IsTestWithRealDialogs()
{
    // qEnvironmentVariableIntValue gives 0 when a variable is unset or not an integer, so both
    // variables must hold a nonzero integer.
    return IsTestMode() && qEnvironmentVariableIntValue("ORBALEN_TEST_DIALOGS") != 0;
}

bool IsTestMode()
{
    return qEnvironmentVariableIntValue("ORBALEN_TEST_MODE") != 0;
}
