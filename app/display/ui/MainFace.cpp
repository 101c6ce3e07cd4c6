/*
 * Builds the main window's face from one PaintBox per Box value, places the boxes by
 * ComputeMainLayout and paints the panels it draws itself from the snapshot in data_. Each box
 * paints into an image through its onPaintBuffer callback and gets a cacheKey from BoxKey, which
 * folds in everything its picture depends on. Mouse moves store a hover state in a box's tag; the
 * painters read it for highlights and the tooltips follow it. Clicks become signals for the owner.
 * The scroll positions of the message and interval lists go into PanelListRoom values, and
 * listRoomsChanged tells the owner which items to supply.
 */
#include "app/display/ui/MainFace.h"

#include "app/display/StatusLine.h"
#include "app/display/ui/PanelIcons.h"
#include "foundation/ui/QtTextMeasurer.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/ContentKey.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {


QColor TextColour()
{
    return QWinColor(ColorScheme().textColor);
}

void Clear(QImage& img)
{
    // Each panel starts from the form colour, so any part its painter leaves untouched matches the
    // gaps that paintEvent fills.
    img.fill(QColor32(ColorScheme().formColor32));
}

// The panels' rectangles come from the window's layout, not from their texts: a text
// too long for its rectangle ends with "…".
void DrawSingleLine(QPainter& p, const QRect& r, const QString& text, int flags,
    TextFitKind kind = TextFitKind::MustFit)
{
    DrawTextLine(p, r, flags, text, kind);
}

} // namespace

const char* MainFace::BoxName(Box b)
{
    static const char* const names[BoxCount] = {"TopBar", "Top", "Mitte", "SoundInfo", "Grafik", "SliderG", "VU",
        "PeakDisplay", "InfoMessung", "Logo", "Runten", "MInfo", "IpInfo", "Status"};
    // A value outside the table gives an empty name instead of reading past the array.
    return b >= 0 && b < BoxCount ? names[b] : "";
}

MainFace::MainFace(TStatusLine& status, QWidget* parent) : QWidget(parent), status_(status)
{
    // Every box first gets the plain painter, which only clears. The panels this class draws are
    // then given their own painters, and the rest keep the plain one.
    for (auto& b : boxes_) {
        b = new PaintBox(this);
        // Tracking makes moves arrive without a button held, which the hover states need.
        b->setMouseTracking(true);
        b->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintPlain(img); };
    }
    box(TopBar)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintTopBar(img); };
    box(SoundInfo)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintSoundBar(img); };
    box(InfoMessung)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintMessageList(img); };
    box(Logo)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintLogo(img); };
    box(Runten)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintLimits(img); };
    box(MInfo)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintIntervals(img); };
    box(IpInfo)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintIpInfo(img); };
    box(Status)->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintStatus(img); };
    for (int b = 0; b < BoxCount; ++b)
        boxes_[size_t(b)]->cacheKey = [this, b] { return BoxKey(Box(b)); };
    WireMouse();
    // Scaling runs last because ApplyLayout places and refreshes boxes whose painters and keys
    // must already be set.
    ScaleToDpi(DpiFactorOf(this));
}

void MainFace::ScaleToDpi(double dpiFactor)
{
    // A factor of zero or below falls back to 1.0, so the metrics are never scaled to nothing.
    geo_.metrics = ::ScaleToDpi(dpiFactor > 0 ? dpiFactor : 1.0);
    ApplyFonts();
    ApplyLayout();
}

void MainFace::ApplyFonts()
{
    const QFont small = ProgramFont(geo_.metrics.smallFontHeight);
    // Only these panels take the small font; the others keep the one they inherit.
    for (Box b : {Status, Runten, SoundInfo, IpInfo, InfoMessung, MInfo, VU})
        box(b)->setFont(small);
}

void MainFace::SetMenuShown(bool shown)
{
    menuShown_ = shown;
    // ComputeMainLayout takes menuShown_ into account, and the top bar hides its buttons while the
    // menu shows, so the whole layout is taken again.
    ApplyLayout();
}

void MainFace::ShowLimitsPanel()
{
    // ApplyLayout sets the box's visibility from this flag, so it must match what is shown or the
    // next layout undoes it.
    limitsShown_ = true;
    box(Runten)->show();
    RepaintLimitsPanel();
}

void MainFace::HideLimitsPanel()
{
    limitsShown_ = false;
    box(Runten)->hide();
}

void MainFace::ResetInfoPanel()
{
    // The scroll offsets and the last message layout go back to their start, and the rooms are
    // recomputed before the repaint so the owner can supply the first items.
    intervalOffset_ = 0;
    infoTopId_ = 0;
    msgLayout_ = MessageListLayout();
    UpdateListRooms();
    RepaintMessageList();
    RepaintIntervalList();
}

