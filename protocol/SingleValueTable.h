#pragma once

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TSaveIT6.h"

#include <QString>
#include <QVector>

#include <optional>

class ITextMeasurer;
class TDaten;

// The text columns of the single-value table, in pixels from its left edge.
struct TableColumns {
    int xId = 7;
    int xTime = 0;
    int xValues = 0; // where the value columns begin
    int xClip = 0;
    // Start of each value column; -1 when the column is not shown (it takes no room).
    int xLeq = -1;
    int xLeqK = -1;
    int xPeak = -1;
    // Right end of the Leq caption: the next shown column, or the clipping column.
    int leqEnd = 0;
};

// Columns for a table width W, measured in the list font: the id, the time (as wide
// as timeSample or its header timeHeader, whichever is wider, and two blanks), the
// shown value columns sharing what is left up to the clipping column in the order
// Leq, short Leq, Peak. With no value column shown the table has id, time and
// clipping only.
TableColumns LayoutTableColumns(int width, const ITextMeasurer& font, const QString& timeSample,
    const QString& timeHeader, bool showLeq, bool showLeqK, bool showPeak);

// One line below the header: a date line before the first value of a new day, or a
// value row.
struct TableLine {
    bool dateLine = false;
    int y = 0;
    int row = 0;       // index of the stored value
    TSaveIT6 value{};  // the stored value (its time stamp for a date line)
};

// What one paint of the table shows.
struct TablePage {
    int moveStep = 0;      // row height: a text line and 2 pixels
    int listSize = 0;      // rows that fit (for paging)
    bool firstDate = false; // the first row's date at y = moveStep
    TDateTime firstDateStamp = 0.0;
    QVector<TableLine> lines;
};

// The lines of a table height rows high from first row listStart: only the values
// that fit are read. Nothing below the header when listStart is not a stored value.
TablePage LayoutTablePage(const TDaten& data, int listStart, int height, int lineHeight);

// The row's id, at least six digits ("000042").
QString RowIdText(qint32 id);
// A level with the measurement's decimals and its unit ("87.4 dB"); "---" for a
// value that holds no level (FormatLevel).
QString LevelText(double value, int decimals, const FormatSettings& settings = UserFormatSettings());
// The time clipped within a value: below 10 ms with one decimal in ms, below 100 ms
// whole ms, else seconds with two decimals; "---" without clipping.
QString ClipTimeText(qint32 clipCount, double secondsPerSample, const FormatSettings& settings = UserFormatSettings());

// Drag in the table: a press remembers the row under the pointer; each move to
// another row asks for the first row moved by the difference (dragging upwards
// shows later rows).
class TableDrag {
public:
    void Press(int y, int moveStep);
    // The first row to ask for, or nothing while the pointer stays in its row.
    std::optional<int> Move(int y, int moveStep, int listStart);
    void End() { startRow_ = -1; }
    bool Active() const { return startRow_ >= 0; }

private:
    int startRow_ = -1;
};
