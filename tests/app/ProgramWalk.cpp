/*
 * Drives the whole program's interface inside the test process and reports every surface it shows.
 * WalkProgram builds a Walker whose Run goes through a fixed sequence of steps: bar menus, popups,
 * menu dialogs, panel windows, a measurement, the report viewer and the exit question. Most steps
 * open their window through WithWindow, whose polling timer finds the new window even while the
 * opening call is still blocked in a modal loop, hands it to Visit and then closes it. Visit
 * records the path and passes path and widget to the caller's visitor; steps whose window never
 * appears are noted in the result's missed list. A second timer in Run catches modal windows that
 * no step is waiting for, ShownTexts gathers the visible words of one surface, and StartForWalk
 * prepares and starts the program in the state the walk expects.
 */
#include "ProgramWalk.h"

#include "InProcessProgram.h"
#include "app/MainMenuRules.h"
#include "app/ui/AttentionHost.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/ui/MainMenu.h"
#include "app/display/ui/MainPanels.h"
#include "app/settings/ui/TobpOptionen.h"
#include "PersonAtCorrectionWizard.h"
#include "calibration/ui/TShowCalTable.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "protocol/ui/TProtokoll.h"
#include "protocol/ui/TSingleValueView.h"
#include "protocol/ui/TiKal.h"
#include "calibration/TCalLog.h"
#include "support/MeasurementSetup.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// Used as the limit of every WaitUntil in the walk, so a window that never appears costs up to
// this long before its step is noted as missed.
constexpr int kOpenGuardMs = 20000; // failure guard only: a window opens at once
// Interval of WithWindow's poll timer; the timer keeps firing inside the modal loop that an
// opening call may enter, so a new window is found within about this time of showing.
constexpr int kPollMs = 20;

// Example: "Save && &Quit" becomes "Save \x01 &Quit", then "Save \x01 Quit", then "Save & Quit";
// the \x01 placeholder keeps written ampersands out of the removal step.
QString Plain(QString text)
{
    // "&&" is a written "&", a single "&" marks an accelerator.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // Every single "&" left at this point is removed, wherever it stands in the text.
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Texts that are empty after the marks are removed and the text is trimmed are skipped, so callers
// may pass any property unchecked; the rectangle is the widget's top-left mapped into its
// top-level window, so all texts of one window share coordinates.
void Add(QList<ShownText>& out, const QString& text, const char* kind, QWidget* w)
{
    const QString t = Plain(text).trimmed();
    if (t.isEmpty())
        return;
    QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    out.append({t, QString::fromLatin1(kind), w, r});
}

// isVisible alone also holds for a widget that is covered by other widgets or clipped away; an
// empty visible region leaves those out as well.
bool Shown(QWidget* w)
{
    return w->isVisible() && !w->visibleRegion().isEmpty();
}

// Hidden actions and separators give nothing; every other action gives its text as "menu" and may
// add its tool tip as "hint", both with the action's rectangle inside the menu.
void MenuTexts(QList<ShownText>& out, QMenu* menu)
{
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        const QString t = Plain(a->text()).trimmed();
        if (!t.isEmpty())
            out.append({t, QStringLiteral("menu"), menu, menu->actionGeometry(a)});
        // A tool tip equal to the action's text adds no words and is skipped; tool tips containing
        // "/" are skipped too.
        if (!a->toolTip().isEmpty() && a->toolTip() != a->text() && !a->toolTip().contains(QLatin1Char('/')))
            out.append({a->toolTip().trimmed(), QStringLiteral("hint"), menu, menu->actionGeometry(a)});
    }
}

// The visible top-level windows (menus and tool tips left out).
QSet<QWidget*> OpenWindows()
{
    QSet<QWidget*> set;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Hidden top-levels stay out, so a dialog that was closed but not deleted is not counted
        // as open; this set is the baseline that WithWindow and Menus compare against.
        if (w->isVisible() && w->windowType() != Qt::ToolTip && !qobject_cast<QMenu*>(w))
            set.insert(w);
    }
    return set;
}

