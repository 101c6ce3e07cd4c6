#include "foundation/ui/WidgetMessagePrompt.h"

#include "foundation/ui/TTMessage.h"

#include <QApplication>
#include <QWidget>

int WidgetMessagePrompt::ask(const MessageRequest& request)
{
    QWidget* owner = qobject_cast<QWidget*>(request.owner);
    if (!owner)
        owner = QApplication::activeWindow();
    TTMessage form(owner);
    form.MyMessage(request.header, request.text, request.left, request.centre, request.right, 0);
    return MessageResultOf(form.exec());
}
