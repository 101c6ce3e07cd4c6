#pragma once

#include <QSize>
#include <QString>

// Text metrics of one font (and its bold form), so layouts run without a display.
// Widgets pass a measurer over their QFont; tests pass a fixed-width fake.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual int TextWidth(const QString& text, bool bold) const = 0;
    virtual int TextHeight(const QString& text, bool bold) const = 0;
    // Size of the text word-wrapped in the given width (line breaks kept).
    virtual QSize WrappedSize(const QString& text, int width, bool bold) const = 0;
};

// The text shortened with "…" in its middle / at its end so that it fits the width.
QString ElideMiddle(const QString& text, int width, const ITextMeasurer& m, bool bold);
QString ElideRight(const QString& text, int width, const ITextMeasurer& m, bool bold);
