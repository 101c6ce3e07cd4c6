/*
 * Builds the main window's menu bar and two popups from entry tables, connects each entry to the
 * service or window part it drives, and recomputes captions, visibility and checks as menus open.
 * The constructor's order matters: Build registers every bar entry in actions_ and menus_ by name,
 * BuildPopups adds the popup entries, Wire looks those names up to connect them, and SetCaptions
 * fills the texts, which start empty. Choose replays a user's choice by opening the menus that
 * hold an entry, checking that it is reachable and triggering it.
 */
#include "app/ui/MainMenu.h"

#include "app/AudioSetupNotice.h"
#include "app/display/NoticeSink.h"
#include "app/hub/MainCommandTable.h"
#include "app/MainMenuRules.h"
#include "app/hub/MainState.h"
#include "engine/AudioServices.h"
#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/MenuBarStyle.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"
#include "engine/EngineControl.h"
#include "engine/StatusEvaluation.h"
#include "foundation/CommandSink.h"
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

namespace {

// Argument sent with the clock-tick command after the user picks a clock mode.
constexpr int kClockTickArg = 4;

// Entry names in the tables are Latin-1 C strings; every lookup in actions_ and menus_ converts
// them through this.
QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

} // namespace

// As a child object of the window this menu is deleted with it.
MainMenu::MainMenu(TOBProMaster& window) : QObject(&window), window_(window), services_(window.services())
{
    Build();
    BuildPopups();
    Wire();
    SetCaptions();
}

MainMenu::~MainMenu()
{
    // The bar belongs to the window and may outlive this object for a moment.
    if (bar_)
        bar_->setStyle(nullptr);
    // The style has no Qt parent, so it is deleted by hand once the bar no longer refers to it.
    delete style_;
}

// Creates one menu for each entry that has children and one action for each leaf, in table order;
// a child's parent entry must come earlier in the table, or its menu is not yet in menus_ when the
// child looks it up.
void MainMenu::Build()
{
    bar_ = new QMenuBar(&window_);
    bar_->setObjectName(QStringLiteral("MainMenu"));
    // The bar is drawn by the program in the colours of the layout, also where a
    // desktop would take it into its own panel.
    bar_->setNativeMenuBar(false);
    style_ = new MenuBarStyle;
    bar_->setStyle(style_);
    window_.setMenuBar(bar_);

    for (const MainMenuEntry& e : MainMenuEntries()) {
        const QString name = Name(e.name);
        // An entry becomes a menu when any table entry names it as parent, so the whole table is
        // scanned for each entry.
        const bool hasChildren = std::any_of(MainMenuEntries().begin(), MainMenuEntries().end(),
            [&e](const MainMenuEntry& c) { return c.parent && qstrcmp(c.parent, e.name) == 0; });
        QAction* action = nullptr;
        if (hasChildren) {
            // A top-level menu is parented to the bar, a submenu to its parent menu, so Qt deletes
            // submenus along with their parents.
            QMenu* parentMenu = e.parent ? menus_.value(Name(e.parent)) : nullptr;
            auto* m = new QMenu(parentMenu ? static_cast<QWidget*>(parentMenu) : bar_);
            m->setObjectName(name);
            m->setToolTipsVisible(true);
            menus_.insert(name, m);
            if (parentMenu) {
                if (e.separatorBefore)
                    parentMenu->addSeparator();
                // addMenu returns the submenu's menu action, so actions_ also holds that action
                // under the menu's name; action() on a menu name gives it.
                action = parentMenu->addMenu(m);
            } else {
                action = bar_->addMenu(m);
            }
        } else if (e.parent) {
            QMenu* parentMenu = menus_.value(Name(e.parent));
            if (e.separatorBefore)
                parentMenu->addSeparator();
            // Captions stay empty here; SetCaptions fills them.
            action = parentMenu->addAction(QString());
        } else {
            action = bar_->addAction(QString());
        }
        action->setObjectName(name);
        // NoRole keeps the toolkit from moving entries into an application menu by guessing from
        // their text.
        action->setMenuRole(QAction::NoRole);
        actions_.insert(name, action);
    }
    // These entries carry a check mark; LanguageOpening, LayoutOpening and ShowStatus set it from
    // the real state rather than leaving the toolkit's toggle.
    for (const char* name : {"Deutsch1", "English1", "lsMic", "lsRef", "mDLMod_D", "mDlMod_N", "mmFullSize",
             "mmLHideMenu", "mmLBoldLabel"})
        action(Name(name))->setCheckable(true);
}

