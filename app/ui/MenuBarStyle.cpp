/*
 * Draws the main menu bar on top of the Fusion style. The empty area and the items take the colour
 * scheme read at each paint, and every other element goes to the base style.
 */
#include "app/ui/MenuBarStyle.h"

#include "foundation/TColorScheme.h"
#include "foundation/ui/UiStyle.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

MenuBarStyle::MenuBarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void MenuBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    const TColorScheme& scheme = ColorScheme();
    if (element == CE_MenuBarEmptyArea) {
        painter->fillRect(option->rect, QWinColor(scheme.formColor));
        return;
    }
    if (element == CE_MenuBarItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            // Sunken counts as well as selected, so the item of an open menu stays on the bar
            // colour.
            const bool hot = item->state & (State_Selected | State_Sunken);
            painter->fillRect(item->rect, QWinColor(hot ? scheme.barColor : scheme.formColor));
            painter->setPen(QWinColor(scheme.textColor));
            // Captions keep every character; none becomes an accelerator.
            painter->drawText(item->rect, Qt::AlignCenter | Qt::TextHideMnemonic | Qt::TextSingleLine, item->text);
            return;
        }
    }
    // This is also reached when the option is not a menu-item option.
    QProxyStyle::drawControl(element, option, painter, widget);
}
