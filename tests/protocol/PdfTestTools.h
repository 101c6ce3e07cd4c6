#pragma once

#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/TfPrint.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// Printed reports read back with the PDF tools, and the person at the print options
// dialog.

inline QString RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int PdfPages(const QString& pdf)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto m = pages.match(RunTool("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of each page, lines trimmed, empty lines dropped.
inline QList<QStringList> PdfText(const QString& pdf)
{
    QList<QStringList> pages;
    QStringList raw = RunTool("pdftotext", {"-layout", pdf, "-"}).split(QLatin1Char('\f'));
    if (!raw.isEmpty() && raw.last().trimmed().isEmpty())
        raw.removeLast();
    for (const QString& page : raw) {
        QStringList lines;
        for (const QString& line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line.simplified();
        pages << lines;
    }
    return pages;
}

inline int FindLine(const QStringList& lines, const QString& part, int from = 0)
{
    for (int i = from; i < lines.size(); ++i)
        if (lines[i].contains(part))
            return i;
    return -1;
}

// The person at the options dialog: once it shows, optionally changes it, then
// presses Print or Cancel. Each look that finds no dialog yet leaves a copy of itself
// for the next one.
struct OptionsDialogAnswer {
    bool print;
    std::function<void(TfPrint&)> before;

    void operator()() const
    {
        auto* dialog = qobject_cast<TfPrint*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, *this);
            return;
        }
        if (before)
            before(*dialog);
        uitest::Click(print ? dialog->PrintButton() : dialog->CancelButton());
    }
};

inline void AnswerOptionsDialog(bool print, std::function<void(TfPrint&)> before = {})
{
    QTimer::singleShot(0, OptionsDialogAnswer {print, std::move(before)});
}
