// Feeds arbitrary bytes to the CSV export of a protocol as the report viewer exports
// it: the protocol reader (a full load, the password "pw" for an encrypted file),
// then the export in both languages, with the header and every level (a semicolon
// between the fields, a comma for the decimal point) and with the Leq alone (a tab
// and a point). Every time and level of a loaded file reaches the date, time and
// number formatters here. Besides crashes and sanitizer findings it checks that the
// file holds one line per stored value (after the header), each with its fields and
// ended by CR LF.
//
// Its seeds are those of fuzz_protocol_loader (the same reader in front).

#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include "FuzzProtocol.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

struct Export {
    char separator;
    char decimalPoint;
    bool header, leq, leqK, peak;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDaten d;
    const bool loaded = LoadFuzzProtocol(QStringLiteral("export.obm"), data, size, d);
    RemoveKeptDamagedFiles();
    if (!loaded)
        return 0;
    const qsizetype values = d.lists().GetWerteAnzahl();

    const QString csv = QDir(FuzzWorkDir().path()).filePath(QStringLiteral("export.csv"));
    OnePasswordPrompt answers; // nothing to answer: each export goes to a new file
    for (int language : {kLangGerman, kLangEnglish}) {
        SetCurrentLanguage(language);
        for (const Export& e : {Export {';', ',', true, true, true, true}, Export {'\t', '.', false, true, false, false}}) {
            QFile::remove(csv);
            const TDatenFile::CsvResult result =
                d.file().SaveAsCSV(csv, QLatin1Char(e.separator), QLatin1Char(e.decimalPoint), e.header, e.leq, e.leqK,
                                   e.peak, &answers);
            if (values == 0) {
                if (result != TDatenFile::CsvResult::NotWritten || QFile::exists(csv))
                    std::abort();
                continue;
            }
            if (result != TDatenFile::CsvResult::Written)
                std::abort();
            QFile f(csv);
            if (!f.open(QIODevice::ReadOnly))
                std::abort();
            const QByteArray bytes = f.readAll();
            if (!bytes.endsWith("\r\n"))
                std::abort();
            QList<QByteArray> lines = bytes.split('\n');
            lines.removeLast(); // after the last line end
            if (lines.size() != values + (e.header ? 1 : 0))
                std::abort();
            // Date, time, the chosen levels and the clipping count.
            const qsizetype fields = 3 + (e.leq ? 1 : 0) + (e.leqK ? 1 : 0) + (e.peak ? 1 : 0);
            for (qsizetype i = e.header ? 1 : 0; i < lines.size(); ++i) {
                const QByteArray& line = lines[i];
                if (!line.endsWith('\r') || line.count('\r') != 1 || line.count(e.separator) != fields - 1)
                    std::abort();
            }
        }
    }
    return 0;
}
