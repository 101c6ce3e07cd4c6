#pragma once

#include <QStyledItemDelegate>

class QComboBox;

// Combo box items in the scheme's colours: selected items on the accent colour,
// others on the edit colour; disabled items in the dimmed combo text colour.
class ComboItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ComboItemDelegate(double scale, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int itemHeight_;
};

// The program font at pixel size round(13.75 x scale) and items round(21 x scale) high,
// drawn by ComboItemDelegate.
void StyleComboBox(QComboBox* combo, double scale);
