/*
 * Paints the peak display into its own back-buffer image, which the paint box shows, and repaints
 * only what changed. ShowPeakC asks the model for a plan from the live DisplayContext and compares
 * it with the last plan and with a record of the buffer key, form colour and layout. It then
 * repaints the whole buffer, repaints only the areas whose look changed, or does nothing. SetAreas
 * copies the rectangles into the shared DisplayAreaState slots 4 to 7, and UpdateBigValueFont
 * writes the fitted fonts and baselines there. The mouse handlers serve the test-noise controls
 * during the loudest-spot search: presses and drags emit pinkNoiseMouse, the hovered level arrow
 * is kept in the box's tag, and releasing or leaving emits levelRampStop.
 */
#include "app/display/ui/PeakDisplayView.h"

#include "app/display/ui/BackImage.h"

#include "app/display/ValueFieldLayout.h"
#include "foundation/ui/TextFit.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DrawingState.h"
#include "foundation/TextTable.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/SwitchPainter.h"
#include "foundation/ui/UiStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {

// Copies the points in their given order, so the caller's order sets the outline.
QPolygonF Polygon(const std::vector<QPointF>& points)
{
    QPolygonF poly;
    for (const QPointF& p : points)
        poly << p;
    return poly;
}

// The play icon of the level arrows: an outlined triangle pointing left (down) or
// right (up), drawn proportionally into the square.
void DrawArrowIcon(QPainter& p, const QRect& square, bool pointsRight, const QColor& colour)
{
    // The triangle is inset by a quarter of the width and 22 percent of the height on each side,
    // so a 24 by 24 square gives a triangle about 12 by 13.4.
    const QRectF r = QRectF(square).adjusted(square.width() * 0.25, square.height() * 0.22,
        -square.width() * 0.25, -square.height() * 0.22);
    QPolygonF tri;
    if (pointsRight)
        tri << r.topLeft() << QPointF(r.right(), r.center().y()) << r.bottomLeft();
    else
        tri << r.topRight() << QPointF(r.left(), r.center().y()) << r.bottomRight();
    // The pen is a twelfth of the square's height, at least one pixel.
    QPen pen(colour, std::max(1.0, square.height() / 12.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(tri);
}

} // namespace

// guard_ tracks whether the box still exists, because box_ is a plain reference. ShowBackImage
// hands image_ to the box as the picture it shows.
PeakDisplayView::PeakDisplayView(PaintBox& box, std::function<DisplayContext()> context, QObject* parent)
    : QObject(parent)
    , box_(box)
    , guard_(&box)
    , context_(std::move(context))
{
    ShowBackImage(box_, image_);
    connect(&box_, &PaintBox::mouseDown, this, &PeakDisplayView::OnMouseDown);
    connect(&box_, &PaintBox::mouseMoved, this, &PeakDisplayView::OnMouseMove);
    connect(&box_, &PaintBox::mouseUp, this, &PeakDisplayView::OnMouseUp);
    connect(&box_, &PaintBox::mouseLeft, this, &PeakDisplayView::OnMouseLeave);
}

PeakDisplayView::~PeakDisplayView()
{
    // The buffer is detached only from a box that is still alive, so the destructor never calls
    // through a dangling reference.
    if (guard_)
        box_.showImage(nullptr);
}

void PeakDisplayView::SetAreas(const std::array<QRect, 4>& areas, double dpiFactor)
{
    areas_ = areas;
    dpiFactor_ = dpiFactor;
    // Entry i goes to shared slot 4 + i, so entry 0 is area 4 and entry 3 is area 7, the span of 5
    // and 6.
    for (int i = 0; i < 4; ++i)
        DisplayAreaState().rect[size_t(4 + i)] = areas[size_t(i)];
    UpdateBigValueFont();
}

void PeakDisplayView::UpdateBigValueFont()
{
    const DisplayContext ctx = context_();
    // The sample is measured at the reference height, and FitPeakFonts scales the big and small
    // fonts to fit area 5's size; the sample text depends on ctx.nks.
    const QFontMetrics fm(ProgramFont(kFitReferenceHeight));
    const QString sample = PeakSampleText(ctx.nks);
    const PeakFonts fonts = FitPeakFonts(areas_[1].size(), QSize(fm.horizontalAdvance(sample), fm.height()));
    // A floor of 1 keeps an empty or zero-size area from giving a zero font height.
    bigFont_ = std::max(1, fonts.big);
    smallFont_ = std::max(1, fonts.small);
    // The captions beside the peak values take the small peak font.
    DisplayAreaState().captionFontHeight = smallFont_;
    const int height = QFontMetrics(ProgramFont(bigFont_, GetBoldValues())).height();
    // Baselines are set for areas 4 to 6 only, using the big font in the current bold setting.
    for (int i = 0; i < 3; ++i)
        DisplayAreaState().baseline[size_t(4 + i)] = FieldBaseline(areas_[size_t(i)], height, true);
    // Forces the next ShowPeakC to repaint the whole buffer with the new fonts.
    dirty_ = true;
}

void PeakDisplayView::ShowPeakC()
{
    // When the buffer cannot be fitted to the box, nothing is painted and lastPlan_ keeps its old
    // value.
    if (!FitBackImage(box_, image_))
        return;
    const DisplayContext ctx = context_();
    const QRect& a4 = areas_[0];
    // The model is told whether area 4 has a positive right and bottom edge, that is, whether a
    // layout has been set.
    const PeakDisplayPlan plan = model_.Plan(ctx, a4.right() > 0 && a4.bottom() > 0);
    const Shown shown{image_.cacheKey(), ColorScheme().formColor32, ColorScheme().layout};
    // The test-noise controls follow the mouse and the output: always painted whole.
    const bool whole = dirty_ || plan.noiseControls || plan.noiseControls != lastPlan_.noiseControls || !(shown == shown_);
    // A level that changes below the shown decimals changes nothing on screen.
    const auto looksSame = [](const PeakAreaPaint& a, const PeakAreaPaint& b) {
        return a.draw == b.draw && a.text == b.text && a.caption == b.caption && a.frameFill == b.frameFill
            && a.textColour == b.textColour;
    };
    if (!whole && looksSame(plan.current, lastPlan_.current) && looksSame(plan.interval, lastPlan_.interval)
        && looksSame(plan.measurement, lastPlan_.measurement)) {
        // Even with nothing to paint, the newest plan is kept, so the next comparison and
        // lastPlan() use current values.
        lastPlan_ = plan;
        return;
    }
    dirty_ = false;
    // Painted ahead of the box's paint: its texts are the box's.
    const PaintingWidget painting(&box_);
    const QColor form = QColor32(ColorScheme().formColor32);
    QRegion painted;
    if (whole) {
        // A whole paint clears the full buffer to the form colour, and the region to present
        // becomes the whole box.
        image_.fill(form);
        ReportRepainted(box_.rect());
        painted = box_.rect();
    }
    // An area is painted again only when what it shows changed; the others stay.
    const auto area = [&](int i, const PeakAreaPaint& now, const PeakAreaPaint& before) {
        if (!whole) {
            if (looksSame(now, before))
                return;
            const QRect r = areas_[size_t(i - 4)];
            QPainter(&image_).fillRect(r, form);
            ReportRepainted(r);
            painted += r;
        }
        if (now.draw) {
            DrawPeakValue(i, now);
            DrawAreaCaption(image_, i, now.caption);
        }
    };
    area(4, plan.current, lastPlan_.current);
    // While the noise controls show, they take area 5's place and area 6 is still drawn; their
    // presence always forces a whole paint.
    if (plan.noiseControls)
        DrawNoiseControls(ctx);
    else
        area(5, plan.interval, lastPlan_.interval);
    area(6, plan.measurement, lastPlan_.measurement);
    lastPlan_ = plan;
    // The key is read after painting, so it describes the buffer as it now stands.
    shown_ = {image_.cacheKey(), shown.form, shown.layout};
    // Only the painted rectangles are handed to the box: the whole box after a full paint,
    // otherwise each cleared area.
    for (const QRect& r : painted)
        box_.present(r);
}

void PeakDisplayView::DrawPeakValue(int area, const PeakAreaPaint& p)
{
    const TColorScheme& s = ColorScheme();
    // The frame is drawn first so that the value text lies on top of its fill.
    DrawAreaFrame(image_, area, p.frameFill, s.cornerRadius, true, s.areaFrame);
    DrawAreaValue(image_, area, p.text, bigFont_, p.textColour);
}

void PeakDisplayView::DrawNoiseControls(const DisplayContext& ctx)
{
    // Without a layout function, or when it returns false, nothing is drawn. The function fills
    // the three rectangles, which the mouse handlers also use.
    if (!noiseLayout_ || !noiseLayout_(areas_[2], areas_[3], volRect_, tasteRect_, arrowRect_))
        return;
    const TColorScheme& s = ColorScheme();
    sPinkNoise_.SetColors(s.switchOffColor32, s.switchOnColor32);
    sPinkNoise_.SetWidth(tasteRect_.width());
    sPinkNoise_.SetPos(tasteRect_.center());
    DrawSwitch(sPinkNoise_, image_, !ctx.noisePlaying);

    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The caption above the switch, centred on the wedge.
    p.setFont(ProgramFont(smallFont_, true));
    p.setPen(QColor32(s.textColor32));
    const QString caption = GetTextById(21);
    const QFontMetrics fm = p.fontMetrics();
    // The caption is centred over volRect_ and rounded to a pixel. Its top sits one text height
    // plus one switch height above the switch: switch top 200, switch height 20 and text height 14
    // give y = 166, with the baseline at 166 plus the ascent.
    const int x = int(std::nearbyint((volRect_.width() - fm.horizontalAdvance(caption)) * 0.5 + volRect_.left()));
    const int y = tasteRect_.top() - fm.height() - tasteRect_.height();
    p.drawText(QPoint(x, y + fm.ascent()), caption);

    // The wedge outline is always stroked with a mitred pen of 2 times the DPI factor, and the
    // fill is drawn only when the wedge reports it.
    const NoiseWedge w = ComputeNoiseWedge(volRect_, arrowRect_, ctx.outLevelDb);
    QPen pen(QColor32(s.textColor32), 2 * dpiFactor_);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(Polygon(w.outline));
    if (w.filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor32(s.textColor32));
        p.drawPolygon(Polygon(w.fill));
    }
    // The box's tag holds the hovered arrow set by OnMouseMove: 1 is down, 2 is up and 0 is none;
    // a hovered arrow gets a bar-coloured background.
    const int hovered = box_.tag();
    if (w.downArrow) {
        if (hovered == 1)
            p.fillRect(w.downSquare, QColor32(s.barColor32));
        DrawArrowIcon(p, w.downSquare, false, QColor32(s.textColor32));
    }
    if (w.upArrow) {
        if (hovered == 2)
            p.fillRect(w.upSquare, QColor32(s.barColor32));
        DrawArrowIcon(p, w.upSquare, true, QColor32(s.textColor32));
    }
}

