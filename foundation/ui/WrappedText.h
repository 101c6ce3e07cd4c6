#pragma once

#include "foundation/ui/TextFit.h"

#include <QRect>
#include <QString>

class QFont;
class QPainter;
class QTextLayout;

// Texts from files of other releases and machines can be of any length: in a box of
// fixed size they wrap at words (a word longer than a line at any character) and the
// last line that fits ends in an ellipsis when more follows. Line breaks are kept.

// Lays the layout's text out in lines of the width, words first and a word longer
// than a line anywhere; returns the height of all lines.
double LayOutWrapped(QTextLayout& layout, int width);
// The height the wrapped text takes at a width in the font (at least one line).
int WrappedTextHeight(const QFont& font, int width, const QString& text);
// Draws the text wrapped in rect with the painter's font and pen; never below rect.
void DrawWrappedText(QPainter& painter, const QRect& rect, const QString& text,
    TextFitKind kind = TextFitKind::MayShorten);
