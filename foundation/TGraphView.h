#pragma once

#include "foundation/DateTime.h"

#include <QtGlobal>

#include <mutex>

class ITextMeasurer;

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

// The geometry of a level graph on screen: the graph font's height and the margins
// it needs, and the view state of the last screen drawing, for turning mouse
// positions into times and back.
//
// Threads: the view state is guarded by csPos, so positions may be asked from
// anywhere; the font settings belong to the graph owner's thread.
class TGraphView {
public:
    // Font sizes and margins stay 0 until InitFontSettings (foundation/ui/GraphRenderer.h
    // has the form that measures with the graph font).
    TGraphView();

    // The screen font height (negative: character height without leading) for a factor.
    static int FontHeightFor(double factor);
    // Screen font height and margins for a DPI factor. m measures the graph font at
    // that factor (pixel size -FontHeightFor(factor)); the margins make room for "140 dB".
    void InitFontSettings(double factor, const ITextMeasurer& m);
    int GetFontHeight() const { return foHi; }
    double GetFontFactor() const { return fontFactor; }
    int GetDeltaL() const { return deltaL; }
    int GetDeltaT() const { return deltaT; }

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

private:
    TDateTime gridStartUnlocked() const;

    TGraphStatus myGraphStatus;
    double lastXPos = -1.0;
    // View state of the last screen drawing, under csPos.
    ViewState v_;
    mutable std::mutex csPos;
    int deltaL = 0;
    int deltaT = 0;
    int foHi = -10;
    double fontFactor = 1.0;
    int lastStartId = 0;
    double showFactor = -1.0;
};
