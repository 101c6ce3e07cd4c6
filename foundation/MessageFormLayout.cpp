/*
 * Computes the message form's rectangles from the scale alone. Base gives the empty form, and
 * Layout sizes the text and buttons from measured widths and then grows the form. PlaceButtons
 * positions the right and centre buttons inside the bar.
 */
#include "foundation/MessageFormLayout.h"

#include "foundation/ButtonLook.h"
#include "foundation/NumberFormat.h"
#include "foundation/UiMetrics.h"

QRect MessageFormGeometry::closeIcon() const
{
    return QRect(RightOf(header) - iconSize, header.y(), iconSize, iconSize);
}

MessageFormGeometry MessageFormLayout::Base(double scale)
{
    MessageFormGeometry g;
    g.scale = scale;
    g.spacing = ScaledPx(16, scale);
    g.frame = ScaledPx(1, scale);
    g.iconSize = ScaledPx(22, scale);
    const int clientWidth = ScaledPx(400, scale);
    g.header = QRect(g.frame, g.frame, clientWidth - 2 * g.frame, g.iconSize);
    const QSize button = StandardButtonSize(scale);
    for (QRect& b : g.button)
        b = QRect(QPoint(0, g.spacing), button);
    g.bar = QRect(g.frame, 0, g.header.width(), 2 * g.spacing + button.height());
    // 50 is only a placeholder height; Layout replaces it with the measured text height.
    g.text = QRect(g.frame, BottomOf(g.header), g.header.width(), 50);
    g.bar.moveTop(BottomOf(g.text));
    g.client = QSize(clientWidth, BottomOf(g.bar) + g.frame);
    return g;
}

MessageFormGeometry MessageFormLayout::Layout(double scale, QSize textSize,
    const std::array<int, 3>& captionWidths, const std::array<bool, 3>& visible)
{
    MessageFormGeometry g = Base(scale);
    g.visible = visible;
    g.text.setHeight(textSize.height() + 2 * g.spacing);
    g.bar.moveTop(BottomOf(g.text));

    int x = g.spacing;
    for (int i = 0; i < 3; ++i) {
        if (!visible[i])
            continue;
        g.button[i].setWidth(captionWidths[i] + 2 * g.spacing);
        // x sums the spacing before each visible button and after it: captions 60 and 80 at scale
        // 1 give widths 92 and 112 and x = 16 + 108 + 128 = 252.
        x += g.button[i].width() + g.spacing;
    }
    g.button[0].moveLeft(g.spacing);

    const int w = std::max(textSize.width() + 2 * g.spacing, x);
    // The form only widens: at scale 1 the text area is 398 wide, so a required 252 changes
    // nothing.
    if (g.text.width() < w) {
        g.text.setWidth(w);
        g.client.setWidth(w + 2 * g.frame);
    }
    g.bar.setWidth(g.text.width());
    PlaceButtons(g);
    g.client.setHeight(BottomOf(g.bar) + g.frame);
    g.header.setWidth(g.text.width());
    return g;
}

void MessageFormLayout::PlaceButtons(MessageFormGeometry& g)
{
    QRect& left = g.button[0];
    QRect& centre = g.button[1];
    QRect& right = g.button[2];
    right.moveLeft(g.bar.width() - right.width() - g.spacing);
    const int leftEnd = RightOf(left);
    // The free space is split evenly, rounded half to even, between the left button's right edge
    // and the right button.
    centre.moveLeft(int(RoundHalfEven(leftEnd + (right.x() - leftEnd - centre.width()) * 0.5)));
}
