/*
 * Shows messages through the message form unless the state reports the session's end; then it only
 * logs the text and answers kMsgClosed. A null state goes to the message form.
 */
#include "app/NoWindowFrame.h"

#include "app/hub/MainState.h"
#include "foundation/DrawingState.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QDebug>

int NoWindowFrame::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    const MainState* state = state_();
    if (state && state->windowsEnde) {
        // The session ends: nobody answers, but the text must not be lost.
        qWarning().noquote() << "Orbalen: at the end of the session:" << text;
        return kMsgClosed;
    }
    return ShowMessageText({text, headerId, leftId, centreId, rightId});
}

void NoWindowFrame::SetModeCaption(int textId)
{
    ::SetModeCaption(GetTextById(textId));
}
