/*
 * Computes every control's rectangle for the basic-settings dialog from a scale factor and the
 * measured sizes of its labels, spin boxes and buttons, in two columns whose rows line up.
 */
#include "app/settings/BasicSettingsLayout.h"

#include "foundation/UiMetrics.h"

QSize BasicSettingsLayout::BoxSize(double scale)
{
    return QSize(ScaledPx(320, scale), ScaledPx(25, scale));
}

BasicSettingsGeometry BasicSettingsLayout::Layout(double scale, const BasicSettingsLayoutInput& in)
{
    using M = BasicSettingsModel;
    BasicSettingsGeometry g;
    // v is the gap between stacked controls, m the outer margin; both grow with the scale.
    const int v = ScaledPx(7, scale);
    const int m = ScaledPx(16, scale);
    g.v = v;
    g.m = m;
    const QSize box = BoxSize(scale);
    auto& b = g.boxes;
    auto below = [](const QRect& r, int gap) { return BottomOf(r) + gap; };

    // Left column: microphones, then the level meter.
    const int left = m;
    g.headerMic = QRect(left, v, box.width(), in.headerHeight);
    b[M::CheckOne] = QRect(QPoint(left, below(g.headerMic, v)), box);
    b[M::CheckTwo] = QRect(QPoint(left, below(b[M::CheckOne], v)), box);
    // A new group starts two gaps below the last box of the previous one.
    g.headerVu = QRect(left, below(b[M::CheckTwo], 2 * v), box.width(), in.headerHeight);
    b[M::CheckVu0] = QRect(QPoint(left, below(g.headerVu, v)), box);
    b[M::CheckVu1] = QRect(QPoint(left, below(b[M::CheckVu0], v)), box);
    b[M::CheckVu2] = QRect(QPoint(left, below(b[M::CheckVu1], v)), box);

    // Right column, level with the left one: password, then precision.
    const int right = m + RightOf(b[M::CheckOne]);
    // Right-hand headers and first boxes take the left column's y, so both groups of a row begin
    // level.
    g.headerPassword = QRect(right, g.headerMic.y(), box.width(), in.headerHeight);
    b[M::CheckPW] = QRect(QPoint(right, b[M::CheckOne].y()), box);
    b[M::CheckPwForce] = QRect(QPoint(right, below(b[M::CheckPW], v)), box);
    g.headerPrecision = QRect(right, g.headerVu.y(), box.width(), in.headerHeight);
    b[M::CheckClass2] = QRect(QPoint(right, b[M::CheckVu0].y()), box);
    b[M::CheckClass1] = QRect(QPoint(right, below(b[M::CheckClass2], v)), box);
    b[M::CheckClassOff] = QRect(QPoint(right, below(b[M::CheckClass1], v)), box);

    // Calibration on the left, verification on the right.
    g.headerKal = QRect(left, below(b[M::CheckVu2], 2 * v), box.width(), in.headerHeight);
    g.headerOff = QRect(right, g.headerKal.y(), box.width(), in.headerHeight);
    b[M::CheckCalStart] = QRect(QPoint(left, below(g.headerKal, v)), box);
    b[M::CheckOffStart] = QRect(QPoint(right, below(g.headerOff, v)), box);
    g.kalIntervalLabel = QRect(QPoint(left, below(b[M::CheckCalStart], v)), in.kalIntervalLabel);
    g.offIntervalLabel = QRect(QPoint(right, below(b[M::CheckOffStart], v)), in.offIntervalLabel);
    g.kalSpin = QRect(QPoint(left, below(g.kalIntervalLabel, v)), in.spin);
    g.offSpin = QRect(QPoint(right, below(g.offIntervalLabel, v)), in.spin);
    auto daysBeside = [&in](const QRect& spin, int gap) {
        // The days label is centred beside its spin box: a spin 24 high and a label 16 high put
        // the label 4 lower.
        return QRect(QPoint(RightOf(spin) + gap, spin.y() + (spin.height() - in.daysLabel.height()) / 2), in.daysLabel);
    };
    g.kalDays = daysBeside(g.kalSpin, ScaledPx(3, scale));
    g.offDays = daysBeside(g.offSpin, ScaledPx(2, scale));
    // Both boxes use the right spin's bottom, so they share one row even when the two interval
    // labels differ in height.
    b[M::CheckEKal] = QRect(QPoint(left, BottomOf(g.offSpin)), box);
    b[M::CheckEoff] = QRect(QPoint(right, BottomOf(g.offSpin)), box);

    // Adding m to the right edge of the right column gives the same margin on both sides.
    const int width = m + RightOf(b[M::CheckPW]);
    const int buttonTop = below(b[M::CheckEKal], 2 * v);
    g.cancel = QRect(QPoint(m, buttonTop), in.button);
    // The OK button is right-aligned: its right edge stays one margin from the client edge.
    g.ok = QRect(QPoint(width - m - in.button.width(), buttonTop), in.button);
    // The client area ends one gap below the buttons.
    g.client = QSize(width, BottomOf(g.ok) + v);
    return g;
}
