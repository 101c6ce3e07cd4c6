#pragma once

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TDaten;
struct ViewerActions;

// The protocol viewer's menu bar: the file, display and options menus, their texts,
// which items each view and state enables, and the display choices the options hold
// (the graph's top and range in the data, which curves the graph draws and which
// value columns the list shows).
//
// Threads: the viewer's (GUI) thread.
class ProtocolViewerMenus {
public:
    // What the items ask of the viewer.
    struct Commands {
        std::function<void()> load;
        std::function<void()> exportCsv;
        std::function<void()> print;
        std::function<void()> close;
        std::function<void(int)> setMode;
        std::function<void()> lookForTimestamp;
        std::function<void()> showAll;
        // A menu opens: the viewer refreshes the items from its state.
        std::function<void()> refresh;
        // The graph's top, range or curves changed.
        std::function<void()> graphChanged;
        // A value column was switched.
        std::function<void()> columnsChanged;
    };

    // Builds the menu bar of window (the viewer's menu bar and window shortcuts);
    // data is the viewer's data object, which outlives the menus.
    ProtocolViewerMenus(QWidget& window, TDaten& data, Commands commands);
    ProtocolViewerMenus(const ProtocolViewerMenus&) = delete;
    ProtocolViewerMenus& operator=(const ProtocolViewerMenus&) = delete;

    void SetTexts();
    // The menu bar in the scheme's colours after a change of the colour layout.
    void ApplyColors();
    // What a menu shows as it opens: the items that depend on the running measurement,
    // the checked view, the graph settings of the data and the flags.
    void Refresh(bool measuring, bool loaded, int mode);
    // The items of each view.
    void ShowGraphItems();
    void ShowReportItems();
    void ShowSingleValueItems(bool measuring);
    // The items a (not) loaded protocol enables; a loaded one also sets the curves
    // and columns from its flags.
    void EnableViews(const ViewerActions& a, bool loaded, bool measuring);

    bool CurvesShown(int which) const;
    bool ColumnShown(int which) const;

    QMenuBar* MenuBar() const { return menuBar_; }
    QAction* LoadAction() const { return aLoad; }
    QAction* CsvAction() const { return aCSVEinzelwerte; }
    QAction* PrintAction() const { return aPrintProt; }
    QAction* CloseAction() const { return aClose; }
    QAction* ReportAction() const { return aReport; }
    QAction* SingleValuesAction() const { return aEinzelwerte; }
    QAction* GraphicAction() const { return aGrafik; }
    QAction* TimestampAction() const { return aZeitSuchen; }
    QMenu* FileMenu() const { return Datei1; }
    QMenu* DisplayMenu() const { return Anzeige1; }
    QMenu* OptionsMenu() const { return Optionen1; }
    QMenu* MaxSplMenu() const { return Obergrenze1; }
    QMenu* RangeMenu() const { return Anzeigebereich1; }
    QMenu* TracesMenu() const { return Kurven1; }
    QMenu* ValuesMenu() const { return Werte1; }

private:
    void SetGraphOptionsEnabled(bool on);

    TDaten& data_;
    Commands commands_;
    bool bkLeq = true, bkLeqK = true, bkPeak = true;
    bool bwleq = true, bwleqk = true, bwPeak = true;

    QMenuBar* menuBar_ = nullptr;
    QMenu* Datei1 = nullptr;
    QAction* aLoad = nullptr;
    QAction* aCSVEinzelwerte = nullptr;
    QAction* aPrintProt = nullptr;
    QAction* aClose = nullptr;
    QMenu* Anzeige1 = nullptr;
    QAction* aReport = nullptr;
    QAction* aEinzelwerte = nullptr;
    QAction* aGrafik = nullptr;
    QMenu* Optionen1 = nullptr;
    QMenu* Obergrenze1 = nullptr;
    QMenu* Anzeigebereich1 = nullptr;
    QMenu* Kurven1 = nullptr;
    QAction* kLeq = nullptr;
    QAction* kLeqK = nullptr;
    QAction* kPeak = nullptr;
    QMenu* Werte1 = nullptr;
    QAction* wLeq = nullptr;
    QAction* wLeqK = nullptr;
    QAction* wPeak = nullptr;
    QAction* aZeitSuchen = nullptr;
    QAction* aShowAll = nullptr;
};
