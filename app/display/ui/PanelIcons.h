#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The small icons of the top bar, the information panels, the notification
// window and the graph's slider bar, drawn as vector shapes in one colour.
enum class PanelIcon { Up, Down, CloseX, Menu, Stop, ArrowRight, Battery, Setup };

void DrawPanelIcon(QPainter& p, const QRectF& square, PanelIcon icon, const QColor& colour);
