/*
 * Keeps each view's back image at its box's size in device pixels and hands the image to the box
 * to copy when it paints.
 */
#include "app/display/ui/BackImage.h"

#include "foundation/TColorScheme.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"

#include <QPainter>
#include <QWidget>

bool FitBackImage(const QWidget& box, QImage& image)
{
    const qreal dpr = box.devicePixelRatioF();
    const QSize pixels = box.size() * dpr;
    if (pixels.isEmpty())
        return false;
    // The image is replaced only when its size or pixel ratio changed, so an unchanged image keeps
    // what was drawn into it.
    if (image.size() != pixels || image.devicePixelRatio() != dpr) {
        image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(QColor32(ColorScheme().formColor32));
    }
    return true;
}

void ShowBackImage(PaintBox& box, const QImage& image)
{
    box.showImage(&image);
}