// The window that opened since `before`: the modal one first.
QWidget* NewWindow(const QSet<QWidget*>& before)
{
    // The active modal widget is checked first because it is the one blocking the opening call;
    // among several new non-modal windows the set's order decides, so any one of them may be
    // returned.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && !before.contains(modal))
        return modal;
    for (QWidget* w : OpenWindows())
        if (!before.contains(w))
            return w;
    return nullptr;
}

// Escalates step by step: a dialog is rejected, as Cancel would do, which also ends its exec loop;
// a window still visible gets close(), which its close event may refuse; hide() comes last. A null
// or already hidden window is left alone, so a window that the step's own code closed needs no
// special case.
void CloseWindow(QWidget* w)
{
    if (!w || !w->isVisible())
        return;
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    if (w->isVisible())
        w->close();
    if (w->isVisible())
        w->hide();
}

// A menu's object name, else its place.
QString ProgramWalkNameOf(const QMenu* m, int place)
{
    // Example: an unnamed sub-menu whose action sits at index 3 of its parent's action list,
    // separators included, is named "3".
    return m->objectName().isEmpty() ? QString::number(place) : m->objectName();
}

void ProgramWalkClick(QWidget* w)
{
    // Sends a real press and release at the widget's centre, for example at (40, 12) on an 80×24
    // control, so painted controls that react only to mouse events are reached as well as buttons.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

// Holds the walk's state: the result being built, the caller's program and visitor by reference,
// both of which must outlive Run, and the set of windows a step is handling.
class Walker {
public:
    Walker(InProcessProgram& program, const SurfaceVisitor& visit) : program_(program), visit_(visit) {}

    // Filled by Visit and by the steps; WalkProgram returns it once Run is done.
    WalkResult result;

    void Run()
    {
        // A modal window no step waits for (a question the walk did not expect) would
        // hold the walk: it is visited, noted and cancelled.
        QTimer stray;
        // A modal must stay active through five ticks in a row, about one second, before it counts
        // as stray; this gives a step's own 20 ms poll time to claim it first.
        stray.setInterval(200);
        QPointer<QWidget> seen;
        int ticks = 0;
        QObject::connect(&stray, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            // Windows in handling_ belong to a running step or to a stray already being handled,
            // so they reset the count and are left alone.
            if (!m || handling_.contains(m)) {
                seen = nullptr;
                return;
            }
            // A different modal restarts the count, so only a window that keeps blocking is
            // treated as stray.
            if (m != seen) {
                seen = m;
                ticks = 0;
                return;
            }
            if (++ticks < 5)
                return;
            // The path names the widget's class, for example "unexpected QMessageBox"; the same
            // path is later recorded as visited by VisitPages.
            const QString path = QStringLiteral("unexpected ") + QString::fromLatin1(m->metaObject()->className());
            result.missed << path;
            // The window is marked before it is visited because Visit processes events, and this
            // timer may fire again inside its own handler.
            handling_.insert(m);
            // VisitPages may let the window be deleted; the QPointer then turns null, and
            // CloseWindow returns at once.
            QPointer<QWidget> guarded = m;
            VisitPages(path, m);
            CloseWindow(guarded);
            handling_.remove(m);
        });
        // The steps run in this fixed order; ExitQuestion comes last because it calls close on the
        // main window.
        stray.start();
        Visit(QStringLiteral("main window"), &window());
        Menus(QString());
        Popups();
        SettingsDialogs();
        DataDialogs();
        ReportDialogs();
        InfoWindows();
        PanelWindows();
        Measurement();
        Viewer();
        ExitQuestion();
    }

private:
    TOBProMaster& window() { return program_.window(); }
    MainMenu& menu() { return window().menu(); }

    // Pending events are handled first so the layouts, paints and texts that the step changed are
    // in place before the visitor reads the widget.
    void Visit(const QString& path, QWidget* w)
    {
        QCoreApplication::processEvents();
        result.visited << path;
        visit_({path, w});
    }

    // A window, and every other page of its tab and page stacks.
    void VisitPages(const QString& path, QWidget* w)
    {
        // The window is visited once as it stands and then once for every other page. n counts
        // visible tab widgets and stacks together; for example, a window whose only tab widget has
        // three tabs with tab 0 current gives the path itself, then "path / tab 0.1" and "path /
        // tab 0.2".
        Visit(path, w);
        int n = 0;
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            // Tab widgets that are not visible, such as those on another page, are skipped before
            // n grows, so they take no number.
            if (!tabs->isVisible())
                continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == was || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                Visit(path + QStringLiteral(" / tab %1.%2").arg(n).arg(i), w);
            }
            // The current page is put back so the window closes on the page it opened with.
            tabs->setCurrentIndex(was);
            ++n;
        }
        // findChildren searches the whole subtree, but nested stacks on pages that are not current
        // are invisible at this point and are skipped.
        for (QStackedWidget* stack : w->findChildren<QStackedWidget*>()) {
            // Tab widgets have their own stack.
            if (!stack->isVisible() || qobject_cast<QTabWidget*>(stack->parentWidget()))
                continue;
            const int was = stack->currentIndex();
            for (int i = 0; i < stack->count(); ++i) {
                if (i == was)
                    continue;
                stack->setCurrentIndex(i);
                Visit(path + QStringLiteral(" / page %1.%2").arg(n).arg(i), w);
            }
            stack->setCurrentIndex(was);
            ++n;
        }
    }

    // A menu while it shows, with its sub-menus.
    void VisitMenu(const QString& path, QMenu* m, QPoint at)
    {
        // popup(), unlike exec(), does not block, so the walk goes on while the menu shows.
        m->popup(at);
        QCoreApplication::processEvents();
        Visit(path, m);
        const QList<QAction*> actions = m->actions();
        for (int i = 0; i < actions.size(); ++i) {
            QAction* a = actions[i];
            // Every visible sub-menu is opened at its action's top-right corner in global
            // coordinates and walked before its parent is hidden; disabled sub-menus are walked as
            // well.
            if (a->menu() && a->isVisible())
                VisitMenu(path + QStringLiteral(" / ") + ProgramWalkNameOf(a->menu(), i), a->menu(),
                          m->mapToGlobal(m->actionGeometry(a).topRight()));
        }
        m->hide();
        QCoreApplication::processEvents();
    }

    // Runs `open`, which shows a window (a modal one inside it, until it closes; any
    // other after it at the latest), hands the window to `inside` while it shows and
    // closes it unless `inside` did.
    bool WithWindow(const QString& step, const std::function<bool()>& open, const std::function<void(QWidget*)>& inside)
    {
        // What the last window's close posted (an editor's "closed" message) is
        // handled first, so it cannot close the window this step opens.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The baseline is taken after those events, so no window that is already open can be taken
        // for the one this step opens.
        const QSet<QWidget*> before = OpenWindows();
        bool handled = false;
        // The timer, not the code after open(), finds the window: open() may run a modal loop and
        // return only once the window closes, and the timer's timeouts are still delivered inside
        // that loop.
        QTimer poll;
        poll.setInterval(kPollMs);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // handled is set before anything else runs, so further timeouts during the nested
            // loops of inside() take no second window.
            if (handled)
                return;
            QPointer<QWidget> w = NewWindow(before);
            if (!w)
                return;
            handled = true;
            poll.stop();
            // raw keeps the address for removal from handling_, because the QPointer becomes null
            // if inside() deletes the window.
            QWidget* raw = w;
            handling_.insert(raw);
            inside(w);
            // Closing the window ends a modal open() so it can return; if inside() already closed
            // it, this does nothing.
            CloseWindow(w);
            handling_.remove(raw);
        });
        poll.start();
        const bool acted = open();
        // When open() reports that it did nothing, there is no wait; a modal window was already
        // handled before open() returned, so handled is true by then.
        if (acted)
            WaitUntil([&] { return handled; }, kOpenGuardMs);
        poll.stop();
        // The note tells the two failures apart, for example "Options: nothing opened" against
        // "Options: not offered" when the menu refused the entry.
        if (!handled)
            result.missed << step + (acted ? QStringLiteral(": nothing opened") : QStringLiteral(": not offered"));
        return handled;
    }

    // more runs after the pages have been visited, with the window still open; it is where a step
    // opens the dialogs reached from this window.
    bool Dialog(const QString& path, const std::function<bool()>& open,
                const std::function<void(QWidget*)>& more = {})
    {
        return WithWindow(path, open, [&](QWidget* w) {
            VisitPages(path, w);
            if (more)
                more(w);
        });
    }

    bool Entry(const QString& path, const char* entry, const std::function<void(QWidget*)>& more = {})
    {
        // The bool from Choose decides whether a missing window is noted as "not offered" or as
        // "nothing opened".
        return Dialog(path, [&] { return menu().Choose(QString::fromLatin1(entry)); }, more);
    }

    // Waits until the readiness offers the entry (the Settings menu evaluates it as it
    // opens); Entry notes it when it never does.
    void WaitOffered(const char* entry)
    {
        // The action is looked up only once; if it is null, the condition never holds and the wait
        // runs for the full limit, and nothing is noted here.
        QAction* a = menu().action(QString::fromLatin1(entry));
        WaitUntil(
            [&] {
                // Re-evaluated on every look, so the menu's readiness follows the input's state
                // without waiting for the program to do it.
                window().services().measurementRun().EvaluateStatus();
                return a && a->isVisible() && a->isEnabled();
            },
            kOpenGuardMs);
    }

    // ---- menus and popups -------------------------------------------------------------
    void Menus(const QString& suffix)
    {
        for (const MainMenuEntry& e : MainMenuEntries()) {
            // Only top-level entries are looked up; sub-menus are reached through VisitMenu's
            // recursion.
            QMenu* m = e.parent ? nullptr : menu().menu(QString::fromLatin1(e.name));
            if (!m || !m->menuAction()->isVisible())
                continue;
            // The menu is placed below its entry on the bar, where a click would open it.
            const QPoint at = menu().bar()->mapToGlobal(menu().bar()->actionGeometry(m->menuAction()).bottomLeft());
            // The baseline is taken before the menu opens, so a notice that showing the menu
            // brings up is found once the menu has been hidden again.
            const QSet<QWidget*> before = OpenWindows();
            VisitMenu(QStringLiteral("menu ") + e.name + suffix, m, at);
            // The Measure menu tells what is missing before a start.
            if (QWidget* notice = NewWindow(before)) {
                Visit(QStringLiteral("notice ") + e.name + suffix, notice);
                CloseWindow(notice);
            }
        }
    }

    void Popups()
    {
        // All three popups open at the same point, 40, 40 inside the main window.
        const QPoint at = window().mapToGlobal(QPoint(40, 40));
        VisitMenu(QStringLiteral("popup clock"), menu().timeModePopup(), at);
        VisitMenu(QStringLiteral("popup graph"), window().graphView().GraphMenu(), at);
        VisitMenu(QStringLiteral("popup graph slider"), window().graphView().SliderMenu(), at);
        // The test-noise level belongs to the loudest-spot search.
        if (menu().Choose(QStringLiteral("lsMic"))) {
            QCoreApplication::processEvents();
            menu().ShowNoiseLevelPopup(at);
            if (menu().noiseLevelPopup()->isVisible())
                Visit(QStringLiteral("popup test noise"), menu().noiseLevelPopup());
            else
                result.missed << QStringLiteral("popup test noise");
            menu().noiseLevelPopup()->hide();
            menu().Choose(QStringLiteral("lsMic"));
        } else {
            result.missed << QStringLiteral("loudest-spot search");
        }
    }

    // ---- dialogs of the menus ---------------------------------------------------------
    void SettingsDialogs()
    {
        Entry(QStringLiteral("Basic settings"), "DoGrundeinstellung");
        Entry(QStringLiteral("Audio device"), "Soundkarte1");
        // The wizards are offered once the input runs again after the audio dialog.
        WaitOffered("KalStart");
        Entry(QStringLiteral("Calibration wizard"), "KalStart");
        WaitOffered("miVerify");
        Entry(QStringLiteral("Verification wizard"), "miVerify");
        WaitOffered("Korrekturfaktoren1");
        Entry(QStringLiteral("Correction wizard"), "Korrekturfaktoren1");
        // Opens the correction wizard a second time, now moving it through its pages.
        CorrectionWizardWithNoise();
        Entry(QStringLiteral("Measurement definition"), "mmMV");
        // The sub-dialogs open while Options is still showing; each nested Dialog takes its own
        // baseline, which already holds Options, so only the sub-dialog counts as new.
        Entry(QStringLiteral("Options"), "Optionen1", [this](QWidget* w) {
            auto* o = qobject_cast<TobpOptionen*>(w);
            if (!o)
                return;
            const QPoint at = o->mapToGlobal(QPoint(20, 20));
            // These openers call into the dialog directly and always return true, so a missing
            // window is noted as "nothing opened".
            Dialog(QStringLiteral("Options / Certificate"), [&] { o->certificateDialog(QString(), at); return true; });
            // Each of the four modes is a separate step, named for example "Options / Light scene
            // 2".
            for (int mode = 0; mode < 4; ++mode)
                Dialog(QStringLiteral("Options / Light scene %1").arg(mode), [&] { o->light().sceneEditor(mode, at); return true; });
            Dialog(QStringLiteral("Options / Colour"), [&] { o->PickColor(0); return true; });
            Dialog(QStringLiteral("Options / Folder"), [&] { ProgramWalkClick(o->SelDirButton()); return true; });
        });
        Entry(QStringLiteral("Reset all question"), "miResetAll");
    }

    // The built-in noise on its way: the loudest-place page offers it, and its level
    // page shows the level controls together with the instruction lines.
    void CorrectionWizardWithNoise()
    {
        WaitOffered("Korrekturfaktoren1");
        const QString path = QStringLiteral("Correction wizard with noise");
        WithWindow(path, [&] { return menu().Choose(QStringLiteral("Korrekturfaktoren1")); }, [&](QWidget* w) {
            auto* wizard = qobject_cast<TaKorr*>(w);
            if (!wizard) {
                result.missed << path + QStringLiteral(": not the wizard");
                return;
            }
            PersonAtCorrectionWizard person(true);
            const std::pair<int, const char*> stops[] = {{PersonAtCorrectionWizard::kLoudestPlace, " / loudest place"},
                {PersonAtCorrectionWizard::kNoiseLevel, " / noise level"}};
            for (const auto& [state, name] : stops) {
                // The stops are reached in order; the first stop that cannot be reached is noted
                // and ends the step, and later stops are not tried.
                if (!person.GoTo(*wizard, state, kOpenGuardMs)) {
                    result.missed << path + QString::fromLatin1(name);
                    return;
                }
                Visit(path + QString::fromLatin1(name), wizard);
            }
        });
    }

    void DataDialogs()
    {
        // Each entry is its own step, so one that is missed does not hold up the next.
        Entry(QStringLiteral("Protocol header"), "miDaten");
        Entry(QStringLiteral("Hints"), "Hinweisendern1");
        Entry(QStringLiteral("Immission place"), "miImmi1");
        Entry(QStringLiteral("Measurement location"), "miEImmi");
        Entry(QStringLiteral("Regulation chooser"), "AuswahlMessung");
    }

    void ReportDialogs()
    {
        Entry(QStringLiteral("Print from file"), "Durcken1");
        Entry(QStringLiteral("Restore"), "AbgebrocheneMessungwiederherstellen1");
        Entry(QStringLiteral("Calibration list"), "miShowCalList", [this](QWidget* w) {
            auto* list = qobject_cast<TShowCalTable*>(w);
            if (!list)
                return;
            // The newest entry, then its remark.
            QTest::mouseClick(list->List(), Qt::LeftButton, {}, QPoint(list->List()->width() / 2, 8));
            Dialog(QStringLiteral("Calibration list / Remark"), [&] { ProgramWalkClick(list->EditButton()); return true; });
        });
    }

    void InfoWindows()
    {
        Entry(QStringLiteral("Current settings"), "mInfoParameter");
        Entry(QStringLiteral("Audio input information"), "Soundkarten1");
    }

    void PanelWindows()
    {
        MainFace* face = window().panels().face();
        const QPoint at = window().mapToGlobal(QPoint(60, 60));
        // The panel's signal is emitted directly, as a click on value field 1 to 4 would emit it,
        // with the same point for every field; each field is a separate step.
        for (int field = 1; field <= 4; ++field)
            Dialog(QStringLiteral("Value field %1").arg(field), [&] { emit face->valueFieldClicked(field, at); return true; });
        Dialog(QStringLiteral("Display chooser"), [&] { window().attention().ShowDisplayChooser(1); return true; });
        Dialog(QStringLiteral("Limits panel"), [&] { emit face->limitsPanelClicked(1); return true; });
        Dialog(QStringLiteral("Address bar"), [&] { emit face->addressClicked(at); return true; });
    }

    // ---- a measurement: start, running, stop, end --------------------------------------
    void Measurement()
    {
        // If the pre-start window is a TiKal, its action button is pressed; any other window is
        // only visited and cancelled.
        const bool started = Dialog(QStringLiteral("Pre-start"), [&] { return menu().Choose(QStringLiteral("mmMDIN")); },
            [](QWidget* w) {
                if (auto* k = qobject_cast<TiKal*>(w))
                    ProgramWalkClick(k->ActionButton());
            });
        // Without a start, or when the running flag never turns true, no stop is tried and the
        // whole measurement counts as one missed step.
        if (!started || !WaitUntil([] { return MeasurementRunning.load(); }, kOpenGuardMs)) {
            result.missed << QStringLiteral("measurement");
            return;
        }
        Visit(QStringLiteral("main window (measuring)"), &window());
        // The bar menus are walked a second time, with " (measuring)" appended to each path, to
        // see them as they read while a measurement runs.
        Menus(QStringLiteral(" (measuring)"));
        // The first visible painted button whose accessible name equals that program text is
        // clicked; the return ends the search.
        Dialog(QStringLiteral("Stop question"), [&] { return menu().Choose(QStringLiteral("Messungbeenden1")); },
            [](QWidget* w) {
                // The question's button that ends the measurement.
                for (PaintBox* b : w->findChildren<PaintBox*>())
                    if (b->isVisible() && b->accessibleName() == GetTextById(227))
                        return ProgramWalkClick(b);
            });
        // If the measurement is still running once the limit is reached, no end window is looked
        // for.
        if (!WaitUntil([] { return !MeasurementRunning.load(); }, kOpenGuardMs)) {
            result.missed << QStringLiteral("measurement stop");
            return;
        }
        // The end window is found through the program's own accessor rather than through
        // WithWindow, then awaited until it shows.
        WaitUntil([this] { return window().windowParts().protocolWindows().EndOfMeasurementDialog() != nullptr; }, kOpenGuardMs);
        if (TEndOfMeasurement* eom = window().windowParts().protocolWindows().EndOfMeasurementDialog()) {
            WaitUntil([eom] { return eom->isVisible(); }, kOpenGuardMs);
            Visit(QStringLiteral("End of measurement"), eom);
            Dialog(QStringLiteral("End of measurement / Hints"), [&] { ProgramWalkClick(eom->HintsButton()); return true; });
            // Unlike other windows, this one is finished with Done instead of being cancelled.
            ProgramWalkClick(eom->DoneButton());
            QCoreApplication::processEvents();
        } else {
            result.missed << QStringLiteral("End of measurement");
        }
    }

    void Viewer()
    {
        // The viewer's three menus are walked with their object names, or with their index 0 to 2
        // when they have none, all opened at one point.
        Dialog(QStringLiteral("Report viewer"), [&] { return menu().Choose(QStringLiteral("Anzeigen1")); }, [this](QWidget* w) {
            auto* v = qobject_cast<TProtokoll*>(w);
            if (!v)
                return;
            int i = 0;
            for (QMenu* m : {v->menus().FileMenu(), v->menus().DisplayMenu(), v->menus().OptionsMenu()})
                VisitMenu(QStringLiteral("Report viewer / menu ") + ProgramWalkNameOf(m, i++), m, v->mapToGlobal(QPoint(10, 10)));
            v->menus().SingleValuesAction()->trigger();
            QCoreApplication::processEvents();
            // The single-values view is visited only when it shows; a view that does not show is
            // not noted as missed.
            if (v->SingleValues() && v->SingleValues()->isVisible())
                Visit(QStringLiteral("Report viewer / single values"), v->SingleValues());
            Dialog(QStringLiteral("Report viewer / Time search"), [&] { v->menus().TimestampAction()->trigger(); return true; });
            Dialog(QStringLiteral("Report viewer / Print options"), [&] { v->menus().PrintAction()->trigger(); return true; });
            Dialog(QStringLiteral("Report viewer / CSV export"), [&] { v->menus().CsvAction()->trigger(); return true; });
        });
        // Runs after the viewer has been closed, as a step of its own.
        Entry(QStringLiteral("Print the last report"), "ProtokollderletztenMessungdrucken1");
    }

    void ExitQuestion()
    {
        // close() on the main window brings up the question, which WithWindow catches and
        // CloseWindow cancels.
        Dialog(QStringLiteral("Exit question"), [&] { window().close(); return true; });
    }

    InProcessProgram& program_;
    const SurfaceVisitor& visit_;
    // Shared by WithWindow and the stray-modal timer in Run, so a window is handled by only one of
    // them at a time.
    QSet<QWidget*> handling_; // the windows a step has open now
};

} // namespace

