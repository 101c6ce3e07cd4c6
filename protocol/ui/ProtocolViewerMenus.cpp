/*
 * Builds the protocol viewer's menu bar and keeps its items in step with the viewer's state. Most
 * actions only forward to a callback in commands_. The graph scale choices also write the limits
 * of data_, and the curve and column choices flip flags held here, which CurvesShown and
 * ColumnShown report. Captions come from the text table through SetTexts. Enabled and checked
 * states are pushed in by Refresh, EnableViews and the three Show...Items calls, and each menu
 * asks commands_ for a refresh just before it opens.
 */
#include "protocol/ui/ProtocolViewerMenus.h"

#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ProtocolViewerRules.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace {

constexpr int kTextReport = 228;
constexpr int kTextLoad = 287;
constexpr int kTextCsv = 288;
constexpr int kTextPrint = 289;
constexpr int kTextClose = 290;
constexpr int kTextDisplay = 291;
constexpr int kTextReportView = 292;
constexpr int kTextSingleValues = 293;
constexpr int kTextGraphic = 294;
constexpr int kTextOptions = 295;
constexpr int kTextTraces = 296;
constexpr int kTextValues = 297;
constexpr int kTextRange = 249;
constexpr int kTextMaxSpl = 250;
constexpr int kTextLookForTimestamp = 683;

// The tag is what a menu's triggered handler reads back to tell its choices apart.
QAction* AddChoice(QMenu* menu, const QString& text, int tag)
{
    QAction* a = menu->addAction(text);
    a->setCheckable(true);
    a->setData(tag);
    return a;
}

} // namespace

ProtocolViewerMenus::ProtocolViewerMenus(QWidget& window, TDaten& data, Commands commands)
    : data_(data), commands_(std::move(commands))
{
    QWidget* w = &window;
    // Parented to the window, which deletes it, and with it the menus and actions made here,
    // together with itself.
    menuBar_ = new QMenuBar(w);
    StyleMenuBar(menuBar_);

    Datei1 = menuBar_->addMenu(QString());
    aLoad = Datei1->addAction(QString(), w, [this] { commands_.load(); });
    aCSVEinzelwerte = Datei1->addAction(QString(), w, [this] { commands_.exportCsv(); });
    aPrintProt = Datei1->addAction(QString(), w, [this] { commands_.print(); });
    aPrintProt->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    aPrintProt->setShortcutContext(Qt::WindowShortcut);
    // Also added to the window, so Ctrl+P works while the window has focus without opening the
    // menu.
    w->addAction(aPrintProt);
    Datei1->addSeparator();
    aClose = Datei1->addAction(QString(), w, [this] { commands_.close(); });
    // Asks for a refresh each time before the menu opens, so its items show current states.
    QObject::connect(Datei1, &QMenu::aboutToShow, w, [this] { commands_.refresh(); });

    Anzeige1 = menuBar_->addMenu(QString());
    aReport = Anzeige1->addAction(QString(), w, [this] { commands_.setMode(kViewReport); });
    aEinzelwerte = Anzeige1->addAction(QString(), w, [this] { commands_.setMode(kViewSingleValues); });
    aGrafik = Anzeige1->addAction(QString(), w, [this] { commands_.setMode(kViewGraph); });
    for (QAction* a : {aReport, aEinzelwerte, aGrafik})
        a->setCheckable(true);
    QObject::connect(Anzeige1, &QMenu::aboutToShow, w, [this] { commands_.refresh(); });

    Optionen1 = menuBar_->addMenu(QString());
    Obergrenze1 = Optionen1->addMenu(QString());
    // Each choice's tag is its dB value, which is handed unchanged to SetGraGap.
    for (int top : {160, 140, 120, 100, 80})
        AddChoice(Obergrenze1, QStringLiteral("%1 dB").arg(top), top);
    QObject::connect(Obergrenze1, &QMenu::triggered, w, [this](QAction* a) {
        data_.limits().SetGraGap(a->data().toInt());
        commands_.graphChanged();
    });
    Anzeigebereich1 = Optionen1->addMenu(QString());
    for (int range : {40, 60, 80, 100})
        AddChoice(Anzeigebereich1, QStringLiteral("%1 dB").arg(range), range);
    QObject::connect(Anzeigebereich1, &QMenu::triggered, w, [this](QAction* a) {
        // Every range tag is at most 100, so the quint8 cast keeps it.
        data_.limits().SetGraRange(quint8(a->data().toInt()));
        commands_.graphChanged();
    });
    Kurven1 = Optionen1->addMenu(QString());
    kLeq = AddChoice(Kurven1, QString(), 0);
    kLeqK = AddChoice(Kurven1, QString(), 1);
    kPeak = AddChoice(Kurven1, QString(), 2);
    QObject::connect(Kurven1, &QMenu::triggered, w, [this](QAction* a) {
        // The items' tags 0, 1 and 2 index these flags; a click flips the flag, and Refresh sets
        // the check marks from it.
        bool* flags[] = {&bkLeq, &bkLeqK, &bkPeak};
        bool& f = *flags[a->data().toInt()];
        f = !f;
        commands_.graphChanged();
    });
    Werte1 = Optionen1->addMenu(QString());
    wLeq = AddChoice(Werte1, QString(), 0);
    wLeqK = AddChoice(Werte1, QString(), 1);
    wPeak = AddChoice(Werte1, QString(), 2);
    QObject::connect(Werte1, &QMenu::triggered, w, [this](QAction* a) {
        bool* flags[] = {&bwleq, &bwleqk, &bwPeak};
        bool& f = *flags[a->data().toInt()];
        f = !f;
        commands_.columnsChanged();
    });
    QObject::connect(Optionen1, &QMenu::aboutToShow, w, [this] { commands_.refresh(); });

    // Sits directly in the bar and stays hidden until ShowSingleValueItems shows it outside a
    // measurement.
    aZeitSuchen = menuBar_->addAction(QString(), w, [this] { commands_.lookForTimestamp(); });
    aZeitSuchen->setVisible(false);

    // In no menu: it can be reached only through Ctrl+A on the window.
    aShowAll = new QAction(w);
    aShowAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    aShowAll->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(aShowAll, &QAction::triggered, w, [this] { commands_.showAll(); });
    w->addAction(aShowAll);
}

