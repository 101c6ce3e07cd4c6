#pragma once

#include "foundation/TGraphCursor.h"
#include "foundation/TGraphStyle.h"
#include "foundation/TGraphView.h"

#include <atomic>

// The level-over-time graph of one measurement data object, in three parts: its
// look (style: colours, pens, line width, shown curves), where it is (cursor: the
// position and block mode) and its geometry on screen (view: font margins and the
// view state of the last screen drawing); plus the grid-step tables.
//
// The drawing itself lives in two layers: ScreenGraphLayout / AntiAliasedGraphLayout
// turn a graph and a data object into a display list, and foundation/ui/GraphRenderer
// paints that on any device (DrawDirect, drawGraph).
//
// Threads: drawn on its owner's thread. The cursor and the re-entry guard (oneDraw)
// are atomics, so navigation may come from anywhere; the view state is guarded by
// its own lock. The style belongs to the owner's thread.
class TLeqGrafik {
public:
    // Colour ids of the style's GetColorById / SetColorById.
    static constexpr int kColorPeak = TGraphStyle::kColorPeak;
    static constexpr int kColorLeqK = TGraphStyle::kColorLeqK;
    static constexpr int kColorLeq = TGraphStyle::kColorLeq;
    static constexpr int kColorLeqP = TGraphStyle::kColorLeqP;
    static constexpr int kColorLabel = TGraphStyle::kColorLabel;

    // Cursor values: follow the newest values / jump to them once.
    static constexpr int kAntFollow = TGraphCursor::kAntFollow;
    static constexpr int kAntToEnd = TGraphCursor::kAntToEnd;

    // A graph with the default pens; font sizes and margins stay 0 until the view's
    // InitFontSettings.
    TLeqGrafik() = default;
    TLeqGrafik(const TLeqGrafik&) = delete;
    TLeqGrafik& operator=(const TLeqGrafik&) = delete;

    // --- scales ---
    // Time grid step in values: the first of 1, 2, 5, 10, 15, 30, 60, 120, 240,
    // 480, 960, ... minutes that is at least 50 pixels wide. 60 for an interval of
    // 0 or less; the 1-minute step when pixelsPerValue is 0 or less or not finite.
    static double CalcTimeStep(int intervalSeconds, double pixelsPerValue);
    // dB grid step of a vertical range: 40/60 -> 10, 80/100 -> 20, 120/140 -> 25, else 20.
    static int GetDbStep(int range);

    // --- parts ---
    TGraphStyle& style() { return style_; }
    const TGraphStyle& style() const { return style_; }
    TGraphCursor& cursor() { return cursor_; }
    const TGraphCursor& cursor() const { return cursor_; }
    TGraphView& view() { return view_; }
    const TGraphView& view() const { return view_; }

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
    TGraphStyle style_;
    TGraphCursor cursor_;
    TGraphView view_;
    std::atomic<int> oneDraw{0};
};
