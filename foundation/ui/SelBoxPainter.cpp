/*
 * Paints a TSelBox check box, a circle and a label, into an image, and measures the width it
 * needs. A positive scale is stored in the box so later calls reuse it.
 */
#include "foundation/ui/SelBoxPainter.h"

#include "foundation/TColorScheme.h"
#include "foundation/TSelBox.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

void PaintSelBox(TSelBox& box, QImage& image, const QRect& target, double dpiSf, const QString& label)
{
    if (dpiSf > 0)
        box.SetScale(dpiSf);
    const double s = box.GetScale();
    const QString text = label.isEmpty() ? box.GetLabel() : label;
    const TColorScheme& scheme = ColorScheme();
    QPainter p(&image);
    // The background is filled before the visibility test, so a hidden box still clears its area.
    p.fillRect(target, QColor32(scheme.formColor32));
    if (!box.GetVisible())
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFont font = ProgramFontPt(9, s);
    const double d = 14 * s;
    QPen pen(QColor32(scheme.switchLineColor32));
    pen.setWidthF(s);
    p.setPen(pen);
    p.setBrush(QColor32(box.GetIsSelected() ? scheme.checkOnColor32 : scheme.checkOffColor32));
    // The circle's diameter d is 14 x scale. It sits one scale unit in from the left, which leaves
    // room for the pen of width s.
    const QPointF centre(target.x() + s + d / 2, target.y() + target.height() / 2.0);
    p.drawEllipse(centre, d / 2, d / 2);

    p.setFont(font);
    p.setPen(QWinColor(box.GetIsEnabled() ? scheme.textColor : scheme.dimTextColor));
    // The label starts 8 x scale after the circle. With scale 1.5 and target x 0, that is 12 + 1.5
    // + 21 = 34.5 before ScaledPx.
    const int left = ScaledPx(8 * s + target.x() + s + d, 1.0);
    // The width is clamped to 0 when the target is narrower than the label's start.
    const QRect textBox(left, target.y(), std::max(0, RightOf(target) - left), target.height());
    DrawTextLine(p, textBox, Qt::AlignLeft | Qt::AlignVCenter, text);
}

void PaintSelBox(TSelBox& box, QImage& image, double dpiSf, const QString& label)
{
    const QSizeF size = image.deviceIndependentSize();
    // The logical size is truncated to whole pixels.
    PaintSelBox(box, image, QRect(0, 0, int(size.width()), int(size.height())), dpiSf, label);
}

int SelBoxWidth(TSelBox& box, const QString& label, double dpiSf)
{
    if (dpiSf > 0)
        box.SetScale(dpiSf);
    const QString text = label.isEmpty() ? box.GetLabel() : label;
    return TextRoom(ProgramFontPt(9, box.GetScale()), text) + ScaledPx(23, box.GetScale());
}
