/*
 * Draws the level meter into its own back image, which its paint box copies. PaintLevelScale
 * clears the image and draws the labels and row frames. PaintVuMeter, usually reached through the
 * frame limiter RepaintVu, draws only the segment rows whose colour changed, or a break notice
 * across the columns. The first segment paint after a new scale presents the whole box; later
 * paints present only the changed rows. Counters and the last columns show what each paint did. An
 * event filter on the box turns double clicks into a peak-reset signal.
 */
#include "app/display/ui/LevelMeterView.h"

#include "app/display/ui/BackImage.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/TextPictures.h"
#include "foundation/ui/UiStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {


// Blends colour over base by alpha out of 255 and returns an opaque colour. With alpha 0x32
// (0.196), a channel of 0 over 255 gives 255 * 0.804 = 205.
QColor Over(TColor32 base, TColor32 colour, int alpha)
{
    const QColor b = QColor::fromRgba(base);
    const QColor c = QColor::fromRgba(colour);
    const double a = alpha / 255.0;
    return QColor(RoundToInt(c.red() * a + b.red() * (1 - a)), RoundToInt(c.green() * a + b.green() * (1 - a)),
        RoundToInt(c.blue() * a + b.blue() * (1 - a)));
}

} // namespace

LevelMeterView::LevelMeterView(PaintBox& box, std::function<VuLevels()> levels, QObject* parent)
    : QObject(parent)
    , box_(box)
    , guard_(&box)
    , levels_(std::move(levels))
{
    // The image is registered before it has any size; FitBackImage sizes it later in
    // PaintLevelScale.
    ShowBackImage(box_, image_);
    box_.installEventFilter(this);
    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &LevelMeterView::RepaintVu);
}

LevelMeterView::~LevelMeterView()
{
    // The QPointer guard is null once the box is gone, so a deleted box is never touched.
    if (guard_)
        box_.showImage(nullptr);
}

void LevelMeterView::LayoutLevelMeter(const QRect& scaleRect, bool twoColumns, double dpiFactor)
{
    area_ = scaleRect;
    twoColumns_ = twoColumns;
    dpiFactor_ = dpiFactor;
    // Calls the free function of the same name, not this member.
    layout_ = ::LayoutLevelMeter(scaleRect, twoColumns);
}

