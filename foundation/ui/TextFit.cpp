/*
 * Measures and shortens one-line texts, and reports each painted text to an optional test sink.
 * DrawTextLine draws through the DrawTextPicture cache, keyed by flags, elide mode and text, and
 * fits the text with FitLine inside the paint callback. Two function-local statics hold the shared
 * state: the sink and the widget being painted, which PaintingWidget sets for its lifetime and
 * then restores to the previous one, so nested paints report correctly.
 */
#include "foundation/ui/TextFit.h"

#include "foundation/ui/TextPictures.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

PaintedTextSink& Sink()
{
    static PaintedTextSink sink;
    return sink;
}

QWidget*& CurrentWidget()
{
    static QWidget* widget = nullptr;
    return widget;
}

QString OneLine(QString text)
{
    // "\r\n" is replaced first, so a Windows line end becomes one space, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

int TextRoom(const QFont& font, const QString& text)
{
    // The tiny subtraction keeps an advance that is whole within floating error from rounding up a
    // pixel; 42.3 becomes 43, 42.0000001 stays 42.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(OneLine(text)) - 1e-6));
}

QString FitLine(const QFont& font, int width, const QString& text, Qt::TextElideMode elide)
{
    const QString line = OneLine(text);
    if (TextRoom(font, line) <= width)
        return line;
    return QFontMetrics(font).elidedText(line, elide, std::max(0, width));
}

void DrawTextLine(QPainter& painter, const QRect& box, int flags, const QString& text, TextFitKind kind,
    Qt::TextElideMode elide)
{
    // The zero characters keep the fields apart: flags 1 with text "2x" and flags 12 with text "x"
    // give different keys.
    const QString key = QString::number(flags) + QChar(0) + QString::number(int(elide)) + QChar(0) + text;
    DrawTextPicture(painter, box, key, [&](QPainter& p) {
        const QString shown = FitLine(p.font(), box.width(), text, elide);
        const int f = flags | Qt::TextSingleLine;
        p.drawText(box, f, shown);
        // Ink is measured only while a sink watches; its width is set to TextRoom so it matches
        // how the text was sized.
        if (Sink()) {
            QRect ink = p.fontMetrics().boundingRect(box, f, shown);
            ink.setWidth(TextRoom(p.font(), shown));
            const QTransform& t = p.transform();
            // Both rectangles are mapped through the painter's transform into the painted widget's
            // coordinates.
            ReportPaintedText(t.mapRect(box), t.mapRect(ink), OneLine(text), shown, kind);
        }
    });
}

void SetPaintedTextSink(PaintedTextSink sink)
{
    Sink() = std::move(sink);
}

bool PaintedTextsWatched()
{
    return bool(Sink());
}

void ReportPaintedText(const QRect& box, const QRect& ink, const QString& text, const QString& shown, TextFitKind kind)
{
    // Empty texts are not reported, so a record without text always comes from ReportRepainted.
    if (Sink() && !text.isEmpty())
        Sink()({CurrentWidget(), box, ink, text, shown, kind});
}

void ReportRepainted(const QRect& area)
{
    if (Sink())
        Sink()({CurrentWidget(), area, area, QString(), QString(), TextFitKind::MustFit});
}

PaintingWidget::PaintingWidget(QWidget* widget) : previous_(CurrentWidget())
{
    CurrentWidget() = widget;
}

PaintingWidget::~PaintingWidget()
{
    CurrentWidget() = previous_;
}
