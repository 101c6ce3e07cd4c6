#include "app/settings/ui/WidgetOptionsDialog.h"

#include "app/settings/OptionsExchange.h"
#include "app/settings/ui/TobpOptionen.h"
#include "foundation/ui/FitRectToWorkArea.h"

WidgetOptionsDialog::WidgetOptionsDialog(QWidget* parent)
    : parent_(parent)
{
}

bool WidgetOptionsDialog::Exec(OptionsModel& model, int x, int y)
{
    TobpOptionen dialog(model, parent_);
    const QPoint mainTopLeft = parent_ ? parent_->frameGeometry().topLeft() : QPoint();
    const QSize mainClient = parent_ ? parent_->size() : QSize();
    const QPoint at = OptionsDialogPosition(x, y, mainTopLeft, mainClient, dialog.size());
    dialog.move(FitRectToWorkArea(QRect(at, dialog.size())));
    return dialog.exec() == QDialog::Accepted;
}
