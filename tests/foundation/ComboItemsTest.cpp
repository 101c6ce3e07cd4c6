/*
 * Checks that StyleComboBox gives a combo box a scaled font and a ComboItemDelegate. It also
 * checks that this delegate paints a selected row on the accent colour and any other row on the
 * edit colour.
 */
#include "foundation/TColorScheme.h"
#include "foundation/ui/ComboItems.h"
#include "UiTestTools.h"

#include <QComboBox>
#include <QPainter>
#include <QStandardItemModel>
#include <gtest/gtest.h>

TEST(ComboItems, StyleSetsFontAndItemHeight)
{
    QComboBox combo;
    combo.addItems({"Wave", "JACK"});
    StyleComboBox(&combo, 1.5);
    EXPECT_EQ(combo.font().pixelSize(), 21); // 20.625
    auto* delegate = qobject_cast<ComboItemDelegate*>(combo.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    QStyleOptionViewItem option;
    // The row height of 31.5, which is 21 × 1.5, rounds half to even to 32.
    EXPECT_EQ(delegate->sizeHint(option, combo.model()->index(0, 0)).height(), 32); // 31.5
}

TEST(ComboItems, SelectedItemsOnTheAccentColour)
{
    uitest::SchemeGuard guard;
    SetColorScheme(kLayoutLight);
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Item"));
    ComboItemDelegate delegate(1.0);
    for (bool selected : {false, true}) {
        QImage image = uitest::Buffer(100, 21);
        QPainter p(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 100, 21);
        option.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
        delegate.paint(&p, option, model.index(0, 0));
        p.end();
        // The pixel is read near the right edge, where the item text does not reach, so it shows
        // only the row's background.
        EXPECT_EQ(uitest::Pixel(image, 95, 2),
            selected ? ColorScheme().accentColor32 : ToColor32(ColorScheme().editColor));
    }
}
