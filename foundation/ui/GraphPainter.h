#pragma once

#include "foundation/GraphDisplayList.h"

#include <QFont>

class QPainter;

// The graph font at a pixel size (the program font, Verdana by default).
QFont GraphFont(int pixelSize);

// Paints a graph display list on the painter's device in the painter's coordinates.
// False when the painter is not active.
bool PaintGraph(QPainter& p, const GraphDisplayList& list);
