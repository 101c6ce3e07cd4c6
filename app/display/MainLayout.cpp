/*
 * Turns a client size and DPI factor into window rectangles without needing a display.
 * ComputeMainLayout takes its sizes from ScaleToDpi and cuts a top bar and a status line off the
 * client. It stacks the left column upward from the bottom and hangs the right column's pieces off
 * the top of pbMitte, then lays out the peak fields with LayoutPeakAreas. The test-noise and blink
 * helpers stand apart and share no state.
 */
#include "app/display/MainLayout.h"

#include "app/display/StatusLine.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <algorithm>
#include <cmath>

MainMetrics ScaleToDpi(double dpiFactor)
{
    MainMetrics m;
    m.dpiFactor = dpiFactor;
    m.marginUnit = RoundToInt(16 * dpiFactor);
    m.smallGap = RoundToInt(7 * dpiFactor);
    m.halfMargin = RoundToInt(m.marginUnit * 0.5);
    m.iconSize = RoundToInt(22 * dpiFactor);
    m.soundBarHeight = RoundToInt(22 * dpiFactor);
    m.smallFontHeight = RoundToInt(12 * dpiFactor);
    return m;
}

// At f = 1, width 1600 gives a = 320 below b = 400, so the result is 1200 (three quarters); width
// 1000 gives a = 320 above b = 250, so the result is 1000 - 320 = 680.
int LeftColumnWidth(int clientWidth, double dpiFactor)
{
    const int a = RoundToInt(kDesignRightMinWidth * dpiFactor);
    const int b = RoundToInt(clientWidth * 0.25);
    if (a < b)
        return RoundToInt(clientWidth * 0.75);
    return clientWidth - a;
}

int TopBarHeight(bool menuShown, double dpiFactor)
{
    return RoundToInt((menuShown ? 10 : 30) * dpiFactor);
}

std::array<QRect, 4> LayoutPeakAreas(QSize peakDisplay, const MainMetrics& m)
{
    const int mu = m.marginUnit;
    const int sg = m.smallGap;
    // Three equal rows sit under a top margin mu with two gaps between them. For example, height
    // 201 at mu 16 and sg 7 gives (201 - 17.5 - 16) / 3 = 55.8, so h = 56.
    const int h = std::max(0, RoundToInt((peakDisplay.height() - 2.5 * sg - mu) / 3.0));
    const int w = std::max(0, peakDisplay.width() - 2 * mu);
    std::array<QRect, 4> a{};
    a[0] = QRect(mu, mu, w, h);
    a[1] = QRect(mu, mu + h + sg, w, h);
    a[2] = QRect(mu, a[1].y() + h + sg, w, h);
    // Area 7 covers areas 5 and 6 together with the gap between them, so its height is 2h + sg.
    a[3] = QRect(mu, a[1].y(), w, a[2].y() + h - a[1].y());
    return a;
}