// A menu gives only its actions. Any other surface gives its title and description, then each
// child that is shown and belongs to that same window, so children that are windows of their own
// are left out. The widget's type picks the kind in the order of the branches, and every child
// also adds its accessible name, description and tool tip.
QList<ShownText> ShownTexts(QWidget* surface)
{
    QList<ShownText> out;
    if (!surface)
        return out;
    if (auto* m = qobject_cast<QMenu*>(surface)) {
        MenuTexts(out, m);
        return out;
    }
    Add(out, surface->windowTitle(), "title", surface);
    Add(out, surface->accessibleDescription(), "description", surface);
    QList<QWidget*> all = surface->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!Shown(w) || w->window() != surface)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w))
            Add(out, l->text(), "label", w);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            Add(out, b->text(), "button", w);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            Add(out, g->title(), "group", w);
        else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // Tabs are added one by one, each with its own tab rectangle moved by the bar's offset
            // within the window.
            for (int i = 0; i < bar->count(); ++i)
                if (bar->isTabVisible(i))
                    out.append({Plain(bar->tabText(i)).trimmed(), QStringLiteral("tab"), w,
                                bar->tabRect(i).translated(w->mapTo(w->window(), QPoint(0, 0)))});
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // Every item of the list counts, not only the current one, and all share the combo
            // box's rectangle.
            for (int i = 0; i < c->count(); ++i)
                Add(out, c->itemText(i), "item", w);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // Only the placeholder counts; typed content is data, not a caption.
            Add(out, e->placeholderText(), "field", w);
        } else if (auto* h = qobject_cast<QHeaderView*>(w)) {
            // A header view without a model gives nothing; otherwise each section gives its header
            // text for the view's orientation.
            if (QAbstractItemModel* model = h->model())
                for (int i = 0; i < h->count(); ++i)
                    Add(out, model->headerData(i, h->orientation()).toString(), "item", w);
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions())
                if (a->isVisible())
                    Add(out, a->text(), "menu", w);
        }
        // Painted controls name themselves.
        Add(out, w->accessibleName(), "name", w);
        Add(out, w->accessibleDescription(), "description", w);
        if (!w->toolTip().isEmpty()) {
            // A list's tool tip about its chosen entry (a device's name and details) is
            // data, as the entry itself.
            auto* c = qobject_cast<QComboBox*>(w);
            // Example: a device list whose tool tip equals the tool tip of its current entry gives
            // that text as "item" instead of "hint".
            const bool entry = c && w->toolTip() == c->currentData(Qt::ToolTipRole).toString();
            Add(out, w->toolTip(), entry ? "item" : "hint", w);
        }
    }
    return out;
}

