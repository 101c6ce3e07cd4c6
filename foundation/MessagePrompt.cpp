/*
 * Routes every message through one process-wide prompt pointer. SetMessagePrompt installs it.
 * ShowTMessage asks it and folds any answer other than the three button codes into kMsgClosed. The
 * id-based entry points first build a MessageRequest from the text table. While no prompt is
 * installed, only a warning is logged and kMsgClosed comes back.
 */
#include "foundation/MessagePrompt.h"

#include "foundation/TextTable.h"

#include <QtDebug>

namespace {

IMessagePrompt* gPrompt = nullptr;

QString ButtonText(int id)
{
    // An id of 0 or below gives an empty caption, which IsButtonCaptionShown hides because its
    // size is not above one.
    return id > 0 ? GetTextById(id) : QString();
}

} // namespace

void SetMessagePrompt(IMessagePrompt* prompt)
{
    gPrompt = prompt;
}

IMessagePrompt* MessagePrompt()
{
    return gPrompt;
}

int ShowTMessage(const MessageRequest& request)
{
    if (!gPrompt) {
        qWarning("message not shown (no prompt installed): %s", qPrintable(request.text));
        return kMsgClosed;
    }
    const int result = gPrompt->ask(request);
    // An unexpected code from a prompt, such as 0 or 16, counts as closed, so callers only ever
    // see the four result constants.
    switch (result) {
    case kMsgRight:
    case kMsgCentre:
    case kMsgLeft:
        return result;
    default:
        return kMsgClosed;
    }
}

MessageRequest MessageRequestFromIds(const MessageIds& ids)
{
    return {GetTextById(ids.text), GetTextById(ids.header), ButtonText(ids.left),
        ButtonText(ids.centre), ButtonText(ids.right), ids.owner};
}

MessageRequest MessageRequestFromIds(const MessageTextIds& ids)
{
    return {ids.text, GetTextById(ids.header), ButtonText(ids.left), ButtonText(ids.centre),
        ButtonText(ids.right), ids.owner};
}

int ShowMessageById(const MessageIds& ids)
{
    return ShowTMessage(MessageRequestFromIds(ids));
}

int ShowMessageText(const MessageTextIds& ids)
{
    return ShowTMessage(MessageRequestFromIds(ids));
}
