#pragma once

#include <QRect>
#include <QRegion>

class QImage;

// Where two pictures of one box differ, in the box's logical coordinates: each run
// of neighbouring rows with a change gives one rectangle from the leftmost to the
// rightmost changed pixel of that run. Only the part within (logical) is compared;
// pictures of different size or format count as different everywhere in it.
QRegion ChangedRegion(const QImage& before, const QImage& after, const QRect& within);

// Copies the pixels of region (logical coordinates) from one picture into another of
// the same size and format.
void CopyRegion(QImage& into, const QImage& from, const QRegion& region);
