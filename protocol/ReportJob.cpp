/*
 * Lays the report out by moving one row rectangle, rl, down the page. Each printing step measures
 * its text, lets CheckPageBreak compare the box stored by that measurement with 95 % of the page
 * height, draws, and then moves rl and the value column below what it drew. NewPage draws the
 * header box, title, subtitle, page number and optional footer, and leaves rl below them. Every
 * size is a fraction of the page rectangle or a multiple of one hundredth of an inch on the
 * device.
 */
#include "protocol/ReportJob.h"

#include "foundation/Labels.h"
#include "foundation/TextTable.h"
#include "protocol/ReportPrinter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTextTitle = 768;
constexpr int kTextSubtitleOwn = 769;
constexpr int kTextSubtitleStandard = 770;
constexpr int kTextPage = 771;
constexpr int kTextFile = 772;

} // namespace

ReportFont ReportJob::TitleFont()
{
    return {QStringLiteral("Arial"), 25.0, false};
}

ReportFont ReportJob::SmallFont()
{
    return {QStringLiteral("Arial"), 7.0, false};
}

ReportFont ReportJob::NormalFont()
{
    return {QStringLiteral("Arial"), 10.0, false};
}

ReportFont ReportJob::BoldFont()
{
    return {QStringLiteral("Arial"), 11.0, true};
}

ReportJob::ReportJob(IReportCanvas& canvas, Setup setup)
    : canvas_(canvas)
    , setup_(std::move(setup))
{
    fullR = canvas_.PageRect();
    // One hundredth of an inch in device dots: 6 dots on a 600 dpi device, which makes PenWidth
    // and RowGap 12 dots there.
    hundredth_ = canvas_.DotsPerInch() / 100.0;
    // Until the first frame, rl sits at the page top with zero height; NewPage gives it its real
    // place.
    rl = QRectF(X(0.1), fullR.y(), W(0.8), 0);
    // The value column starts at 38 % of the page width and is 52 % wide, so it ends at 90 %, the
    // same right edge as rl (10 % + 80 %).
    valueRect = QRectF(X(0.38), fullR.y(), W(0.52), H(0.4));
}

QString ReportJob::T(int id) const
{
    return GetTextByIdLang(id, setup_.language);
}

void ReportJob::NewPage(const ReportFont& ftb, ReportAlign sfm, bool eigeneVorgaben)
{
    rl = QRectF(X(0.1), Y(0.02), W(0.8), H(0.062));
    DrawFrame(rl);
    Draw(T(kTextTitle), rl, TitleFont(), ReportAlign::Center);
    // The page number, aligned to the frame's right line, keeps from it the room the
    // title keeps from the top line (at least the pen's width).
    const double inner = std::max(PenWidth(), Measure(T(kTextTitle), rl, TitleFont(), ReportAlign::Center).top() - rl.top());
    // The subtitle line starts 4 % of the page below the header box's top, which lies inside the
    // box's 6.2 % height.
    rl.moveTop(rl.y() + H(0.04));
    rl.setHeight(H(0.029));
    Draw(T(eigeneVorgaben ? kTextSubtitleOwn : kTextSubtitleStandard), rl, ftb, ReportAlign::Center);
    const QString page = T(kTextPage) + QString::number(seitenZahl);
    // The page number shares the subtitle's rectangle, aligned right and pulled in by inner so it
    // keeps clear of the frame line.
    Draw(page, rl.adjusted(0, 0, -inner, 0), ftb, ReportAlign::RightCenter);
    // The counter is raised after drawing, so the first frame shows 1 and each later frame shows
    // one more.
    ++seitenZahl;
    // The page number's measured box sets the spacing: rows start 1 % of the page below it, and rl
    // becomes 2.5 times its height.
    const QRectF measured = Measure(page, rl, ftb, sfm);
    rl.moveTop(measured.bottom() + H(0.01));
    rl.setHeight(2.5 * measured.height());
    if (!setup_.saveName.isEmpty()) {
        // The footer box runs from the page top to 99 % of the page height, so bottom alignment
        // puts the file name and the print time on the page's last line.
        const QRectF footer(rl.x(), fullR.y(), rl.width(), H(0.99));
        Draw(T(kTextFile) + setup_.saveName, footer, SmallFont(), ReportAlign::BottomLeft);
        Draw(setup_.printStart, footer, SmallFont(), ReportAlign::BottomRight);
    }
}

