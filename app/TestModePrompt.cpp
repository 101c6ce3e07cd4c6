#include "app/TestModePrompt.h"

#include <QDebug>

int TestModePrompt::ask(const MessageRequest& request)
{
    qInfo().noquote() << "Orbalen test mode: message" << request.header << "|" << request.text << "-> closed";
    return kMsgClosed;
}

bool IsTestMode()
{
    return qEnvironmentVariableIntValue("ORBALEN_TEST_MODE") != 0;
}