void PeakDisplayView::OnMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    // leftHeld_ is set for every left press, even outside the spot search, and only a left release
    // clears it.
    leftHeld_ = true;
    const DisplayContext ctx = context_();
    // During the spot search every left press goes to the noise controls. Otherwise a click on
    // areas 5 or 6 posts a balloon command when PeakClickBalloon returns a non-negative index.
    if (ctx.spotSearch) {
        emit pinkNoiseMouse(pos.x(), pos.y(), true);
        return;
    }
    const int balloon = PeakClickBalloon(pos, areas_[1], areas_[2], ctx.running);
    if (balloon >= 0)
        PostMainCommand(MainCmd::PeakBalloon, balloon);
}

void PeakDisplayView::OnMouseMove(QPoint pos)
{
    // Moves matter only during the spot search. A held button is a drag and is forwarded as
    // pressed. Without a press, the display repaints only when the hovered arrow changes.
    if (!context_().spotSearch)
        return;
    if (leftHeld_) {
        emit pinkNoiseMouse(pos.x(), pos.y(), true);
        return;
    }
    const int arrow = HoveredLevelArrow(pos, arrowRect_);
    if (arrow != box_.tag()) {
        box_.setTag(arrow);
        ShowPeakC();
    }
}

void PeakDisplayView::OnMouseUp(Qt::MouseButton button, QPoint pos)
{
    // The release reaches the noise controls for any button during the search, and the ramp stop
    // is emitted on every release.
    if (button == Qt::LeftButton)
        leftHeld_ = false;
    if (context_().spotSearch)
        emit pinkNoiseMouse(pos.x(), pos.y(), false);
    emit levelRampStop();
}

void PeakDisplayView::OnMouseLeave()
{
    // Leaving clears the hover and repaints, so no arrow stays highlighted, and it stops any
    // running ramp.
    box_.setTag(0);
    ShowPeakC();
    emit levelRampStop();
}
