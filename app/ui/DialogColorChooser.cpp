/*
 * Picks a colour with the toolkit's non-native dialog, starting from the current one; cancelling
 * yields no colour.
 */
#include "app/ui/DialogColorChooser.h"

#include "foundation/ui/UiStyle.h"

#include <QColorDialog>

std::optional<TWinColor> DialogColorChooser::Choose(TWinColor current, const QString& title)
{
    const QColor c = QColorDialog::getColor(QWinColor(current), parent_, title, QColorDialog::DontUseNativeDialog);
    if (!c.isValid())
        return std::nullopt;
    return ToWinColor(c.rgb());
}