void ProtocolViewerMenus::Refresh(bool measuring, bool loaded, int mode)
{
    // Refresh and EnableViews both set the enabled state of aLoad, aCSVEinzelwerte, aPrintProt and
    // aReport; the later call decides.
    aLoad->setEnabled(!measuring);
    // Export and print also need a protocol: an empty one would give an empty file or sheet.
    aCSVEinzelwerte->setEnabled(!measuring && loaded);
    aPrintProt->setEnabled(!measuring && loaded);
    aReport->setEnabled(!measuring && loaded);
    aGrafik->setChecked(mode == kViewGraph);
    aEinzelwerte->setChecked(mode == kViewSingleValues);
    aReport->setChecked(mode == kViewReport);
    // A click checks a choice by itself; these loops check only the choice equal to the stored
    // value and clear the rest, so the choices act as one group.
    for (QAction* a : Obergrenze1->actions())
        a->setChecked(a->data().toInt() == data_.limits().GetGraGap());
    for (QAction* a : Anzeigebereich1->actions())
        a->setChecked(a->data().toInt() == int(data_.limits().GetGraRange()));
    // The captions of the curve and column items depend on the data's measures, so they are set
    // here rather than in SetTexts.
    const QString leq = data_.measures().GetLEQLabel(CurrentLanguage());
    const QString leqK = data_.measures().GetLEQKLabel(CurrentLanguage());
    const QString peak = data_.measures().GetPeakLabel();
    kLeq->setText(leq);
    kLeqK->setText(leqK);
    kPeak->setText(peak);
    wLeq->setText(leq);
    wLeqK->setText(leqK);
    wPeak->setText(peak);
    // The check marks follow the flags, not the clicks.
    kLeq->setChecked(bkLeq);
    kLeqK->setChecked(bkLeqK);
    kPeak->setChecked(bkPeak);
    wLeq->setChecked(bwleq);
    wLeqK->setChecked(bwleqk);
    wPeak->setChecked(bwPeak);
}

