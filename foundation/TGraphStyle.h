#pragma once

#include "foundation/TColorScheme.h"

// Dash styles of the graph's pens.
enum class TDashStyle { Solid, Dash, Dot, DashDot, DashDotDot };

// A pen of the graph: colour (#AARRGGBB), width in pixels (at scale 1), dash style.
struct TGraphPen {
    TColor32 color = 0xFF000000u;
    double width = 1.0;
    TDashStyle dash = TDashStyle::Solid;
    bool operator==(const TGraphPen&) const = default;
};

// How a level graph looks: its colours as the settings hold them, the pens and
// brushes derived from them for the renderers, the curve line width and which
// curves the short screen form shows.
//
// Threads: belongs to its graph's owner's thread.
class TGraphStyle {
public:
    // Colour ids of GetColorById / SetColorById.
    static constexpr int kColorPeak = 0;
    static constexpr int kColorLeqK = 1;
    static constexpr int kColorLeq = 2;
    static constexpr int kColorLeqP = 3;
    static constexpr int kColorLabel = 4;

    // The default pens.
    TGraphStyle();

    void SetBackgroundColor(TColor32 c);
    TColor32 GetBackgroundColor() const { return cBack32; }
    void SetLabelColor(TWinColor c);
    void setLEQcolor(TWinColor c);
    void setLEQKurzColor(TWinColor c);
    void setPeakColor(TWinColor c);
    void setLeqPColor(TWinColor c);
    TWinColor getLabelColor() const { return cLabel; }
    TWinColor getLEQColor() const { return cLEQ; }
    TWinColor getLEQKurzColor() const { return cLEQK; }
    TWinColor getPEAKColor() const { return cPeak; }
    TWinColor getLeqPColor() const { return cLEQP; }
    // Ids as the constants above; Get answers every other id with the label colour,
    // Set ignores ids outside 0 to 4.
    TWinColor GetColorById(int id) const;
    void SetColorById(int id, TWinColor c);
    // Curve line width: the Leq, short-Leq and peak pens (not the Leq-percent pen).
    void setWidth(int px);
    int GetWidth() const { return TraceWidth; }
    // False when the pen already had that style.
    bool setLeqKurzDash(TDashStyle style);
    bool setPeakDash(TDashStyle style);
    // Curves of the short screen form.
    void setShowLeq(bool on) { showLeq = on; }
    void setShowLeqK(bool on) { showLeqk = on; }
    void setShowLeqP(bool on) { showLeqP = on; }
    void setshowPeak(bool on) { showPeak = on; }
    bool getShowLeq() const { return showLeq; }
    bool getShowLeqK() const { return showLeqk; }
    bool getShowLeqP() const { return showLeqP; }
    bool getShowPeak() const { return showPeak; }

    // Pens and brushes as the renderers use them.
    TColor32 ClearBrush() const { return bClear; }
    TColor32 LabelBrush() const { return bLabel; }
    const TGraphPen& LeqPen() const { return pLEQ; }
    const TGraphPen& LeqKPen() const { return pLEQKurz; }
    const TGraphPen& LeqPPen() const { return pLEQP; }
    const TGraphPen& PeakPen() const { return pPeak; }
    const TGraphPen& GridPen() const { return pGitter; }
    const TGraphPen& LeqLimitPen() const { return pmaxLEQ; }
    TColor32 LeqBrush() const { return bLEQ; }
    TColor32 LeqKBrush() const { return bLeqKurz; }
    TColor32 LeqPBrush() const { return bLEQP; }
    TColor32 PeakBrush() const { return bPeak; }

private:
    TColor32 bClear = 0;
    TColor32 bLabel = 0;
    TGraphPen pLEQ, pLEQKurz, pLEQP, pPeak, pGitter, pmaxLEQ;
    TColor32 bLEQ = 0, bLeqKurz = 0, bLEQP = 0, bPeak = 0;
    TWinColor cLabel = 0, cLEQ = 0, cLEQK = 0, cPeak = 0, cLEQP = 0;
    TColor32 cBack32 = 0;
    int TraceWidth = 1;
    bool showLeq = false, showLeqk = false, showLeqP = false, showPeak = false;
};
