#include "foundation/ui/WidgetMessagePrompt.h"

#include "foundation/ui/TTMessage.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

int WidgetMessagePrompt::ask(const MessageRequest& request)
{
    QWidget* owner = qobject_cast<QWidget*>(request.owner);
    if (!owner)
        owner = QApplication::activeWindow();
    // Made on the heap: an owner released while the question waits (the end of the
    // session closes windows) takes the form with it, which must not be one on this stack.
    QPointer<TTMessage> form = new TTMessage(owner);
    form->MyMessage(request.header, request.text, request.left, request.centre, request.right, 0);
    const int result = form->exec();
    if (!form)
        return kMsgClosed;
    delete form.data();
    return MessageResultOf(result);
}
