#pragma once

#include "protocol/ReportCanvas.h"
#include "protocol/ReportFormat.h"

#include <QRectF>
#include <QString>

// One print job of the report writer on its canvas: the page frame that heads every
// page, the running writing position and the layout steps every report page is built
// from (heading, labelled row, text line, gap, page break), with the job's language,
// locale, decimals, file name and print time. The report pages, the single-value list
// and the graph page all write through it, so they share the page numbers.
//
// Positions are fractions of the page rectangle (X, Y, W, H below); the pen and the
// gap after each row are 2/100 inch on the device.
class ReportJob {
public:
    // The fonts of the report.
    static ReportFont TitleFont();  // the title in the header box
    static ReportFont SmallFont();  // footer and small notes
    static ReportFont NormalFont(); // labels and text lines
    static ReportFont BoldFont();   // headings and values

    struct Setup {
        int language = 0;    // report language: 1 German, 2 English
        ReportLocale locale; // numbers
        QString saveName;    // the protocol file shown in every footer; empty: no footer
        int nks = 1;         // decimals of the measurement's levels
        QString printStart;  // the print time shown in every footer
    };

    ReportJob(IReportCanvas& canvas, Setup setup);

    IReportCanvas& canvas() { return canvas_; }
    const Setup& setup() const { return setup_; }
    int language() const { return setup_.language; }

    // The text of an id in the report language.
    QString T(int id) const;

    // ---- Page frame and page changes ----------------------------------------------
    // Draws the page frame (header box, title, subtitle, page number, footer) and sets
    // the row rectangle below it. eigeneVorgaben picks the subtitle without the
    // standard (every report page passes false).
    void NewPage(const ReportFont& ftb, ReportAlign sfm, bool eigeneVorgaben);
    // The printer's next page, without a frame; throws ReportDrawError on failure.
    void NextPage();
    // Next page and its frame (bold font, centred, the job's file name).
    void StartNewPage();
    // A new page when the box measured last reaches below 95 % of the page.
    void CheckPageBreak();

    // ---- Layout steps -------------------------------------------------------------------
    void AddGap();
    void PrintHeading(const QString& text);
    // Label and value; a value shorter than two characters prints as "---". The label
    // wraps in its column left of the values, so a long one never runs into its value.
    void PrintRow(const QString& label, const QString& value);
    void PrintRowById(int textId, const QString& value);
    void PrintTextLine(const QString& text);

    // Measures a text in a rectangle (the result becomes textBox) / draws it.
    QRectF Measure(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align);
    void Draw(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align);
    void DrawFrame(const QRectF& rect);
    // The label column of a row at the writing position: from the row's left edge to
    // just before the value column.
    QRectF LabelRect() const;

    // ---- Values in the job's locale and decimals ------------------------------------
    QString Level(double value) const;     // "---" at 0 or below
    QString Db(double value) const;        // the value with the decimals and " dB"
    QString Deviation(double value) const; // signed, 1 decimal
    QString Factor(double value) const;    // signed, 3 decimals
    QString Fixed(double value, int decimals) const;
    QString Date(TDateTime t) const;
    QString DateTime(TDateTime t) const;
    QString DateHhMm(TDateTime t) const;

    // 2/100 inch on the device: the pen and the gap after a row.
    double PenWidth() const { return hundredth_ * 2.0; }
    double RowGap() const { return hundredth_ * 2.0; }

    // Page number of the next page to be framed: 1 at the start of the job.
    int seitenZahl = 1;
    // The page rectangle, the row rectangle (its Y is the writing position), the value
    // column and the box of the text measured last.
    QRectF fullR;
    QRectF rl;
    QRectF valueRect;
    QRectF textBox;

private:
    // Fractions of the page rectangle.
    double X(double f) const { return fullR.x() + f * fullR.width(); }
    double Y(double f) const { return fullR.y() + f * fullR.height(); }
    double W(double f) const { return f * fullR.width(); }
    double H(double f) const { return f * fullR.height(); }

    IReportCanvas& canvas_;
    Setup setup_;
    double hundredth_ = 1.0;
};