void ProtocolViewerMenus::ApplyColors()
{
    StyleMenuBar(menuBar_);
    menuBar_->update();
}

void ProtocolViewerMenus::SetTexts()
{
    Datei1->setTitle(GetTextById(kTextReport));
    aLoad->setText(GetTextById(kTextLoad));
    aCSVEinzelwerte->setText(GetTextById(kTextCsv));
    aPrintProt->setText(GetTextById(kTextPrint));
    aClose->setText(GetTextById(kTextClose));
    Anzeige1->setTitle(GetTextById(kTextDisplay));
    aReport->setText(GetTextById(kTextReportView));
    aEinzelwerte->setText(GetTextById(kTextSingleValues));
    aGrafik->setText(GetTextById(kTextGraphic));
    Optionen1->setTitle(GetTextById(kTextOptions));
    Obergrenze1->setTitle(GetTextById(kTextMaxSpl));
    Anzeigebereich1->setTitle(GetTextById(kTextRange));
    Kurven1->setTitle(GetTextById(kTextTraces));
    Werte1->setTitle(GetTextById(kTextValues));
    aZeitSuchen->setText(GetTextById(kTextLookForTimestamp));
}

void ProtocolViewerMenus::SetGraphOptionsEnabled(bool on)
{
    for (QMenu* m : {Kurven1, Obergrenze1, Anzeigebereich1})
        m->setEnabled(on);
}

void ProtocolViewerMenus::ShowGraphItems()
{
    aZeitSuchen->setVisible(false);
    // The value columns apply only outside the graph view, and the graph options only inside it.
    Werte1->setEnabled(false);
    SetGraphOptionsEnabled(true);
}

void ProtocolViewerMenus::ShowReportItems()
{
    Werte1->setEnabled(true);
    SetGraphOptionsEnabled(false);
    aZeitSuchen->setVisible(false);
}

void ProtocolViewerMenus::ShowSingleValueItems(bool measuring)
{
    aZeitSuchen->setVisible(!measuring);
    SetGraphOptionsEnabled(false);
    Werte1->setEnabled(true);
}

void ProtocolViewerMenus::EnableViews(const ViewerActions& a, bool loaded, bool measuring)
{
    aReport->setEnabled(a.report);
    aEinzelwerte->setEnabled(a.singleValues);
    aGrafik->setEnabled(a.graphic);
    Anzeige1->setEnabled(a.display);
    // Both the menu and its entry in the menu bar are switched.
    Anzeige1->menuAction()->setEnabled(a.display);
    Optionen1->setEnabled(a.options);
    Optionen1->menuAction()->setEnabled(a.options);
    aCSVEinzelwerte->setEnabled(a.csvExport);
    aPrintProt->setEnabled(a.print);
    aLoad->setEnabled(!measuring);
    // With a protocol loaded, the curve flags are read back from the limits, and the value columns
    // are derived from them and the three ForceProt flags; without one, every flag keeps its last
    // value.
    if (loaded) {
        data_.limits().GetFlags(bkLeq, bkLeqK, bkPeak);
        const ValueColumns c = ListColumnsFor({bkLeq, bkLeqK, bkPeak},
                                              {data_.measures().ForceProt(0), data_.measures().ForceProt(1), data_.measures().ForceProt(2)});
        bwleq = c.leq;
        bwleqk = c.leqK;
        bwPeak = c.peak;
    }
}

bool ProtocolViewerMenus::CurvesShown(int which) const
{
    // Any index other than 0 or 1 answers for peak.
    return which == 0 ? bkLeq : which == 1 ? bkLeqK : bkPeak;
}

bool ProtocolViewerMenus::ColumnShown(int which) const
{
    // The same mapping, for the value columns.
    return which == 0 ? bwleq : which == 1 ? bwleqk : bwPeak;
}
