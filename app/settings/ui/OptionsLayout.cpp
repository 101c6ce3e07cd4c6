/*
 * Creates the options dialog's group boxes, labels and painted buttons. Each is recorded in
 * `placed` with its rectangle designed for 96 pixels per inch, and also in the list of its kind,
 * so the dialog can later scale and style them.
 */
#include "app/settings/ui/OptionsLayout.h"

#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QGroupBox>
#include <QLabel>

void OptionsLayout::Place(QWidget* w, QRect design, bool scaled)
{
    // Entries are appended in creation order; nothing checks for a widget placed twice.
    placed.push_back({w, design, scaled});
}

QGroupBox* OptionsLayout::Group(QWidget* page, int textId, QRect design)
{
    auto* g = new QGroupBox(GetTextById(textId), page);
    StyleFormColors(g);
    groups.push_back(g);
    // Groups are always placed with scaling on.
    Place(g, design);
    return g;
}

QLabel* OptionsLayout::Label(QWidget* parent, const QString& text, QRect design)
{
    auto* l = new QLabel(text, parent);
    StyleFormColors(l);
    l->setAutoFillBackground(false);
    labels.push_back(l);
    Place(l, design);
    return l;
}

PaintBox* OptionsLayout::Button(QWidget* parent, int textId, QRect design)
{
    auto* b = new PaintBox(parent);
    b->setAccessibleName(GetTextById(textId));
    // The lambda captures the text id, not the text, so each paint uses GetTextById's text at that
    // moment.
    b->onPaintBuffer = [textId](PaintBox& box, QImage& image) { PaintButton(box, image, GetTextById(textId), true, false); };
    WireButtonHandlersA(*b);
    Place(b, design);
    buttons.push_back(b);
    return b;
}