// The popup entries go into actions_ so action() and Choose find them, but the popups themselves
// are not in menus_.
void MainMenu::BuildPopups()
{
    popTimeMode_ = new QMenu(&window_);
    popTimeMode_->setObjectName(QStringLiteral("popTimeMode"));
    // The group makes the mode entries exclusive: checking one unchecks the others.
    auto* modes = new QActionGroup(popTimeMode_);
    for (const PopupEntry& e : TimeModeEntries()) {
        QAction* a = popTimeMode_->addAction(QString());
        a->setObjectName(Name(e.name));
        a->setCheckable(true);
        a->setActionGroup(modes);
        // The tag is kept on the action and captured by value, so each entry reports its own mode
        // to ClockModeChosen.
        a->setData(e.tag);
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, tag = e.tag] { ClockModeChosen(tag); });
    }
    // The count-down is never offered.
    action(QStringLiteral("mTimeDown"))->setVisible(false);
    popTimeMode_->addSeparator();
    QAction* sync = popTimeMode_->addAction(QString());
    sync->setObjectName(Name(kTimeSyncEntry));
    sync->setCheckable(true);
    actions_.insert(sync->objectName(), sync);
    // The setting is flipped first and the web-time sync is started in both cases, whether the
    // option turned on or off.
    connect(sync, &QAction::triggered, this, [this] {
        Settings& s = services_.settings();
        s.syncWebTime = !s.syncWebTime;
        services_.remote().StartWebTimeSync();
    });
    // Each opening recomputes the checks from the stored clock mode, so a mode changed elsewhere
    // shows correctly; the sync toggle is locked while a measurement runs.
    connect(popTimeMode_, &QMenu::aboutToShow, this, [this, sync] {
        const int mode = services_.settings().clockMode;
        for (const PopupEntry& e : TimeModeEntries())
            action(Name(e.name))->setChecked(ClockModeForTag(e.tag) == mode);
        sync->setEnabled(!MeasurementRunning.load());
        ShowTimeSync();
    });

    popVol_ = new QMenu(&window_);
    popVol_->setObjectName(QStringLiteral("popVol"));
    for (const PopupEntry& e : NoiseLevelEntries()) {
        // Noise-level captions are fixed text from the table; SetCaptions does not touch them,
        // unlike the clock-mode entries.
        QAction* a = popVol_->addAction(QString::fromLatin1(e.fixedCaption));
        a->setObjectName(Name(e.name));
        a->setData(e.tag);
        actions_.insert(a->objectName(), a);
        connect(a, &QAction::triggered, this, [this, tag = e.tag] { NoiseLevelChosen(tag); });
    }
}

// Connects an entry to a member handler; the name must be registered, or there is no sender and no
// connection.
void MainMenu::On(const char* name, void (MainMenu::*handler)())
{
    connect(action(Name(name)), &QAction::triggered, this, handler);
}