void MainFace::SetInfoTopId(int id)
{
    // Negative ids are clamped to 0.
    infoTopId_ = std::max(0, id);
    UpdateListRooms();
    RepaintMessageList();
}

void MainFace::ShowNewestInterval()
{
    intervalOffset_ = 0;
    UpdateListRooms();
    RepaintIntervalList();
}

int MainFace::MessageLineHeight() const
{
    // A sample with ascenders and descenders plus 5 %: a text height of 20 gives 21.
    return RoundToInt(QtTextMeasurer(box(InfoMessung)->font()).TextHeight(QStringLiteral("Igq1"), false) * 1.05);
}

int MainFace::IntervalLineHeight() const
{
    return QtTextMeasurer(box(MInfo)->font()).TextHeight(QStringLiteral("Tj"), true);
}

void MainFace::UpdateListRooms()
{
    // Every message takes one line at least, every block one line below the header:
    // no more of either can show than lines fit.
    const auto rows = [](const PaintBox* b, int lineHeight) { return b->height() / std::max(1, lineHeight) + 1; };
    const PanelListRoom events{infoTopId_, rows(box(InfoMessung), MessageLineHeight())};
    const PanelListRoom blocks{intervalOffset_, rows(box(MInfo), IntervalLineHeight())};
    // If nothing changed, no signal is sent, so the owner is not asked again for the same items.
    if (events == data_.eventsRoom && blocks == data_.blocksRoom)
        return;
    data_.eventsRoom = events;
    data_.blocksRoom = blocks;
    emit listRoomsChanged();
}

void MainFace::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ApplyLayout();
    // The value refresh is requested only after the boxes have their new sizes.
    PostMainCommand(MainCmd::RefreshValues, 4);
}

void MainFace::paintEvent(QPaintEvent*)
{
    // The gaps between the painted areas (margins of the right column).
    QPainter p(this);
    p.fillRect(rect(), QColor32(ColorScheme().formColor32));
}

void MainFace::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWindow* handle = window()->windowHandle();
    // The window handle exists only once the widget is shown. screenHooked_ makes sure the
    // connection is made once, not on every show.
    if (!screenHooked_ && handle) {
        screenHooked_ = true;
        connect(handle, &QWindow::screenChanged, this, [this](QScreen*) { ScaleToDpi(DpiFactorOf(this)); });
    }
}

void MainFace::UpdateHints()
{
    // Both value areas take the same hint: the lower one had only a fixed German text.
    const QString fieldHint = data_.showInfo ? GetTextById(1118) : QString();
    box(Top)->setToolTip(fieldHint);
    // The middle area shows its own hint when one is set, and otherwise the same hint as the top
    // area; both are empty while showInfo is off.
    box(Mitte)->setToolTip(data_.showInfo && !middleHint_.isEmpty() ? middleHint_ : fieldHint);
    box(SoundInfo)->setToolTip(GetTextById(267));
    QString topHint;
    // The tag holds the hovered button from SetHover. Button 1's hint depends on whether a
    // measurement runs or can start, and it is empty when neither holds.
    switch (box(TopBar)->tag()) {
    case 1:
        topHint = data_.measuring ? GetTextById(227) : (data_.canStart ? GetTextById(225) : QString());
        break;
    case 2:
        topHint = GetTextById(1179);
        break;
    case 3:
        topHint = GetTextById(1178);
        break;
    default:
        break;
    }
    box(TopBar)->setToolTip(topHint);
}

void MainFace::ApplyLayout()
{
    // The factor is read before geo_ is replaced, because ComputeMainLayout returns a whole new
    // geometry, metrics included.
    const double f = geo_.metrics.dpiFactor;
    geo_ = ComputeMainLayout(size(), f, menuShown_);
    const auto place = [this](Box b, const QRect& r) { box(b)->setGeometry(r); };
    place(TopBar, geo_.topBar);
    place(Top, geo_.pbTop);
    place(Mitte, geo_.pbMitte);
    place(SoundInfo, geo_.soundBar);
    place(Grafik, geo_.pbGrafik);
    place(SliderG, geo_.sliderPanel);
    place(VU, geo_.pbVU);
    place(PeakDisplay, geo_.peakDisplay);
    place(InfoMessung, geo_.pbInfoMessung);
    place(Logo, geo_.pbLogo);
    place(Runten, geo_.pbRunten);
    place(MInfo, geo_.pbMInfo);
    place(IpInfo, geo_.pbIpInfo);
    place(Status, geo_.statusLine);
    box(Runten)->setVisible(limitsShown_);
    // The box heights may have changed, which changes how many list items fit.
    UpdateListRooms();
    RepaintAll();
}

