#pragma once

#include "foundation/DateTime.h"
#include "foundation/TColorScheme.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>

class ITextMeasurer;

// Dash styles of the graph's pens.
enum class TDashStyle { Solid, Dash, Dot, DashDot, DashDotDot };

// A pen of the graph: colour (#AARRGGBB), width in pixels (at scale 1), dash style.
struct TGraphPen {
    TColor32 color = 0xFF000000u;
    double width = 1.0;
    TDashStyle dash = TDashStyle::Solid;
    bool operator==(const TGraphPen&) const = default;
};

// What the last screen drawing showed, for the main window's scroll bar.
struct TGraphStatus {
    qint32 status = 0;    // 0 follows the newest values, 1 block mode, 2 a fixed position
    qint32 total = 0;     // number of values
    qint32 showStart = 0; // first index drawn
    qint32 showEnd = 0;   // first index + number of points drawn
    qint32 bmSize = 0;    // bitmap width
    qint32 bmLeft = 0;    // left margin (deltaL)
    bool operator==(const TGraphStatus&) const = default;
};

// The level-over-time graph of one measurement data object: its colours, pens and
// line width, the cursor and block mode, the view state of the last screen drawing
// (for turning mouse positions into times and back) and the grid-step tables.
//
// The drawing itself lives in two layers: ScreenGraphLayout / AntiAliasedGraphLayout
// turn a graph and a data object into a display list, and foundation/ui/GraphRenderer
// paints that on any device (DrawDirect, drawGraph).
//
// Threads: drawn on its owner's thread. The cursor (antPos) and the re-entry guard
// (oneDraw) are atomics, so navigation may come from anywhere; the view state is
// guarded by csPos. Colours and flags belong to the owner's thread.
class TLeqGrafik {
public:
    // Colour ids of GetColorById / SetColorById.
    static constexpr int kColorPeak = 0;
    static constexpr int kColorLeqK = 1;
    static constexpr int kColorLeq = 2;
    static constexpr int kColorLeqP = 3;
    static constexpr int kColorLabel = 4;

    // Cursor values: follow the newest values / jump to them once.
    static constexpr int kAntFollow = -1;
    static constexpr int kAntToEnd = -2;

    // A graph with the default pens; font sizes and margins stay 0 until
    // InitFontSettings (foundation/ui/GraphRenderer.h has the form that measures
    // with the graph font).
    TLeqGrafik();
    TLeqGrafik(const TLeqGrafik&) = delete;
    TLeqGrafik& operator=(const TLeqGrafik&) = delete;

    // --- scales ---
    // Time grid step in values: the first of 1, 2, 5, 10, 15, 30, 60, 120, 240,
    // 480, 960, ... minutes that is at least 50 pixels wide. 60 for an interval of
    // 0 or less; the 1-minute step when pixelsPerValue is 0 or less or not finite.
    static double CalcTimeStep(int intervalSeconds, double pixelsPerValue);
    // dB grid step of a vertical range: 40/60 -> 10, 80/100 -> 20, 120/140 -> 25, else 20.
    static int GetDbStep(int range);
    // The screen font height (negative: character height without leading) for a factor.
    static int FontHeightFor(double factor);

    // Screen font height and margins for a DPI factor. m measures the graph font at
    // that factor (pixel size -FontHeightFor(factor)); the margins make room for "140 dB".
    void InitFontSettings(double factor, const ITextMeasurer& m);
    int GetFontHeight() const { return foHi; }
    double GetFontFactor() const { return fontFactor; }
    int GetDeltaL() const { return deltaL; }
    int GetDeltaT() const { return deltaT; }

    // --- colours, pens, flags ---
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

    // --- cursor and block mode ---
    int GetAntPos() const { return antPos.load(); }
    // False when pos is the current position; otherwise sets it and leaves block mode.
    bool SetAntPos(int pos);
    void AntEnd();   // jump to the newest values once, leave block mode
    void AntStart(); // follow the newest values, leave block mode
    void AntPlus(int n);
    void AntMinus(int n); // never below 0
    void SetBlock(bool on) { useLeqBlock.store(on); }
    bool GetBlock() const { return useLeqBlock.load(); }

    // --- view state of the last screen drawing ---
    // Time under x (pixels in the drawing's target); 0 left of the plot, past the
    // last value or before the first drawing.
    TDateTime GetTime(int x) const;
    // x of a time in the last drawing; -1 before the grid start or before the first drawing.
    int GetXPos(TDateTime t) const;
    // The time of the first value shown, on the interval grid of its hour.
    TDateTime GetGridStart() const;
    TGraphStatus GetGraphStatus() const;
    double GetShowFactor() const { return showFactor; }
    int GetLastStartId() const { return lastStartId; }
    double GetLastXPos() const;
    int GetTraceLeftStart() const { return deltaL; }

    // What a screen drawing records (ScreenGraphLayout).
    struct ViewState {
        TDateTime startIntern = 0.0;
        int drawRange = 0;
        bool blockIntern = false;
        int intervalIntern = 0;
        int blockSizeIntern = 0;
        int xOffsetPoints = 0;
        double faktorIntern = 0.0;
    };
    ViewState GetViewState() const;
    void SetViewState(const ViewState& v);
    void SetGraphStatus(const TGraphStatus& s) { myGraphStatus = s; }
    void SetLastDrawing(double lastX, int startId, double factor);
    void SetShowFactor(double factor) { showFactor = factor; }
    // Replaces the jump-to-end cursor (-2) by pos; a navigation in between wins.
    void SettleAntEnd(int pos);

    // Re-entry guard of the anti-aliased renderer: entered() is false while another
    // drawing of this graph runs.
    class OneDrawGuard {
    public:
        explicit OneDrawGuard(TLeqGrafik& g) : g_(g), entered_(g.oneDraw.exchange(1) == 0) {}
        ~OneDrawGuard()
        {
            if (entered_)
                g_.oneDraw.store(0);
        }
        OneDrawGuard(const OneDrawGuard&) = delete;
        OneDrawGuard& operator=(const OneDrawGuard&) = delete;
        bool entered() const { return entered_; }

    private:
        TLeqGrafik& g_;
        bool entered_;
    };

private:
    TDateTime gridStartUnlocked() const;

    TGraphStatus myGraphStatus;
    double lastXPos = -1.0;
    std::atomic<int> oneDraw{0};
    std::atomic<int> antPos{kAntFollow};
    std::atomic<bool> useLeqBlock{false};
    TColor32 bClear = 0;
    TColor32 bLabel = 0;
    TGraphPen pLEQ, pLEQKurz, pLEQP, pPeak, pGitter, pmaxLEQ;
    TColor32 bLEQ = 0, bLeqKurz = 0, bLEQP = 0, bPeak = 0;
    TWinColor cLabel = 0, cLEQ = 0, cLEQK = 0, cPeak = 0, cLEQP = 0;
    TColor32 cBack32 = 0;
    int TraceWidth = 1;
    // View state of the last screen drawing, under csPos.
    TDateTime startIntern = 0.0;
    int drawRange = 0;
    bool blockIntern = false;
    int intervalIntern = 0;
    int blockSizeIntern = 0;
    int xOffsetPoints = 0;
    double faktorIntern = 0.0;
    mutable std::mutex csPos;
    int deltaL = 0;
    int deltaT = 0;
    int foHi = -10;
    double fontFactor = 1.0;
    bool showLeq = false, showLeqk = false, showLeqP = false, showPeak = false;
    int lastStartId = 0;
    double showFactor = -1.0;
};
