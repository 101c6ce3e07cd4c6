#include "foundation/ui/WidgetProtocolPrompt.h"

#include "foundation/MessagePrompt.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "foundation/ui/TAskPW.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

static_assert(IProtocolPrompt::kLeft == kMsgLeft && IProtocolPrompt::kRight == kMsgRight
    && IProtocolPrompt::kClosed == kMsgClosed);

bool WidgetProtocolPrompt::askPassword(const QString& fileName, QString& password)
{
    // Made on the heap: an owner released while the question waits takes the dialog
    // with it, which must not be one on this stack.
    QPointer<TAskPW> dialog = new TAskPW(owner_);
    dialog->SetFileName(fileName);
    dialog->adjustSize();
    // Centred over the window that asks, as the program's other questions stand, the
    // whole frame on the work area.
    CentreOver(dialog.data(), owner_.data());
    dialog->exec();
    if (!dialog)
        return false;
    const bool confirmed = dialog->Confirmed();
    if (confirmed)
        password = dialog->GetPW();
    delete dialog.data();
    return confirmed;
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
