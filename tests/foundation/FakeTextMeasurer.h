#pragma once

#include "foundation/TextMeasurer.h"

#include <QStringList>

#include <algorithm>

// Every character `charWidth` pixels wide (bold one more), lines `lineHeight` high;
// wraps at character boundaries, which is enough for layout arithmetic.
class FakeTextMeasurer : public ITextMeasurer {
public:
    explicit FakeTextMeasurer(int charWidth = 7, int lineHeight = 12) : cw_(charWidth), lh_(lineHeight) {}
    int TextWidth(const QString& text, bool bold) const override { return int(text.size()) * (cw_ + (bold ? 1 : 0)); }
    int TextHeight(const QString&, bool) const override { return lh_; }
    QSize WrappedSize(const QString& text, int width, bool bold) const override
    {
        const int perLine = std::max(1, width / (cw_ + (bold ? 1 : 0)));
        int lines = 0;
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int n = int(line.size());
            lines += std::max(1, (n + perLine - 1) / perLine);
            widest = std::max(widest, std::min(n, perLine) * (cw_ + (bold ? 1 : 0)));
        }
        return QSize(widest, lines * lh_);
    }

private:
    int cw_;
    int lh_;
};
