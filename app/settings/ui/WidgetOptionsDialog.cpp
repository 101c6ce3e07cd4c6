#include "app/settings/ui/WidgetOptionsDialog.h"

#include "app/settings/OptionsExchange.h"
#include "app/settings/ui/TobpOptionen.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "foundation/ui/KeepOnWorkArea.h"

WidgetOptionsDialog::WidgetOptionsDialog(QWidget* parent)
    : parent_(parent)
{
}

bool WidgetOptionsDialog::Exec(OptionsModel& model, int x, int y)
{
    TobpOptionen dialog(model, parent_);
    const QPoint mainTopLeft = parent_ ? parent_->frameGeometry().topLeft() : QPoint();
    const QSize mainClient = parent_ ? parent_->size() : QSize();
    // The whole window on the screen, its frame included: opened from the address
    // line at the bottom, its buttons would otherwise lie below the screen's edge.
    const QSize framed = dialog.size().grownBy(WindowFrameMargins(parent_));
    const QPoint at = OptionsDialogPosition(x, y, mainTopLeft, mainClient, framed);
    dialog.move(FitRectToWorkArea(QRect(at, framed)));
    // Its own frame, once the window manager has drawn it, decides.
    KeepOnWorkArea::Install(&dialog);
    return dialog.exec() == QDialog::Accepted;
}
