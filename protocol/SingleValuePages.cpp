/*
 * Prints the stored values of a measurement as list pages through a ReportJob, one row per value.
 * Print drives the whole job: Columns fixes the labels and their right edges once, and StartPage
 * draws the header band and the note on every page. For each value, NextRow moves and shades the
 * job's row rectangle j.rl, Cell draws the texts into it, and Frame outlines rows over a limit.
 * The members shading, previousFramed and frameBottom carry state from row to row; StartPage
 * resets them, so a page break ends any frame and restarts the shading. End and Signature close
 * the last page.
 */
#include "protocol/SingleValuePages.h"

#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "protocol/ReportJob.h"
#include "protocol/ReportTexts.h"
#include "protocol/ValueMarkRule.h"

#include <vector>

namespace {

using namespace reporttext;

// Every other row: black at alpha 15 of 255, a very light grey.
constexpr quint32 kShading = 0x0F000000u;

// Every coordinate goes through RoundHalfEven, so rows and edges land on whole units.
double Rnd(double v)
{
    return double(RoundHalfEven(v));
}

class SingleValuePages {
public:
    SingleValuePages(ReportJob& job, const TDaten& data, const TPrintInfo& info)
        : j(job), d(data), choice(info), rule(ValueMarkRule::FromDaten(data))
    {
    }

    void Print(bool doNewPage)
    {
        if (doNewPage)
            j.NextPage();
        Columns();
        StartPage(true);
        // The page limits: bottom is 90 % of the page's bottom coordinate (Y 0 and H 1000 give
        // 900); bottom1 lies one row and bottom5 five rows above it.
        const double bottom = Rnd((Y() + H()) * 0.9);
        const double bottom1 = Rnd(bottom - j.rl.height());
        const double bottom5 = Rnd(bottom - 5 * j.rl.height());
        const int n = d.lists().GetWerteAnzahl();
        // The value is read ahead: each pass draws the value read before it, then reads the next
        // one, whose date decides both the date line and the page break.
        TSaveIT6 value = d.lists().GetWert(0);
        bool newDay = true;
        QString day;
        int i = 0;
        while (i < n) {
            // Rows advance before drawing, so the first row sits right below the header band; a
            // date line takes a row of its own and counts in the shading.
            NextRow();
            if (newDay) {
                day = j.Date(value.TimeStamp);
                Cell(0, Rnd(j.rl.y()), day);
                NextRow();
            }
            const double top = Rnd(j.rl.y());
            // Framing needs the option and a mark with one of the limit bits; other marks stay
            // unframed.
            const bool framed = choice.option && (rule.MarkOf(value) & kMarkLimits);
            Cell(0, top, FormatTimeOfDay(value.TimeStamp, j.language()));
            // The measure cells follow the label order built in Columns (short Leq, Leq, peak), so
            // column k here matches labels[k] and the clipping takes the column after the last
            // chosen measure.
            int k = 1;
            if (choice.leqK)
                Cell(k++, top, j.Level(value.LeqK));
            if (choice.leq)
                Cell(k++, top, j.Level(value.leq));
            if (choice.peak)
                Cell(k++, top, j.Level(value.Peak));
            Cell(k, top, FormatClipDuration(value.clipCount, j.setup().locale.numbers));
            if (framed)
                Frame();
            // Frame for the next row reads this to join the frames of consecutive rows over a
            // limit.
            previousFramed = framed;

            ++i;
            value = d.lists().GetWert(i);
            newDay = j.Date(value.TimeStamp) != day;
            bool pageChange;
            // Within the last nine values the page breaks as soon as the row passes bottom5,
            // unless only one value remains, which then stays on the page. Earlier values break
            // past bottom, or past bottom1 before a new day, which needs two rows for the date
            // line and its first row.
            if (i > n - 10)
                pageChange = j.rl.y() > bottom5 && i < n - 1;
            else
                pageChange = j.rl.y() > bottom || (newDay && j.rl.y() > bottom1);
            if (pageChange) {
                j.NextPage();
                StartPage(false);
            }
        }
        End();
        Signature();
    }

private:
    double X() const { return j.fullR.x(); }
    double Y() const { return j.fullR.y(); }
    double W() const { return j.fullR.width(); }
    double H() const { return j.fullR.height(); }

    // The column labels and their right edges: the time at 13 % and the clipping at
    // 97 % of the row, the measures between them at equal gaps.
    void Columns()
    {
        // Label order: the time, the chosen measures as short Leq, Leq, peak, then the clipping;
        // the list always has at least two labels, so c - 1 below is never zero.
        labels = {j.T(kTimeEnd)};
        if (choice.leqK)
            labels << d.measures().GetLEQKLabel(j.language());
        if (choice.leq)
            labels << d.measures().GetLEQLabel(j.language());
        if (choice.peak)
            labels << d.measures().GetPeakLabel();
        labels << j.T(kClipping);
        // The row rectangle of a page: 80 % of the page width from 10 %.
        const double rowX = X() + 0.1 * W();
        const double rowW = 0.8 * W();
        const int c = int(labels.size());
        std::vector<double> widths;
        double sum = 0;
        for (int k = 0; k < c; ++k) {
            widths.push_back(j.Measure(labels[k], QRectF(rowX, Y(), rowW, H()), ReportJob::BoldFont(),
                                       ReportAlign::RightCenter)
                                 .width());
            // sum takes every width but the time's, clipping included, because the time edge is
            // fixed and the other edges are stacked from it.
            if (k > 0)
                sum += widths.back();
        }
        edges.assign(size_t(c), 0.0);
        edges[0] = Rnd(rowX + 0.13 * rowW);
        edges[size_t(c - 1)] = Rnd(rowX + 0.97 * rowW);
        // 0.84 is the span from the 13 % to the 97 % edge, and the gaps split what the labels
        // leave of it. With rowW 800 and labels of 60 and 70 after the time, gap is (672 - 130) /
        // 2 = 271, so the middle edge lies 331 right of the first and the last one 672 right of
        // it, matching the 97 % edge.
        const double gap = (0.84 * rowW - sum) / (c - 1);
        for (int k = 1; k < c - 1; ++k)
            edges[size_t(k)] = edges[size_t(k - 1)] + widths[size_t(k)] + gap;
    }

