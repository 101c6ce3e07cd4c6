/*
 * Prints stored protocol files. SelectAndPrintProt asks for a file with the open-file dialog,
 * PrintIt checks that it exists, and PrintProtFile loads it in full and hands it to the
 * TAuswertung writer. A failure before the writer is reported with a message and returns Failed. A
 * cancelled dialog or load returns Cancelled. Loading goes through PrintLoadPrompt, which wraps
 * the caller's prompt or the default one.
 */
#include "protocol/ReportCommands.h"

#include "foundation/IProtocolPrompt.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/ProtocolViewerRules.h"
#include "protocol/TAuswertung.h"

#include <QFileInfo>

namespace {

constexpr int kTextCommandFile = 110;
constexpr int kTextNotFound = 111;
constexpr int kTextReportPrintOut = 112;
constexpr int kTextReportFilter = 203;
constexpr int kTextSelectReport = 204;
constexpr int kTextNotRead = 717;
constexpr int kTextInvalidFile = 784;
constexpr int kTextCommandOkay = 1054;
constexpr int kReportCommandsTextGotIt = 1126;

// Passes the reader's questions on, except the offer to clear a damaged protocol:
// a cleared protocol is not the measurement, so it is never printed.
class PrintLoadPrompt : public IProtocolPrompt {
public:
    explicit PrintLoadPrompt(IProtocolPrompt& inner) : inner_(inner) {}
    bool askPassword(const QString& fileName, QString& password) override
    {
        return inner_.askPassword(fileName, password);
    }
    int showMessage(const QString& header, const QString& text, const QString& leftButton,
                    const QString& rightButton) override
    {
        // The question is recognised by its text alone: a message equal to the kTextInvalidFile
        // text is answered kClosed without being shown, and every other message reaches the inner
        // prompt.
        if (text == GetTextById(kTextInvalidFile))
            return kClosed;
        return inner_.showMessage(header, text, leftButton, rightButton);
    }
    void sleepMs(int ms) override { inner_.sleepMs(ms); }

private:
    IProtocolPrompt& inner_;
};

} // namespace

PrintOutcome PrintProtFile(const QString& fileName, TAuswertung& writer, IProtocolPrompt* prompt)
{
    TDaten data;
    // Without a caller's prompt, the default ProtocolPrompt is wrapped.
    PrintLoadPrompt ask(prompt ? *prompt : ProtocolPrompt());
    const int loaded = data.file().LoadFromFile(fileName, TDatenFile::kLoadFull, &ask);
    if (loaded == TDatenFile::kLoadCancelled)
        return PrintOutcome::Cancelled;
    // Any result other than OK or cancelled is a failure. The not-read text names the file, and
    // the reason, when there is one, follows after a blank line.
    if (loaded != TDatenFile::kLoadOk) {
        QString text = FormatText(GetTextById(kTextNotRead), {fileName});
        const QString why = ProtocolOpenFailureReason(data.file().LastLoadProblem(), QString());
        if (!why.isEmpty())
            text += QStringLiteral("\r\n\r\n") + why;
        ShowMessageText({text, kTextReportPrintOut, 0, 0, kTextCommandOkay});
        return PrintOutcome::Failed;
    }
    // A loaded protocol goes to the writer, and its outcome is returned as is.
    return writer.DoProt(&data, false);
}

PrintOutcome PrintIt(const QString& file, TAuswertung& writer, IProtocolPrompt* prompt)
{
    // isFile fails both for a missing path and for a directory. The message joins the command-file
    // text, the path and the not-found text.
    if (!QFileInfo(file).isFile()) {
        ShowMessageText({GetTextById(kTextCommandFile) + file + QStringLiteral("\r\n") + GetTextById(kTextNotFound),
                         kTextReportPrintOut, 0, 0, kReportCommandsTextGotIt});
        return PrintOutcome::Failed;
    }
    return PrintProtFile(file, writer, prompt);
}

PrintOutcome SelectAndPrintProt(IOpenFileDialog& dialog, const QString& folder, TAuswertung& writer,
                                IProtocolPrompt* prompt)
{
    const std::optional<QString> file
        = dialog.Execute({GetTextById(kTextSelectReport), GetTextById(kTextReportFilter), folder});
    if (!file)
        return PrintOutcome::Cancelled;
    return PrintIt(*file, writer, prompt);
}
