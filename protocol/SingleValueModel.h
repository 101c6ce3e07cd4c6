#pragma once

#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "protocol/ValueMarkRule.h"

#include <QVector>

#include <optional>

class TDaten;

// The private list-position message of the single-value view: code 1, argument the
// requested first row. Every way of moving the table posts it; its handler clamps.
constexpr int kMsgListStart = kWmApp + 0xB5;
constexpr int kListStartCode = 1;

// One column of the overview bar: the highest levels of the values it covers and
// the OR of their marks.
struct OverviewColumn {
    double leq = 0.0;
    double peak = 0.0;
    double leqK = 0.0;
    int mark = 0;
};

// The steps of the navigation panel, the keys and the key repeat.
enum class ListStep {
    PreviousMark,
    NextMark,
    StartOfThisHour,
    StartOfNextHour,
    HourEarlier,
    HourLater,
    ToStart,
    RowBack,
    PageBack,
    RowForward,
    PageForward,
    ToEnd,
};

// The single-value list of a protocol without widgets: the marks and the overview
// columns (built in one pass over the stored values at load time), and the first
// row every navigation step asks for. Navigation only computes a request; the list
// applies it through ClampListStart, so no row outside the values reaches a painter.
//
// The model reads the data object it was built over (which must outlive it) for
// the live value count, the value interval and the first row's time stamp.
class SingleValueModel {
public:
    // One pass over the values: every mark, and with two values or more the overview
    // columns for an overview of overviewWidth pixels (at most one column per pixel
    // plus one). Fewer than two values leave no column.
    void Build(const TDaten& data, int overviewWidth);
    // The overview's width changed (layout): recomputes the pixels per value.
    void SetOverviewWidth(int overviewWidth);

    const TDaten* Data() const { return data_; }
    // The values of the data object now (it may have been emptied since the build).
    int ValueCount() const;
    const QVector<int>& Marks() const { return marks_; }
    int MarkAt(int row) const { return row >= 0 && row < marks_.size() ? marks_[row] : 0; }
    const QVector<OverviewColumn>& Columns() const { return columns_; }
    const ValueMarkRule& Rule() const { return rule_; }
    // Overview pixels per stored value; 1 without values.
    double Adx() const { return adx_; }
    // Seconds per clipped sample.
    double TimeFactor() const { return timeFactor_; }

    // The first row a list-position request ends at: at most the last value, at least 0.
    int ClampListStart(qint64 requested) const;

    // The first row a step asks for from the current first row and the rows that fit;
    // nothing when the step does not apply (no data, no value interval, row back at 0).
    std::optional<int> Target(ListStep step, int listStart, int listSize) const;
    // The mouse wheel: earlier rows when turned away from the user.
    std::optional<int> WheelTarget(int listStart, int wheelDelta) const;
    // An x position on the overview; nothing when it gives the current first row.
    std::optional<int> RowFromOverviewX(int x, int listStart) const;
    // The row of a chosen time (the time search): whole seconds from the start
    // divided by the value interval.
    std::optional<int> RowForTime(TDateTime chosen) const;

private:
    std::optional<int> previousMark(int listStart) const;
    std::optional<int> nextMark(int listStart) const;
    std::optional<int> hourStep(ListStep step, int listStart) const;
    bool marked(int row) const { return marks_[row] > 0; }

    const TDaten* data_ = nullptr;
    ValueMarkRule rule_;
    QVector<int> marks_;
    QVector<OverviewColumn> columns_;
    double adx_ = 1.0;
    double timeFactor_ = 1.0 / 48000.0;
};
