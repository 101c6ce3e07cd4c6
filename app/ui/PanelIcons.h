#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The small icons of the top bar, the information panels and the notification
// window, drawn as vector shapes in one colour.
enum class PanelIcon { Up, Down, CloseX, Menu, Stop, ArrowRight, Battery };

void DrawPanelIcon(QPainter& p, const QRectF& square, PanelIcon icon, const QColor& colour);
