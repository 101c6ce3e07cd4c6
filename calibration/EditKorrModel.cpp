/*
 * Builds the texts of the position description dialog for a mode and lays it out from the measured
 * label and button sizes, so the widget side only places the returned rectangles. The weighting
 * suffix is built from the mode's bits, and the measurement position mode has its own captions and
 * labels.
 */
#include "calibration/EditKorrModel.h"

#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"

#include <algorithm>

namespace {

constexpr int kTextImmissionLabel1 = 619;
constexpr int kTextPositionLabel1 = 627;
constexpr int kTextPositionLabel2 = 628;
constexpr int kTextPositionLabel3 = 629;
constexpr int kTextImmissionCaption = 636;
constexpr int kTextPositionCaption = 638;
constexpr int kTextImmissionLabel2 = 941;
constexpr int kTextImmissionLabel3 = 942;
constexpr int kTextFlat = 1451; // "Flat", the unweighted (Z) level

} // namespace

QString EditKorrWeightings(qint32 mode)
{
    QString s = QStringLiteral(" (");
    if (mode & 1)
        s += QStringLiteral("A");
    // The length check tells whether a letter is already there, because " (" alone has size 2.
    // Mode 2 gives " (C)", mode 3 gives " (A + C)", mode 6 gives " (C + Flat)", and a mode with
    // none of the three bits gives " ()".
    if (mode & 2)
        s += s.size() < 3 ? QStringLiteral("C") : QStringLiteral(" + C");
    if (mode & 4)
        s += (s.size() < 3 ? QString() : QStringLiteral(" + ")) + GetTextById(kTextFlat);
    return s + QStringLiteral(")");
}

EditKorrTexts EditKorrTextsFor(qint32 mode)
{
    EditKorrTexts t;
    // Only exactly 8 takes the position texts. A mode such as 9 falls into the immission branch
    // and gets a suffix from its low bits.
    if (mode == kEditKorrMeasurementPosition) {
        t.caption = GetTextById(kTextPositionCaption);
        t.label1 = GetTextById(kTextPositionLabel1);
        t.label2 = GetTextById(kTextPositionLabel2);
        t.label3 = GetTextById(kTextPositionLabel3);
    } else {
        // Mode 0 is the dialog before its first mode: the caption without weightings.
        t.caption = GetTextById(kTextImmissionCaption) + (mode == 0 ? QString() : EditKorrWeightings(mode));
        t.label1 = GetTextById(kTextImmissionLabel1);
        t.label2 = GetTextById(kTextImmissionLabel2);
        t.label3 = GetTextById(kTextImmissionLabel3);
    }
    return t;
}

EditKorrGeometry LayoutEditKorr(double scale, const EditKorrLayoutInput& in)
{
    EditKorrGeometry g;
    g.space = ScaledPx(16, scale);
    const int b = ScaledPx(7, scale);
    const int widest = std::max({in.label1.width(), in.label2.width(), in.label3.width()});
    // The client is the widest label plus a margin on each side, but never narrower than
    // minClientWidth. With a space of 16 and a widest label of 300, it is 332 unless the minimum
    // is larger.
    const int width = std::max(in.minClientWidth, widest + 2 * g.space);

    g.label1 = QRect(QPoint(g.space, g.space), in.label1);
    g.label2 = QRect(QPoint(g.space, g.label1.y() + g.label1.height() + b), in.label2);
    g.label3 = QRect(QPoint(g.space, g.label2.y() + g.label2.height() + b), in.label3);
    g.memo = QRect(g.space, g.label3.y() + g.label3.height() + b, width - 2 * g.space, ScaledPx(130, scale));
    const int memoBottom = g.memo.y() + g.memo.height();
    g.cancel = QRect(QPoint(g.space, memoBottom + g.space), in.button);
    // OK sits on Cancel's row, flush with the right margin.
    g.ok = QRect(QPoint(width - g.space - in.button.width(), g.cancel.y()), in.button);
    g.client = QSize(width, g.ok.y() + g.ok.height() + g.space);
    const int hintLeft = g.cancel.x() + g.cancel.width() + g.space;
    const int hintTop = memoBottom + b;
    // The hint spans from one margin right of Cancel to the right margin, and from one gap below
    // the memo to one gap above the client's bottom, so it covers OK's place.
    g.hint = QRect(hintLeft, hintTop, width - g.space - hintLeft, g.client.height() - b - hintTop);
    return g;
}
