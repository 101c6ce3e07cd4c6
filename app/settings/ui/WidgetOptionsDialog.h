#pragma once

#include "app/settings/IOptionsDialog.h"

#include <QPointer>
#include <QWidget>

// The options dialog of the window: TobpOptionen, modal over the window, placed by
// the main window's rules and kept inside the work area.
class WidgetOptionsDialog : public IOptionsDialog {
public:
    explicit WidgetOptionsDialog(QWidget* parent);

    bool Exec(OptionsModel& model, int x, int y) override;

private:
    QPointer<QWidget> parent_;
};