void MainFace::RepaintAll()
{
    UpdateHints();
    // The value areas, the meter and the peak display show their owners' pictures,
    // which send what they paint themselves.
    for (auto* b : boxes_)
        if (!b->showsImage())
            b->refresh();
}

void MainFace::SetMiddleAreaHint(const QString& hint)
{
    middleHint_ = hint;
    UpdateHints();
}

void MainFace::RepaintStatusLine() { box(Status)->refresh(); }
void MainFace::RepaintMessageList() { box(InfoMessung)->refresh(); }
void MainFace::RepaintIntervalList() { box(MInfo)->refresh(); }
void MainFace::RepaintLimitsPanel() { box(Runten)->refresh(); }
void MainFace::RepaintClock() { box(IpInfo)->refresh(); }
void MainFace::RepaintTopBar() { box(TopBar)->refresh(); }
void MainFace::RepaintSoundBar() { box(SoundInfo)->refresh(); }
void MainFace::RepaintLogo() { box(Logo)->refresh(); }

quint64 MainFace::BoxKey(Box which) const
{
    const PaintBox* b = box(which);
    const TColorScheme& s = ColorScheme();
    ContentKey k;
    // Common to every box: its identity, size, pixel ratio, colour scheme, language, font, hover
    // tag and DPI. Each case below adds the data its painter reads.
    k << int(which) << b->width() << b->height() << b->devicePixelRatioF() << s.layout << s.formColor32
      << s.textColor << s.barColor32 << CurrentLanguage() << b->font() << b->tag() << geo_.metrics.dpiFactor;
    switch (which) {
    case TopBar:
        k << menuShown_ << data_.measuring << data_.canStart;
        break;
    case SoundInfo:
        k << data_.soundLabel;
        break;
    case InfoMessung:
        // The messages it can show, not the whole list: the key costs the same for the
        // ten-thousandth message as for the first.
        k << infoTopId_ << s.editColor << data_.events.count << data_.events.first;
        for (const EventLine& e : data_.events.items)
            k << e.time << e.text;
        break;
    case Logo:
        k << s.accentColor32;
        break;
    case Runten:
    {
        // What BuildLimitRows makes its rows of, as they are shown: the maxima in the
        // regulation's decimals, their times in whole seconds.
        const int decimals = std::clamp(data_.preset.naKoS, 0, 2);
        k << data_.eventName << data_.locationText << data_.measuring << decimals;
        for (const TPresetMessung& m : data_.preset.messungen)
            k << m.ART << m.Filter << m.Dauer << m.Gelb << m.Rot << m.Status;
        // maxima and preset.messungen are indexed in step, so there must be at least as many
        // definitions as maxima.
        for (size_t i = 0; i < data_.maxima.size(); ++i) {
            const MeasureMaximum& m = data_.maxima[i];
            const TPresetMessung& def = data_.preset.messungen[i];
            // The value is rounded at the shown decimals: 85.347 with 1 decimal keys as 853, so a
            // change in the second decimal does not trigger a repaint. The time is in days, so
            // floor(time*86400) gives whole seconds.
            k << m.valid << qint64(std::nearbyint(m.value * std::pow(10.0, decimals)))
              << qint64(std::floor(m.time * 86400.0)) << LimitMarkerState(m.value, def.Gelb, def.Rot, decimals);
        }
        break;
    }
    case MInfo:
        k << data_.useIntervals << intervalOffset_ << data_.decimals << s.redTextColor << data_.blocks.count
          << data_.blocks.first;
        for (const TPresetMessung& m : data_.preset.messungen)
            k << m.ART << m.Filter << m.Dauer << m.Rot << m.Status;
        for (const QString& label : data_.intervalLabels)
            k << label;
        for (const IntervalBlock& blk : data_.blocks.items)
            k << blk.end << blk.leq << blk.leqK << blk.peak;
        break;
    case IpInfo:
        // The clock shows whole seconds of the time of day.
        k << data_.server.hasAddresses << data_.server.port << data_.server.tls << data_.server.tlsPort
          << data_.server.note << data_.measuring << data_.timeShowMode << qint64(std::floor(data_.now * 86400.0))
          << data_.runTimeText << data_.remainingTimeText;
        for (const QString& address : data_.server.selected)
            k << address;
        break;
    case Status:
        k << data_.onBattery;
        for (const QString& text : status_.Texts())
            k << text;
        break;
    default:
        break;
    }
    return k.value();
}

void MainFace::SetHover(PaintBox* b, int state)
{
    // A box is refreshed only when its state changes. The top bar also updates its hint, because
    // its tooltip depends on the tag.
    if (b->tag() != state) {
        b->setTag(state);
        b->refresh();
        if (b == box(TopBar))
            UpdateHints();
    }
}

