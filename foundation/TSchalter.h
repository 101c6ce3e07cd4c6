#pragma once

#include "foundation/TColorScheme.h"

#include <QPoint>
#include <QRect>

// The self-drawn on/off switch: a pill with a knob on the left (off) or right (on)
// and two hit rectangles for the halves. The rectangles are recomputed lazily, at
// the next draw after a size or position change. Painting lives in foundation/ui
// (DrawSwitch). Hit rectangles include their edges (QRect::contains); the centre
// line belongs to both halves.
class TSchalter {
public:
    TSchalter() = default;

    void SetColors(TColor32 cOff, TColor32 cOn);
    void SetSizeAndPos(int w, int h, QPoint pos);
    void SetSize(int w, int h);
    void SetPos(QPoint pos);
    int GetWidth() const { return myB; }
    int GetHeight() const { return myH; }
    int GetCenterY() const { return myCenter.y(); }
    QPoint GetCenter() const { return myCenter; }

    bool SetEnabled(bool isSwitchEnabled);
    bool GetIsEnabled() const { return isEnabled; }

    // False while disabled.
    bool IsOff(int x, int y) const;
    bool IsOn(int x, int y) const;
    QRect BoundsRect() const;

    // For the painter: recompute the rectangles when a setter marked them.
    void UpdateRects();
    bool RectsOutdated() const { return newRects; }
    double HalfLength() const { return dx; }
    double HalfHeight() const { return dy; }
    QRect OffRect() const { return rOff; }
    QRect OnRect() const { return rOn; }
    TColor32 OnColor() const { return clOn; }
    TColor32 OffColor() const { return clOff; }

private:
    TColor32 clOn = 0xFF007F00;
    TColor32 clOff = 0xFFFF0000;
    QPoint myCenter;
    int myB = 0;
    int myH = 0;
    QRect rOn;
    QRect rOff;
    double dx = 0;
    double dy = 0;
    bool newRects = false;
    bool isEnabled = true;
};

// The horizontal switch that keeps the proportion 33 : 17.
class TSchalterH : public TSchalter {
public:
    void SetWidth(int newWidth);
};
