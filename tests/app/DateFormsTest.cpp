// The same time is written the same way wherever the program shows it: the printed
// report and the limits panel of the main window give a maximum's date and time in
// one form, the form of the language (German "05.06.2026 21:30:00", English
// "05/06/2026 21:30:00").

#include "app/display/InfoPanels.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/PrintOptionsModel.h"
#include "protocol/TAuswertung.h"
#include "protocol/ui/ReportAttachments.h"
#include "protocol/RecordingReportCanvas.h"
#include "protocol/ReportFixture.h"
#include "support/LanguageGuard.h"

#include <gtest/gtest.h>

using reportfixture::At;

namespace {

// The person at the print options: prints in the language the test chose.
class PrintIn : public IPrintOptionsDialog {
public:
    explicit PrintIn(int language) : language_(language) {}
    bool Execute(PrintOptionsModel&, const QString&, int& lang) override
    {
        lang = language_;
        return true;
    }

private:
    int language_;
};

// The value drawn right after a label.
QString ValueAfter(const RecordingReportCanvas& c, const QString& label)
{
    const int i = c.IndexOf(label);
    return i >= 0 && i + 1 < int(c.texts.size()) ? c.texts[size_t(i) + 1].text : QStringLiteral("<missing>");
}

} // namespace

TEST(DateForms, TheReportAndTheLimitsPanelWriteAMaximumAlike)
{
    for (const int language : {kLangGerman, kLangEnglish}) {
        LanguageGuard interfaceLanguage(language);
        TDaten data;
        reportfixture::Fill(data, QStringLiteral("/data/Orbalen_2025/festival.obm"));

        TAuswertung::Devices devices;
        devices.options = std::make_unique<PrintIn>(language);
        auto printer = std::make_unique<RecordingPrinter>();
        RecordingPrinter* recorded = printer.get();
        devices.printer = std::move(printer);
        devices.attachments = std::make_unique<ReportAttachments>();
        devices.now = [] { return At(23, 30); };
        TAuswertung report(std::move(devices));
        ASSERT_EQ(report.DoProt(&data, false), PrintOutcome::Printed);
        const RecordingReportCanvas& page = recorded->last();

        // The Leq's maximum of the fixture lies at 21:30.
        std::array<MeasureMaximum, 3> maxima;
        maxima[0].valid = true;
        maxima[0].value = 97.4;
        maxima[0].time = At(21, 30);
        const auto rows = BuildLimitRows(TOBPresetHandler::DinPreset(), maxima, true, language);
        ASSERT_TRUE(rows[0].hasMaximum);

        const QString printed = ValueAfter(page, GetTextByIdLang(822, language)); // "Maximum value"
        EXPECT_TRUE(printed.endsWith(QStringLiteral(", ") + rows[0].maximumTime))
            << language << ": report " << printed.toStdString() << ", panel " << rows[0].maximumTime.toStdString();
        EXPECT_EQ(rows[0].maximumTime,
                  language == kLangGerman ? QStringLiteral("05.06.2026 21:30:00") : QStringLiteral("05/06/2026 21:30:00"));
        // The day of the event in the same form.
        EXPECT_EQ(ValueAfter(page, GetTextByIdLang(720, language)), DateText(At(18, 0), language));
    }
}