// Connects each bar entry's trigger, the six opening handlers, and the clicks on the face's clock,
// top bar and level meter; lambdas reach services and window parts through references captured
// here.
void MainMenu::Wire()
{
    AppServices& s = services_;
    MainWindowParts& w = window_.windowParts();
    // Lambda form of On, likewise resolving names through actions_ filled by Build.
    const auto on = [this](const char* name, auto&& f) { connect(action(Name(name)), &QAction::triggered, this, f); };

    on("Beenden1", [this] { window_.close(); });

    on("DoGrundeinstellung", [&s] { s.programSettings().ShowBasicSettings(); });
    on("Soundkarte1", [&s] { s.engineServices().audioDevice().RunAudioDialog(); });
    // An open correction-text editor comes first; the wizards wait until it is closed.
    on("miVerify", [this, &s] {
        if (!EditorToFront())
            s.calibrationServices().calibration().RunCalibration(true, true);
    });
    on("KalStart", [this, &s] {
        if (!EditorToFront())
            s.calibrationServices().calibration().RunCalibration(true, false);
    });
    on("lsMic", [&s] { s.engineServices().engine().spotSearch().FindPeakClick(false); });
    on("lsRef", [&s] { s.engineServices().engine().spotSearch().FindPeakClick(true); });
    on("Korrekturfaktoren1", [this, &s] {
        if (!EditorToFront())
            s.calibrationServices().correction().RunKorrWizard();
    });
    on("mmMV", [&s] { s.protocolServices().regulation().ShowFreeMeasurementDialog(); });
    on("Optionen1", [this, &s] { s.programSettings().ShowOptionsDialog(window_.controller().state().lastOptionID, 0, 0); });
    // Language changes are sent as main commands instead of being applied here.
    on("Deutsch1", [] { PostMainCommand(MainCmd::Language, kLangGerman); });
    on("English1", [] { PostMainCommand(MainCmd::Language, kLangEnglish); });
    On("miResetAll", &MainMenu::ResetAll);

    on("miDaten", [&w] { w.protocolWindows().EnterProtocolData(); });
    on("Hinweisendern1", [] { PostMainCommand(MainCmd::EditHints, 0); });
    on("miImmi1", [this] { ImmissionChosen(action(QStringLiteral("miImmi1")), true); });
    on("miImmi2", [this] { ImmissionChosen(action(QStringLiteral("miImmi2")), false); });
    on("miImmi3", [this] { ImmissionChosen(action(QStringLiteral("miImmi3")), false); });
    on("miEImmi", [this] { ImmissionChosen(action(QStringLiteral("miEImmi")), true); });

    on("AuswahlMessung", [&s] { s.protocolServices().regulation().SelectRegulation(); });
    // A free measurement starts only when the level is high enough; otherwise the choice does
    // nothing here.
    on("dinStart", [&s] {
        if (s.measurementRun().IsLevelHighEnough())
            s.measurementRun().MessungStarten(false);
    });
    on("mmMDIN", [&s] { s.measurementRun().StartDinMessung(); });
    on("Messungbeenden1", [&s] { s.measurementRun().StopMessung(1); });

    on("Anzeigen1", [&s, &w] { w.protocolWindows().ShowProt(s.settings().lastProt); });
    On("ProtokollderletztenMessungdrucken1", &MainMenu::PrintLastProtocol);
    on("Durcken1", [&w] { w.protocolWindows().SelectAndPrintProt(); });
    on("AbgebrocheneMessungwiederherstellen1",
        [this, &w] { w.protocolWindows().ShowRestoreDialog(window_.controller().state().restorePfad); });
    on("miShowCalList", [&w] { w.calibrationWindows().ShowCalTable(); });

    On("mInfoParameter", &MainMenu::ShowCurrentSettings);
    on("Soundkarten1", [&s] { ShowNotice(AudioSetupNotice(s.engineServices().audioDevice().CollectAudioSetupInfo())); });

    on("mDLMod_D", [&s] { emit s.displays().setDisplayColors(kLayoutLight, true); });
    on("mDlMod_N", [&s] { emit s.displays().setDisplayColors(kLayoutDark, true); });
    on("mmFullSize", [this] { window_.ToggleFullScreen(); });
    on("mmLHideMenu", [this] { window_.ToggleMenuBar(); });
    On("mmLBoldLabel", &MainMenu::ToggleBoldValues);
    on("resetVuPeak", [&s] { s.engineServices().ResetVuPeakLatch(); });

    connect(menu(QStringLiteral("Einstellung1")), &QMenu::aboutToShow, this, &MainMenu::SettingsOpening);
    connect(menu(QStringLiteral("Sprache1")), &QMenu::aboutToShow, this, &MainMenu::LanguageOpening);
    connect(menu(QStringLiteral("Messung1")), &QMenu::aboutToShow, this, &MainMenu::DataOpening);
    connect(menu(QStringLiteral("DIN1590551")), &QMenu::aboutToShow, this, &MainMenu::MeasureOpening);
    connect(menu(QStringLiteral("Protokoll1")), &QMenu::aboutToShow, this, &MainMenu::ReportOpening);
    connect(menu(QStringLiteral("Layout")), &QMenu::aboutToShow, this, &MainMenu::LayoutOpening);

    MainFace* face = window_.panels().face();
    connect(face, &MainFace::clockClicked, this, [this](Qt::MouseButton button, QPoint pos) {
        // The left button while measuring switches the clock mode (the window's own
        // handler); otherwise the clock-mode menu opens.
        if (button == Qt::RightButton || (button == Qt::LeftButton && !MeasurementRunning.load()))
            ShowTimeModePopup(pos);
    });
    // Only top-bar button 2 is handled by the menu; other buttons are ignored here.
    connect(face, &MainFace::topBarButtonClicked, this, [this](int button) {
        if (button == 2)
            window_.ToggleMenuBar();
    });
    // A right-click on the level meter offers the noise-level popup at the click, converted from
    // box to screen coordinates.
    connect(face->box(MainFace::VU), &PaintBox::mouseDown, this, [this, face](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::RightButton)
            ShowNoiseLevelPopup(face->box(MainFace::VU)->mapToGlobal(pos));
    });
}

