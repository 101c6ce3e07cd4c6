/*
 * Builds a JSON snapshot of what the main window and the program's other shown windows display,
 * and writes it to a file on a timer. The constructor starts a timer whose Tick calls WriteNow
 * only while the main window, a start-up notice or a modal dialog is up. WriteNow raises the
 * sequence number, asks Collect for the object and hands the indented JSON to ReplaceFile. Collect
 * reads the window's displays, panels, services and child windows, and uses DescribeWindow to turn
 * the modal dialog and each other program window into their buttons, painted controls, labels,
 * folder trees, fields and choice lists. A failed write is warned about once through warned_, and
 * writing goes on at each later tick.
 */
#include "app/ui/TestViewWriter.h"

#include "calibration/ui/TShowCalTable.h"

#include "app/display/InfoPanels.h"
#include "app/display/PanelDataFeed.h"
#include "app/hub/MainState.h"
#include "app/display/StatusLine.h"
#include "app/display/ui/MainDisplays.h"
#include "app/display/MainGraph.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/ui/MainMenu.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/AttentionHost.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TestInputReader.h"
#include "app/display/ui/TinfoWindow.h"
#include "calibration/ui/TShowCalTable.h"
#include "engine/EngineControl.h"
#include "engine/EngineEvents.h"
#include "engine/EngineServices.h"
#include "engine/LevelScale.h"
#include "foundation/DateTime.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/fs/FileReplace.h"
#include "protocol/ui/TProtokoll.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QComboBox>
#include <QFileSystemModel>
#include <QDebug>
#include <QJsonArray>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeView>