WalkResult WalkProgram(InProcessProgram& program, const SurfaceVisitor& visit)
{
    // The walk runs on the calling thread, which has to be the GUI thread, since it creates, shows
    // and clicks widgets.
    Walker walker(program, visit);
    walker.Run();
    return walker.result;
}

// Each preparation step that fails returns false before the program starts; the settings callback
// writes into the store during Start, and guardMs limits both the start and the wait for the
// input.
bool StartForWalk(InProcessProgram& program, const QString& root, int language, const char* signal, QSize size,
    int guardMs)
{
    // Calibrated well above the loudest limit, corrections done, a calibration in the
    // log (so the list window is offered).
    if (!WriteCalibratedDefaults(program.basis(), 150.0))
        return false;
    const QString documents = QDir(root).filePath("docs/Orbalen_2025");
    QDir().mkpath(documents);
    TCalLog log;
    // The log gets one 150 dB calibration on the virtual device, dated slightly before now.
    log.AddKal(150.0, "Calibrator CA-1", "", QString::fromLatin1(kVirtualWaveDeviceLabel), 1, 0, NowLocal() - 1.0 / 24);
    if (!log.SaveData(QDir(documents).filePath("CalLog.OBL")))
        return false;
    const QString protocols = QDir(root).filePath("protocols");
    QDir().mkpath(protocols);
    // As the program's start reads the stored language before the window.
    SetCurrentLanguage(language);
    const bool started = program.Start(
        [&](IniRegistryStore& s) {
            WriteMeasurementSettings(s, protocols, QString::fromLatin1(signal));
            // The test noise plays on ALSA's null device, which every system has.
            s.writeString("WaveOutName", QStringLiteral("null"));
            s.writeInteger("Lang", language);
            s.writeBool("ShowMenu", true);
        },
        guardMs);
    if (!started)
        return false;
    // The size is applied before show(), so the first layout already uses it.
    program.window().resize(size);
    program.window().show();
    // The input's start is reported to the window, which then names the device and
    // evaluates what the menus offer.
    if (!WaitUntil([&] { return !program.services().engineServices().audioDevice().AudioStatusSnapshot().deviceName.isEmpty(); }, guardMs))
        return false;
    // Evaluated once more so that what the menus offer already reflects the running input when the
    // walk begins.
    program.services().measurementRun().EvaluateStatus();
    QCoreApplication::processEvents();
    return true;
}
