#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QImage;
class QPainter;

// Word-wrapped text blocks and the status symbol of the measurement dialogs.

// The rectangle a block needs at (x, y) when wrapped in width; an empty block is
// as high as nothing. Lines may be separated by CR LF.
QRect MeasureTextBlock(const QFont& font, int x, int y, int width, const QString& text);
void DrawTextBlock(QPainter& p, const QRect& rect, const QString& text);

// The symbol's square in the top right corner of an area of the given width.
QRect DialogSymbolRect(int areaWidth, double scale);
// Draws the symbol (0 information, 1 highlighted information, 2 warning) there.
void PaintDialogSymbol(QImage& image, int kind, const QRect& square);
