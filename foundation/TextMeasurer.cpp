/*
 * Shortens text with an ellipsis until the measurer says it fits the width. Each function tries
 * one fewer kept character per step, so the number of measurements grows with the text's length.
 */
#include "foundation/TextMeasurer.h"

namespace {

const QString kEllipsis = QStringLiteral("\u2026");

} // namespace

QString ElideMiddle(const QString& text, int width, const ITextMeasurer& m, bool bold)
{
    if (m.TextWidth(text, bold) <= width)
        return text;
    // Keep the most characters that fit, taken alternately from both ends.
    int keep = int(text.size()) - 1;
    for (; keep > 0; --keep) {
        // The head gets the extra character, e.g. keep 5 gives three leading and two trailing
        // characters.
        const int head = (keep + 1) / 2;
        const int tail = keep - head;
        const QString candidate = text.left(head) + kEllipsis + text.right(tail);
        if (m.TextWidth(candidate, bold) <= width)
            return candidate;
    }
    // Not even one character fits, so only the ellipsis is left, or an empty string when that is
    // wider too.
    return m.TextWidth(kEllipsis, bold) <= width ? kEllipsis : QString();
}

QString ElideRight(const QString& text, int width, const ITextMeasurer& m, bool bold)
{
    if (m.TextWidth(text, bold) <= width)
        return text;
    for (int keep = int(text.size()) - 1; keep > 0; --keep) {
        const QString candidate = text.left(keep) + kEllipsis;
        if (m.TextWidth(candidate, bold) <= width)
            return candidate;
    }
    return m.TextWidth(kEllipsis, bold) <= width ? kEllipsis : QString();
}
