#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <functional>

class QPainter;

// Shaping a text and drawing its glyphs costs far more than copying a picture of
// it, and the displays paint the same few texts again and again (values, captions,
// titles, labels): each text is shaped and drawn once per font, colour, box (with
// its place: rounding may depend on it) and pixel ratio and then copied. paint draws the text as it would on the painter
// itself, in the painter's coordinates, with the painter's font and pen, all of
// it inside box; key names whatever else the drawing depends on (the text, the
// flags, a font size chosen inside paint). Main thread only, like all painting.
// On a device other than a raster image, and while a test watches the painted
// texts (SetPaintedTextSink), paint runs on the painter itself every time.
void DrawTextPicture(QPainter& painter, const QRect& box, const QString& key,
    const std::function<void(QPainter&)>& paint);

// The memory the kept pictures take now, in bytes; it never passes a few megabytes,
// however many texts were drawn.
qsizetype TextPicturesHeld();
