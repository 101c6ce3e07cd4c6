/*
 * Lays out and prints the calibration list on a report canvas. The constructor derives all
 * geometry from the page rectangle: a scale against an A4 page at 600 dpi, margins of 10% on each
 * side, a bottom limit at 90% of the height, fonts, the line height and column edges. Walk makes
 * one layout pass over filtered_, newest first. Plan runs it without drawing and returns the page
 * and row placement, and Draw runs the same pass while drawing, so both break pages alike.
 * PageFrame places each page's title, footer and column headers, and DrawRow places one entry.
 */
#include "calibration/CalListPrint.h"

#include "foundation/DrawingState.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "protocol/ReportPrinter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTextListTitle = 1009;
constexpr int kTextVerificationList = 1116;
constexpr int kTextCalibrationList = 1117;
constexpr int kTextPage = 771;
constexpr int kTextTime = 681;
constexpr int kTextDate = 774;
constexpr int kTextMoment = 1018;
constexpr int kTextReference = 1006;
constexpr int kTextPrevious = 1007;
constexpr int kTextCalibrator = 1019;
constexpr int kTextRemark = 765;
constexpr int kCalListPrintTextVerification = 1087;
constexpr int kCalListPrintTextCalibration = 736;
constexpr int kTextOnStart = 1020;
constexpr int kTextOnEnd = 1021;

// An A4 page is 4961 pixels wide at 600 pixels per inch.
constexpr double kA4WidthAt600 = 4961.0;

// Rounds half to even, so 2.5 becomes 2 and 3.5 becomes 4.
double R(double x)
{
    return double(RoundHalfEven(x));
}

QString Db(double value)
{
    return FormatFixed(value, 2) + QStringLiteral(" dB");
}

} // namespace

CalListPrint::CalListPrint(IReportCanvas& canvas, const TCalLog& log, std::vector<qint32> filtered, qint32 filter,
                           TDateTime printTime)
    : canvas_(canvas)
    , log_(log)
    , filtered_(std::move(filtered))
    , filter_(filter)
    , printTime_(printTime)
{
    page_ = canvas_.PageRect();
    const double pw = page_.width();
    const double ph = page_.height();
    // A reported resolution of 0 or less falls back to 600 dpi.
    const double dpi = canvas_.DotsPerInch() > 0 ? canvas_.DotsPerInch() : 600.0;
    // A page 4961 pixels wide at 600 dpi gives scale 1, which makes the fonts 10 and 20 points.
    scale_ = pw * 600.0 / dpi / kA4WidthAt600;
    left_ = page_.x() + R(0.1 * pw);
    right_ = page_.x() + R(0.9 * pw);
    bottomLimit_ = page_.y() + R(0.9 * ph);
    // Font sizes are never below 1 point, however small the page is.
    const double points = std::max(1.0, R(10 * scale_));
    const QString family = ProgramFontName();
    body_ = {family, points, false};
    bold_ = {family, points, true};
    title_ = {family, std::max(1.0, R(20 * scale_)), true};
    // The line height is 1.1 times the height of a sample with ascenders and descenders, and gap_
    // is 30% of that.
    line_ = R(1.1 * canvas_.Measurer(body_).TextHeight(QStringLiteral("AgmjpT"), false));
    gap_ = R(0.3 * line_);
    c0_ = left_;
    // For a page 4961 wide at x 0, left_ is 496, c1_ is 1091, c2_ is 1687, c3_ is 3076 and right_
    // is 4465.
    c1_ = R(0.12 * pw + left_);
    c2_ = R(0.24 * pw + left_);
    c3_ = R(0.52 * pw + left_);
}

QString CalListPrint::Title(qint32 filter)
{
    // The mask is compared exactly, so kCalMaskAll and any other mix get the general title.
    if (filter == kCalMaskVerifications)
        return GetTextById(kTextVerificationList);
    if (filter == kCalMaskCalibrations)
        return GetTextById(kTextCalibrationList);
    return GetTextById(kTextListTitle);
}

CalPrintPlan CalListPrint::Plan()
{
    return Walk(false);
}

void CalListPrint::Draw()
{
    Walk(true);
}

