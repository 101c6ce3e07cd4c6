/*
 * A delegate paints combo box items itself: the background follows selection, the text follows the
 * enabled state, and the text is single-line and left-aligned with a 2 % inset. Each item gets a
 * fixed height from the scale. StyleComboBox sets the font and swaps in this delegate.
 */
#include "foundation/ui/ComboItems.h"

#include "foundation/TColorScheme.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/UiStyle.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>

ComboItemDelegate::ComboItemDelegate(double scale, QObject* parent)
    : QStyledItemDelegate(parent), itemHeight_(ScaledPx(21, scale))
{
}

void ComboItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TColorScheme& s = ColorScheme();
    const bool selected = option.state & QStyle::State_Selected;
    // Dimmed when either the item or the view is disabled.
    const bool enabled = (index.flags() & Qt::ItemIsEnabled) && (option.state & QStyle::State_Enabled);
    const QRect rect = option.rect;
    painter->save();
    painter->fillRect(rect, selected ? QWinColor(ToWinColor(s.accentColor32)) : QWinColor(s.editColor));
    painter->setFont(option.font);
    painter->setPen(QWinColor(enabled ? s.editTextColor : s.comboDimTextColor));
    // The inset is 2 % of the item width; a 200-pixel item starts its text 4 pixels in.
    const int left = rect.x() + ScaledPx(rect.width() * 0.02, 1.0);
    painter->drawText(QRect(left, rect.y(), rect.right() - left, rect.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize ComboItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only the height is replaced; the width comes from the base delegate.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(itemHeight_);
    return size;
}

void StyleComboBox(QComboBox* combo, double scale)
{
    if (!combo)
        return;
    combo->setFont(ProgramFont(ScaledPx(13.75, scale)));
    QAbstractItemDelegate* old = combo->itemDelegate();
    combo->setItemDelegate(new ComboItemDelegate(scale, combo));
    // setItemDelegate does not delete the previous delegate. It is deleted later here only when
    // the combo owns it; one owned elsewhere is left to its owner.
    if (old && old->parent() == combo)
        old->deleteLater();
}