MainLayoutGeometry ComputeMainLayout(QSize client, double dpiFactor, bool menuShown)
{
    MainLayoutGeometry g;
    const MainMetrics m = ScaleToDpi(dpiFactor);
    const int mu = m.marginUnit;
    g.metrics = m;
    g.client = client;
    const int W = std::max(0, client.width());
    const int H = std::max(0, client.height());

    // Each band is clamped to what is left, so top bar, status line and middle never overlap and
    // midH never goes negative on a tiny client.
    const int topH = std::min(H, TopBarHeight(menuShown, dpiFactor));
    const int statusH = std::min(H - topH, RoundToInt(kDesignStatusHeight * dpiFactor));
    g.topBar = QRect(0, 0, W, topH);
    g.statusLine = QRect(0, H - statusH, W, statusH);
    const int top = topH;
    const int midH = std::max(0, H - topH - statusH);
    const int bottom = top + midH;

    // Left column, stacked from the bottom up; the upper value area takes the rest.
    const int leftW = std::clamp(LeftColumnWidth(W, dpiFactor), 0, W);
    g.leftColumn = QRect(0, top, leftW, midH);
    int y = bottom;
    const int graphH = std::min(midH, RoundToInt(kDesignGraphPanelHeight * dpiFactor));
    y -= graphH;
    g.graphPanel = QRect(0, y, leftW, graphH);
    const int sliderH = std::min(graphH, RoundToInt(kDesignSliderHeight * dpiFactor));
    g.sliderPanel = QRect(0, bottom - sliderH, leftW, sliderH);
    g.pbGrafik = QRect(0, y, leftW, graphH - sliderH);
    // Each later piece is clamped to y - top, so y never rises above the top and pbTop's height
    // stays zero or more.
    const int soundH = std::min(y - top, m.soundBarHeight);
    y -= soundH;
    g.soundBar = QRect(0, y, leftW, soundH);
    const int mitteH = std::min(y - top, RoundToInt(kDesignMitteHeight * dpiFactor));
    y -= mitteH;
    g.pbMitte = QRect(0, y, leftW, mitteH);
    g.pbTop = QRect(0, top, leftW, y - top);

    // Right column.
    const int rx = leftW;
    const int rw = W - leftW;
    g.rightColumn = QRect(rx, top, rw, midH);
    const int ipH = std::min(midH, RoundToInt(kDesignIpInfoHeight * dpiFactor));
    g.pbIpInfo = QRect(rx, bottom - ipH, rw, ipH);

    const int logoTop = g.pbMitte.y();
    // The logo keeps its 466.34 : 85.34 aspect across the full right width; rw 400 gives about
    // 73.2, so logoH is 73.
    const int logoH = RoundToInt(rw / kLogoWidthUnits * kLogoHeightUnits);
    g.pbLogo = QRect(rx, logoTop, rw, logoH);

    const int vuW = std::min(rw, 6 * mu);
    g.pbVU = QRect(rx, top, vuW, std::max(0, logoTop - top));
    // The peak display is 3.5 mu plus six eighths of what pbTop has beyond 5.5 mu, clamped between
    // 0 and the logo's top.
    const int peakH = RoundToInt(3.5 * mu + ((g.pbTop.height() - 5.5 * mu) / 8.0) * 6.0);
    g.peakDisplay = QRect(rx + vuW, top, rw - vuW, std::clamp(peakH, 0, std::max(0, logoTop - top)));
    g.peakArea = LayoutPeakAreas(g.peakDisplay.size(), m);

    const QRect& area6 = g.peakArea[2];
    const int msgTop = g.peakDisplay.y() + g.peakDisplay.height();
    // The box lines up under peak area 6, whose x is in the peak display's own coordinates, and
    // fills down to the logo.
    g.pbInfoMessung = QRect(g.peakDisplay.x() + area6.x(), msgTop, area6.width(), std::max(0, logoTop - msgTop));

    const int runtenTop = logoTop + logoH;
    g.pbRunten = QRect(rx + mu, runtenTop, std::max(0, rw - 2 * mu), g.pbGrafik.height());
    const int mInfoTop = runtenTop + g.pbRunten.height();
    g.pbMInfo = QRect(g.pbRunten.x(), mInfoTop, g.pbRunten.width(), std::max(0, g.pbIpInfo.y() - mInfoTop));
    g.noticeCorner = QRect(m.halfMargin, g.graphPanel.y(), std::max(0, leftW - 2 * m.halfMargin), g.graphPanel.height());

    // The level meter's scale inside pbVU.
    const int scaleRight = g.pbVU.width() - RoundToInt(2.5 * mu);
    const int scaleBottom = g.pbVU.height() - m.halfMargin;
    g.levelScale = QRect(m.halfMargin, mu, std::max(0, scaleRight - m.halfMargin), std::max(0, scaleBottom - mu));
    return g;
}

TestNoiseControl LayoutTestNoiseRects(const QRect& lowestField, const QRect& lowerSpan, double dpiFactor)
{
    // At f = 2, c = 35 and e = 48. The wedge sits 35 above the span's bottom and is inset 35 on
    // each side, and the two 96 x 48 controls stand 35 above it. Only the field's height is read.
    const int c = RoundToInt(dpiFactor * 70 * 0.25);
    const int e = RoundToInt(24 * dpiFactor);
    const int h = RoundToInt(lowestField.height() * 0.3);
    const int pLeft = lowerSpan.x();
    const int pRight = lowerSpan.x() + lowerSpan.width();
    const int pBottom = lowerSpan.y() + lowerSpan.height();

    TestNoiseControl t;
    const int volBottom = pBottom - c;
    const int volTop = volBottom - h;
    t.volRect = QRect(pLeft + c, volTop, (pRight - c) - (pLeft + c), h);
    const int g = volTop - c;
    t.tasteRect = QRect(pLeft + c, g - e, 2 * e, e);
    t.arrowRect = QRect(pRight - c - 2 * e, g - e, 2 * e, e);
    return t;
}

bool LayoutTestNoiseControl(const QRect& lowestField, const QRect& lowerSpan, double dpiFactor, bool hasOutput,
    TStatusLine& status, TestNoiseControl& out)
{
    if (!hasOutput) {
        status.SetStatusInfo(GetTextById(1139), 2);
        return false;
    }
    out = LayoutTestNoiseRects(lowestField, lowerSpan, dpiFactor);
    return true;
}

int StepBlinkCounter(int counter)
{
    ++counter;
    // This wraps 5 to 0 and also resets any negative counter, so BlinkShowsState is true for 0, 1
    // and 2 of each six-step cycle.
    return (counter > 5 || counter < 0) ? 0 : counter;
}

bool BlinkShowsState(int counter)
{
    return counter < 3;
}
