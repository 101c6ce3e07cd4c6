#pragma once

#include "foundation/DateTime.h"

#include <QString>

// Audio I/O state word: bit 0 input running, bit 1 test-signal output opened,
// bit 2 second (reference) input delivered. Single atomic word, no lock.
constexpr quint32 kIoInputRunning = 1;
constexpr quint32 kIoHasOutput = 2;
constexpr quint32 kIoSecondInput = 4;

// true: sets bit 0 and posts the input-started report (code 324, argument = the
// whole word after the change) every time; false: clears bit 0, posts nothing.
void SetInputRunning(bool running);
void ClearIoState();
bool IsInputRunning();
bool HasOutput();
void SetHasOutput(bool on);
bool HasSecondInput();
void SetHasSecondInput(bool on);
quint32 IoStateFlags();

// Network-time correction in milliseconds behind every time stamp.
bool SetTimeOffset(qint32 ms); // returns whether the value changed
qint32 GetTimeOffset();

// Local time now plus the correction; every time stamp of the program comes from here.
TDateTime NowCorrected();
// The same for a given local time (the clock thread and tests pass their own "now").
TDateTime CorrectedTime(TDateTime local);

// a empty: b; b empty: a; otherwise a + " • " + b.
QString JoinWithBullet(const QString& a, const QString& b);
// One line: trims characters up to code 32, turns every line break into one blank.
QString FlattenLineBreaks(const QString& text);
// Enter and Escape become 0, so dialogs neither insert them nor beep.
QChar FilterEnterEscape(QChar key);

// A name for a file in a folder the program chose: path separators, the characters
// other systems refuse in file names (: * ? " < > |), control characters and leading
// dots each become '_', so the name can never lead out of that folder or hide in it.
QString CleanFileName(const QString& name);

// Line breaks as painters and widgets expect them: the table's CR LF and lone CR become LF.
QString NormalizeLineBreaks(const QString& text);