// ---- Painting ---------------------------------------------------------------------------

void MainFace::PaintPlain(QImage& img)
{
    Clear(img);
}

void MainFace::PaintTopBar(QImage& img)
{
    Clear(img);
    // While the menu shows, the bar stays empty, and WireMouse keeps its hover state at 0.
    if (menuShown_)
        return;
    const TColorScheme& s = ColorScheme();
    PaintBox* b = box(TopBar);
    const int W = b->width(), H = b->height(), M = geo_.metrics.marginUnit;
    const auto sq = TopBarButtonSquares(W, H, M, geo_.metrics.dpiFactor);
    QPainter p(&img);
    // Icons are inset 2 pixels top and bottom at a factor of 1, scaled with the DPI.
    const int inset = RoundToInt(2 * geo_.metrics.dpiFactor);
    const auto draw = [&](int button, PanelIcon icon) {
        // sq holds the squares for buttons 1 to 3 at index button-1.
        const QRect r = sq[size_t(button - 1)];
        if (b->tag() == button)
            p.fillRect(r, QColor32(s.barColor32));
        DrawPanelIcon(p, QRectF(r.adjusted(0, inset, 0, -inset)), icon, TextColour());
    };
    if (TopBarButtonShown(3, menuShown_, data_.measuring, data_.canStart))
        draw(3, PanelIcon::CloseX);
    if (TopBarButtonShown(2, menuShown_, data_.measuring, data_.canStart))
        draw(2, PanelIcon::Menu);
    if (TopBarButtonShown(1, menuShown_, data_.measuring, data_.canStart))
        draw(1, data_.measuring ? PanelIcon::Stop : PanelIcon::ArrowRight);
}

void MainFace::PaintSoundBar(QImage& img)
{
    Clear(img);
    PaintBox* b = box(SoundInfo);
    QPainter p(&img);
    QFont f = b->font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(TextColour());
    const int M = geo_.metrics.marginUnit;
    const int hm = geo_.metrics.halfMargin;
    // Narrowed by the margin on both sides, its top raised by half a margin.
    const QRect r(M, -hm, std::max(0, b->width() - 2 * M), b->height() + hm);
    DrawSingleLine(p, r, data_.soundLabel, Qt::AlignCenter);
}

void MainFace::PaintMessageList(QImage& img)
{
    Clear(img);
    const TColorScheme& s = ColorScheme();
    PaintBox* b = box(InfoMessung);
    const int lh = MessageLineHeight();
    // The top id is clamped to the last event. For example, 12 with 5 events becomes 4, and with
    // no events it becomes 0.
    const int topId = std::clamp(infoTopId_, 0, std::max(0, data_.events.count - 1));
    if (topId != infoTopId_) {
        // Fewer messages than the list was scrolled by (a new measurement): the ones
        // it shows now are asked for.
        infoTopId_ = topId;
        UpdateListRooms();
    }
    const int count = data_.events.count;
    const int fontLine = std::max(1, QFontMetrics(b->font()).height());
    msgLayout_ = LayoutMessageList(b->size(), count, infoTopId_, lh, geo_.metrics.iconSize, [&](int i, int width) {
        const EventLine* e = data_.events.at(i);
        if (!e)
            return 1;
        const int h = WrappedTextHeight(b->font(), width, MessageLineText(*e));
        // Each message needs its wrapped height in font lines, rounded up: 50 pixels at 18 pixels
        // per line gives (50+17)/18 = 3. An event that is not loaded counts as one line.
        return (h + fontLine - 1) / fontLine;
    });
    QPainter p(&img);
    p.setFont(b->font());
    // Tag 3 highlights the text area, but only when there are events.
    if (b->tag() == 3 && count > 0)
        p.fillRect(msgLayout_.textArea, QWinColor(s.editColor));
    p.setPen(TextColour());
    int y = 0;
    // Each event whole, wrapped in the width of the peak area above; what does not fit
    // waits below the down arrow, and a click shows every event (the events notice).
    for (size_t k = 0; k < msgLayout_.lineIndex.size(); ++k) {
        // Each shown message takes its line count times the line height, and the next one starts
        // below it.
        const int h = msgLayout_.lineCount[k] * lh;
        if (const EventLine* e = data_.events.at(msgLayout_.lineIndex[k]))
            DrawWrappedText(p, QRect(0, y, msgLayout_.textArea.width(), h), MessageLineText(*e));
        y += h;
    }
    if (!msgLayout_.upRect.isEmpty()) {
        // Tags 1 and 2 highlight the up and down arrows, which are drawn only when the layout
        // gives them a rectangle.
        if (b->tag() == 1)
            p.fillRect(msgLayout_.upRect, QColor32(s.barColor32));
        DrawPanelIcon(p, msgLayout_.upRect, PanelIcon::Up, TextColour());
    }
    if (!msgLayout_.downRect.isEmpty()) {
        if (b->tag() == 2)
            p.fillRect(msgLayout_.downRect, QColor32(s.barColor32));
        DrawPanelIcon(p, msgLayout_.downRect, PanelIcon::Down, TextColour());
    }
}

