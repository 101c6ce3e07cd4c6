/*
 * Compares two 32-bit pictures row by row in device pixels and merges each run of changed rows
 * into one rectangle, then converts it back to logical coordinates. CopyRegion copies such a
 * region's pixels from one picture into another. Conversions in both directions scale by the
 * device pixel ratio and round outward. A region found by ChangedRegion and then copied by
 * CopyRegion therefore covers every changed device pixel.
 */
#include "foundation/ui/ChangedRegion.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// At ratio 1 the rectangle is only clipped. Otherwise the edges are floored and ceiled: logical
// (1, 1, 3, 3) at ratio 1.5 spans 1 to 6, giving (1, 1, 5, 5), which is then clipped to the image.
QRect DevicePixels(const QRect& logical, qreal dpr, const QSize& size)
{
    if (dpr == 1.0)
        return logical & QRect(QPoint(0, 0), size);
    const int left = int(std::floor(logical.left() * dpr));
    const int top = int(std::floor(logical.top() * dpr));
    const int right = int(std::ceil((logical.left() + logical.width()) * dpr));
    const int bottom = int(std::ceil((logical.top() + logical.height()) * dpr));
    return QRect(left, top, right - left, bottom - top) & QRect(QPoint(0, 0), size);
}

QRect Logical(const QRect& device, qreal dpr)
{
    if (dpr == 1.0)
        return device;
    const int left = int(std::floor(device.left() / dpr));
    const int top = int(std::floor(device.top() / dpr));
    const int right = int(std::ceil((device.left() + device.width()) / dpr));
    const int bottom = int(std::ceil((device.top() + device.height()) / dpr));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

QRegion ChangedRegion(const QImage& before, const QImage& after, const QRect& within)
{
    const qreal dpr = after.devicePixelRatio();
    if (before.size() != after.size() || before.format() != after.format() || before.depth() != 32
        || before.devicePixelRatio() != dpr)
        return QRegion(within);
    const QRect r = DevicePixels(within, dpr, after.size());
    if (r.isEmpty())
        return {};
    std::vector<QRect> rects;
    QRect run; // the rows with a change just above
    const auto close = [&] {
        if (!run.isNull())
            rects.push_back(Logical(run, dpr));
        run = QRect();
    };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* a = reinterpret_cast<const quint32*>(before.constScanLine(y)) + r.left();
        const auto* b = reinterpret_cast<const quint32*>(after.constScanLine(y)) + r.left();
        const int n = r.width();
        // An unchanged row ends the current run, so runs split by unchanged rows give separate
        // rectangles.
        if (std::memcmp(a, b, size_t(n) * sizeof(quint32)) == 0) {
            close();
            continue;
        }
        // This row differs somewhere, so both scans stop inside it and never run past its ends.
        int first = 0;
        while (a[first] == b[first])
            ++first;
        int last = n - 1;
        while (a[last] == b[last])
            --last;
        const QRect row(r.left() + first, y, last - first + 1, 1);
        // The run grows by union. A row changed from 10 to 20 below one changed from 5 to 12 gives
        // 5 to 20 over both rows.
        run = run.isNull() ? row : run.united(row);
    }
    // Closes a run that reaches the last compared row.
    close();
    QRegion region;
    if (dpr == 1.0) {
        // One rectangle per band of rows, bands apart and in order: a valid region as it is.
        region.setRects(rects.data(), int(rects.size()));
    } else {
        for (const QRect& rect : rects)
            region += rect; // rounded out to logical pixels, neighbouring bands may overlap
    }
    return region;
}

void CopyRegion(QImage& into, const QImage& from, const QRegion& region)
{
    // Mismatched pictures are left untouched, without any report.
    if (into.size() != from.size() || into.format() != from.format() || into.depth() != 32)
        return;
    const qreal dpr = from.devicePixelRatio();
    for (const QRect& logical : region) {
        // Each logical rectangle is rounded out with the source's ratio and clipped to its size;
        // the target has been checked to be the same size.
        const QRect r = DevicePixels(logical, dpr, from.size());
        if (r.isEmpty())
            continue;
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memcpy(reinterpret_cast<quint32*>(into.scanLine(y)) + r.left(),
                reinterpret_cast<const quint32*>(from.constScanLine(y)) + r.left(), size_t(r.width()) * sizeof(quint32));
    }
}