void LevelMeterView::PaintLevelScale(bool twoCaptions, bool refRight)
{
    // The call returns without painting while the box has no area, and scalePending_ is not set.
    if (!FitBackImage(box_, image_))
        return;
    const TColorScheme& s = ColorScheme();
    // Painted ahead of the box's paint: its texts are the box's.
    const PaintingWidget painting(&box_);
    image_.fill(QColor32(s.formColor32));
    // Clearing drawn_ makes every row repaint at the next PaintVuMeter. Clearing notice_ makes a
    // standing break notice paint again.
    drawn_ = {};
    notice_.clear();
    ReportRepainted(box_.rect());
    const auto& labels = LevelLabels();
    // The window gets the new scale with the segments over it, at their next paint.
    scalePending_ = true;
    // With no rows laid out, the scale stays pending, so the next PaintVuMeter presents the
    // cleared box.
    if (layout_.rowPitch <= 0)
        return;
    QPainter p(&image_);
    // The labels start 6 scaled pixels right of the right column, or right of the area with one
    // column.
    const int columnsRight = twoColumns_ ? layout_.right[0].left() + layout_.right[0].width()
                                         : area_.left() + area_.width();
    const int x = columnsRight + RoundToInt(6 * dpiFactor_);
    QFont font = ProgramFont(25, true);
    {
        const QFontMetrics fm(font);
        const QString clip = QStringLiteral("CLIP");
        // Scales the 25-pixel font so that its height is at most two row pitches and "CLIP" fits
        // right of x. For a pitch of 10 and a height of 30, that factor is 0.667. For 100 pixels
        // of room and an advance of 80, it is 1.25. The smaller gives size 17.
        const double factor = std::min(2.0 * layout_.rowPitch / fm.height(),
            double(box_.width() - x) / std::max(1, fm.horizontalAdvance(clip)));
        font.setPixelSize(std::max(1, RoundToInt(factor * 25)));
    }
    p.setFont(font);
    labelPixels_ = font.pixelSize();
    const QFontMetrics fm = p.fontMetrics();
    p.setPen(QWinColor(s.textColor));
    // Labels are centred on their rows. A label that would start at or above the previous label's
    // bottom is skipped, as is any label of one character or less.
    int lastBottom = -1000000;
    for (int i = 0; i < kLevelSegments; ++i) {
        const QRect& row = layout_.left[size_t(i)];
        const QString& label = labels[size_t(i)];
        if (label.size() > 1) {
            const int y = RoundToInt((row.height() - fm.height()) * 0.5 + row.top());
            if (y > lastBottom) {
                DrawTextPicture(p, QRect(x, y, TextRoom(font, label), fm.height()), label,
                    [&](QPainter& q) { q.drawText(QPoint(x, y + fm.ascent()), label); });
                const QRect ink(x, y, TextRoom(font, label), fm.height());
                ReportPaintedText(QRect(x, y, box_.width() - x, fm.height()), ink, label, label);
                lastBottom = y + fm.height();
            }
        }
    }
    PaintRowFrames(p);
    p.setPen(QWinColor(s.textColor));
    if (twoCaptions && twoColumns_) {
        const QRect& leftLast = layout_.left[kLevelSegments - 1];
        const QRect& rightLast = layout_.right[kLevelSegments - 1];
        const auto caption = [&](const QRect& row, const QString& text) {
            // Centres each caption one row height plus one row pitch below the last row.
            const int cy = RoundToInt((row.height() - fm.height()) * 0.5 + row.top() + row.height() + layout_.rowPitch);
            DrawTextLine(p, QRect(row.left(), cy, row.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop, text);
        };
        const QString m = QStringLiteral("M"), r = QStringLiteral("R");
        caption(leftLast, refRight ? m : r);
        caption(rightLast, refRight ? r : m);
    }
    // The segments that command paints present the new scale.
    PostMainCommand(MainCmd::RepaintLevelMeter, 0);
}

void LevelMeterView::PaintColumn(int side, const std::array<QRect, kLevelSegments>& rows,
    const LevelColumn& column, QRegion& changed)
{
    const TColorScheme& s = ColorScheme();
    // The painter begins only at the first changed row; with no change, the image is never opened.
    QPainter p; // begun at the first segment that changed
    std::array<QRgb, kLevelSegments>& drawn = drawn_[size_t(side)];
    for (int i = 0; i < kLevelSegments; ++i) {
        QColor colour;
        switch (column.rows[size_t(i)]) {
        case SegmentFill::Background: colour = QColor32(s.formColor32); break;
        case SegmentFill::Shade: colour = Over(s.formColor32, s.textColor32, 0x32); break;
        case SegmentFill::PeakRed:
        case SegmentFill::RmsRed: colour = QColor32(s.redColor32); break;
        case SegmentFill::PeakYellow:
        case SegmentFill::RmsYellow: colour = QColor32(s.yellowColor32); break;
        case SegmentFill::PeakGreen:
        case SegmentFill::RmsGreen: colour = QColor32(s.greenColor32); break;
        }
        // The faint mark on the bottom row replaces whatever fill that row has.
        if (i == kLevelSegments - 1 && column.faintBottomMark)
            colour = Over(s.formColor32, s.greenColor32, 0x3C);
        const QRgb rgb = colour.rgba();
        // A row already in this colour in the image is skipped and not added to changed.
        if (drawn[size_t(i)] == rgb)
            continue;
        drawn[size_t(i)] = rgb;
        if (!p.isActive())
            p.begin(&image_);
        p.fillRect(rows[size_t(i)], colour);
        changed += rows[size_t(i)];
    }
}

void LevelMeterView::PaintVuMeter()
{
    const VuLevels v = levels_ ? levels_() : VuLevels{};
    // Without levels, layout or image, nothing is counted and no columns are recorded as painted.
    // A pending scale is still presented.
    if (!v.active || layout_.rowPitch <= 0 || image_.isNull()) {
        columnsPainted_ = 0;
        PresentScale();
        return;
    }
    ++paints_;
    // The right column counts only with two inputs and a two-column layout.
    const int columns = v.twoInputs && twoColumns_ ? 2 : 1;
    if (!v.breakNotice.isEmpty() || !notice_.isEmpty()) {
        // The input broke: the notice stands where the segments have nothing to show.
        QRegion changed;
        if (v.breakNotice != notice_) {
            PaintNotice(v.breakNotice, changed);
            notice_ = v.breakNotice;
            // After a notice change every row repaints, so segments return whole once the notice
            // goes.
            drawn_ = {};
        }
        if (!notice_.isEmpty()) {
            // Showing the notice counts as a segment change only when the column count differs.
            if (columnsPainted_ != columns)
                ++segmentChanges_;
            lastColumns_ = {};
            columnsPainted_ = columns;
            // A pending scale presents the whole box, which covers changed; otherwise only the
            // notice area is presented.
            if (!PresentScale()) {
                for (const QRect& r : changed)
                    box_.present(r);
            }
            return;
        }
        // The notice has just been cleared: the restored columns are presented, then the segments
        // are painted below.
        for (const QRect& r : changed)
            box_.present(r);
    }
    // refRight puts channel 1 on the left column, otherwise channel 2.
    const double leftPeak = v.refRight ? v.peak1 : v.peak2;
    const double leftRms = v.refRight ? v.rms1 : v.rms2;
    const double rightPeak = v.refRight ? v.peak2 : v.peak1;
    const double rightRms = v.refRight ? v.rms2 : v.rms1;
    // Only the left column's peak feeds the clip notice.
    clip_.Update(leftPeak);
    QRegion changed;
    const auto sameColumn = [](const LevelColumn& a, const LevelColumn& b) {
        return a.rows == b.rows && a.faintBottomMark == b.faintBottomMark;
    };
    const int columnsBefore = columnsPainted_;
    const std::array<LevelColumn, 2> before = lastColumns_;
    lastColumns_[0] = EvaluateLevelColumn(leftPeak, leftRms, v.shade, true);
    PaintColumn(0, layout_.left, lastColumns_[0], changed);
    columnsPainted_ = 1;
    if (v.twoInputs && twoColumns_) {
        lastColumns_[1] = EvaluateLevelColumn(rightPeak, rightRms, v.shade, false);
        PaintColumn(1, layout_.right, lastColumns_[1], changed);
        columnsPainted_ = 2;
    }
    // A change in column count, or in the rows or mark of any painted column, counts once per
    // paint.
    if (columnsPainted_ != columnsBefore || !sameColumn(before[0], lastColumns_[0])
        || (columnsPainted_ == 2 && !sameColumn(before[1], lastColumns_[1])))
        ++segmentChanges_;
    if (!PresentScale()) {
        for (const QRect& r : changed)
            box_.present(r);
    }
    // Counts only paints that reached the segments; with a notice standing, the early return skips
    // this.
    if (++paintCount_ >= 4) {
        paintCount_ = 0;
        emit peakDisplayRepaintDue();
    }
}

void LevelMeterView::PaintRowFrames(QPainter& p)
{
    p.setPen(QColor32(ColorScheme().frameColor32));
    p.setBrush(Qt::NoBrush);
    // Only the left column gets frames, each drawn one pixel up and to the left of its row.
    for (const QRect& row : layout_.left)
        p.drawRect(row.adjusted(-1, -1, 0, 0));
}

void LevelMeterView::PaintNotice(const QString& text, QRegion& changed)
{
    const TColorScheme& s = ColorScheme();
    const QRect& top = layout_.left.front();
    const int right = twoColumns_ ? layout_.right.front().right() : top.right();
    // The columns with the frames of their rows.
    const QRect area = QRect(QPoint(top.left(), top.top()), QPoint(right, layout_.left.back().bottom())).adjusted(-1, -1, 1, 1);
    const PaintingWidget painting(&box_);
    QPainter p(&image_);
    changed += area;
    ReportRepainted(area);
    // An empty text gives the columns back their background and frames; the caller's reset of
    // drawn_ repaints the segments.
    if (text.isEmpty()) {
        p.fillRect(area, QColor32(s.formColor32));
        PaintRowFrames(p);
        return;
    }
    p.fillRect(area, Over(s.formColor32, s.redColor32, 0x60));
    // Written upwards along the column, in the size of the scale's labels where the
    // column is wide enough; the meter's size is the layout's, so a long text is cut.
    const int margin = std::max(1, RoundToInt(3 * dpiFactor_));
    // The rotated text's height runs across the column, so the font is capped at the column width
    // less the margins, and at the label size.
    QFont font = ProgramFont(std::max(1, std::min(labelPixels_, area.width() - 2 * margin)), true);
    p.setFont(font);
    const QFontMetrics fm = p.fontMetrics();
    // The text runs along the column's height; FitLine may shorten it to that length.
    const int length = std::max(1, area.height() - 2 * margin);
    const QString shown = FitLine(font, length, text);
    p.setPen(QWinColor(s.textColor));
    p.save();
    p.translate(area.center());
    // Turning by -90 degrees about the area's centre makes the text read upwards.
    p.rotate(-90);
    p.drawText(QRect(-length / 2, -fm.height() / 2, length, fm.height()), Qt::AlignCenter, shown);
    p.restore();
    const int room = std::min(length, TextRoom(font, shown));
    // The ink box is the rotated text box: fm.height wide and as tall as the shown text, at most
    // the full length.
    const QRect ink(area.center().x() - fm.height() / 2, area.center().y() - room / 2, fm.height(), room);
    ReportPaintedText(area, ink, text, shown, TextFitKind::MayShorten);
}

bool LevelMeterView::PresentScale()
{
    // The whole box is presented once after each new scale; later calls return false and the
    // caller presents only the changed rows.
    if (!scalePending_)
        return false;
    scalePending_ = false;
    box_.present();
    return true;
}

void LevelMeterView::RepaintVu()
{
    // No faster than the screen shows: the requests of one frame end in one paint.
    const QScreen* screen = box_.screen();
    // At 60 Hz a frame lasts ceil(16.67) = 17 ms. If the last paint was 5 ms ago, the timer is set
    // to 12 ms. A screen reporting 1 Hz or less counts as 60 Hz.
    const double rate = screen && screen->refreshRate() > 1.0 ? screen->refreshRate() : 60.0;
    const qint64 frameMs = std::max<qint64>(1, qint64(std::ceil(1000.0 / rate)));
    if (sinceLastPaint_.isValid() && sinceLastPaint_.elapsed() < frameMs) {
        // While the timer runs, further requests are dropped, so one paint serves them all.
        if (!nextFrame_.isActive())
            nextFrame_.start(int(frameMs - sinceLastPaint_.elapsed()));
        return;
    }
    nextFrame_.stop();
    sinceLastPaint_.start();
    PaintVuMeter();
}

bool LevelMeterView::eventFilter(QObject* watched, QEvent* event)
{
    // The event goes on to the base filter, so the box still receives the double click.
    if (watched == &box_ && event->type() == QEvent::MouseButtonDblClick)
        emit resetPeakLatchRequested();
    return QObject::eventFilter(watched, event);
}
