#include "foundation/ui/WidgetProtocolPrompt.h"

#include "foundation/MessagePrompt.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "foundation/ui/TAskPW.h"

#include <QCursor>
#include <QEventLoop>
#include <QTimer>

static_assert(IProtocolPrompt::kLeft == kMsgLeft && IProtocolPrompt::kRight == kMsgRight
    && IProtocolPrompt::kClosed == kMsgClosed);

bool WidgetProtocolPrompt::askPassword(const QString& fileName, QString& password)
{
    TAskPW dialog(owner_);
    dialog.SetFileName(fileName);
    dialog.adjustSize();
    const QPoint pointer = QCursor::pos();
    dialog.move(FitRectToWorkArea(QRect(pointer, dialog.frameGeometry().size())));
    // The window frame is known only once the dialog shows: fitted again then, so
    // the whole frame stays on the work area.
    QTimer::singleShot(0, &dialog, [&dialog, pointer] {
        const QPoint fitted = FitRectToWorkArea(QRect(pointer, dialog.frameGeometry().size()));
        if (fitted != dialog.pos())
            dialog.move(fitted);
    });
    dialog.exec();
    if (!dialog.Confirmed())
        return false;
    password = dialog.GetPW();
    return true;
}

int WidgetProtocolPrompt::showMessage(const QString& header, const QString& text, const QString& leftButton,
    const QString& rightButton)
{
    MessageRequest r;
    r.header = header;
    r.text = text;
    r.left = leftButton;
    r.right = rightButton;
    r.owner = owner_.data();
    return ShowTMessage(r);
}

void WidgetProtocolPrompt::sleepMs(int ms)
{
    if (ms <= 0)
        return;
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
}
