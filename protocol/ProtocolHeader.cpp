/*
 * Copies the protocol header's event and PA texts between the ProtocolHeader fields and a TDaten
 * object's eventTexts, empties one tab's fields, and imports a file's header by kind. The free
 * functions decide which files the import tree lists and previews, build the preview from a header
 * loaded without any question, and choose where the tree starts. Import and the preview both load
 * only the header: the preview never prompts, while Import passes prompt on so an encrypted file
 * can ask for its password.
 */
#include "protocol/ProtocolHeader.h"

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDir>
#include <QFileInfo>

void ProtocolHeader::SetData(const TDaten& d)
{
    // The two imports together cover all thirteen fields, the same set WriteTo writes, so SetData
    // followed by WriteTo round-trips the header.
    ImportPAData(d);
    ImportEventData(d);
}

void ProtocolHeader::WriteTo(TDaten& d) const
{
    // Every field is written unconditionally, so an empty field empties the matching text in d.
    d.eventTexts().SetVeranstaltung(Veranstaltung);
    d.eventTexts().SetVeranstalter(Veranstalter);
    d.eventTexts().SetLocationText(LocationText);
    d.eventTexts().SetAdresse(Adresse);
    d.eventTexts().SetPLZ(PLZ);
    d.eventTexts().SetORT(ORT);
    d.eventTexts().SetZeitraum(Zeitraum);
    d.eventTexts().SetHinweisText(HinweisText);
    d.eventTexts().SetMessFirma(MessFirma);
    d.eventTexts().SetUnterzeichner(Unterzeichner);
    d.eventTexts().SetPAKontakt(PAKontakt);
    d.eventTexts().SetPATeam(PATeam);
    d.eventTexts().SetPAText(PAText);
}

void ProtocolHeader::ImportPAData(const TDaten& d)
{
    PATeam = d.eventTexts().GetPATeam();
    MessFirma = d.eventTexts().GetMessFirma();
    PAKontakt = d.eventTexts().GetPAKontakt();
    Unterzeichner = d.eventTexts().GetUnterzeichner();
    PAText = d.eventTexts().GetPAText();
}

void ProtocolHeader::ImportEventData(const TDaten& d)
{
    Veranstalter = d.eventTexts().GetVeranstalter();
    ORT = d.eventTexts().GetORT();
    PLZ = d.eventTexts().GetPLZ();
    Adresse = d.eventTexts().GetAdresse();
    Veranstaltung = d.eventTexts().GetVeranstaltung();
    Zeitraum = d.eventTexts().GetZeitraum();
    HinweisText = d.eventTexts().GetHinweisText();
    LocationText = d.eventTexts().GetLocationText();
}

void ProtocolHeader::Reset(int tab)
{
    // Any other tab value, kImportTab included, leaves every field unchanged.
    if (tab == kPATab) {
        MessFirma.clear();
        Unterzeichner.clear();
        PAKontakt.clear();
        PATeam.clear();
        PAText.clear();
    } else if (tab == kEventTab) {
        Veranstaltung.clear();
        Veranstalter.clear();
        LocationText.clear();
        Adresse.clear();
        PLZ.clear();
        ORT.clear();
        Zeitraum.clear();
        HinweisText.clear();
    }
}

int ProtocolHeader::Import(const QString& fileName, int kind, IProtocolPrompt* prompt)
{
    TDaten file;
    // A load that does not return kLoadOk leaves before any field is touched, so -1 always comes
    // with the header as it was.
    if (file.file().LoadFromFile(fileName, TDatenFile::kLoadHeader, prompt) != TDatenFile::kLoadOk)
        return -1;
    // kImportPA takes only the PA fields and shows the PA tab. kImportAll takes both groups.
    // kImportEvent, and any other kind value, takes only the event fields, and every case but
    // kImportPA shows the event tab.
    if (kind == kImportPA) {
        ImportPAData(file);
        return kPATab;
    }
    if (kind == kImportAll)
        ImportPAData(file);
    ImportEventData(file);
    return kEventTab;
}

bool ListedAsProtocol(const QString& fileName)
{
    // There is no dot in the suffix, so a name like "Probeobm" is listed in the tree even though
    // PreviewableProtocol refuses it.
    return fileName.endsWith("obm", Qt::CaseInsensitive);
}

bool PreviewableProtocol(const QString& fileName)
{
    return fileName.endsWith(".obm", Qt::CaseInsensitive);
}

QString ProtocolPreviewText(const QString& path, int kind, bool* showImport)
{
    const QFileInfo info(path);
    const bool protocol = info.isFile() && PreviewableProtocol(info.fileName());
    // showImport is set before the early return, so a caller that passes a pointer always gets an
    // answer.
    if (showImport)
        *showImport = protocol;
    if (!protocol)
        return GetTextById(667);
    QString text = info.fileName() + "\n";
    TDaten d;
    // The preview never asks: an encrypted file reads as failed here and asks for its
    // password only when it is imported.
    if (d.file().LoadFromFile(path, TDatenFile::kLoadHeaderQuiet) != TDatenFile::kLoadOk)
        return text + GetTextById(1000);
    // The first block is always the file name, the event name and the start time. The kind then
    // adds the location block for event kinds and PAText for PA kinds, and kImportAll adds both.
    text += d.eventTexts().GetVeranstaltung() + "\n" + GetTextById(666) + DateTimeText(d.run().GetStartTime()) + "\n\n";
    if (kind == ProtocolHeader::kImportEvent || kind == ProtocolHeader::kImportAll) {
        text += d.eventTexts().GetLocationText() + "\n";
        // An empty address is skipped so the block has no blank line.
        if (!d.eventTexts().GetAdresse().isEmpty())
            text += d.eventTexts().GetAdresse() + "\n";
        text += d.eventTexts().GetPLZ() + " " + d.eventTexts().GetORT() + "\n\n";
    }
    if (kind == ProtocolHeader::kImportPA || kind == ProtocolHeader::kImportAll)
        text += d.eventTexts().GetPAText();
    return text;
}

QString ImportTreeStartPath(const QString& lastProt, const QString& userPath, bool* startsAtFile)
{
    if (startsAtFile)
        *startsAtFile = false;
    // If lastProt "C:/Daten/x.obm" no longer exists but C:/Daten does, the result is "C:/Daten"
    // with startsAtFile false. If neither exists, the result is userPath.
    if (!lastProt.isEmpty()) {
        const QFileInfo last(lastProt);
        if (last.isFile()) {
            if (startsAtFile)
                *startsAtFile = true;
            return last.absoluteFilePath();
        }
        if (last.absoluteDir().exists())
            return last.absolutePath();
    }
    return userPath;
}