// Sets every bar and clock-mode caption for the current language, then redoes the time-sync
// caption and the peak-hold entry, whose text or visibility depends on settings.
void MainMenu::SetCaptions()
{
    const int language = CurrentLanguage();
    // Build created an action for each MainMenuEntry, so each lookup here finds one.
    for (const MainMenuEntry& e : MainMenuEntries())
        action(Name(e.name))->setText(MenuText(MainMenuCaption(e, language)));
    for (const PopupEntry& e : TimeModeEntries())
        action(Name(e.name))->setText(MenuText(GetTextById(e.textId)));
    ShowTimeSync();
    ShowPeakHoldReset();
}

// The failed caption shows only while sync is on and the time sync reports failure; with sync off
// the plain caption shows even after a failure.
void MainMenu::ShowTimeSync()
{
    const bool on = services_.settings().syncWebTime;
    const bool failed = on && services_.engineServices().timeSync().failed();
    QAction* sync = action(Name(kTimeSyncEntry));
    sync->setText(MenuText(GetTextById(failed ? kTimeSyncFailedTextId : kTimeSyncTextId)));
    sync->setChecked(on);
}

void MainMenu::ShowPeakHoldReset()
{
    // Shown only for a hold time of 0.
    action(QStringLiteral("resetVuPeak"))->setVisible(services_.settings().peakHoldTime == 0);
}

void MainMenu::SetIdleMenus(bool idle)
{
    // What kept the measurement from starting is past once it runs: its notice
    // must not stay over the running display.
    if (!idle && readinessNotice_ != 0) {
        window_.panels().notices().CloseNotice(readinessNotice_);
        readinessNotice_ = 0;
    }
    for (const QString& name : IdleOnlyMenuItems())
        action(name)->setVisible(idle);
    UpdateImmissionMenu(idle);
    action(Name(kStopMenuItem))->setVisible(!idle);
    // Made visible after the loop, so this entry shows in both states even if the idle-only list
    // hides it.
    action(QStringLiteral("Anzeigen1"))->setVisible(true);
}

