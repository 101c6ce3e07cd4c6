/*
 * Measures text in a widget font for layouts that only know ITextMeasurer, using a plain copy and
 * a bold copy of the font.
 */
#include "foundation/ui/QtTextMeasurer.h"

#include "foundation/ui/TextFit.h"

#include <QFontMetrics>

#include <climits>

QtTextMeasurer::QtTextMeasurer(const QFont& font) : normal_(font), bold_(font)
{
    // Clearing bold keeps the plain copy plain even when the given font is bold.
    normal_.setBold(false);
    bold_.setBold(true);
}

int QtTextMeasurer::TextWidth(const QString& text, bool bold) const
{
    return TextRoom(font(bold), text);
}

int QtTextMeasurer::TextHeight(const QString& text, bool bold) const
{
    Q_UNUSED(text);
    // Gives one line's height whatever the text is, so line breaks in text are not counted.
    return QFontMetrics(font(bold)).height();
}

QSize QtTextMeasurer::WrappedSize(const QString& text, int width, bool bold) const
{
    // The INT_MAX / 4 height never limits the layout, so only the width decides the wrapping.
    const QRect r = QFontMetrics(font(bold)).boundingRect(QRect(0, 0, width, INT_MAX / 4),
        Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return r.size();
}
