#pragma once

#include <QProxyStyle>

// The look of the main menu bar's items: the item under the pointer (or open) on
// the bar colour, the others on the window colour, the caption centred in the text
// colour of the colour layout in force when it is drawn. Menus keep the system look.
class MenuBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    MenuBarStyle();

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};
