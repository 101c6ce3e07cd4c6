#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QString>

class AppServices;
class MenuBarStyle;
class QAction;
class QMenu;
class QMenuBar;
class TOBProMaster;
struct StatusResult;

// The main window's menu bar with every entry and what it does, the opening
// handlers that recompute entries each time a menu opens, and the clock-mode and
// test-noise popups. Entries are found by their names (the Part's object names).
class MainMenu : public QObject {
    Q_OBJECT
public:
    explicit MainMenu(TOBProMaster& window);
    ~MainMenu() override;

    QMenuBar* bar() const { return bar_; }
    // The entry of that name (a menu's entry for a top-level item); null when unknown.
    QAction* action(const QString& name) const { return actions_.value(name); }
    QMenu* menu(const QString& name) const { return menus_.value(name); }
    QMenu* timeModePopup() const { return popTimeMode_; }
    QMenu* noiseLevelPopup() const { return popVol_; }
    // Every entry of the bar and its menus, popups included, by name.
    const QHash<QString, QAction*>& actions() const { return actions_; }

    // Every caption in the current language (the language switch).
    void SetCaptions();
    // The peak hold is cleared by hand only when it is held until then.
    void ShowPeakHoldReset();
    // The network-time entry: its caption says when the last synchronisation failed.
    void ShowTimeSync();
    // The entries that exist only while no measurement runs; a measurement that
    // starts closes the readiness notice.
    void SetIdleMenus(bool idle);
    void UpdateImmissionMenu(bool idle);
    // The readiness evaluation on the start, calibration and correction entries.
    void ShowStatus(const StatusResult& status);

    // The opening handlers (run by the menus' aboutToShow).
    void SettingsOpening();
    void LanguageOpening();
    void DataOpening();
    void MeasureOpening();
    void ReportOpening();
    void LayoutOpening();

    // An entry chosen as a user would: the menus that hold it open (their opening
    // handlers run), close, and the entry acts; false when it is hidden or disabled.
    // A menu's name only opens that menu. Entries of the popups act only while their
    // popup is open.
    bool Choose(const QString& name);

    // The clock-mode popup at a screen point (the clock area's left edge, the bar's top).
    void ShowTimeModePopup(QPoint globalPos);
    // The test-noise level popup of the level meter, while the loudest-spot search runs.
    void ShowNoiseLevelPopup(QPoint globalPos);

private:
    void Build();
    void BuildPopups();
    void Wire();
    void On(const char* name, void (MainMenu::*handler)());
    void ClockModeChosen(int tag);
    void NoiseLevelChosen(int tag);
    void ImmissionChosen(QAction* item, bool storePosition);
    void ShowCurrentSettings();
    void ToggleBoldValues();
    void ResetAll();
    void PrintLastProtocol();
    bool EditorToFront();

    TOBProMaster& window_;
    AppServices& services_;
    quint32 readinessNotice_ = 0; // id of the Measure menu's last readiness notice
    QMenuBar* bar_ = nullptr;
    MenuBarStyle* style_ = nullptr;
    QMenu* popTimeMode_ = nullptr;
    QMenu* popVol_ = nullptr;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
};