void MainFace::PaintLogo(QImage& img)
{
    Clear(img);
    PaintBox* b = box(Logo);
    const int h = b->height();
    if (h <= 0)
        return;
    // The width follows the logo's aspect units and is cut to the box's width.
    const int w = RoundToInt(h * kLogoWidthUnits / kLogoHeightUnits);
    const QRect r(0, 0, std::min(w, b->width()), h);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const TColorScheme& s = ColorScheme();
    // The word mark: a level-bar sign and the program's name.
    const QColor accent = QColor32(s.accentColor32);
    const int bars = 4;
    const double bw = r.height() * 0.12;
    // Four bars, each 12 % of the height wide and spaced 1.5 widths apart, grow from 30 % to 75 %
    // of the height, with all bottoms at 85 %. At a height of 40 they are 12, 18, 24 and 30 pixels
    // high.
    for (int i = 0; i < bars; ++i) {
        const double bh = r.height() * (0.3 + 0.15 * i);
        p.fillRect(QRectF(r.x() + r.height() * 0.2 + i * bw * 1.5, r.height() * 0.85 - bh, bw, bh), accent);
    }
    QFont f = ProgramFont(std::max(1, RoundToInt(r.height() * 0.45)), true);
    p.setFont(f);
    p.setPen(TextColour());
    // The text starts 15 % of the height past the last bar: at a height of 40 that is 8 + 28.8 +
    // 6, rounded to 43.
    const int textLeft = RoundToInt(r.height() * 0.2 + bars * bw * 1.5 + r.height() * 0.15);
    DrawSingleLine(p, QRect(textLeft, 0, std::max(0, r.width() - textLeft), r.height()), GetTextById(101),
        Qt::AlignLeft | Qt::AlignVCenter);
}

void MainFace::PaintLimits(QImage& img)
{
    Clear(img);
    const TColorScheme& s = ColorScheme();
    PaintBox* b = box(Runten);
    const int W = b->width(), H = b->height();
    QFont normal = b->font();
    QFont bold = normal;
    bold.setBold(true);
    const QtTextMeasurer m(normal);
    // Two line pitches from one sample: 1.1 times one TextHeight variant and 1.5 times the other,
    // both passed on to LayoutLimitsPanel.
    const int l1 = RoundToInt(m.TextHeight(QStringLiteral("Gg1q"), true) * 1.1);
    const int l2 = RoundToInt(m.TextHeight(QStringLiteral("Gg1q"), false) * 1.5);
    const LimitsPanelLayout l = LayoutLimitsPanel(b->size(), geo_.metrics.dpiFactor, l1, l2);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int strip = geo_.metrics.iconSize;
    const int quarter = RoundToInt(H * 0.25);
    // Tag 1 highlights the top quarter and tag 2 the rest; both leave out the icon strip on the
    // right.
    if (b->tag() == 1)
        p.fillRect(QRect(0, 0, W - strip, quarter), QColor32(s.barColor32));
    else if (b->tag() == 2)
        p.fillRect(QRect(0, quarter, W - strip, H - quarter), QColor32(s.barColor32));

    p.setPen(TextColour());
    const int lineH = m.TextHeight(QStringLiteral("Gg1q"), false);
    p.setFont(bold);
    DrawSingleLine(p, QRect(0, l.eventY, l.headRect.width(), lineH), data_.eventName, Qt::AlignLeft | Qt::AlignTop);
    p.setFont(normal);
    DrawSingleLine(p, QRect(0, l.locationY, l.headRect.width(), lineH), data_.locationText,
        Qt::AlignLeft | Qt::AlignTop);

    const auto rows = BuildLimitRows(data_.preset, data_.maxima, data_.measuring, CurrentLanguage());
    for (size_t r = 0; r < rows.size(); ++r) {
        const LimitRow& row = rows[r];
        if (!row.shown)
            continue;
        // Each row owns two lines in lineY, the label at 2r and the maximum at 2r+1, so hidden
        // rows leave their lines empty.
        const int yLabel = l.lineY[2 * r];
        const int yMax = l.lineY[2 * r + 1];
        p.setFont(row.bold ? bold : normal);
        DrawSingleLine(p, QRect(l.labelX, yLabel, std::max(0, l.valueX - l.labelX), lineH), row.label,
            Qt::AlignLeft | Qt::AlignTop);
        DrawSingleLine(p, QRect(l.valueX, yLabel, std::max(0, W - l.valueX), lineH), row.limitText,
            Qt::AlignLeft | Qt::AlignTop);
        if (row.hasMaximum) {
            p.setFont(normal);
            DrawSingleLine(p, QRect(l.labelX, yMax, std::max(0, l.valueX - l.labelX), lineH), row.maximumTime,
                Qt::AlignLeft | Qt::AlignTop);
            DrawSingleLine(p, QRect(l.valueX, yMax, std::max(0, W - l.valueX), lineH), row.maximumText,
                Qt::AlignLeft | Qt::AlignTop);
            if (row.markerState > 0) {
                // The marker is a square of side l.b centred on the maximum line's y and coloured
                // by its state. Pen and brush are restored afterwards for the following text.
                const QRectF marker(0, yMax - l.b / 2.0, l.b, l.b);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor32(GetStateColor32(row.markerState)));
                p.drawRoundedRect(marker, 6, 6);
                p.setPen(TextColour());
                p.setBrush(Qt::NoBrush);
            }
        }
    }
}

