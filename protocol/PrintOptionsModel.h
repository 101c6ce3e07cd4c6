#pragma once

#include "foundation/TSelBox.h"
#include "protocol/TPrintInfo.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class TDaten;

// The state of the print options dialog: sixteen check boxes in three groups (the
// report, the single values, the graph), the rules that tie them together, and where
// each box sits in its group's area. The dialog paints and clicks through it; the
// print job fills it and reads each group back as a TPrintInfo.
class PrintOptionsModel {
public:
    // The painted area of each group.
    enum Group { ReportGroup = 1, SingleGroup = 2, GraphGroup = 3 };

    struct Place {
        TSelBox* box;
        QRect rect;
    };

    // The language list: text id and value of each entry, in list order.
    struct LanguageEntry {
        int textId;
        int language;
    };
    static const std::vector<LanguageEntry>& Languages();
    // The entry whose value is the language, or the first.
    static int LanguageIndex(int language);
    // Ctrl alone with D asks for German, with E for English: the language to switch to,
    // or 0 (another key, other modifiers held, or that language already in use).
    static int LanguageForKey(int key, int modifiers, int currentLanguage);

    PrintOptionsModel();

    // The fixed labels by their ids, in the current interface language.
    void SetTexts();
    // The measure labels, the same in all three groups.
    void SetLabels(const QString& lleq, const QString& lleqK, const QString& lPeak);
    void SetL120(bool showIt, const QString& l120);
    void SetLFull(bool showIt, const QString& lFull);
    // Loads one group (modes 1 to 3; others do nothing).
    void SetDefault(int mode, const TPrintInfo& data);
    // The report group's measures: selected when monitored, enabled when in the protocol.
    void PresetInfos(const TDaten& daten);
    // Reads one group; any other mode gives all false.
    TPrintInfo GetValues(int mode) const;

    // A click at (x, y) in a group's area of the given size: toggles the box of the row
    // under it as the group's rules say. True when the area is to be repainted.
    bool Click(Group group, int x, int y, QSize area);
    // Where the boxes of a group sit in an area of the given size.
    std::vector<Place> Places(Group group, QSize area);
    // Where the report group's right column begins (0: in the middle); the window
    // gives its measures the room their labels need.
    void SetReportSplit(int x) { reportSplit_ = x; }
    int ReportSplit(QSize area) const;
    // The Print button is offered while any group is switched on.
    bool PrintButtonVisible() const { return printVisible_; }

    // Rows of a group's area.
    static int RowCount(Group group) { return group == ReportGroup ? 4 : 5; }

    // Report group.
    TSelBox spProt, spLeq, spLeqK, spPeak, spL120, spLFull;
    // Single-value group.
    TSelBox sEinzel, sELeq, sELeqK, sEPeak, sEOver;
    // Graph group.
    TSelBox sGrafik, sGLeq, sGLeqK, sGPeak, sGColor;

private:
    void UpdateSingleGroup();
    void UpdateGraphGroup();
    void UpdatePrintButton();
    void UpdateMeasureGroup(TSelBox& main, TSelBox& leq, TSelBox& leqK, TSelBox& peak, TSelBox& option);

    bool printVisible_ = true;
    int reportSplit_ = 0;
};