void MainMenu::UpdateImmissionMenu(bool idle)
{
    const TDaten* d = services_.protocolServices().defaultData();
    // Correction times for the A, C and Z weightings shape the entries; without default data the
    // menu is built as if measuring, with all times 0.
    const ImmissionMenu m = d ? BuildImmissionMenu(idle, d->correction().GetKorrTime(TDaten::kWeightA), d->correction().GetKorrTime(TDaten::kWeightC),
                                    d->correction().GetKorrTime(TDaten::kWeightZ))
                              : BuildImmissionMenu(false, 0, 0, 0);
    // A hidden item keeps its last caption and tag; only visible items are refreshed.
    const auto apply = [this](const char* name, const ImmissionItem& item) {
        QAction* a = action(Name(name));
        a->setVisible(item.visible);
        if (!item.visible)
            return;
        a->setText(MenuText(item.caption));
        a->setData(item.tag);
    };
    apply("miImmi1", m.places[0]);
    apply("miImmi2", m.places[1]);
    apply("miImmi3", m.places[2]);
    apply("miEImmi", m.substitute);
}

// Both start entries share the general status hint as tooltip, while calibration and correction
// carry their own hints.
void MainMenu::ShowStatus(const StatusResult& status)
{
    const auto set = [this](const char* name, bool enabled, const QString& hint) {
        QAction* a = action(Name(name));
        a->setEnabled(enabled);
        a->setToolTip(hint);
    };
    set("KalStart", status.calibrationEnabled, status.calibrationHint);
    set("Korrekturfaktoren1", status.correctionEnabled, status.correctionHint);
    set("dinStart", status.freeStartEnabled, status.statusHint);
    set("mmMDIN", status.dinStartEnabled, status.statusHint);
    // These checks are set from the status, replacing the toggle the toolkit applies on a click.
    action(QStringLiteral("lsMic"))->setEnabled(status.findPeakMicEnabled);
    action(QStringLiteral("lsMic"))->setChecked(status.findPeakMicChecked);
    action(QStringLiteral("lsRef"))->setEnabled(status.findPeakRefEnabled);
    action(QStringLiteral("lsRef"))->setChecked(status.findPeakRefChecked);
    action(QStringLiteral("miVerify"))->setVisible(status.verificationVisible);
}

// Each opening requests a fresh status evaluation; lsRef is offered only while inputAssign is 3.
void MainMenu::SettingsOpening()
{
    PostMainCommand(MainCmd::EvaluateStatus, 0);
    action(QStringLiteral("lsRef"))->setVisible(services_.settings().inputAssign == 3);
}

void MainMenu::LanguageOpening()
{
    action(QStringLiteral("Deutsch1"))->setChecked(CurrentLanguage() == kLangGerman);
    action(QStringLiteral("English1"))->setChecked(CurrentLanguage() == kLangEnglish);
}

// Recomputes the immission entries for the current measurement state each time the data menu
// opens.
void MainMenu::DataOpening()
{
    UpdateImmissionMenu(!MeasurementRunning.load());
}

// Puts the start caption for the current regulation on the entry and, while idle, shows a
// readiness notice when ReadinessNotice returns one for the current status.
void MainMenu::MeasureOpening()
{
    const TOBPreset regulation = services_.protocolServices().CurrentRegulation();
    action(QStringLiteral("dinStart"))->setText(MenuText(StartMeasurementCaption(regulation, CurrentLanguage())));

    const StatusResult& status = services_.measurementRun().status();
    if (!MeasurementRunning.load()) {
        // At the Measure item's corner, where the menu opens and stays above the
        // notice: the notice keeps clear of the menu's room.
        QMenu* measure = menu(QStringLiteral("DIN1590551"));
        // Bottom-left of the Measure item in the bar, in screen coordinates, which is where its
        // menu opens.
        const QPoint corner = bar_->mapToGlobal(bar_->actionGeometry(measure->menuAction()).bottomLeft());
        if (auto notice = ReadinessNotice(status.statusId, status.statusHintId, corner)) {
            notice->keepClear = QRect(corner, measure->sizeHint());
            // The id is kept so SetIdleMenus can close the notice when a measurement starts; a
            // later opening overwrites the id of an earlier notice.
            readinessNotice_ = window_.panels().notices().Show(*notice);
        }
    }
}