namespace {

// Interval of the snapshot timer; with Tick's check, the file is rewritten at most once every 500
// ms.
constexpr int kWriteEveryMs = 500;

// The one shape every rectangle takes in the JSON: [x, y, width, height], e.g. a 200×30 box at
// (10, 40) gives [10, 40, 200, 30].
QJsonArray Rect(const QRect& r)
{
    return QJsonArray{r.x(), r.y(), r.width(), r.height()};
}

// Any fill other than Background or Shade counts as lit, so a new SegmentFill value is lit unless
// it is added here.
bool IsLit(SegmentFill f)
{
    return f != SegmentFill::Background && f != SegmentFill::Shade;
}

// Works only from the widget tree under the given window, so the same description serves the
// active modal dialog and each other shown window.
QJsonObject DescribeWindow(const QWidget* open)
{
    QJsonObject o;
    o["title"] = open->windowTitle();
    o["text"] = open->accessibleDescription();
    QJsonArray buttons;
    for (const QWidget* b : WindowButtons(open)) {
        const auto* push = qobject_cast<const QAbstractButton*>(b);
        // A real button gives its caption with every '&' removed (so "&Cancel" becomes "Cancel");
        // any other widget WindowButtons returns gives its accessible name.
        buttons.append(push ? push->text().remove(QLatin1Char('&')) : b->accessibleName());
    }
    o["buttons"] = buttons;
    // The named painted controls, for clicks in them ("click dialog NAME X Y", "window ... click").
    QJsonObject controls;
    for (const PaintBox* box : open->findChildren<PaintBox*>()) {
        // The rectangle starts at (0, 0) because it is in the control's own coordinates, the ones
        // a "click dialog NAME X Y" line uses.
        if (box->isVisible() && !box->objectName().isEmpty())
            controls[box->objectName()] = Rect(QRect(QPoint(0, 0), box->size()));
    }
    o["controls"] = controls;
    // Where the named painted controls and labels lie in the window, and what they
    // say (a painted one: its accessible name), for checks that nothing is painted
    // over another.
    QJsonObject placed;
    for (const QWidget* w : open->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(w);
        // Only visible, named widgets that are a QLabel or a PaintBox are placed; a label reports
        // its text, a painted control its accessible name.
        if (!w->isVisible() || w->objectName().isEmpty() || (!label && !qobject_cast<const PaintBox*>(w)))
            continue;
        // mapTo gives the position relative to the window itself, so widgets nested in different
        // layouts can be compared for overlap.
        QJsonObject at{{"rect", Rect(QRect(w->mapTo(open, QPoint(0, 0)), w->size()))}};
        at["text"] = label ? label->text() : w->accessibleName();
        placed[w->objectName()] = at;
    }
    o["placed"] = placed;
    // Where the window lies with its frame and without, and the screen's room for windows.
    o["frame"] = Rect(open->frameGeometry());
    o["client"] = Rect(open->geometry());
    // A window without a screen gets an empty array instead of a work area.
    o["workArea"] = open->screen() ? Rect(open->screen()->availableGeometry()) : QJsonArray();
    // The dialog's folder trees: the node shown as current, and whether the tree
    // shows it (its folders opened, its row in view).
    QJsonObject trees;
    for (const QTreeView* tree : open->findChildren<QTreeView*>()) {
        const auto* files = qobject_cast<const QFileSystemModel*>(tree->model());
        // Only visible, named trees whose model is a QFileSystemModel are reported, since filePath
        // needs that model.
        if (!files || !tree->isVisible() || tree->objectName().isEmpty())
            continue;
        const QModelIndex current = tree->currentIndex();
        bool opened = current.isValid();
        // Walks up from the current node's parent until the root index; any collapsed ancestor
        // makes "opened" false, e.g. current /a/b/c under root / needs both b and a expanded.
        for (QModelIndex up = current.parent(); opened && up.isValid() && up != tree->rootIndex(); up = up.parent())
            opened = tree->isExpanded(up);
        const QRect row = tree->visualRect(current);
        trees[tree->objectName()] = QJsonObject{{"current", current.isValid() ? files->filePath(current) : QString()},
            {"shown", opened && row.isValid() && tree->viewport()->rect().contains(row.center())}};
    }
    o["trees"] = trees;
    // The named text fields and what they hold (a password field only whether it
    // holds something), and the folder a file dialog shows.
    QJsonObject edits;
    for (const QLineEdit* edit : open->findChildren<QLineEdit*>()) {
        // Hidden, unnamed and "qt_"-prefixed fields are skipped; the prefix is the one Qt gives
        // its own inner widgets.
        if (!edit->isVisible() || edit->objectName().isEmpty() || edit->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Any echo mode other than Normal counts as secret, and then only a bool (holds text or
        // not) is written.
        const bool secret = edit->echoMode() != QLineEdit::Normal;
        edits[edit->objectName()] = secret ? QJsonValue(!edit->text().isEmpty()) : QJsonValue(edit->text());
    }
    // The memos a person types into (a read-only one only shows a report).
    for (const QPlainTextEdit* memo : open->findChildren<QPlainTextEdit*>()) {
        // Memos go into the same "edits" object, so a memo named like a line edit replaces that
        // entry.
        if (memo->isVisible() && !memo->isReadOnly() && !memo->objectName().isEmpty())
            edits[memo->objectName()] = memo->toPlainText();
    }
    o["edits"] = edits;
    // Only a QFileDialog gets a "folder" key.
    if (const auto* files = qobject_cast<const QFileDialog*>(open))
        o["folder"] = files->directory().absolutePath();
    // The dialog's named choice lists: every entry, the chosen one, and whether
    // each entry would show whole in the closed list.
    QJsonObject lists;
    for (const QComboBox* combo : open->findChildren<QComboBox*>()) {
        if (!combo->isVisible() || combo->objectName().isEmpty())
            continue;
        QStyleOptionComboBox shape;
        shape.initFrom(combo);
        // The room is the width the style gives the closed box's edit field, so the check follows
        // the current style and size.
        const int room = combo->style()->subControlRect(QStyle::CC_ComboBox, &shape, QStyle::SC_ComboBoxEditField, combo).width();
        QJsonArray items;
        bool whole = true;
        for (int i = 0; i < combo->count(); ++i) {
            items.append(combo->itemText(i));
            // Stays true only while every item's pixel width fits the room, e.g. room 120 and one
            // item 130 wide makes it false; an empty list stays true.
            whole = whole && combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= room;
        }
        lists[combo->objectName()] =
            QJsonObject{{"items", items}, {"current", combo->currentText()}, {"itemsWhole", whole}};
    }
    o["lists"] = lists;
    return o;
}

} // namespace

// The writer is a child of the window, so it goes when the window does; the timer starts at once,
// before any window is shown.
TestViewWriter::TestViewWriter(TOBProMaster& window, const QString& path)
    : QObject(&window)
    , window_(window)
    , path_(path)
{
    timer_.setInterval(kWriteEveryMs);
    connect(&timer_, &QTimer::timeout, this, &TestViewWriter::Tick);
    timer_.start();
}

void TestViewWriter::Tick()
{
    // Also while the start-up waits for a notice or a question.
    if (window_.isVisible() || window_.panels().notices().Current() || QApplication::activeModalWidget())
        WriteNow();
}

// Only reads state; the sequence number it writes was already raised by WriteNow.
QJsonObject TestViewWriter::Collect() const
{
    MainDisplays& displays = window_.displays();
    MainPanels& panels = window_.panels();
    MainFace* face = panels.face();
    const MainPanelData& data = face->data();

    QJsonObject v;
    v["seq"] = double(seq_);
    v["language"] = CurrentLanguage();
    v["layout"] = ColorScheme().layout;
    v["measuring"] = MeasurementRunning.load();
    v["windowShown"] = window_.isVisible();
    v["title"] = window_.windowTitle();
    v["statusMessung"] = window_.services().measurementRun().StatusMessung();

    QJsonArray fields;
    // Four value fields: indices 0 and 1 are the top area, 2 and 3 the middle one.
    for (int i = 0; i < 4; ++i) {
        const ValueFieldsView::PaintedField& f = displays.valueView().painted(i);
        QJsonObject o;
        o["area"] = i < 2 ? QStringLiteral("top") : QStringLiteral("middle");
        o["index"] = i;
        o["painted"] = f.painted;
        o["type"] = f.type;
        o["title"] = f.title;
        o["value"] = f.value;
        o["unit"] = f.unit;
        o["state"] = f.state;
        o["shownState"] = f.shownState;
        fields.append(o);
    }
    v["fields"] = fields;

    const PeakDisplayPlan& plan = displays.peakView().lastPlan();
    QJsonArray peaks;
    const PeakAreaPaint* areas[3] = {&plan.current, &plan.interval, &plan.measurement};
    for (int i = 0; i < 3; ++i) {
        // With noise controls, areas 1 and 2 (interval and measurement) are reported undrawn with
        // empty texts, whatever their plan says; area 0 keeps its values.
        const bool noise = plan.noiseControls && i > 0;
        QJsonObject o;
        o["area"] = 4 + i;
        o["drawn"] = areas[i]->draw && !noise;
        o["title"] = noise ? QString() : areas[i]->caption;
        o["value"] = noise ? QString() : areas[i]->text;
        peaks.append(o);
    }
    v["peaks"] = peaks;
    v["noiseControls"] = plan.noiseControls;

    const LevelMeterView& meter = displays.levelMeter();
    QJsonArray channels;
    // Only the columns the meter last painted are listed.
    for (int c = 0; c < meter.columnsPainted(); ++c) {
        const LevelColumn& column = meter.lastColumns()[size_t(c)];
        QJsonArray lit;
        QJsonValue top = QJsonValue::Null;
        // Scans segments from index 0 upward; topDb takes the dB of the first lit index found and
        // stays null when none is lit.
        for (int i = 0; i < kLevelSegments; ++i) {
            if (!IsLit(column.rows[size_t(i)]))
                continue;
            lit.append(i);
            if (top.isNull())
                top = LevelSegmentDb(i);
        }
        QJsonObject o;
        o["channel"] = c;
        o["lit"] = lit;
        o["topDb"] = top;
        // Clipping is only ever reported on channel 0.
        o["clip"] = c == 0 && meter.clipping();
        channels.append(o);
    }
    v["meter"] = channels;
    v["meterNotice"] = meter.notice();
    // The special-event lines of this run of the program, newest first.
    v["eventLines"] = QJsonArray::fromStringList(window_.services().engineServices().engine().events().EventLines());

    QJsonArray status;
    for (const QString& t : panels.status().Texts())
        status.append(t);
    v["status"] = status;

    QJsonObject panelTexts;
    QJsonObject limits;
    limits["event"] = data.eventName;
    limits["location"] = data.locationText;
    QJsonArray rows;
    // Rows marked not shown are left out; without a maximum, its text and time are empty strings.
    for (const LimitRow& r : BuildLimitRows(data.preset, data.maxima, data.measuring, CurrentLanguage())) {
        if (!r.shown)
            continue;
        QJsonObject o;
        o["label"] = r.label;
        o["limit"] = r.limitText;
        o["maximum"] = r.hasMaximum ? r.maximumText : QString();
        o["time"] = r.hasMaximum ? r.maximumTime : QString();
        o["marker"] = r.markerState;
        rows.append(o);
    }
    limits["rows"] = rows;
    panelTexts["limits"] = limits;
    panelTexts["clock"] = ClockText(data.timeShowMode, data.measuring, TimeText(data.now),
        data.runTimeText, data.remainingTimeText);
    panelTexts["sound"] = data.soundLabel;
    panelTexts["address"] = BuildAddressText(data.server, data.measuring);
    panelTexts["addressTip"] = face->box(MainFace::IpInfo)->toolTip();
    // Every message of the running measurement, newest first, as the list shows them
    // when scrolled through (the panel itself is handed only those it shows).
    QJsonArray messages;
    // Messages are listed only while running data exists; iterating from the end puts the last
    // entry of EventLinesOf first.
    if (const TDaten* run = window_.services().protocolServices().runningData()) {
        const std::vector<EventLine> all = EventLinesOf(*run);
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            messages.append(MessageLineText(*it));
    }
    panelTexts["messages"] = messages;
    panelTexts["intervals"] = data.blocks.count;
    v["panels"] = panelTexts;

    // The visible buttons, and where each lies in the bar (for clicks).
    QJsonArray topBar;
    QJsonObject topBarRects;
    const bool menu = face->MenuShown();
    const PaintBox* bar = face->box(MainFace::TopBar);
    // The three squares are indexed by button number minus one, as are the names; the first name
    // is "stop" while measuring, else "start".
    const auto squares = TopBarButtonSquares(bar->width(), bar->height(), face->metrics().marginUnit, face->dpiFactor());
    const QString names[3] = {data.measuring ? QStringLiteral("stop") : QStringLiteral("start"), QStringLiteral("menu"),
        QStringLiteral("leave")};
    for (int button = 1; button <= 3; ++button) {
        // A hidden button is left out of both the list and the rectangles, so a test cannot click
        // it by name.
        if (!TopBarButtonShown(button, menu, data.measuring, data.canStart))
            continue;
        topBar.append(names[button - 1]);
        topBarRects[names[button - 1]] = Rect(squares[size_t(button - 1)]);
    }
    v["topBar"] = topBar;
    v["topBarRects"] = topBarRects;

    if (const TinfoWindow* notice = panels.notices().Current()) {
        QJsonObject o;
        o["header"] = notice->Header();
        o["text"] = notice->Info();
        // Held while a modal dialog is open; where it stands, in the coordinates of
        // the boxes.
        o["shown"] = notice->isVisible();
        o["closesItself"] = notice->ClosesItself();
        // The notice's global top-left is mapped into the main window's coordinates, the ones the
        // boxes use.
        o["rect"] = Rect(QRect(window_.mapFromGlobal(notice->geometry().topLeft()), notice->size()));
        QJsonArray buttons;
        // Empty captions are skipped, so a notice lists zero, one or two buttons.
        for (const QString& caption : {notice->LeftCaption(), notice->RightCaption()})
            if (!caption.isEmpty())
                buttons.append(caption);
        o["buttons"] = buttons;
        v["notice"] = o;
    } else {
        v["notice"] = QJsonValue::Null;
    }
    // The chooser is reported only when it exists and is visible; otherwise null.
    if (const TSelectDisplay* chooser = window_.attention().DisplayChooser(); chooser && chooser->isVisible()) {
        QJsonObject o;
        o["title"] = chooser->windowTitle();
        o["type"] = chooser->GetCurrentId();
        o["rowStep"] = chooser->RowStep();
        v["chooser"] = o;
    } else {
        v["chooser"] = QJsonValue::Null;
    }

    QJsonValue dialog = QJsonValue::Null;
    // Null when no modal widget is active.
    if (const QWidget* open = QApplication::activeModalWidget())
        dialog = DescribeWindow(open);
    v["dialog"] = dialog;
    // Every other shown window of the program, modal or not, for "window" lines.
    QJsonArray windows;
    // The main window is skipped; an active modal dialog that ProgramWindows returns appears here
    // too, with "modal" true, as well as under "dialog".
    for (const QWidget* w : ProgramWindows()) {
        if (w == &window_)
            continue;
        QJsonObject o = DescribeWindow(w);
        o["modal"] = w == QApplication::activeModalWidget();
        windows.append(o);
    }
    v["windows"] = windows;

    // The level graph: the last drawing, its cursor and the view the slider shows.
    QJsonValue graphView = QJsonValue::Null;
    // The whole graph entry stays null until the services hold a graph.
    if (const MainGraph* g = window_.services().graph()) {
        MainGraphView& gv = window_.graphView();
        const TLeqGrafik& graph = g->graph();
        const TGraphStatus st = graph.view().GetGraphStatus();
        const Settings& s = window_.services().settings();
        const TDaten* shown = window_.services().protocolServices().displayData();
        QJsonObject o;
        o["drawn"] = gv.LastDrawn();
        o["errorsShown"] = gv.ErrorsShown();
        o["bitmap"] = QJsonArray{gv.BitmapSize().width(), gv.BitmapSize().height()};
        // Without display data, values, range and upperLimit are all 0.
        o["values"] = shown ? shown->lists().GetWerteAnzahl() : 0;
        o["range"] = shown ? int(shown->limits().GetGraRange()) : 0;
        o["upperLimit"] = shown ? shown->limits().GetGraGap() : 0;
        o["cursorTime"] = g->CursorTime();
        o["cursorX"] = g->CursorLineX(face->metrics().marginUnit, face->box(MainFace::Grafik)->width());
        o["antPos"] = graph.cursor().GetAntPos();
        o["block"] = graph.cursor().GetBlock();
        o["status"] = QJsonObject{{"status", st.status}, {"total", st.total}, {"showStart", st.showStart},
            {"showEnd", st.showEnd}, {"bmSize", st.bmSize}, {"bmLeft", st.bmLeft}};
        o["thumb"] = Rect(g->ThumbRect());
        o["lineWidth"] = graph.style().GetWidth();
        o["curves"] = QJsonObject{{"leq", s.showLeq}, {"leqK", s.showLeqK}, {"peak", s.showPeak}, {"leqP", s.showLeqP}};
        o["mark"] = s.drawMark;
        graphView = o;
    }
    v["graph"] = graphView;

    QJsonObject boxes;
    for (int b = 0; b < MainFace::BoxCount; ++b) {
        const PaintBox* box = face->box(MainFace::Box(b));
        // Null or hidden boxes are skipped; rectangles are in the main window's coordinates, named
        // by BoxName.
        if (box && box->isVisible())
            boxes[MainFace::BoxName(MainFace::Box(b))] = Rect(QRect(box->mapTo(&window_, QPoint(0, 0)), box->size()));
    }
    v["boxes"] = boxes;

    // The calibration list window: its rows from the top down and what it shows below them.
    QJsonValue calList = QJsonValue::Null;
    // Reported only while the calibration list window exists and is visible.
    if (const TShowCalTable* list = window_.windowParts().calibrationWindows().CalTable(); list && list->isVisible()) {
        const CalListModel& m = list->model();
        QJsonObject o;
        o["title"] = list->windowTitle();
        o["filter"] = m.filter();
        o["count"] = m.count();
        o["strip"] = !list->Strip()->isHidden();
        o["startId"] = m.startId();
        // -1 stands for no selection.
        o["selected"] = m.HasSelection() ? m.selId() : -1;
        QJsonArray rows;
        // Visible positions index into the filtered list, which maps each to the log id used for
        // the row's texts.
        for (int p : m.VisiblePositions()) {
            const qint32 id = m.filtered()[size_t(p)];
            rows.append(QJsonObject{{"id", id}, {"kind", m.KindLetter(id)}, {"reference", m.ReferenceText(id)},
                {"deviation", m.DeviationText(id)}, {"calibrator", m.log()->GetEntryCalStr(id)}});
        }
        o["rows"] = rows;
        // Mean and deviation are joined by one space; null when the model shows no statistics.
        o["statistics"] = m.ShowsStatistics() ? QJsonValue(m.StatisticsMean() + QStringLiteral(" ")
                                                             + m.StatisticsDeviation())
                                              : QJsonValue::Null;
        o["deviceLine"] = m.DeviceLine();
        const auto rect = [](const QRect& r) { return QJsonArray{r.x(), r.y(), r.width(), r.height()}; };
        o["frame"] = rect(list->frameGeometry());
        o["workArea"] = list->screen() ? rect(list->screen()->availableGeometry()) : QJsonArray();
        calList = o;
    }
    v["calList"] = calList;

    QJsonValue zoom = QJsonValue::Null;
    if (const TZoomWindow* z = window_.zoomWindow(); z && z->isVisible()) {
        const QRect g = z->geometry();
        zoom = QJsonObject{{"id", window_.controller().state().lastZoomId}, {"header", z->windowTitle()},
            {"text", z->info()}, {"centre", QJsonArray{g.x() + g.width() / 2, g.y() + g.height() / 2}}};
    }
    v["zoom"] = zoom;

    // The protocol viewer: the file it shows.
    QJsonValue viewer = QJsonValue::Null;
    if (const TProtokoll* prot = window_.windowParts().protocolWindows().ProtocolViewer(); prot && prot->isVisible())
        viewer = QJsonObject{{"title", prot->windowTitle()}, {"file", prot->ProName()}};
    v["viewer"] = viewer;

    QJsonObject menuBar;
    menuBar["shown"] = window_.MenuShown();
    QJsonObject items;
    const QHash<QString, QAction*>& actions = window_.menu().actions();
    // Entries are keyed by the hash key, so the order in the JSON object does not follow the menu
    // order.
    for (auto it = actions.begin(); it != actions.end(); ++it) {
        QJsonObject o;
        // Only a doubled "&&" becomes "&"; a single '&' stays as it is, unlike the dialog button
        // captions.
        o["caption"] = QString(it.value()->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
        o["visible"] = it.value()->isVisible();
        o["enabled"] = it.value()->isEnabled();
        o["checked"] = it.value()->isChecked();
        items[it.key()] = o;
    }
    menuBar["items"] = items;
    v["menu"] = menuBar;
    return v;
}

void TestViewWriter::WriteNow()
{
    // Raised before Collect, so the written file carries the new number (1 for the first write),
    // and it rises even when the write fails.
    ++seq_;
    const QByteArray json = QJsonDocument(Collect()).toJson(QJsonDocument::Indented);
    QString why;
    // Only the first failure is logged; later failures are silent and the timer keeps trying.
    if (!ReplaceFile(path_, json, &why) && !warned_) {
        warned_ = true;
        qWarning().noquote() << "test view: cannot write" << path_ << "-" << why;
    }
}
