#include "protocol/ProtocolHeader.h"

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDir>
#include <QFileInfo>

void ProtocolHeader::SetData(const TDaten& d)
{
    ImportPAData(d);
    ImportEventData(d);
}

void ProtocolHeader::WriteTo(TDaten& d) const
{
    d.SetVeranstaltung(Veranstaltung);
    d.SetVeranstalter(Veranstalter);
    d.SetLocationText(LocationText);
    d.SetAdresse(Adresse);
    d.SetPLZ(PLZ);
    d.SetORT(ORT);
    d.SetZeitraum(Zeitraum);
    d.SetHinweisText(HinweisText);
    d.SetMessFirma(MessFirma);
    d.SetUnterzeichner(Unterzeichner);
    d.SetPAKontakt(PAKontakt);
    d.SetPATeam(PATeam);
    d.SetPAText(PAText);
}

void ProtocolHeader::ImportPAData(const TDaten& d)
{
    PATeam = d.GetPATeam();
    MessFirma = d.GetMessFirma();
    PAKontakt = d.GetPAKontakt();
    Unterzeichner = d.GetUnterzeichner();
    PAText = d.GetPAText();
}

void ProtocolHeader::ImportEventData(const TDaten& d)
{
    Veranstalter = d.GetVeranstalter();
    ORT = d.GetORT();
    PLZ = d.GetPLZ();
    Adresse = d.GetAdresse();
    Veranstaltung = d.GetVeranstaltung();
    Zeitraum = d.GetZeitraum();
    HinweisText = d.GetHinweisText();
    LocationText = d.GetLocationText();
}

void ProtocolHeader::Reset(int tab)
{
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
    if (file.LoadFromFile(fileName, TDaten::kLoadHeader, prompt) != TDaten::kLoadOk)
        return -1;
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
    if (showImport)
        *showImport = protocol;
    if (!protocol)
        return GetTextById(667);
    QString text = info.fileName() + "\n";
    TDaten d;
    // The preview never asks: an encrypted file reads as failed here and asks for its
    // password only when it is imported.
    if (d.LoadFromFile(path, TDaten::kLoadHeaderQuiet) != TDaten::kLoadOk)
        return text + GetTextById(1000);
    text += d.GetVeranstaltung() + "\n" + GetTextById(666) + DateTimeText(d.GetStartTime()) + "\n\n";
    if (kind == ProtocolHeader::kImportEvent || kind == ProtocolHeader::kImportAll) {
        text += d.GetLocationText() + "\n";
        if (!d.GetAdresse().isEmpty())
            text += d.GetAdresse() + "\n";
        text += d.GetPLZ() + " " + d.GetORT() + "\n\n";
    }
    if (kind == ProtocolHeader::kImportPA || kind == ProtocolHeader::kImportAll)
        text += d.GetPAText();
    return text;
}

QString ImportTreeStartPath(const QString& lastProt, const QString& userPath, bool* startsAtFile)
{
    if (startsAtFile)
        *startsAtFile = false;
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
