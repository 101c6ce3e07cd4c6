#pragma once

#include <QImage>

class PaintBox;
class QWidget;

// The views draw into an image of their box's size in device pixels and let the
// box copy it when it paints.

// Sizes image to the box; a new image starts in the form colour. False while the
// box has no area.
bool FitBackImage(const QWidget& box, QImage& image);
// The box shows image whenever it paints; the image must outlive the box's hook.
void ShowBackImage(PaintBox& box, const QImage& image);
