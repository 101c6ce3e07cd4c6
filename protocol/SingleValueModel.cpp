/*
 * Backs the single-value list of one measurement. Build records a mark for each value using the
 * measurement's mark rule. When there are at least two values, it also folds them into overview
 * columns that hold the highest leq, peak and LeqK of their values and the union of their marks.
 * The navigation methods turn a step, a wheel turn, an overview click or a chosen time into a new
 * first row. They return nothing before Build has set data_ or when a step has no target. Most
 * results are not kept within the list; ClampListStart brings a requested row into 0 to count − 1.
 */
#include "protocol/SingleValueModel.h"

#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <QTime>

#include <algorithm>
#include <limits>

void SingleValueModel::Build(const TDaten& data, int overviewWidth)
{
    data_ = &data;
    rule_ = ValueMarkRule::FromDaten(data);
    // A negative count from the lists is treated as no values.
    const int n = std::max(0, int(data.lists().GetWerteAnzahl()));
    marks_.clear();
    marks_.reserve(n);
    columns_.clear();

    // Each value advances the current column by at most one, so there are never more
    // columns than values, nor more than one per pixel plus one.
    const bool withOverview = n >= 2;
    // step is the overview pixels per gap between values: 5 values over 100 pixels give 25, so
    // value i belongs at pixel i × 25.
    const double step = withOverview ? double(std::max(0, overviewWidth)) / double(n - 1) : 0.0;
    if (withOverview)
        columns_.append(OverviewColumn{});
    qint64 c = 0;
    for (int i = 0; i < n; ++i) {
        const TSaveIT6 v = data.lists().GetWert(i);
        const int mark = rule_.MarkOf(v);
        marks_.append(mark);
        if (!withOverview)
            continue;
        // A column opens when the column index lags the value's rounded pixel. For example, 201
        // values over 100 pixels give a step of 0.5: values 0 and 1 fill column 0, and value 2
        // (pixel 1) opens column 1.
        if (c < RoundHalfEven(i * step)) {
            columns_.append(OverviewColumn{});
            ++c;
        }
        OverviewColumn& col = columns_.last();
        // One marked value marks its whole column, because the marks are ORed together.
        col.leq = std::max(col.leq, v.leq);
        col.peak = std::max(col.peak, v.Peak);
        col.leqK = std::max(col.leqK, v.LeqK);
        col.mark |= mark;
    }
    timeFactor_ = 1.0 / 48000.0;
    SetOverviewWidth(overviewWidth);
}

void SingleValueModel::SetOverviewWidth(int overviewWidth)
{
    const int n = ValueCount();
    // adx_ is the overview pixels per value, which RowFromOverviewX uses to turn a click's x back
    // into a row; it is 1.0 with no values.
    adx_ = n > 0 ? double(overviewWidth) / double(n) : 1.0;
}

int SingleValueModel::ValueCount() const
{
    return data_ ? std::max(0, int(data_->lists().GetWerteAnzahl())) : 0;
}

int SingleValueModel::ClampListStart(qint64 requested) const
{
    // With no values, last is −1 and the result is 0.
    const qint64 last = qint64(ValueCount()) - 1;
    if (requested > last)
        requested = last;
    if (requested < 0)
        requested = 0;
    return int(requested);
}

std::optional<int> SingleValueModel::Target(ListStep step, int listStart, int listSize) const
{
    if (!data_)
        return std::nullopt;
    // A table too low for two rows still pages by one row, and never the wrong way.
    const int pageRows = std::max(listSize - 1, 1);
    switch (step) {
    case ListStep::PreviousMark: return previousMark(listStart);
    case ListStep::NextMark: return nextMark(listStart);
    case ListStep::StartOfThisHour:
    case ListStep::StartOfNextHour:
    case ListStep::HourEarlier:
    case ListStep::HourLater: return hourStep(step, listStart);
    case ListStep::ToStart: return 0;
    case ListStep::RowBack:
        if (listStart > 0)
            return listStart - 1;
        return std::nullopt;
    // A page step moves by one row less than the table shows: with listSize 20 it moves 19 rows.
    case ListStep::PageBack: return listStart - pageRows;
    case ListStep::RowForward: return listStart + 1;
    case ListStep::PageForward: return listStart + pageRows;
    // With 100 values and listSize 20 this requests row 81; a short list gives a negative row.
    case ListStep::ToEnd: return ValueCount() - listSize + 1;
    }
    return std::nullopt;
}

