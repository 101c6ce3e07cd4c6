/*
 * Holds the switch's geometry and hit testing. Each setter stores size or centre and marks the
 * rectangles outdated only when a value actually changes. UpdateRects rebuilds both halves at the
 * painter's next call. Until then, IsOff, IsOn and BoundsRect read the rectangles last built.
 */
#include "foundation/TSchalter.h"

#include "foundation/NumberFormat.h"

void TSchalter::SetColors(TColor32 cOff, TColor32 cOn)
{
    clOff = cOff;
    clOn = cOn;
}

void TSchalter::SetSizeAndPos(int w, int h, QPoint pos)
{
    if (w == myB && h == myH && pos == myCenter)
        return;
    myB = w;
    myH = h;
    myCenter = pos;
    newRects = true;
}

void TSchalter::SetSize(int w, int h)
{
    if (w == myB && h == myH)
        return;
    myB = w;
    myH = h;
    newRects = true;
}

void TSchalter::SetPos(QPoint pos)
{
    if (pos == myCenter)
        return;
    myCenter = pos;
    newRects = true;
}

bool TSchalter::SetEnabled(bool isSwitchEnabled)
{
    const bool changed = isSwitchEnabled != isEnabled;
    isEnabled = isSwitchEnabled;
    return changed;
}

bool TSchalter::IsOff(int x, int y) const
{
    return isEnabled && rOff.contains(x, y);
}

bool TSchalter::IsOn(int x, int y) const
{
    return isEnabled && rOn.contains(x, y);
}

QRect TSchalter::BoundsRect() const
{
    // Both halves share top and bottom, so on's top-left and off's bottom-right corners frame the
    // whole pill.
    return QRect(QPoint(rOff.left(), rOn.top()), QPoint(rOn.right(), rOff.bottom()));
}

void TSchalter::UpdateRects()
{
    if (!newRects)
        return;
    newRects = false;
    dy = myH * 0.5;
    // dx is the half length of the straight part between the round ends; e.g. w 66, h 34 gives dy
    // 17, dx 16, so rOff spans cx-33..cx and rOn cx..cx+33.
    dx = myB * 0.5 - dy;
    const double cx = myCenter.x();
    const double cy = myCenter.y();
    // Corner points, not sizes: both halves meet on the centre line.
    rOff = QRect(QPoint(RoundToInt(cx - dx - dy), RoundToInt(cy - dy)), QPoint(myCenter.x(), RoundToInt(cy + dy)));
    rOn = QRect(QPoint(myCenter.x(), rOff.top()), QPoint(RoundToInt(cx + dy + dx), rOff.bottom()));
}

void TSchalterH::SetWidth(int newWidth)
{
    // Height follows from width, e.g. 66 gives 66 x 17 / 33 = 34.
    SetSize(newWidth, int(RoundHalfEven(newWidth * 17.0 / 33.0)));
}