void MainMenu::ReportOpening()
{
    const bool measuring = MeasurementRunning.load();
    const QString lastProt = services_.settings().lastProt;
    // The print entry's state and hint come from whether a last-protocol path is set and its file
    // exists, and whether a measurement runs.
    const LastProtocolEntry e = LastProtocolPrintEntry(lastProt, !lastProt.isEmpty() && QFileInfo::exists(lastProt), measuring);
    QAction* print = action(QStringLiteral("ProtokollderletztenMessungdrucken1"));
    print->setEnabled(e.enabled);
    print->setToolTip(e.hint);
    action(QStringLiteral("AbgebrocheneMessungwiederherstellen1"))->setVisible(!measuring);
    // The calibration list is offered only while idle and when the log holds at least one entry.
    action(QStringLiteral("miShowCalList"))->setVisible(!measuring && services_.calibrationServices().CalLogEntryCount() > 0);
}

void MainMenu::LayoutOpening()
{
    const int layout = ColorScheme().layout;
    action(QStringLiteral("mDLMod_D"))->setChecked(layout == kLayoutLight);
    action(QStringLiteral("mDlMod_N"))->setChecked(layout == kLayoutDark);
    // Full-screen is read from the frameless window flag rather than from a stored setting.
    action(QStringLiteral("mmFullSize"))->setChecked(window_.windowFlags().testFlag(Qt::FramelessWindowHint));
    action(QStringLiteral("mmLHideMenu"))->setChecked(!window_.MenuShown());
    action(QStringLiteral("mmLBoldLabel"))->setChecked(GetBoldValues());
    // These five captions are set again on each opening; each name must be in MainMenuEntries,
    // since the found iterator is dereferenced without a check.
    for (const char* name : {"mDLMod_D", "mDlMod_N", "mmFullSize", "mmLHideMenu", "mmLBoldLabel"}) {
        const auto it = std::find_if(MainMenuEntries().begin(), MainMenuEntries().end(),
            [name](const MainMenuEntry& e) { return qstrcmp(e.name, name) == 0; });
        action(Name(name))->setText(MenuText(MainMenuCaption(*it, CurrentLanguage())));
    }
}

bool MainMenu::Choose(const QString& name)
{
    QAction* a = action(name);
    if (!a)
        return false;
    QMenu* own = menus_.value(name);
    QList<QMenu*> chain;
    // Walks Qt parents upward from the menu itself or from the entry's parent, putting each QMenu
    // in front, so the outermost comes first; the walk stops at the first parent that is not a
    // menu, such as the bar or the window. An entry of a submenu of a bar menu gives [bar menu,
    // submenu]; a bare bar entry gives an empty chain.
    for (QObject* p = own ? static_cast<QObject*>(own) : a->parent(); auto* m = qobject_cast<QMenu*>(p); p = m->parent())
        chain.prepend(m);
    // The popups are parented to the window, so a chain that passes through one ends with it in
    // first place.
    const bool popup = !chain.isEmpty() && (chain.first() == popTimeMode_ || chain.first() == popVol_);
    if (popup) {
        if (!chain.first()->isVisible())
            return false;
    } else {
        // What an earlier choice left open closes first.
        while (QWidget* open = QApplication::activePopupWidget())
            open->close();
        for (qsizetype i = 0; i < chain.size(); ++i) {
            QMenu* m = chain[i];
            // The outermost menu opens under its bar item and each submenu at the top-right of its
            // item in the menu above, so opening handlers run from outer to inner.
            const QPoint at = i == 0 ? bar_->mapToGlobal(bar_->actionGeometry(m->menuAction()).bottomLeft())
                                     : chain[i - 1]->mapToGlobal(chain[i - 1]->actionGeometry(m->menuAction()).topRight());
            m->popup(at);
        }
    }
    // For a menu name the chain stays open and the result is true, whatever the menus' enabled
    // state.
    if (own)
        return true;
    // A person reaches an entry only through menus that show: an entry of a menu
    // hidden while measuring is out of reach, whatever its own state.
    bool reachable = true;
    for (QMenu* m : chain)
        reachable = reachable && m->menuAction()->isVisible() && m->menuAction()->isEnabled();
    const bool acts = reachable && a->isVisible() && a->isEnabled();
    // Menus close innermost first, and only then does the entry trigger, so the handler runs with
    // its menus already hidden.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->hide();
    if (acts)
        a->trigger();
    // False for an unreachable, hidden or disabled entry, which is then not triggered.
    return acts;
}