void MainFace::PaintIntervals(QImage& img)
{
    Clear(img);
    // Without intervals or blocks the panel stays empty, and the mouse handlers check the same
    // condition.
    if (!data_.useIntervals || data_.blocks.count == 0)
        return;
    const TColorScheme& s = ColorScheme();
    PaintBox* b = box(MInfo);
    QFont normal = b->font();
    QFont bold = normal;
    bold.setBold(true);
    const QtTextMeasurer m(normal);
    // The offset is clamped to the block count the same way as the message list's top id, and the
    // owner is told when it moves.
    const int offset = ClampIntervalOffset(intervalOffset_, data_.blocks.count);
    if (offset != intervalOffset_) {
        intervalOffset_ = offset;
        UpdateListRooms();
    }
    const int blocks = data_.blocks.count;
    std::array<int, 3> roles{};
    for (size_t i = 0; i < 3; ++i)
        roles[i] = data_.preset.messungen[i].Status;
    const int lang = CurrentLanguage();
    const auto& def = data_.preset.messungen;
    std::array<QString, 3> labels{BuildLeqLabel(def[0].Filter, def[0].Dauer, false, lang),
        GetLeqMeasureLabel(def[1], false, lang), GetPeakMeasureLabel(def[2])};
    for (size_t i = 0; i < 3; ++i)
        if (!data_.intervalLabels[i].isEmpty())
            labels[i] = data_.intervalLabels[i];
    // The room of each label as the wider bold font paints it.
    std::array<int, 3> labelWidths{};
    for (size_t i = 0; i < 3; ++i)
        labelWidths[i] = m.TextWidth(labels[i], true);
    intervalLayout_ = LayoutIntervalList(b->size(), blocks, intervalOffset_,
        IntervalLineHeight(), geo_.metrics.iconSize, roles, labelWidths, geo_.metrics.halfMargin);
    const auto& l = intervalLayout_;
    QPainter p(&img);
    // Tag 3 highlights everything left of the scroll strip.
    if (b->tag() == 3)
        p.fillRect(QRect(0, 0, l.strip.x(), b->height()), QColor32(s.barColor32));
    if (l.up) {
        if (b->tag() == 1)
            p.fillRect(l.upRect, QColor32(s.barColor32));
        DrawPanelIcon(p, l.upRect, PanelIcon::Up, TextColour());
    }
    if (l.down) {
        if (b->tag() == 2)
            p.fillRect(l.downRect, QColor32(s.barColor32));
        DrawPanelIcon(p, l.downRect, PanelIcon::Down, TextColour());
    }
    p.setPen(TextColour());
    for (size_t i = 0; i < 3; ++i) {
        const IntervalColumn& c = l.column[i];
        if (!c.shown)
            continue;
        p.setFont(c.bold ? bold : normal);
        DrawSingleLine(p, QRect(c.x, 0, std::max(0, c.right - c.x), l.lineHeight), labels[i],
            Qt::AlignLeft | Qt::AlignVCenter);
    }
    const int dec = std::clamp(data_.decimals, 0, 2);
    // The first line holds the column headers, so the blocks start one line lower.
    int y = l.lineHeight;
    for (int bi : l.blockIndex) {
        const IntervalBlock* shown = data_.blocks.at(bi);
        if (!shown) {
            // A block that is not loaded leaves an empty row, which keeps the rows below in their
            // places.
            y += l.lineHeight;
            continue;
        }
        const IntervalBlock& blk = *shown;
        p.setFont(normal);
        p.setPen(TextColour());
        DrawSingleLine(p, QRect(0, y, l.x1, l.lineHeight), TimeText(blk.end), Qt::AlignLeft | Qt::AlignVCenter);
        const std::array<double, 3> values{blk.leq, blk.leqK, blk.peak};
        for (size_t i = 0; i < 3; ++i) {
            const IntervalColumn& c = l.column[i];
            if (!c.shown)
                continue;
            // Only bold columns turn red, and only when the value exceeds the red limit taken at
            // the shown decimals.
            const bool over = c.bold && values[i] > EffectiveLimit(def[i].Rot, dec);
            p.setFont(c.bold ? bold : normal);
            p.setPen(over ? QWinColor(s.redTextColor) : TextColour());
            // The third column reaches to the scroll strip instead of its own right edge.
            const int right = i == 2 ? l.strip.x() : c.right;
            DrawSingleLine(p, QRect(c.x, y, std::max(0, right - c.x), l.lineHeight), FormatFixed(values[i], dec),
                Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += l.lineHeight;
    }
}

void MainFace::PaintIpInfo(QImage& img)
{
    Clear(img);
    const TColorScheme& s = ColorScheme();
    PaintBox* b = box(IpInfo);
    const int M = geo_.metrics.marginUnit;
    QFont normal = b->font();
    QFont bold = normal;
    bold.setBold(true);
    const QtTextMeasurer m(normal);
    const QString address = BuildAddressText(data_.server, data_.measuring);
    // The tooltip is set only when the note changed.
    if (b->toolTip() != data_.server.note)
        b->setToolTip(data_.server.note);
    addressLayout_ = LayoutAddressBar(b->size(), M, m.TextWidth(address, false),
        m.TextHeight(address, false), int(address.size()));
    QPainter p(&img);
    // Tag 2 highlights the clock; tag 1 highlights the address only when the layout lets the
    // address take hover.
    if (b->tag() == 2)
        p.fillRect(addressLayout_.clockArea, QColor32(s.barColor32));
    else if (b->tag() == 1 && addressLayout_.addressHover)
        p.fillRect(addressLayout_.addressArea, QColor32(s.barColor32));
    p.setPen(TextColour());
    p.setFont(normal);
    DrawSingleLine(p, addressLayout_.addressTextRect, address, Qt::AlignLeft | Qt::AlignVCenter);
    const QString clock = ClockText(data_.timeShowMode, data_.measuring,
        TimeText(data_.now), data_.runTimeText, data_.remainingTimeText);
    p.setFont(bold);
    p.drawText(QRect(addressLayout_.clockX, 0, std::max(0, b->width() - addressLayout_.clockX), b->height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, clock);
}

void MainFace::PaintStatus(QImage& img)
{
    Clear(img);
    PaintBox* b = box(Status);
    const int M = geo_.metrics.marginUnit;
    const QtTextMeasurer m(b->font());
    const StatusLineLayout l = LayoutStatusLine(b->size(), M, data_.onBattery, status_.Texts(), m);
    QPainter p(&img);
    p.setFont(b->font());
    if (!l.batteryIcon.isEmpty())
        DrawPanelIcon(p, l.batteryIcon, PanelIcon::Battery, TextColour());
    p.setPen(TextColour());
    // drawText with a point takes a baseline, so the ascent is added to the top of the text.
    const int baseline = l.textY + p.fontMetrics().ascent();
    for (const auto& item : l.slot)
        if (item.visible)
            p.drawText(item.x, baseline, item.text);
}

// ---- Mouse ----------------------------------------------------------------------------------

void MainFace::WireMouse()
{
    for (auto* b : boxes_)
        connect(b, &PaintBox::mouseLeft, this, [this, b] { SetHover(b, 0); });

    PaintBox* top = box(TopBar);
    connect(top, &PaintBox::mouseMoved, this, [this, top](QPoint pos) {
        SetHover(top, menuShown_ ? 0 : TopBarButtonAt(pos.x(), top->width(), top->height(), metrics().marginUnit));
    });
    connect(top, &PaintBox::mouseDown, this, [this, top](Qt::MouseButton button, QPoint pos) {
        if (menuShown_ || button != Qt::LeftButton)
            return;
        const int hit = TopBarButtonAt(pos.x(), top->width(), top->height(), metrics().marginUnit);
        // Button 1 acts only while a measurement runs (stop) or one can start. Button 3 is ignored
        // while a measurement runs.
        if (hit == 1 && !data_.measuring && !data_.canStart)
            return;
        if (hit == 3 && data_.measuring)
            return;
        if (hit > 0)
            emit topBarButtonClicked(hit);
    });


    PaintBox* msg = box(InfoMessung);
    connect(msg, &PaintBox::mouseMoved, this, [this, msg](QPoint pos) {
        SetHover(msg, MessageListHover(msgLayout_, pos, data_.events.count));
    });
    connect(msg, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button != Qt::LeftButton)
            return;
        const int next = MessageListClick(msgLayout_, pos, infoTopId_);
        // A negative result asks for the events balloon; any other result becomes the new top
        // message.
        if (next < 0) {
            emit eventsBalloonRequested();
            return;
        }
        SetInfoTopId(next);
    });

    PaintBox* runten = box(Runten);
    connect(runten, &PaintBox::mouseMoved, this, [this, runten](QPoint pos) {
        SetHover(runten, LimitsPanelHover(pos, runten->size(), data_.measuring));
    });
    connect(runten, &PaintBox::mouseDown, this, [this, runten](Qt::MouseButton button, QPoint pos) {
        if (button != Qt::LeftButton)
            return;
        const int area = LimitsPanelHover(pos, runten->size(), data_.measuring);
        // The click uses the same hit test as the hover, and 0 means no area.
        if (area > 0)
            emit limitsPanelClicked(area);
    });

    PaintBox* mi = box(MInfo);
    connect(mi, &PaintBox::mouseMoved, this, [this, mi](QPoint pos) {
        if (!data_.useIntervals || data_.blocks.count == 0)
            return SetHover(mi, 0);
        SetHover(mi, IntervalListHover(intervalLayout_, pos));
    });
    connect(mi, &PaintBox::mouseDown, this, [this, mi](Qt::MouseButton button, QPoint pos) {
        if (button != Qt::LeftButton || !data_.useIntervals || data_.blocks.count == 0)
            return;
        bool inStrip = false;
        const int next = IntervalListClick(intervalLayout_, pos, intervalOffset_, data_.blocks.count, &inStrip);
        // Clicks in the strip only scroll. Clicks elsewhere open the memo at the panel's top-right
        // corner, but only if there are memo lines.
        if (inStrip) {
            if (next != intervalOffset_) {
                intervalOffset_ = next;
                UpdateListRooms();
                RepaintIntervalList();
            }
            return;
        }
        if (!data_.memoLines.isEmpty())
            emit intervalMemoRequested(mi->mapToGlobal(QPoint(mi->width(), 0)));
    });

    PaintBox* ip = box(IpInfo);
    connect(ip, &PaintBox::mouseMoved, this, [this, ip](QPoint pos) {
        SetHover(ip, AddressBarHitTest(addressLayout_, pos, data_.measuring));
    });
    connect(ip, &PaintBox::mouseDown, this, [this, ip](Qt::MouseButton button, QPoint pos) {
        const int hit = AddressBarHitTest(addressLayout_, pos, data_.measuring);
        // The address reacts only to the left button. The clock takes any button and passes it on.
        if (hit == 1 && button == Qt::LeftButton)
            emit addressClicked(ip->mapToGlobal(QPoint(0, 0)));
        else if (hit == 2)
            emit clockClicked(button, ip->mapToGlobal(QPoint(addressLayout_.clockArea.x(), 0)));
    });

    PaintBox* st = box(Status);
    connect(st, &PaintBox::mouseDown, this, [this, st](Qt::MouseButton, QPoint pos) {
        // The battery reacts to any button.
        if (StatusLineBatteryHit(pos.x(), metrics().marginUnit, st->height(), data_.onBattery))
            emit batteryClicked();
    });

    PaintBox* vt = box(Top);
    connect(vt, &PaintBox::mouseDown, this, [this, vt](Qt::MouseButton button, QPoint pos) {
        // A right click on the top area opens the value menu only while no measurement runs; the
        // middle area allows it at any time.
        if (button == Qt::RightButton) {
            if (!data_.measuring)
                emit valueAreaRightClicked();
            return;
        }
        if (button != Qt::LeftButton)
            return;
        const int field = TopAreaFieldAt(pos.y(), vt->height());
        // A field number above 0 means a field was hit, and the click position is passed on in
        // global coordinates.
        if (field > 0)
            emit valueFieldClicked(field, vt->mapToGlobal(pos));
    });
    PaintBox* vm = box(Mitte);
    connect(vm, &PaintBox::mouseDown, this, [this, vm](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::RightButton) {
            emit valueAreaRightClicked();
            return;
        }
        if (button != Qt::LeftButton)
            return;
        const int field = MiddleAreaFieldAt(pos.x(), pos.y(), vm->width(), vm->height(), metrics().marginUnit);
        if (field > 0)
            emit valueFieldClicked(field, vm->mapToGlobal(pos));
    });
}
