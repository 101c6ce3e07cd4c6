#pragma once

#include "calibration/TCalLog.h"
#include "foundation/DateTime.h"
#include "protocol/ReportCanvas.h"


#include <vector>

// Where each entry of a printed calibration list goes, decided before anything is
// drawn: the page of every row, its top, the height of its kind title (only when
// both kinds are listed) and its own height, and whether the list closes with a page
// that carries only the title and footer. Positions are the device's pixels.
struct CalPrintRow {
    qint32 logId = -1;
    int page = 1;
    double top = 0;         // where the kind title (or the row) begins
    double titleHeight = 0; // 0 without a kind title
    double height = 0;      // the row below its title
};

struct CalPrintPlan {
    std::vector<CalPrintRow> rows; // newest entry first
    int pages = 1;
    bool trailingPage = false; // the last page holds only the title and footer
};

// The calibration list on a report canvas: a title and a footer with the print time
// and page number on every page, column titles, then the listed entries newest first,
// each with time, date, start or end, value, change against the previous entry of its
// family, calibrator and remark (both wrapped in their boxes).
class CalListPrint {
public:
    // filtered: the listed log indexes, oldest first; filter: the kind mask.
    CalListPrint(IReportCanvas& canvas, const TCalLog& log, std::vector<qint32> filtered, qint32 filter,
                 TDateTime printTime);

    // The title of a list of this kind mask.
    static QString Title(qint32 filter);

    CalPrintPlan Plan();
    // Draws every page; a page the canvas cannot begin throws ReportDrawError.
    void Draw();

    // Scale of the page against an A4 page at 600 pixels per inch: what fonts and
    // sizes are multiplied with. Point sizes already follow the device's resolution,
    // so only the page's physical width counts.
    double scale() const { return scale_; }

private:
    CalPrintPlan Walk(bool draw);
    double PageFrame(int page, bool columnTitles, bool draw);
    void DrawRow(const CalPrintRow& row, double y, bool draw);

    IReportCanvas& canvas_;
    const TCalLog& log_;
    std::vector<qint32> filtered_;
    qint32 filter_;
    TDateTime printTime_;

    QRectF page_;
    double scale_ = 1;
    double left_ = 0, right_ = 0, bottomLimit_ = 0;
    double line_ = 0, gap_ = 0;
    double c0_ = 0, c1_ = 0, c2_ = 0, c3_ = 0;
    ReportFont body_, bold_, title_;
};
