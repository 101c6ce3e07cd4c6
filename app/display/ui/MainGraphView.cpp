/*
 * Ties the main face's graph area and slider bar to MainGraph. The redraw renders the graph into
 * the back buffer bmGrafik under its mutex, and the graph area's painter copies that buffer at the
 * left margin and adds the cursor line. Both paint boxes carry a content key, so they render again
 * only when the key changes; bitmapVersion_ is raised on each resize and on each redraw that
 * paints, to feed that key. A resize of the graph area rebuilds the buffer and posts a redraw,
 * which in turn posts a repaint. Mouse input, key steps and the items of the two popups are passed
 * on to MainGraph, and the popups take their texts and checks from it each time they open.
 */
#include "app/display/ui/MainGraphView.h"

#include "app/AppServices.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/PanelIcons.h"
#include "app/hub/MainState.h"
#include "app/ui/DialogColorChooser.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/ContentKey.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {


// The tags of the popup's value items.
constexpr int kRanges[] = {40, 60, 80, 100};
// Object names of the range items, index for index with kRanges; PrepareGraphMenu finds the items
// by these names and enables N100dB2 on its own.
constexpr const char* kRangeNames[] = {"N40dB1", "N60dB1", "N80dB1", "N100dB2"};
// Upper limits in dB, with their item names in kTopNames at the same index; the last one (azb80)
// is enabled only when the menu state allows it.
constexpr int kTops[] = {160, 140, 120, 100, 80};
constexpr const char* kTopNames[] = {"N160dB1", "N140dB1", "N120dB1", "N100dB1", "azb80"};
// Line widths handed to SetLineWidth; kWidthNames and the text ids in kWidthTexts follow the same
// index.
constexpr int kWidths[] = {1, 2, 4};
constexpr const char* kWidthNames[] = {"Dnn1", "Normal1", "Dick1"};
constexpr int kWidthTexts[] = {258, 259, 260};
// The index in this list is the colour id that ChooseColor receives, so reordering it changes
// which colour each item edits.
constexpr const char* kColorNames[] = {"Peak1", "LeqKurz1", "Leq1", "LeqProzent1", "Beschriftung1"};

} // namespace

// The colour chooser starts as a DialogColorChooser on the window; SetColorChooser can replace it.
MainGraphView::MainGraphView(MainFace& face, AppServices& services, QWidget* window)
    : QObject(window)
    , face_(face)
    , services_(services)
    , window_(window)
    , chooser_(std::make_unique<DialogColorChooser>(window))
{
    PaintBox* area = face_.box(MainFace::Grafik);
    PaintBox* bar = face_.box(MainFace::SliderG);
    // The paint boxes call these painters with their own image and ask cacheKey whether to render
    // again; the lambdas hold this view.
    area->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintGraph(img); };
    bar->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintSlider(img); };
    area->cacheKey = [this] { return GraphKey(); };
    bar->cacheKey = [this] { return SliderKey(); };
    // The filter only watches for the graph area's resizes, so the buffer can be rebuilt at the
    // new size.
    area->installEventFilter(this);
    connect(area, &PaintBox::mouseDown, this, &MainGraphView::GraphMouseDown);
    connect(area, &PaintBox::mouseUp, this, &MainGraphView::GraphMouseUp);
    connect(bar, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint pos) { SliderMouseDown(pos); });
    connect(bar, &PaintBox::mouseMoved, this, &MainGraphView::SliderMouseMove);
    connect(bar, &PaintBox::mouseUp, this, &MainGraphView::SliderMouseUp);
    connect(bar, &PaintBox::mouseLeft, this, [this] { SetHover(false); });
    // A double click on the slider bar has the same effect as the popups' auto-scroll item.
    connect(bar, &PaintBox::doubleClicked, this, [this](Qt::MouseButton, QPoint) {
        if (MainGraph* g = graph())
            g->AutoScroll();
    });
    BuildMenus();
    // The buffer is created here at the area's current size; later sizes arrive through
    // eventFilter.
    ResizeBitmap();
}

MainGraphView::~MainGraphView() = default;

// Can be null; every caller here checks it before use.
MainGraph* MainGraphView::graph() const
{
    return services_.graph();
}

int MainGraphView::margin() const
{
    return face_.metrics().marginUnit;
}

QSize MainGraphView::BitmapSize() const
{
    return bmGrafik_.size();
}