void ReportJob::NextPage()
{
    NextPageOrThrow(canvas_);
}

void ReportJob::StartNewPage()
{
    NextPage();
    NewPage(BoldFont(), ReportAlign::Center, false);
    // The value column follows the new rl so that the next row's value lines up with its label.
    valueRect.moveTop(rl.y());
}

void ReportJob::CheckPageBreak()
{
    // This tests textBox, the box of the last Measure call, so a caller measures the text it is
    // about to draw before calling this.
    if (textBox.bottom() > Y(0.95))
        StartNewPage();
}

void ReportJob::AddGap()
{
    rl.moveTop(rl.y() + H(0.003));
    valueRect.moveTop(rl.y());
}

void ReportJob::PrintHeading(const QString& text)
{
    AddGap();
    rl.setHeight(H(0.04));
    const QRectF m = Measure(text, rl, BoldFont(), ReportAlign::TopLeft);
    Draw(text, rl, BoldFont(), ReportAlign::TopLeft);
    rl.moveTop(rl.y() + m.height() + RowGap());
    valueRect.moveTop(rl.y());
}

void ReportJob::PrintRow(const QString& label, const QString& value)
{
    // An empty or one-character value prints as the no-value text.
    const QString v = value.size() < 2 ? GetNoValueText() : value;
    const double labelHeight = Measure(label, LabelRect(), NormalFont(), ReportAlign::TopLeft).height();
    const QRectF m = Measure(v, valueRect, BoldFont(), ReportAlign::TopLeft);
    // textBox takes the taller of label and value before the break test, so a row with a wrapped
    // label moves whole to the next page.
    const double height = std::max(m.height(), labelHeight);
    textBox.setHeight(height);
    CheckPageBreak();
    rl.setHeight(height);
    Draw(label, LabelRect(), NormalFont(), ReportAlign::TopLeft);
    Draw(v, valueRect, BoldFont(), ReportAlign::TopLeft);
    // The next row starts after this row's height plus one row gap.
    rl.moveTop(rl.y() + height + RowGap());
    valueRect.moveTop(rl.y());
}

void ReportJob::PrintRowById(int textId, const QString& value)
{
    PrintRow(T(textId), value);
}

void ReportJob::PrintTextLine(const QString& text)
{
    const QRectF m = Measure(text, rl, NormalFont(), ReportAlign::TopLeft);
    // The break test sees this line's box because it was just measured; after a page change the
    // line is drawn at the new rl.
    CheckPageBreak();
    Draw(text, rl, NormalFont(), ReportAlign::TopLeft);
    rl.moveTop(rl.y() + m.height() + RowGap());
    valueRect.moveTop(rl.y());
}

QRectF ReportJob::Measure(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align)
{
    textBox = MeasureReportText(canvas_, text, rect, font, align);
    return textBox;
}

void ReportJob::Draw(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align)
{
    canvas_.DrawText(NormalizeLineBreaks(text), rect, font, align);
}

QRectF ReportJob::LabelRect() const
{
    // The label column stops two row gaps before the value column, and its width is clamped at 0
    // if the value column lies left of the row.
    return QRectF(rl.x(), rl.y(), std::max(0.0, valueRect.x() - rl.x() - 2 * RowGap()), rl.height());
}

void ReportJob::DrawFrame(const QRectF& rect)
{
    canvas_.DrawRect(rect, PenWidth());
}

QString ReportJob::Level(double value) const
{
    return FormatLevel(value, setup_.nks, setup_.locale.numbers);
}

QString ReportJob::Db(double value) const
{
    return FormatDb(value, setup_.nks, setup_.locale.numbers);
}

QString ReportJob::Deviation(double value) const
{
    return FormatSignedDb(value, 1, setup_.locale.numbers);
}

QString ReportJob::Factor(double value) const
{
    return FormatCorrectionDb(value, setup_.locale.numbers);
}

QString ReportJob::Fixed(double value, int decimals) const
{
    // A value that is not finite gives the no-value text instead of a number.
    return std::isfinite(value) ? FormatFixed(value, decimals, setup_.locale.numbers) : GetNoValueText();
}

QString ReportJob::Date(TDateTime t) const
{
    return FormatReportDate(t, setup_.language);
}

QString ReportJob::DateTime(TDateTime t) const
{
    return FormatReportDateTime(t, setup_.language);
}

QString ReportJob::DateHhMm(TDateTime t) const
{
    return FormatReportDateHhMm(t, setup_.language);
}