void MainMenu::ShowTimeModePopup(QPoint globalPos)
{
    popTimeMode_->popup(globalPos);
}

void MainMenu::ShowNoiseLevelPopup(QPoint globalPos)
{
    // The menu belongs to the level meter only while the loudest-spot search runs.
    if (services_.engineServices().engine().spotSearch().IsFindPeak())
        popVol_->popup(globalPos);
}

void MainMenu::ClockModeChosen(int tag)
{
    // The mode is stored before the clock-tick command is sent, so the setting is already in place
    // when that command runs.
    services_.settings().clockMode = ClockModeForTag(tag);
    PostMainCommand(MainCmd::ClockTick, kClockTickArg);
}

void MainMenu::NoiseLevelChosen(int tag)
{
    AudioServices* audio = services_.engineServices().audio();
    // Without an audio service the current level is taken as 0.
    const int current = audio ? audio->noise().OutLevelDB() : 0;
    // NoiseLevelToSet decides whether the tag leads to a new level at all; when it gives nothing,
    // no command is sent.
    if (const std::optional<int> level = NoiseLevelToSet(tag, current))
        PostMainCommand(MainCmd::NoiseLevel, *level);
}

void MainMenu::ImmissionChosen(QAction* item, bool storePosition)
{
    // The first items open the editor where the user clicked; the others where it was last.
    if (storePosition)
        services_.settings().posEditKorr = QCursor::pos();
    // The item's data is the tag UpdateImmissionMenu stored when the entry was last made visible.
    window_.windowParts().calibrationWindows().ShowKorrTextEditor(item->data().toInt());
}

void MainMenu::ShowCurrentSettings()
{
    QMenu* info = menu(QStringLiteral("Info1"));
    // The settings panel opens at the bottom-right of the Info entry, mapped to screen
    // coordinates.
    const QPoint corner = info->mapToGlobal(info->actionGeometry(action(QStringLiteral("mInfoParameter"))).bottomRight());
    window_.panels().ShowCurrentSettings(services_.programSettings().CurrentSettings(), corner);
}

void MainMenu::ToggleBoldValues()
{
    // Flips the setting, applies it to drawing, then repaints the value fields and the peak
    // display so the change shows at once.
    Settings& s = services_.settings();
    s.boldLabel = !s.boldLabel;
    SetBoldValues(s.boldLabel);
    window_.displays().RepaintValueDisplays();
    window_.displays().peakView().ShowPeakC();
}

void MainMenu::ResetAll()
{
    // Repaints only when ResetAll returns true.
    if (services_.programSettings().ResetAll())
        window_.displays().RepaintValueDisplays();
}

// Prints the last protocol directly when its path is set and the file exists; otherwise the user
// picks one to print.
void MainMenu::PrintLastProtocol()
{
    const QString lastProt = services_.settings().lastProt;
    if (!lastProt.isEmpty() && QFileInfo::exists(lastProt))
        window_.windowParts().protocolWindows().PrintIt(lastProt);
    else
        window_.windowParts().protocolWindows().SelectAndPrintProt();
}

// True when a correction-text editor was open and has been brought forward, in which case the
// wizard handlers start nothing.
bool MainMenu::EditorToFront()
{
    return window_.windowParts().calibrationWindows().KorrTextEditorToFront();
}
