#pragma once

#include "platform/base/LittleEndian.h"

#include <QString>

class QIODevice;

// A text inside the program's own data files: Int32 byte count (2 x UTF-16 code
// units, 0 for an empty text) followed by the UTF-16LE code units.

constexpr qint32 kStreamStringMaxBytes = 2500;
// The longest text a reader accepts, in UTF-16 code units.
constexpr qsizetype kStreamStringMaxChars = kStreamStringMaxBytes / 2;

// The text cut to what a reader accepts, so that every text written reads back.
inline QString CapStreamString(const QString& text) { return text.left(kStreamStringMaxChars); }
// The text without characters up to code 32 at both ends (QString::trimmed knows
// only white space); the readers trim every text this way.
QString TrimControl(const QString& text);

// Appends the text; returns the bytes written (4 + byte count).
qint32 WriteStreamString(LeWriter& out, const QString& text);
// Writes to a device; returns the bytes written, or -1 when the device refused them.
qint32 WriteStreamString(QIODevice* out, const QString& text);

// Reads one text. A count of 2..2500 reads that many bytes (an odd last byte is
// dropped) and returns the text trimmed of characters up to code 32. Any other
// count gives an empty text: 0, 1 or a negative count leave the position just
// behind the count; a larger count skips its bytes when they lie within the data,
// so one over-long text never shifts the fields behind it. Never reads past the end.
QString ReadStreamString(LeReader& in);
QString ReadStreamString(QIODevice* in);
// The same for a record that must be whole: false (nothing read) when fewer than 4
// bytes remain or the count runs past the end of the data.
bool ReadStreamStringChecked(LeReader& in, QString& out);