double CalListPrint::PageFrame(int page, bool columnTitles, bool draw)
{
    // The title starts 7% of the page height below the top.
    double y = page_.y() + R(0.07 * page_.height());
    const QString title = Title(filter_);
    const QRectF titleRect(page_.x(), y, page_.width(), page_.bottom() - y);
    const double titleHeight = canvas_.Measurer(title_).WrappedSize(title, int(page_.width()), true).height();
    if (draw)
        canvas_.DrawText(title, titleRect, title_, ReportAlign::TopCenter);
    y += titleHeight;

    const QString footer = DateTimeText(printTime_) + QStringLiteral(" \u2022 ")
        + GetTextById(kTextPage) + QString::number(page);
    const ITextMeasurer& m = canvas_.Measurer(body_);
    // The footer is right-aligned at bottomLimit_, and the rule above it spans only the footer's
    // own width, capped to the text area.
    const double footerWidth = std::min<double>(m.TextWidth(footer, false), right_ - left_);
    const double footerHeight = m.WrappedSize(footer, int(right_ - left_), false).height();
    if (draw) {
        canvas_.DrawText(footer, QRectF(left_, bottomLimit_, right_ - left_, footerHeight), body_,
                         ReportAlign::TopRight);
        canvas_.DrawLine(QPointF(right_ - footerWidth, bottomLimit_), QPointF(right_, bottomLimit_), 1.0);
    }
    // The footer's height is also added below the title, so the column headers start that much
    // lower even though the footer itself sits at the bottom.
    y += footerHeight;
    // The trailing page in Walk passes false here and gets only a title and a footer.
    if (!columnTitles)
        return y;

    if (draw) {
        const double w0 = c1_ - c0_;
        const double w1 = c2_ - c1_;
        canvas_.DrawText(GetTextById(kTextTime), QRectF(c0_, y, w0, line_), bold_, ReportAlign::TopLeft);
        canvas_.DrawText(GetTextById(kTextDate), QRectF(c0_, y + line_, w0, line_), bold_, ReportAlign::TopLeft);
        canvas_.DrawText(GetTextById(kTextMoment), QRectF(c0_, y + 2 * line_, w0, line_), bold_,
                         ReportAlign::TopLeft);
        canvas_.DrawText(GetTextById(kTextReference), QRectF(c1_, y, w1, line_), bold_, ReportAlign::TopLeft);
        canvas_.DrawText(QStringLiteral("\u0394:") + GetTextById(kTextPrevious), QRectF(c1_, y + line_, w1, line_),
                         bold_, ReportAlign::TopLeft);
        canvas_.DrawText(GetTextById(kTextCalibrator), QRectF(c2_, y + 2 * line_, c3_ - c2_, line_), bold_,
                         ReportAlign::TopLeft);
        canvas_.DrawText(GetTextById(kTextRemark), QRectF(c3_, y + 2 * line_, right_ - c3_, line_), bold_,
                         ReportAlign::TopLeft);
    }
    // The three header lines take 3 lines, and the value returned leaves room for four lines and
    // two gaps below them.
    return y + 2 * (2 * line_ + gap_);
}

