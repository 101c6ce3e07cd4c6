/*
 * Lays text out in lines that wrap at a box's width and measures or draws it there. Line breaks of
 * any style become Unicode line separators, which QTextLayout breaks at. Drawing keeps only the
 * lines that fit and shortens the last one. It then reports the box, the inked area and the full
 * and shown text.
 */
#include "foundation/ui/WrappedText.h"

#include "foundation/ui/TextFit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

QString WithLineSeparators(QString text)
{
    // "\r\n" is replaced first; otherwise each such pair would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

} // namespace

double LayOutWrapped(QTextLayout& layout, int width)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width is clamped to 1 so that a zero or negative width still lays out lines instead
        // of failing.
        line.setLineWidth(std::max(1, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int WrappedTextHeight(const QFont& font, int width, const QString& text)
{
    QTextLayout layout(WithLineSeparators(text), font);
    LayOutWrapped(layout, width);
    const QFontMetrics fm(font);
    // Empty text has no line, so the font's height keeps one line, as for an empty label.
    return std::max(fm.height(), int(std::ceil(layout.boundingRect().height())));
}

void DrawWrappedText(QPainter& painter, const QRect& rect, const QString& text, TextFitKind kind)
{
    const QString laid = WithLineSeparators(text);
    QTextLayout layout(laid, painter.font());
    LayOutWrapped(layout, rect.width());
    const QFontMetrics fm(painter.font());
    const int lines = layout.lineCount();
    // At least one line shows, however small the box.
    int fits = 0;
    for (int i = 0; i < lines; ++i) {
        const QTextLine l = layout.lineAt(i);
        if (i > 0 && l.y() + l.height() > rect.height())
            break;
        fits = i + 1;
    }
    QString shown;
    int inkWidth = 0;
    int inkHeight = 0;
    for (int i = 0; i < fits; ++i) {
        const QTextLine l = layout.lineAt(i);
        QString part = laid.mid(l.textStart(), l.textLength());
        // When lines are left over, all the remaining text joined with spaces, plus an ellipsis,
        // is elided to the width, so the cut is always marked.
        if (i == fits - 1 && fits < lines)
            part = fm.elidedText(laid.mid(l.textStart()).replace(QChar::LineSeparator, QLatin1Char(' ')) + QChar(0x2026),
                                 Qt::ElideRight, rect.width());
        part.remove(QChar::LineSeparator);
        painter.drawText(QPointF(rect.x(), rect.y() + l.y() + fm.ascent()), part);
        shown += part;
        inkWidth = std::max(inkWidth, TextRoom(painter.font(), part.trimmed()));
        inkHeight = int(std::ceil(l.y() + l.height()));
    }
    const QTransform& t = painter.transform();
    // The shown text differs from the full text only when lines were cut.
    ReportPaintedText(t.mapRect(rect), t.mapRect(QRect(rect.x(), rect.y(), inkWidth, inkHeight)),
        QString(laid).replace(QChar::LineSeparator, QLatin1Char(' ')), fits < lines ? shown : QString(laid).replace(QChar::LineSeparator, QLatin1Char(' ')), kind);
}