// A deep copy, so the caller's image does not share the buffer that Redraw writes into.
QImage MainGraphView::Bitmap()
{
    std::lock_guard<std::mutex> lock(csBmG_);
    return bmGrafik_.copy();
}

void MainGraphView::SetColorChooser(std::unique_ptr<IColorChooser> chooser)
{
    chooser_ = std::move(chooser);
}

bool MainGraphView::eventFilter(QObject* watched, QEvent* event)
{
    // The base result is returned, so the resize still reaches the area itself.
    if (event->type() == QEvent::Resize && watched == face_.box(MainFace::Grafik))
        ResizeBitmap();
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- bitmap

void MainGraphView::ResizeBitmap()
{
    const PaintBox* area = face_.box(MainFace::Grafik);
    // The buffer is the area minus one margin on each side: a 600 px wide area with margin 8 gives
    // 584 px. An area narrower than two margins gives width 0, a null image, which Redraw and
    // PaintGraph then skip.
    const int w = std::max(0, area->width() - 2 * margin());
    const int h = area->height();
    {
        std::lock_guard<std::mutex> lock(csBmG_);
        bmGrafik_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        // A new version and a cleared memo change the paint key and stop the next Redraw from
        // skipping its drawing into the fresh buffer.
        ++bitmapVersion_;
        shown_.reset();
        if (!bmGrafik_.isNull())
            bmGrafik_.fill(QColor32(ColorScheme().formColor32));
        target_ = QRect(0, 0, w, h);
    }
    // Posted rather than called, so the redraw runs from the main command loop after the resize.
    PostMainCommand(MainCmd::RedrawGraph, 0);
}

void MainGraphView::Redraw()
{
    MainGraph* g = graph();
    if (!g)
        return;
    const Settings& s = services_.settings();
    // The options are rebuilt from the settings on each redraw, so a changed setting takes effect
    // on the next one.
    ScreenGraphOptions o;
    o.drawAll = false;
    o.showLeq = s.showLeq;
    o.showLeqP = s.showLeqP;
    o.showLeqK = s.showLeqK;
    o.showPeak = s.showPeak;
    o.drawMark = s.drawMark;
    o.langId = CurrentLanguage();
    // The one reference the Leq-percent display type shows, set at each start.
    o.leqPercentReference = services_.engineServices().engine().live().Display().refEnergyType3;
    GraphDrawResult r;
    {
        // DrawDirect runs under csBmG_, the same lock that PaintGraph, ResizeBitmap and Bitmap
        // take, so painting, resizing and copying do not overlap the drawing.
        std::lock_guard<std::mutex> lock(csBmG_);
        if (bmGrafik_.isNull())
            return;
        r = DrawDirect(g->graph(), bmGrafik_, services_.protocolServices().displayData(), o, target_, shown_);
        // Only a drawing that painted raises the version; an unchanged redraw leaves the graph
        // area's key, and with it the cached render, as they are.
        if (r.painted)
            ++bitmapVersion_;
    }
    lastDrawn_ = r.drawn;
    paints_ += r.painted ? 1 : 0;
    // Reported after the lock: the message's own event loop may redraw meanwhile.
    if (g->TakeErrorToShow(r.drawn, r.error, MeasurementRunning.load())) {
        ++errorsShown_;
        ShowMessageText({FormatText(GetTextById(1408), {r.error}), 101, 0, 0, 1054, window_});
    }
    // A repaint is posted when the buffer changed or when the drawing did not happen; an unchanged
    // drawing posts nothing.
    if (r.painted || !r.drawn)
        PostMainCommand(MainCmd::RepaintGraph, 0);
}

void MainGraphView::Repaint()
{
    // Only what changed reaches the window: the new part of the curves, the moved
    // cursor line, the slider's thumb.
    face_.box(MainFace::Grafik)->refresh();
    face_.box(MainFace::SliderG)->refresh();
}

quint64 MainGraphView::GraphKey() const
{
    const PaintBox* area = face_.box(MainFace::Grafik);
    const TColorScheme& sc = ColorScheme();
    // The key mixes size, pixel ratio, margin, buffer version, colours and the cursor line's x, so
    // a cursor move or a new drawing changes it, while a refresh with nothing new reuses the
    // cached render.
    ContentKey k;
    k << area->width() << area->height() << area->devicePixelRatioF() << margin() << bitmapVersion_ << sc.layout
      << sc.formColor32 << GraphCursorLineColor(sc);
    // Without a graph there is no cursor line, and the key has no part for it.
    if (const MainGraph* g = graph())
        k << g->CursorLineX(margin(), area->width());
    return k.value();
}

GraphSliderLayout MainGraphView::SliderLayout() const
{
    const PaintBox* bar = face_.box(MainFace::SliderG);
    GraphSliderLayout l;
    if (const MainGraph* g = graph())
        l = g->LayoutSlider(bar->width(), bar->height(), margin(), face_.dpiFactor(), MeasurementRunning.load());
    else
        l.button = QRect(margin(), 0, bar->height(), bar->height());
    return l;
}

quint64 MainGraphView::SliderKey() const
{
    const PaintBox* bar = face_.box(MainFace::SliderG);
    const TColorScheme& sc = ColorScheme();
    const MainGraph* g = graph();
    const GraphSliderLayout l = SliderLayout();
    ContentKey k;
    // Everything the slider painter reads goes into the key: colours, hover, whether a drag runs,
    // and the whole layout with its thumb and triangle points, so any thumb move renders the bar
    // again.
    k << bar->width() << bar->height() << bar->devicePixelRatioF() << face_.dpiFactor() << sc.layout
      << sc.formColor32 << sc.textColor << sc.barColor32 << sc.foreColor32 << sc.accentColor32 << hover_
      << (g != nullptr) << (g && g->Dragging());
    k << l.button.x() << l.button.y() << l.button.width() << l.button.height() << l.track << l.before << l.after
      << l.lineWidth << int(l.shape);
    for (const QPointF& p : {l.beforeFrom, l.beforeTo, l.shownFrom, l.shownTo, l.afterFrom, l.afterTo,
             l.thumb.topLeft(), l.thumb.bottomRight(), l.triangle[0], l.triangle[1], l.triangle[2]})
        k << p.x() << p.y();
    return k.value();
}

void MainGraphView::PaintGraph(QImage& img)
{
    const TColorScheme& sc = ColorScheme();
    // The fill covers the margins left and right of the buffer, which is drawn at x = margin.
    img.fill(QColor32(sc.formColor32));
    const int M = margin();
    QPainter p(&img);
    {
        std::lock_guard<std::mutex> lock(csBmG_);
        // A null buffer (an area narrower than two margins) leaves only the background.
        if (!bmGrafik_.isNull())
            p.drawImage(M, 0, bmGrafik_);
    }
    if (const MainGraph* g = graph()) {
        const PaintBox* area = face_.box(MainFace::Grafik);
        const int x = g->CursorLineX(M, area->width());
        // A negative x from CursorLineX means no cursor line is drawn.
        if (x >= 0) {
            p.setPen(QPen(QColor32(GraphCursorLineColor(sc)), 1));
            p.drawLine(x, 0, x, area->height());
        }
    }
}

// ---------------------------------------------------------------- mouse and keys

void MainGraphView::GraphMouseDown(Qt::MouseButton, QPoint pos)
{
    // Every button's press is passed on with the margin and the area width; the right button's
    // popup opens only on release.
    if (MainGraph* g = graph())
        g->PressAt(pos.x(), margin(), face_.box(MainFace::Grafik)->width());
}

void MainGraphView::GraphMouseUp(Qt::MouseButton button, QPoint pos)
{
    if (button == Qt::RightButton)
        pamGrafik_->popup(face_.box(MainFace::Grafik)->mapToGlobal(pos));
}

bool MainGraphView::KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    MainGraph* g = graph();
    // Returns false without a graph, so the key counts as unused.
    return g && g->StepCursor(key, modifiers, services_.protocolServices().displayData());
}

