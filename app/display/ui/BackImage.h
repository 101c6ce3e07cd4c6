#pragma once

#include <QImage>

class PaintBox;
class QWidget;

// The views draw into an image of their box's size in device pixels and let the
// box copy it when it paints.

// Sizes image to the box; a new image starts in the form colour. False while the
// box has no area.
bool FitBackImage(const QWidget& box, QImage& image);
// The box shows image whenever it paints (PaintBox::showImage); the image must
// outlive that, or be taken back with showImage(nullptr).
void ShowBackImage(PaintBox& box, const QImage& image);
