#pragma once

#include "foundation/FakeTextMeasurer.h"
#include "protocol/ReportCanvas.h"
#include "protocol/ReportPrinter.h"

#include <QPainter>
#include <QPicture>
#include <QStringList>

#include <deque>
#include <memory>
#include <vector>

// A report canvas that keeps what was drawn, page by page: an A4 page at 600 pixels
// per inch with fixed-width text (every character as wide, every line as high).
// Pictures of other renderers (the level graph) go into a QPicture; the pages that
// asked for the painter are kept.
class RecordingReportCanvas : public IReportCanvas {
public:
    struct Text {
        int page;
        QString text;
        QRectF rect;
        ReportFont font;
        ReportAlign align;
    };
    struct Frame {
        int page;
        QRectF rect;
    };
    struct Line {
        int page;
        QPointF from;
        QPointF to;
    };

    QRectF PageRect() const override { return QRectF(0, 0, 4800, 6800); }
    double DotsPerInch() const override { return 600; }
    const ITextMeasurer& Measurer(const ReportFont& font) const override
    {
        return font.points >= 20 ? title_ : font.points < 8 ? small_ : body_;
    }
    void DrawText(const QString& text, const QRectF& rect, const ReportFont& font, ReportAlign align) override
    {
        texts.push_back({page, text, rect, font, align});
    }
    void DrawRect(const QRectF& rect, double) override { frames.push_back({page, rect}); }
    void DrawLine(QPointF from, QPointF to, double) override { lines.push_back({page, from, to}); }
    void FillRect(const QRectF&, quint32) override {}
    bool NextPage() override
    {
        if (failAtPage > 0 && page + 2 >= failAtPage) {
            failed = true;
            return false;
        }
        ++page;
        return true;
    }
    bool Failed() const override { return failed; }
    QPainter* Painter() override
    {
        if (!painter_)
            painter_ = std::make_unique<QPainter>(&picture);
        paintedPages.push_back(page);
        return painter_.get();
    }

    // Finishes the picture, so that it can be read.
    void EndPicture()
    {
        if (painter_)
            painter_->end();
    }
    int pages() const { return page + 1; }
    // The texts of a page in drawing order.
    QStringList PageTexts(int p) const
    {
        QStringList out;
        for (const Text& t : texts)
            if (t.page == p)
                out << t.text;
        return out;
    }
    QStringList AllTexts() const
    {
        QStringList out;
        for (const Text& t : texts)
            out << t.text;
        return out;
    }
    const Text* Find(const QString& text, int from = 0) const
    {
        for (size_t i = size_t(from); i < texts.size(); ++i)
            if (texts[i].text == text)
                return &texts[i];
        return nullptr;
    }
    int IndexOf(const QString& text, int from = 0) const
    {
        for (size_t i = size_t(from); i < texts.size(); ++i)
            if (texts[i].text == text)
                return int(i);
        return -1;
    }

    std::vector<Text> texts;
    std::vector<Frame> frames;
    std::vector<Line> lines;
    int page = 0;
    int failAtPage = 0; // starting this page (1-based) fails
    bool failed = false;
    QPicture picture;
    std::vector<int> paintedPages;

private:
    std::unique_ptr<QPainter> painter_;
    FakeTextMeasurer body_{45, 110};
    FakeTextMeasurer title_{100, 200};
    FakeTextMeasurer small_{28, 56};
};

// The outside world of a print job: the print dialog's answer, the printer's queue and
// a document drawn on a recording canvas.
class RecordingPrinter : public IReportPrinter {
public:
    bool choose = true;
    bool busy = false;
    QString name = QStringLiteral("Office Laser");
    int chosen = 0;
    int begun = 0;
    int ended = 0;
    int aborted = 0;
    QString title;
    int failAtPage = 0;
    std::deque<RecordingReportCanvas> documents;

    QString proposedFile;

    bool ChoosePrinter(const QString& fileName) override
    {
        ++chosen;
        proposedFile = fileName;
        return choose;
    }
    bool IsBusy() const override { return busy; }
    QString PrinterName() const override { return name; }
    IReportCanvas* BeginDocument(const QString& t) override
    {
        ++begun;
        title = t;
        documents.emplace_back();
        documents.back().failAtPage = failAtPage;
        return &documents.back();
    }
    bool EndDocument() override
    {
        ++ended;
        return true;
    }
    void AbortDocument() override { ++aborted; }
    QString EndFailure() const override { return {}; }
    RecordingReportCanvas& last() { return documents.back(); }
};
