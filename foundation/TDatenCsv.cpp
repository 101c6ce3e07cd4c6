/*
 * Exports the protocol's value records as a delimited text file. An existing file is replaced only
 * after the prompt is answered with its left choice. The records are copied under a read lock,
 * then header and rows are built with the chosen columns, encoded as Windows-1252 and handed to
 * `ReplaceFile`. `NotWritten` means nothing was attempted; `Failed` means the write itself failed.
 */
#include "foundation/TDaten.h"

#include "foundation/IProtocolPrompt.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "foundation/Windows1252.h"
#include "platform/fs/FileReplace.h"

#include <QDebug>
#include <QFileInfo>

namespace {

// Ids of the texts fetched with `GetTextById` for the prompt and the header.
constexpr int kTextExportHeader = 288;
constexpr int kTextCancel = 403;
constexpr int kTextTime = 681;
constexpr int kTextClipping = 764;
constexpr int kTextDate = 774;
constexpr int kTextFileExists = 782;
constexpr int kTextReplace = 1123;

} // namespace

TDatenFile::CsvResult TDatenFile::SaveAsCSV(const QString& Datei, QChar Trenner, QChar DezimalPunkt, bool UseHeader,
                                    bool wLeq, bool wLeqK, bool wPeak, IProtocolPrompt* prompt, QString* error) const
{
    if (QFileInfo::exists(Datei)) {
        // Without a prompt, the default `ProtocolPrompt()` asks.
        IProtocolPrompt& ask = prompt ? *prompt : ProtocolPrompt();
        const int answer = ask.showMessage(GetTextById(kTextExportHeader),
                                           FormatText(GetTextById(kTextFileExists), {QFileInfo(Datei).absoluteFilePath()}),
                                           GetTextById(kTextReplace), GetTextById(kTextCancel));
        // Any answer but the left one (replace) leaves the file untouched.
        if (answer != IProtocolPrompt::kLeft)
            return CsvResult::NotWritten;
    }

    QList<TSaveIT6> values;
    {
        TDatenShared::ReadLock lock(d_.DataSync);
        // The copy lets formatting and writing run without holding `DataSync`.
        values = d_.aW6;
    }
    if (values.isEmpty())
        return CsvResult::NotWritten;

    const QString sep(Trenner);
    const QString crlf = QStringLiteral("\r\n");
    QString text;
    const int lang = CurrentLanguage();
    // The header columns follow the row order: date, time, peak, LEQK, LEQ, clipping. Each column
    // ends with the separator, and the clipping column ends the line with CRLF.
    if (UseHeader) {
        text += GetTextById(kTextDate) + sep + GetTextById(kTextTime) + sep;
        if (wPeak)
            text += owner_.measures().GetPeakLabel() + sep;
        if (wLeqK)
            text += owner_.measures().GetLEQKLabel(lang) + sep;
        if (wLeq)
            text += owner_.measures().GetLEQLabel(lang) + sep;
        text += GetTextById(kTextClipping) + crlf;
    }
    const FormatSettings numbers{DezimalPunkt};
    const auto level = [&numbers](double dB) {
        // An unmeasured level prints the no-value text. Otherwise one decimal is printed with the
        // chosen point; for example, 94.2 with `','` gives "94,2".
        return IsMeasuredLevel(dB) ? FormatFixed(dB, 1, numbers) : GetNoValueText();
    };
    for (const TSaveIT6& w : values) {
        text += DateText(w.TimeStamp, lang) + sep + TimeText(w.TimeStamp, lang) + sep;
        if (wPeak)
            text += level(w.Peak) + sep;
        if (wLeqK)
            text += level(w.LeqK) + sep;
        if (wLeq)
            text += level(w.leq) + sep;
        text += QString::number(w.clipCount) + crlf;
    }

    const QByteArray bytes = ToWindows1252(text);
    QString why;
    const bool written = ReplaceFile(Datei, bytes, &why);
    // On failure the reason is logged and also handed to the caller when `error` is given.
    if (!written) {
        qWarning().noquote() << "CSV export to" << Datei << "failed:" << why;
        if (error)
            *error = why;
    }
    return written ? CsvResult::Written : CsvResult::Failed;
}