std::optional<int> SingleValueModel::previousMark(int listStart) const
{
    if (marks_.isEmpty())
        return std::nullopt;
    int r = std::clamp(listStart, 0, int(marks_.size()) - 1);
    // The search steps back over the run the start stands in, then over the gap before it, then to
    // the start of the run before that. With marks on rows 3–5 and 9–10, starting at 9 gives 3.
    while (r > 0 && marked(r))
        --r;
    while (r > 0 && !marked(r))
        --r;
    while (r > 0 && marked(r))
        --r;
    // r stands just before the run; at row 0 the run (or nothing) starts there.
    if (r > 0)
        ++r;
    return r;
}

std::optional<int> SingleValueModel::nextMark(int listStart) const
{
    if (marks_.isEmpty())
        return std::nullopt;
    const int last = int(marks_.size()) - 1;
    int r = std::clamp(listStart, 0, last);
    // The search steps past the current run and the gap after it, stopping at the next marked row
    // or at the last row. With marks on rows 3–5 and 9–10, starting at 3 gives 9.
    while (r < last && marked(r))
        ++r;
    while (r < last && !marked(r))
        ++r;
    return r;
}

std::optional<int> SingleValueModel::hourStep(ListStep step, int listStart) const
{
    const int interval = data_->limits().GetDrawInterval();
    if (interval <= 0 || ValueCount() == 0)
        return std::nullopt;
    // Rows per hour: a 10 s interval gives 360.
    const int hourRows = int(RoundHalfEven(3600.0 / interval));
    if (step == ListStep::HourEarlier)
        return listStart - hourRows;
    if (step == ListStep::HourLater)
        return listStart + hourRows;

    const QTime t = FromTDateTime(data_->lists().GetWert(ClampListStart(listStart)).TimeStamp).time();
    // s is the number of seconds into the hour at the start row's clock time. At 14:25:30, s is
    // 1530, so with a 10 s interval StartOfThisHour moves back 153 rows and StartOfNextHour moves
    // forward 207.
    const int s = t.minute() * 60 + t.second();
    if (step == ListStep::StartOfNextHour)
        return listStart + int(RoundHalfEven(double(3600 - s) / interval));
    // When the start row is exactly on the hour, StartOfThisHour moves back a full hour.
    if (s == 0)
        return listStart - hourRows;
    return listStart - int(RoundHalfEven(double(s) / interval));
}

std::optional<int> SingleValueModel::WheelTarget(int listStart, int wheelDelta) const
{
    if (!data_)
        return std::nullopt;
    // One row per 120 units of delta, with a negative delta moving forward; the integer division
    // drops a partial step, so −60 moves nothing.
    return listStart - wheelDelta / 120;
}

std::optional<int> SingleValueModel::RowFromOverviewX(int x, int listStart) const
{
    const int n = ValueCount();
    if (!data_ || adx_ <= 0.0 || n == 0)
        return std::nullopt;
    const qint64 row = std::clamp<qint64>(RoundHalfEven(x / adx_), 0, n - 1);
    // A click that lands on the current start row gives no target.
    if (row == listStart)
        return std::nullopt;
    return int(row);
}

std::optional<int> SingleValueModel::RowForTime(TDateTime chosen) const
{
    if (!data_)
        return std::nullopt;
    const int interval = data_->limits().GetDrawInterval();
    if (interval <= 0)
        return std::nullopt;
    const TDateTime start = data_->run().GetStartTime();
    // Times at or before the start give row 0. A later time counts whole intervals since the
    // start, so 95 s after the start with a 10 s interval gives row 9; the result is capped at the
    // largest int.
    if (TDateTimeToMs(chosen) <= TDateTimeToMs(start))
        return 0;
    return int(std::min<qint64>(SecondsBetween(chosen, start) / interval, std::numeric_limits<int>::max()));
}
