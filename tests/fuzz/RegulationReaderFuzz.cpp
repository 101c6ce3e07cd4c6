// Feeds arbitrary bytes to the regulation reader as the operator's regulation files
// reach it: a user regulation (".oup"), a library (".obl") enciphered with the pass
// phrase the program reads it with, and bytes taken as a library as they are. Besides
// crashes and sanitizer findings it checks what the reader promises: a file it could
// not read gives the built-in default under the file's name, a file it read holds
// only values in range, and what it read saves and reads back the same. The chooser's
// texts of the regulation are built as well.
//
// The input: byte 0 chooses the form (0 user file, 1 enciphered library, 2 raw
// library); the rest is the file.

#include "foundation/PresetLibrary.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/RegulationChooserModel.h"
#include "protocol/RegulationImport.h"

#include "FuzzWorkDir.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool inRange(const TOBPreset& p)
{
    for (const TPresetMessung& m : p.messungen) {
        if (m.ART != 1 && m.ART != 2)
            return false;
        if (m.Status < 0 || m.Status > 2)
            return false;
        if (!(m.Gelb >= 0.0 && m.Gelb <= 200.0 && m.Rot >= 0.0 && m.Rot <= 200.0))
            return false;
    }
    return std::isfinite(p.lastModDate) && p.naKoS >= 0 && p.naKoS <= 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const int form = data[0] % 3;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QDir dir(FuzzWorkDir().path());
    const QString file = WriteFuzzFile(form == 0 ? QStringLiteral("input.oup") : QStringLiteral("input.obl"),
                                       form == 1 ? EncryptPresetLibrary(bytes, DefaultLibraryPassphrase()) : bytes);

    const TOBPresetHandler store(QString(), QString(), DefaultLibraryPassphrase());
    QString error;
    QStringList corrections;
    const TOBPreset read = store.LoadPreset(file, &error, &corrections);
    if (!error.isEmpty()) {
        TOBPreset standIn = TOBPresetHandler::DinPreset();
        standIn.fn = file;
        if (!(read == standIn) || !corrections.isEmpty())
            std::abort();
    } else if (!inRange(read) || read.fn != file) {
        std::abort();
    }

    // The chooser's panel and the import's summary of what was read, in both languages.
    for (int language : {kLangGerman, kLangEnglish}) {
        SetCurrentLanguage(language);
        BuildRegulationInfo(read, 46000.0);
        RegulationImportSummary(read);
        for (int entry = 0; entry < 3; ++entry)
            TOBPresetHandler::GetInfo(read, entry);
    }

    // What was read saves as a user regulation and reads back the same.
    if (error.isEmpty()) {
        TOBPresetHandler writer(QString(), QString(), DefaultLibraryPassphrase());
        writer.SetPreset(TOBPresetHandler::kUserId, read);
        const QString saved = dir.filePath(QStringLiteral("saved.oup"));
        QFile::remove(saved);
        if (!writer.SavePresetToFile(saved, TOBPresetHandler::kUserId))
            std::abort();
        QString again;
        TOBPreset back = store.LoadPreset(saved, &again);
        TOBPreset expected = read;
        expected.fn = saved;
        expected.isUser = true;
        expected.linkLeqK = true;
        if (!again.isEmpty() || !(back == expected))
            std::abort();
    }
    return 0;
}