// ---------------------------------------------------------------- slider

void MainGraphView::SetHover(bool on)
{
    // Refreshes only on a change, since SliderMouseMove calls this on every move.
    if (hover_ == on)
        return;
    hover_ = on;
    face_.box(MainFace::SliderG)->refresh();
}

void MainGraphView::SliderMouseDown(QPoint pos)
{
    if (MainGraph* g = graph())
        g->SliderPress(pos);
    // The bar is refreshed even without a graph, so the painted state follows the press.
    face_.box(MainFace::SliderG)->refresh();
}

void MainGraphView::SliderMouseMove(QPoint pos)
{
    const PaintBox* bar = face_.box(MainFace::SliderG);
    const int M = margin();
    // The hover area is the square setup button at the left margin, the same square that
    // SliderMouseUp tests and the graph-less layout uses.
    SetHover(QRect(M, 0, bar->height(), bar->height()).contains(pos));
    // The drag goes on only while MainGraph reports one, started by SliderPress.
    if (MainGraph* g = graph(); g && g->Dragging())
        g->SliderMove(pos.x(), M, bar->height());
}

void MainGraphView::SliderMouseUp(Qt::MouseButton button, QPoint pos)
{
    PaintBox* bar = face_.box(MainFace::SliderG);
    if (MainGraph* g = graph())
        g->SliderRelease();
    bar->refresh();
    const int M = margin();
    // Any drag ends first; then a left release on the setup button opens the slider popup at the
    // button's top-left, and a right release anywhere on the bar opens the graph popup at the
    // pointer.
    if (button == Qt::LeftButton && QRect(M, 0, bar->height(), bar->height()).contains(pos))
        popSlider_->popup(bar->mapToGlobal(QPoint(M, 0)));
    else if (button == Qt::RightButton)
        pamGrafik_->popup(bar->mapToGlobal(pos));
}

