/*
 * Holds the span of a measurement and turns a picked time of day, plus an optional entry of the
 * day list, into a date-time clamped into that span. SetZeiten must run before ReadPickedTime: the
 * pick counts days from the start's midnight and indexes the day list that SetZeiten builds. The
 * clamped result stays in the latch that DateText shows.
 */
#include "protocol/TimeSpanModel.h"

#include "foundation/TextTable.h"

#include <QDate>

#include <algorithm>

namespace {

QDate DayOf(TDateTime t)
{
    return FromTDateTime(t).date();
}

TDateTime MidnightOf(TDateTime t)
{
    return ToTDateTime(QDateTime(DayOf(t), QTime(0, 0)));
}

} // namespace

void TimeSpanModel::SetZeiten(TDateTime startZeit, TDateTime endZeit)
{
    start_ = startZeit;
    end_ = endZeit;
    days_.clear();
    const QDate first = DayOf(start_);
    const QDate last = DayOf(end_);
    showDays_ = first != last;
    if (!showDays_)
        return;
    // An end before the start would never be reached: the start day alone.
    const qint64 span = std::max<qint64>(0, first.daysTo(last));
    // A start at 22:00 on day D and an end at 01:00 on D+2 give span 2, so three entries with
    // offsets 0, 1 and 2.
    for (qint64 d = 0; d <= span; ++d)
        days_.append(Day{::DateText(ToTDateTime(QDateTime(first.addDays(d), QTime(0, 0)))), int(d)});
}

TDateTime TimeSpanModel::ReadPickedTime(double timeOfDay, int dayIndex)
{
    // TDateTime counts days, so a day offset and a fraction of a day add directly: 0.5 on entry 1
    // is noon of the day after the start day.
    TDateTime day = MidnightOf(start_);
    if (showDays_ && dayIndex >= 0 && dayIndex < days_.size())
        day += days_[dayIndex].offset;
    const TDateTime picked = day + timeOfDay;

    const qint64 pickedMs = TDateTimeToMs(picked);
    const qint64 startMs = TDateTimeToMs(start_);
    const qint64 endMs = TDateTimeToMs(end_);
    TDateTime result = picked;
    // A span that ends before it starts holds the start only.
    if (pickedMs < startMs || endMs < startMs)
        result = start_;
    else if (pickedMs > endMs)
        result = end_;
    timeLatch_ = result;
    return result;
}

QString TimeSpanModel::DateText() const
{
    return ::DateText(timeLatch_);
}

QString TimeSpanModel::dateTimeText(TDateTime t) const
{
    return DateTimeText(t);
}

QString TimeSpanModel::StartText() const
{
    return dateTimeText(start_) + GetTextById(40);
}

QString TimeSpanModel::EndText() const
{
    return dateTimeText(end_) + GetTextById(64);
}