    // The page frame, the header band with the column labels and the note.
    void StartPage(bool first)
    {
        j.NewPage(ReportJob::BoldFont(), ReportAlign::Center, false);
        // The header band is 2 % of the page height high and starts 1 % below the top the new page
        // leaves in j.rl; that height stays the row height that NextRow, bottom1 and bottom5 use.
        j.rl.moveTop(j.rl.y() + 0.01 * H());
        j.rl.setHeight(0.02 * H());
        j.DrawFrame(j.rl);
        j.canvas().FillRect(j.rl, kShading);
        // On the first page the labels are pushed down by a tenth of the band; later pages draw
        // them at the band's top.
        const double top = first ? Rnd(j.rl.y() + 0.1 * j.rl.height()) : j.rl.y();
        for (int k = 0; k < labels.size(); ++k)
            Cell(k, top, labels[k]);
        // The first row under the header is unshaded, and every second row after it is shaded.
        shading = false;
        previousFramed = false;
        // Just above the page footer.
        const QString note = j.T(kMaximaNote);
        const QRectF size = j.Measure(note, j.fullR, ReportJob::SmallFont(), ReportAlign::BottomLeft);
        // The note's rectangle ends one note height above 99 % of the page, and bottom-left
        // alignment sets the text on that line.
        j.Draw(note, QRectF(X() + 0.1 * W(), Y(), size.width(), 0.99 * H() - size.height()), ReportJob::SmallFont(),
               ReportAlign::BottomLeft);
    }

    void NextRow()
    {
        // The fill follows the move, so it covers the new row behind the texts drawn into it
        // afterwards.
        j.rl.moveTop(Rnd(j.rl.y() + j.rl.height()));
        if (shading)
            j.canvas().FillRect(j.rl, kShading);
        shading = !shading;
    }

    // A cell's text right-aligned at its column's edge, centred in the row's height.
    void Cell(int column, double top, const QString& text)
    {
        // The rectangle has zero width, and right alignment lets the text run leftwards from the
        // column's edge.
        j.Draw(text, QRectF(edges[size_t(column)], top, 0, j.rl.height()), ReportJob::BoldFont(),
               ReportAlign::RightCenter);
    }

    // A row over a limit is framed; a frame right above it grows over this row.
    void Frame()
    {
        const QRectF& r = j.rl;
        // A continued frame gets only its left, bottom and right sides, drawn down from the
        // previous frame's bottom, so the rows share one outline with no line between them.
        if (previousFramed) {
            IReportCanvas& c = j.canvas();
            c.DrawLine(QPointF(r.left(), frameBottom), QPointF(r.left(), r.bottom()), j.PenWidth());
            c.DrawLine(QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()), j.PenWidth());
            c.DrawLine(QPointF(r.right(), r.bottom()), QPointF(r.right(), frameBottom), j.PenWidth());
        } else {
            j.DrawFrame(r);
        }
        // Kept for a framed row that follows.
        frameBottom = r.bottom();
    }

    void End()
    {
        j.rl.moveTop(j.rl.y() + j.rl.height());
        // The end line never runs into the signature block below it.
        if (j.rl.bottom() > Y() + 0.87 * H()) {
            // 87 % is where Signature's text begins; the moved end line goes one row below the new
            // page's header band.
            j.NextPage();
            StartPage(false);
            j.rl.moveTop(j.rl.y() + j.rl.height());
        }
        j.Draw(j.T(kEndOfList), j.rl, ReportJob::BoldFont(), ReportAlign::Center);
    }

    void Signature()
    {
        // Fixed positions on the last page: the text at 87 % of the height, and the signature line
        // at 95 %, 60 % of the page width long from the row's left edge.
        j.rl.moveTop(Y() + 0.87 * H());
        j.Draw(j.T(kPlaceDateSignature), j.rl, ReportJob::NormalFont(), ReportAlign::BottomLeft);
        const double lineY = Y() + 0.95 * H();
        j.canvas().DrawLine(QPointF(j.rl.x(), lineY), QPointF(j.rl.x() + 0.6 * W(), lineY), j.PenWidth());
        const QString signer = d.eventTexts().GetUnterzeichner();
        // A signer name of fewer than two characters is left out.
        if (signer.size() > 1) {
            j.rl.moveTop(lineY);
            j.Draw(signer, j.rl, ReportJob::NormalFont(), ReportAlign::BottomLeft);
        }
    }

    ReportJob& j;
    const TDaten& d;
    // A copy of the chosen options, used for the whole print.
    TPrintInfo choice;
    ValueMarkRule rule;
    QStringList labels;
    std::vector<double> edges;
    bool shading = false;
    bool previousFramed = false;
    double frameBottom = 0;
};

} // namespace

void PrintProtokoll(ReportJob& job, const TDaten& data, const TPrintInfo& info, bool doNewPage)
{
    // The page writer exists only for this call.
    SingleValuePages(job, data, info).Print(doNewPage);
}
