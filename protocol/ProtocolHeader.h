#pragma once

#include <QString>

class IProtocolPrompt;
class TDaten;

// The header data of a measurement protocol as the header entry dialog edits them:
// the event and its location, the PA system and its operators, the measuring company
// and the signatory. The dialog is a view over this; the fields are TDaten's header
// texts of the same names.
class ProtocolHeader {
public:
    // The dialog's tabs.
    enum Tab { kEventTab = 0, kPATab = 1, kImportTab = 2 };
    // The import kinds, in the order of the kind list.
    enum ImportKind { kImportPA = 0, kImportEvent = 1, kImportAll = 2 };

    // Event tab.
    QString Veranstaltung;
    QString Veranstalter;
    QString LocationText;
    QString Adresse;
    QString PLZ;
    QString ORT;
    QString Zeitraum;
    QString HinweisText;
    // PA tab.
    QString MessFirma;
    QString Unterzeichner;
    QString PAKontakt;
    QString PATeam;
    QString PAText;

    bool operator==(const ProtocolHeader&) const = default;

    // Every field from a data object.
    void SetData(const TDaten& d);
    // Writes every field into a data object.
    void WriteTo(TDaten& d) const;
    // The five PA fields, or the eight event fields, from a data object; empty texts
    // in it empty the fields.
    void ImportPAData(const TDaten& d);
    void ImportEventData(const TDaten& d);
    // Empties the fields of the event or the PA tab; the import tab has none.
    void Reset(int tab);
    // "Reset" is offered exactly on the event and the PA tab.
    static bool ResetVisible(int tab) { return tab == kEventTab || tab == kPATab; }

    // Loads the file's header (an encrypted file asks prompt for its password) and
    // applies it by kind. Returns the tab to show afterwards, or -1 when the file could
    // not be read or the question was cancelled; the fields are then unchanged.
    int Import(const QString& fileName, int kind, IProtocolPrompt* prompt = nullptr);

    // The tab the dialog opens on: the last one when that was the event or the PA tab.
    static int OpeningTab(int lastTab) { return lastTab == kPATab ? kPATab : kEventTab; }
};

// Files the import tree lists besides folders: names ending in "obm", any case.
bool ListedAsProtocol(const QString& fileName);
// Files that are previewed and imported: names ending in ".obm", any case.
bool PreviewableProtocol(const QString& fileName);

// What the preview panel shows for the selected node: for a protocol file its name and
// the header read without asking for a password, by kind; else "Please select a file".
// showImport receives whether "Start Import" is offered.
QString ProtocolPreviewText(const QString& path, int kind, bool* showImport = nullptr);

// Where the import tree starts: the last protocol file when it exists, else its
// folder when that exists, else the user data folder. startsAtFile receives whether
// the path is the last protocol file.
QString ImportTreeStartPath(const QString& lastProt, const QString& userPath, bool* startsAtFile = nullptr);