void MainGraphView::PaintSlider(QImage& img)
{
    const TColorScheme& sc = ColorScheme();
    img.fill(QColor32(sc.formColor32));
    const PaintBox* bar = face_.box(MainFace::SliderG);
    const int H = bar->height();
    const double f = face_.dpiFactor();
    MainGraph* g = graph();
    const GraphSliderLayout l = SliderLayout();
    QPainter p(&img);
    if (hover_)
        p.fillRect(l.button, QColor32(sc.barColor32));
    // The icon is 22 logical px scaled by the DPI factor and centred in the H×H button: factor 1.5
    // gives 33 px, and with H = 40 it is inset by 3.5 px on each side.
    const int side = RoundToInt(22 * f);
    DrawPanelIcon(p, QRectF(l.button.x() + (H - side) / 2.0, (H - side) / 2.0, side, side), PanelIcon::Setup,
                  QWinColor(sc.textColor));
    // Without a graph only the button is painted.
    if (!g)
        return;
    if (!l.track) {
        // With no track, the thumb rectangle is cleared, so MainGraph is not left with an old
        // thumb position.
        g->SetThumbRect(QRect());
        return;
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    const auto line = [&](QPointF a, QPointF b, TColor32 c) {
        p.setPen(QPen(QColor32(c), l.lineWidth));
        p.drawLine(a, b);
    };
    // The shown span is always drawn in the accent colour; the parts before and after it only when
    // the layout has them.
    if (l.before)
        line(l.beforeFrom, l.beforeTo, sc.foreColor32);
    line(l.shownFrom, l.shownTo, sc.accentColor32);
    if (l.after)
        line(l.afterFrom, l.afterTo, sc.foreColor32);
    p.setPen(QPen(QColor32(sc.accentColor32), l.lineWidth));
    // The thumb is filled with the accent colour while dragging and stays hollow (form colour)
    // otherwise.
    p.setBrush(QColor32(g->Dragging() ? sc.accentColor32 : sc.formColor32));
    switch (l.shape) {
    case GraphThumbShape::Triangle:
        p.drawPolygon(QPolygonF({l.triangle[0], l.triangle[1], l.triangle[2]}));
        break;
    case GraphThumbShape::Box:
        p.drawRect(l.thumb);
        break;
    case GraphThumbShape::Circle:
        p.drawEllipse(l.thumb);
        break;
    }
    // The thumb's float bounds are rounded and handed back to MainGraph on each paint, so it holds
    // what was actually painted.
    const QPoint tl(RoundToInt(l.thumb.left()), RoundToInt(l.thumb.top()));
    const QPoint br(RoundToInt(l.thumb.right()), RoundToInt(l.thumb.bottom()));
    g->SetThumbRect(QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y())));
}

// ---------------------------------------------------------------- popups

QAction* MainGraphView::Add(QMenu* menu, const char* name, bool checkable)
{
    // Items start without text; the Prepare methods set their texts on each opening, and the
    // object name is how they and tests find each item.
    QAction* a = menu->addAction(QString());
    a->setObjectName(QLatin1String(name));
    a->setCheckable(checkable);
    return a;
}

