#pragma once

#include <QRect>
#include <QString>

#include <functional>

class QFont;
class QPainter;
class QWidget;

// One rule for every text the program paints on one line:
// - a text is measured in the font that paints it, with the fraction of its advance
//   rounded up (Qt shortens a text whose fractional width exceeds the room, so a box
//   sized to the rounded-down width cuts its own label);
// - a box whose width a text decides is made TextRoom wide, so the text fits whole;
// - only a box of fixed size (texts from files, user entries, a fixed layout)
//   shortens the text with "…" at its end.

// Room the text needs on one line in the font: the fractional advance rounded up.
int TextRoom(const QFont& font, const QString& text);
// The text, or when it needs more room than width, its start followed by "…" (or,
// with Qt::ElideMiddle, its start and end around "…", for paths).
QString FitLine(const QFont& font, int width, const QString& text, Qt::TextElideMode elide = Qt::ElideRight);

enum class TextFitKind {
    MustFit,  // a program text in a box sized for it: shortening it is a fault
    MayShorten // a box of fixed size for texts of any length
};

// Draws text on one line in box with the painter's font and pen (flags: Qt alignment,
// single line), shortened by FitLine when it needs more room, and reports it.
void DrawTextLine(QPainter& painter, const QRect& box, int flags, const QString& text,
    TextFitKind kind = TextFitKind::MustFit, Qt::TextElideMode elide = Qt::ElideRight);

// What a painted text needed and where it went, in the coordinates of the widget
// being painted. Tests collect these to find texts that were cut or painted over.
struct PaintedText {
    QWidget* widget = nullptr; // the widget whose paint drew it (null outside a paint)
    QRect box;                 // the room the painter gave the text
    QRect ink;                 // where its shown text lies
    QString text;              // the whole text
    QString shown;             // what was drawn (shorter when it was cut)
    TextFitKind kind = TextFitKind::MustFit;
};
using PaintedTextSink = std::function<void(const PaintedText&)>;

// Tests only: receives every painted text until reset with an empty sink.
void SetPaintedTextSink(PaintedTextSink sink);
// A sink is set: texts are drawn afresh, so that each one is reported.
bool PaintedTextsWatched();
// Reports a text drawn by other means than DrawTextLine (wrapped texts, graph labels).
void ReportPaintedText(const QRect& box, const QRect& ink, const QString& text, const QString& shown,
    TextFitKind kind = TextFitKind::MustFit);

// The area of the widget being painted is painted anew: what was reported in it
// before is gone. Sinks receive it as a PaintedText without text whose box is the
// area (images painted ahead of the paint and kept report this way).
void ReportRepainted(const QRect& area);

// While alive, painted texts are reported as drawn by widget (a paint box sets it
// around its paint handler).
class PaintingWidget {
public:
    explicit PaintingWidget(QWidget* widget);
    ~PaintingWidget();
    PaintingWidget(const PaintingWidget&) = delete;
    PaintingWidget& operator=(const PaintingWidget&) = delete;

private:
    QWidget* previous_;
};
