#pragma once

#include <QRect>
#include <QString>

class QImage;
class QFont;
class TSelBox;

// Paints the check box into target of the image: the form colour as background; when
// visible a round box (filled when on) and the label on one line, cut with an
// ellipsis. A dpiSf above 0 becomes the box's scale; an empty label means the stored one.
void PaintSelBox(TSelBox& box, QImage& image, const QRect& target, double dpiSf, const QString& label = {});
// The same over the whole image.
void PaintSelBox(TSelBox& box, QImage& image, double dpiSf = 0, const QString& label = {});
// Width the box needs: the label in the 9-point font at dpiSf (which becomes the box's
// scale) + round(23 x scale). An empty label means the stored one.
int SelBoxWidth(TSelBox& box, const QString& label, double dpiSf);