void CalListPrint::DrawRow(const CalPrintRow& row, double y, bool draw)
{
    // In a planning pass only Walk's measurements matter, so nothing is drawn.
    if (!draw)
        return;
    const qint32 id = row.logId;
    // titleHeight is nonzero only when Walk runs with kCalMaskAll, that is, when both kinds are
    // mixed.
    if (row.titleHeight > 0) {
        const QString kind = GetTextById(log_.GetEntryIsOff(id) ? kCalListPrintTextVerification : kCalListPrintTextCalibration);
        canvas_.DrawText(kind, QRectF(left_, y, right_ - left_, row.titleHeight), bold_, ReportAlign::TopLeft);
        y += row.titleHeight;
    }
    const double w0 = c1_ - c0_;
    const double w1 = c2_ - c1_;
    const TDateTime when = log_.GetEntryDateTime(id);
    canvas_.DrawText(TimeText(when), QRectF(c0_, y, w0, line_), body_, ReportAlign::TopLeft);
    canvas_.DrawText(DateText(when), QRectF(c0_, y + line_, w0, line_), body_, ReportAlign::TopLeft);
    canvas_.DrawText(GetTextById(log_.GetEntryIsPre(id) ? kTextOnStart : kTextOnEnd),
                     QRectF(c0_, y + 2 * line_, w0, line_), body_, ReportAlign::TopLeft);
    canvas_.DrawText(Db(log_.GetEntryVal(id)), QRectF(c1_, y, w1, line_), bold_, ReportAlign::TopLeft);
    const double delta = log_.GetDelta(id);
    // Deltas of -200 or below print as "---" instead of a value.
    canvas_.DrawText(delta > -200 ? Db(delta) : QStringLiteral("---"), QRectF(c1_, y + line_, w1, line_), body_,
                     ReportAlign::TopLeft);
    // The calibrator column stops 1% of the page width short of c3_. It must match Walk's
    // calWidth, or the drawn text would wrap differently from the measured text.
    const double calWidth = c3_ - R(0.01 * page_.width()) - c2_;
    canvas_.DrawText(NormalizeLineBreaks(log_.GetEntryCalStr(id)), QRectF(c2_, y, calWidth, page_.bottom() - y),
                     body_, ReportAlign::TopLeft);
    canvas_.DrawText(NormalizeLineBreaks(log_.GetEntryRemark(id)), QRectF(c3_, y, right_ - c3_, page_.bottom() - y),
                     body_, ReportAlign::TopLeft);
    // The separator falls half a gap below the row, inside the gap that Walk adds after each row.
    const double lineY = R(y + row.height + gap_ / 2);
    canvas_.DrawLine(QPointF(left_, lineY), QPointF(right_, lineY), 1.0);
}

CalPrintPlan CalListPrint::Walk(bool draw)
{
    CalPrintPlan plan;
    int page = 1;
    double y = PageFrame(page, true, draw);
    const ITextMeasurer& m = canvas_.Measurer(body_);
    const int calWidth = int(c3_ - R(0.01 * page_.width()) - c2_);
    const int remarkWidth = int(right_ - c3_);
    bool rowsOnPage = false;
    // The reverse walk prints the newest entry first.
    for (auto it = filtered_.rbegin(); it != filtered_.rend(); ++it) {
        const qint32 id = *it;
        CalPrintRow row;
        row.logId = id;
        // A row is at least 3 lines, or 4 with a kind title. The title's own height is added
        // separately, and the row grows to its tallest wrapped text.
        row.height = 3 * line_;
        if (filter_ == kCalMaskAll) {
            const QString kind = GetTextById(log_.GetEntryIsOff(id) ? kCalListPrintTextVerification : kCalListPrintTextCalibration);
            row.titleHeight = canvas_.Measurer(bold_).WrappedSize(kind, int(right_ - left_), true).height();
            row.height = 4 * line_;
        }
        row.height = std::max<double>(row.height, m.WrappedSize(NormalizeLineBreaks(log_.GetEntryCalStr(id)),
                                                                calWidth, false).height());
        row.height = std::max<double>(row.height, m.WrappedSize(NormalizeLineBreaks(log_.GetEntryRemark(id)),
                                                                remarkWidth, false).height());
        // A row taller than a whole page still starts on a page of its own only once.
        if (y + row.height + row.titleHeight > bottomLimit_ && rowsOnPage) {
            // A page is turned only in drawing passes, but page and y advance in both, so Plan
            // matches Draw.
            if (draw)
                NextPageOrThrow(canvas_);
            ++page;
            y = PageFrame(page, true, draw);
            rowsOnPage = false;
        }
        row.page = page;
        row.top = y;
        DrawRow(row, y, draw);
        y += row.titleHeight + row.height + gap_;
        rowsOnPage = true;
        plan.rows.push_back(row);
    }
    // The list ends one line lower. If that leaves no room for a gap, an extra page with only the
    // title and footer follows and is flagged in the plan.
    y += line_;
    if (y + gap_ > bottomLimit_) {
        if (draw)
            NextPageOrThrow(canvas_);
        ++page;
        PageFrame(page, false, draw);
        plan.trailingPage = true;
    }
    plan.pages = page;
    return plan;
}
