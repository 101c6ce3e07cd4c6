/*
 * Drives a measurement report. PrepareOptions fills the print options model from the measurement,
 * and DoProt shows the options dialog with it. If any group was chosen, DoProt sends one document
 * to the printer. Its drawing callback prints the report pages, the single-value list and the
 * graph page, in that order, on one ReportJob.
 */
#include "protocol/TAuswertung.h"

#include "foundation/Labels.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "protocol/PrintOptionsModel.h"
#include "protocol/ReportColumns.h"
#include "protocol/ReportContent.h"
#include "protocol/ReportJob.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

// Text id of the document title.
constexpr int kTextDocumentTitle = 952;

} // namespace

TAuswertung::TAuswertung(Devices devices)
    : devices_(std::move(devices))
{
    // Only the three device pointers are checked; the locale and the clock are taken as given.
    if (!devices_.options || !devices_.printer || !devices_.attachments)
        throw std::invalid_argument("a report writer needs its options dialog, printer and attachments");
}

TAuswertung::~TAuswertung() = default;

QString TAuswertung::PrepareOptions(PrintOptionsModel& model, const TDaten& data)
{
    const int lang = CurrentLanguage();
    model.SetLabels(data.measures().GetLEQLabel(lang), data.measures().GetLEQKLabel(lang), data.measures().GetPeakLabel());
    // The two Leqs kept beside the regulation's are named as the viewer and the
    // report name them.
    const int weighting = data.measures().GetFilter(TDaten::kMessLeq);
    // The Leq 120 row is offered when that level is above 10; its label uses the Leq's weighting.
    model.SetL120(data.run().GetLEQ120() > 10.0, BuildLeqLabel(weighting, kLeq120Duration, false, lang));
    // The whole-measurement Leq needs more than one minute of measurement and a level above 30;
    // otherwise it is offered disabled and labelled "---".
    if (data.run().GetDauerInMinuten() > 1 && data.run().GetLeqFull() > 30.0)
        model.SetLFull(true, BuildLeqLabel(weighting, kLeqWholeMeasurement, false, lang));
    else
        model.SetLFull(false, QStringLiteral("---"));
    bool leq = false, leqK = false, peak = false;
    data.limits().GetFlags(leq, leqK, peak);
    // With no monitored limit, all three measures are preset for the single values and the graph.
    if (!leq && !leqK && !peak)
        leq = leqK = peak = true;
    // The report group starts selected, with the measures the measurement marks for the protocol;
    // the other two groups start unselected.
    TPrintInfo report;
    report.selected = true;
    report.leq = data.measures().InsProtokoll(TDaten::kMessLeq);
    report.leqK = data.measures().InsProtokoll(TDaten::kMessLeqK);
    report.peak = data.measures().InsProtokoll(TDaten::kMessPeak);
    model.SetDefault(kPrintModeReport, report);
    TPrintInfo shown;
    shown.leq = leq;
    shown.leqK = leqK;
    shown.peak = peak;
    model.SetDefault(kPrintModeSingleValues, shown);
    model.SetDefault(kPrintModeGraph, shown);
    // Runs after all three defaults are set.
    model.PresetInfos(data);
    const QString event = data.eventTexts().GetVeranstaltung();
    return event.isEmpty() ? QFileInfo(data.techTexts().GetSaveName()).fileName() : event;
}

PrintOutcome TAuswertung::DoProt(TDaten* data, bool highSpeed)
{
    if (!data)
        return PrintOutcome::Cancelled;
    // The report columns are taken from the data before the dialog opens.
    const ReportColumns columns = ReportColumns::Of(*data);
    PrintOptionsModel model;
    const QString caption = PrepareOptions(model, *data);
    const auto& languages = PrintOptionsModel::Languages();
    // The current language is looked up in the dialog's language list; the value held after
    // Execute is the one the print uses.
    int language = languages.at(size_t(PrintOptionsModel::LanguageIndex(CurrentLanguage()))).language;
    if (!devices_.options->Execute(model, caption, language))
        return PrintOutcome::Cancelled;
    const TPrintInfo report = model.GetValues(kPrintModeReport);
    const TPrintInfo single = model.GetValues(kPrintModeSingleValues);
    const TPrintInfo graph = model.GetValues(kPrintModeGraph);
    // Nothing chosen is nothing to print, not an empty sheet.
    if (!report.selected && !single.selected && !graph.selected)
        return PrintOutcome::Cancelled;

    ReportJob::Setup setup;
    setup.language = language;
    setup.locale = devices_.locale;
    setup.saveName = data->techTexts().GetSaveName();
    setup.nks = data->limits().GetNKS();
    setup.printStart = DateHhMmText(devices_.now(), language);
    PrintDocumentRequest request;
    // The title is text 952, a blank and the event name; the file name is the save name without
    // its path and last suffix.
    request.title = GetTextByIdLang(kTextDocumentTitle, language) + QLatin1Char(' ') + data->eventTexts().GetVeranstaltung();
    request.language = language;
    request.fileName = QFileInfo(setup.saveName).completeBaseName();
    IReportAttachments& attachments = *devices_.attachments;
    // The callback captures by reference, and every run builds a fresh ReportJob. pagesBefore
    // tells each later part whether it must begin on a new page.
    return RunPrintDocument(*devices_.printer, request, [&](IReportCanvas& canvas) {
        ReportJob job(canvas, setup);
        bool pagesBefore = false;
        if (report.selected) {
            // The report pages are told which attachments follow them.
            PrintReportPages(job, *data, columns, report, single.selected, graph.selected);
            pagesBefore = true;
        }
        if (single.selected) {
            attachments.PrintSingleValues(job, *data, single, pagesBefore);
            pagesBefore = true;
        }
        if (graph.selected)
            attachments.PrintGraphPage(job, *data, graph, highSpeed, pagesBefore);
    });
}
