/*
 * Turns a run of stored values into polylines with one point per pixel column. BuildCurves walks
 * the values and folds those that round into the same column into a Column by maximum. It then
 * hands each finished column to Builder, which maps levels to rows and inserts the saw-tooth drops
 * for fixed intervals. Non-finite levels count as negative infinity, so they never win a maximum.
 */
#include "foundation/GraphCurves.h"

#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kNoLevel = -std::numeric_limits<double>::infinity();

// Levels read from files may be anything; what is not a number lies on the floor.
double Level(double v)
{
    return std::isfinite(v) ? v : kNoLevel;
}

struct Column {
    double leq = kNoLevel;
    double leqK = kNoLevel;
    double peak = kNoLevel;

    void take(const TSaveIT6& v)
    {
        leq = Level(v.leq);
        leqK = Level(v.LeqK);
        peak = Level(v.Peak);
    }
    void raise(const TSaveIT6& v)
    {
        leq = std::max(leq, Level(v.leq));
        leqK = std::max(leqK, Level(v.LeqK));
        peak = std::max(peak, Level(v.Peak));
    }
};

class Builder {
public:
    Builder(const GraphCurveFrame& f, double prevLeq) : f_(f), prevLeq_(prevLeq), prevX_(f.x0)
    {
        const qsizetype points = qsizetype(f.m) + 1;
        out.leq.reserve(points);
        out.leqK.reserve(points);
        out.peak.reserve(points);
        if (f.withPercent)
            out.leqP.reserve(points);
    }

    void addColumn(const Column& c, qint64 offset, int id)
    {
        const double x = f_.x0 + double(offset);
        // A restart needs fixed intervals and id > 0; then either a Leq below the previous
        // column's, or the first column of a block view, draws the drop.
        const bool restart = (prevLeq_ > c.leq || (first_ && f_.blockMode)) && f_.fixedIntervals && id > 0;
        if (restart) {
            if (first_ && f_.blockMode)
                out.leq.append(QPointF(f_.x0, row(Level(f_.blockStartLeq))));
            // The drop sits at the previous column's x, so the line falls vertically before the
            // new column.
            out.leq.append(QPointF(prevX_, f_.dropRow));
            if (f_.withPercent)
                out.leqP.append(QPointF(prevX_, f_.percentBottom));
            if (offset > 0) {
                out.leq.append(QPointF(x, row(c.leq)));
                if (f_.withPercent)
                    out.leqP.append(QPointF(x, f_.percentBottom));
            }
        } else {
            out.leq.append(QPointF(x, row(c.leq)));
            if (f_.withPercent)
                out.leqP.append(QPointF(x, percentRow(c.leq)));
        }
        out.leqK.append(QPointF(x, row(c.leqK)));
        out.peak.append(QPointF(x, row(c.peak)));
        prevLeq_ = c.leq;
        prevX_ = x;
        first_ = false;
    }

    GraphCurves out;

private:
    double row(double level) const
    {
        // The negated test also sends NaN to the floor row.
        if (!(level > f_.bottomLevel))
            return f_.floorRow;
        const double y = f_.bottom - (level - f_.bottomLevel) * f_.pixelsPerDb;
        return f_.roundRows ? double(RoundHalfEven(y)) : y;
    }

    double percentRow(double level) const
    {
        const double y = f_.percentBottom - std::pow(10.0, level / 10.0) / f_.referenceEnergy * f_.pixelsPerPercent;
        if (std::isnan(y))
            return f_.percentBottom;
        return std::max(f_.percentTop, y);
    }

    const GraphCurveFrame& f_;
    double prevLeq_;
    double prevX_;
    bool first_ = true;
};

} // namespace

GraphCurves BuildCurves(const TDaten& data, const GraphCurveFrame& f)
{
    const int n = data.lists().GetWerteAnzahl();
    if (f.s < 0 || f.s >= n || f.m <= 0 || !(f.w > 0.0) || !std::isfinite(f.w))
        return {};
    // The value before s seeds the previous Leq so that the first column can already restart; at s
    // = 0 there is none.
    Builder b(f, f.s > 0 ? Level(data.lists().GetWert(f.s - 1).leq) : kNoLevel);
    Column column;
    column.take(data.lists().GetWert(f.s));
    qint64 offset = 0;
    int points = 0;
    int id = f.s + 1;
    for (; id < n && points < f.m; ++id) {
        const TSaveIT6 v = data.lists().GetWert(id);
        // For example, with w = 0.4 and s = 0, value 1 rounds to offset 0 and joins column 0,
        // while value 2 rounds 0.8 to 1 and starts the next column.
        const qint64 r = RoundHalfEven(double(id - f.s) * f.w);
        if (r <= offset) {
            column.raise(v);
            continue;
        }
        b.addColumn(column, offset, id);
        ++points;
        column.take(v);
        offset = r;
    }
    // The last open column is added unless m points have already been made.
    if (points < f.m)
        b.addColumn(column, offset, id);
    return std::move(b.out);
}
