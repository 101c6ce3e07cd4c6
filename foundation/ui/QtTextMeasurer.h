#pragma once

#include "foundation/TextMeasurer.h"

#include <QFont>

// Text metrics of a widget font (and its bold form) for the pure layouts.
class QtTextMeasurer : public ITextMeasurer {
public:
    explicit QtTextMeasurer(const QFont& font);
    int TextWidth(const QString& text, bool bold) const override;
    int TextHeight(const QString& text, bool bold) const override;
    QSize WrappedSize(const QString& text, int width, bool bold) const override;
    const QFont& font(bool bold) const { return bold ? bold_ : normal_; }

private:
    QFont normal_;
    QFont bold_;
};
