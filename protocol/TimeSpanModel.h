#pragma once

#include "foundation/DateTime.h"

#include <QString>
#include <QVector>

// The time search of the single-value list without widgets: the days of a
// measurement to choose from, and the chosen date-time, always inside the span.
class TimeSpanModel {
public:
    struct Day {
        QString text; // the date in the interface language's form
        int offset;   // days after the start day
    };

    // The result before any choice (the viewer passes the start).
    void SetTimeLatch(TDateTime newTime) { timeLatch_ = newTime; }
    // The span: a span within one calendar day offers no day list; otherwise one
    // entry per calendar day from the start's to the end's. A span that ends before it
    // starts offers the start day only, and every choice becomes the start.
    void SetZeiten(TDateTime startZeit, TDateTime endZeit);

    bool ShowsDayList() const { return showDays_; }
    const QVector<Day>& Days() const { return days_; }

    // A choice of a time of day (fraction of a day) on the day list's entry dayIndex
    // (ignored without a day list): clamped into the span, kept as the result.
    TDateTime ReadPickedTime(double timeOfDay, int dayIndex);

    TDateTime TimeLatch() const { return timeLatch_; }
    TDateTime Start() const { return start_; }
    TDateTime End() const { return end_; }

    // Texts of the dialog: the result's date, the start and the end with their
    // captions from the text table.
    QString DateText() const;
    QString StartText() const;
    QString EndText() const;

private:
    QString dateTimeText(TDateTime t) const;

    TDateTime timeLatch_ = 0.0;
    TDateTime start_ = 0.0;
    TDateTime end_ = 0.0;
    bool showDays_ = false;
    QVector<Day> days_;
};