void MainGraphView::BuildMenus()
{
    // The graph is looked up when the item triggers, so an item triggered while no graph exists
    // does nothing.
    const auto onGraph = [this](QAction* a, void (MainGraph::*step)()) {
        connect(a, &QAction::triggered, this, [this, step] {
            if (MainGraph* g = graph())
                (g->*step)();
        });
    };

    popSlider_ = new QMenu(window_);
    popSlider_->setObjectName(QStringLiteral("popSlider"));
    // Auto-scroll and block are checkable; their checks come from MainGraph's state each time the
    // popup opens.
    onGraph(Add(popSlider_, "popSliderAutoScroll", true), &MainGraph::AutoScroll);
    onGraph(Add(popSlider_, "popSliderBlock", true), &MainGraph::ToggleBlock);
    onGraph(Add(popSlider_, "popSliderStart"), &MainGraph::ToStart);
    onGraph(Add(popSlider_, "popSliderEnd"), &MainGraph::ToEnd);
    connect(popSlider_, &QMenu::aboutToShow, this, &MainGraphView::PrepareSliderMenu);

    pamGrafik_ = new QMenu(window_);
    pamGrafik_->setObjectName(QStringLiteral("pamGrafik"));
    onGraph(Add(pamGrafik_, "pmGAutoScroll", true), &MainGraph::AutoScroll);
    onGraph(Add(pamGrafik_, "pmGBlock", true), &MainGraph::ToggleBlock);
    onGraph(Add(pamGrafik_, "pmGStart"), &MainGraph::ToStart);
    onGraph(Add(pamGrafik_, "pmGende"), &MainGraph::ToEnd);
    pamGrafik_->addSeparator();

    const auto sub = [this](const char* name) {
        QMenu* m = pamGrafik_->addMenu(QString());
        m->setObjectName(QLatin1String(name));
        // The menu action gets the same name, so findChild<QAction*> in PrepareGraphMenu finds the
        // action that carries the submenu's caption.
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    QMenu* range = sub("Anzeigebereich1");
    for (size_t i = 0; i < std::size(kRanges); ++i) {
        const int tag = kRanges[i];
        QAction* a = Add(range, kRangeNames[i], true);
        // These captions are plain numbers such as "60 dB" and are set once; PrepareGraphMenu
        // updates only their checks.
        a->setText(QStringLiteral("%1 dB").arg(tag));
        connect(a, &QAction::triggered, this, [this, tag] {
            // Range and upper limit are static MainGraph choices on the default, running and
            // display data, so these items work even without a graph.
            MainGraph::ChooseRange(tag, services_.protocolServices().defaultData(), services_.protocolServices().runningData(), services_.protocolServices().displayData());
        });
    }
    QMenu* top = sub("Obergrenze1");
    for (size_t i = 0; i < std::size(kTops); ++i) {
        const int tag = kTops[i];
        QAction* a = Add(top, kTopNames[i], true);
        a->setText(QStringLiteral("%1 dB").arg(tag));
        connect(a, &QAction::triggered, this, [this, tag] {
            MainGraph::ChooseUpperLimit(tag, services_.protocolServices().defaultData(), services_.protocolServices().runningData(),
                                        services_.protocolServices().displayData());
        });
    }
    QMenu* colours = sub("Farbe1");
    for (int id = 0; id < int(std::size(kColorNames)); ++id) {
        QAction* a = Add(colours, kColorNames[id]);
        // The colour id is the item's index in kColorNames; the item's current text, set when the
        // popup opened, is passed along too.
        connect(a, &QAction::triggered, this, [this, id, a] {
            MainGraph* g = graph();
            // Nothing happens without a graph or after SetColorChooser(nullptr).
            if (g && chooser_)
                g->ChooseColor(id, *chooser_, a->text());
        });
    }
    QMenu* widths = sub("Strichstrke1");
    for (size_t i = 0; i < std::size(kWidths); ++i) {
        const int tag = kWidths[i];
        QAction* a = Add(widths, kWidthNames[i], true);
        connect(a, &QAction::triggered, this, [this, tag] {
            if (MainGraph* g = graph())
                g->SetLineWidth(services_.settings(), tag);
        });
    }
    QMenu* curves = sub("Aktive1");
    const std::pair<const char*, GraphCurve> curveItems[] = {
        {"skLeq", GraphCurve::Leq}, {"skLeqK", GraphCurve::LeqK}, {"skPeak", GraphCurve::Peak}, {"skLeqP", GraphCurve::LeqP}};
    for (const auto& [name, curve] : curveItems) {
        // Copied into c because a C++17 lambda cannot capture a structured binding.
        const GraphCurve c = curve;
        connect(Add(curves, name, true), &QAction::triggered, this, [this, c] {
            if (MainGraph* g = graph())
                g->ToggleCurve(services_.settings(), c, services_.protocolServices().runningData());
        });
    }
    connect(Add(pamGrafik_, "cbDrawMark", true), &QAction::triggered, this, [this] {
        if (MainGraph* g = graph())
            g->ToggleMark(services_.settings());
    });
    // Texts and checks are refreshed just before each opening, so new texts or settings show
    // without the menu being rebuilt.
    connect(pamGrafik_, &QMenu::aboutToShow, this, &MainGraphView::PrepareGraphMenu);
}

void MainGraphView::PrepareSliderMenu()
{
    const auto item = [this](const char* name) { return popSlider_->findChild<QAction*>(QLatin1String(name)); };
    // The texts are set even without a graph, so the popup always opens labelled.
    item("popSliderAutoScroll")->setText(GetTextById(1055));
    item("popSliderBlock")->setText(GetTextById(1056));
    item("popSliderStart")->setText(GetTextById(1058));
    item("popSliderEnd")->setText(GetTextById(1057));
    const MainGraph* g = graph();
    if (!g)
        return;
    // The check and enable states come from MainGraph, given whether a measurement runs.
    const SliderMenuState m = g->SliderMenu(MeasurementRunning.load());
    item("popSliderAutoScroll")->setChecked(m.autoScrollChecked);
    item("popSliderBlock")->setEnabled(m.blockEnabled);
    item("popSliderBlock")->setChecked(m.blockChecked);
}

void MainGraphView::PrepareGraphMenu()
{
    const auto item = [this](const char* name) { return pamGrafik_->findChild<QAction*>(QLatin1String(name)); };
    const auto text = [&](const char* name, const QString& t) { item(name)->setText(t); };
    text("pmGAutoScroll", GetTextById(1055));
    text("pmGBlock", GetTextById(1056));
    text("pmGStart", GetTextById(1058));
    text("pmGende", GetTextById(1057));
    // Submenu captions are set through their menu actions.
    text("Anzeigebereich1", GetTextById(249));
    text("Obergrenze1", GetTextById(250));
    text("Farbe1", GetTextById(251));
    text("Peak1", GetTextById(254));
    text("Leq1", GetTextById(438));
    text("LeqProzent1", GetTextById(412));
    text("Beschriftung1", GetTextById(257));
    text("Strichstrke1", GetTextById(252));
    for (size_t i = 0; i < std::size(kWidths); ++i)
        text(kWidthNames[i], GetTextById(kWidthTexts[i]));
    text("Aktive1", GetTextById(253));
    text("skLeqP", GetTextById(412));
    text("cbDrawMark", GetTextById(299));

    // The LeqKurz1 colour item and the skLeq, skLeqK and skPeak captions come from the graph's
    // menu state, so without a graph they keep their last text.
    const MainGraph* g = graph();
    if (!g)
        return;
    const GraphMenuState m = g->Menu(services_.settings(), services_.protocolServices().defaultData(), services_.protocolServices().runningData(),
                                     MeasurementRunning.load(), CurrentLanguage());
    for (size_t i = 0; i < std::size(kRanges); ++i)
        item(kRangeNames[i])->setChecked(kRanges[i] == m.range);
    // Enabling is set apart from checking, so an item can be checked and disabled at once.
    item("N100dB2")->setEnabled(m.range100Enabled);
    for (size_t i = 0; i < std::size(kTops); ++i)
        item(kTopNames[i])->setChecked(kTops[i] == m.upperLimit);
    item("azb80")->setEnabled(m.upper80Enabled);
    text("LeqKurz1", m.leqKColorCaption);
    text("skLeq", m.leqCaption);
    text("skLeqK", m.leqKCaption);
    text("skPeak", m.peakCaption);
    item("skLeq")->setChecked(m.leq);
    item("skLeqK")->setChecked(m.leqK);
    item("skPeak")->setChecked(m.peak);
    item("skLeqP")->setChecked(m.leqP);
    item("cbDrawMark")->setChecked(m.mark);
    for (size_t i = 0; i < std::size(kWidths); ++i)
        item(kWidthNames[i])->setChecked(kWidths[i] == m.lineWidth);
    item("pmGAutoScroll")->setChecked(m.autoScrollChecked);
    item("pmGBlock")->setEnabled(m.blockEnabled);
    item("pmGBlock")->setChecked(m.blockChecked);
}
