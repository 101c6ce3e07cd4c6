/*
 * Shows the stored values as a table beside a navigation panel (text buttons, glyph buttons, an
 * overview bar and an arrow strip), all painted into PaintBox image buffers. Every way of moving
 * (buttons, the repeat timer, keys, the wheel, a drag on the table, a press on the overview or
 * arrow, the time search) works out a target row through SingleValueModel or TableDrag and posts
 * it with PostListStart. event() hands that message to WMListStart, which clamps the row and
 * repaints. paintTable stores moveStep and listSize from its page layout, and Step and the drag
 * read them back, so paging uses the sizes of the last paint. The model is built at the overview
 * width of the last layout, which the constructor already sets through ApplyDpi.
 */
#include "protocol/ui/TSingleValueView.h"

#include "foundation/CommandEvent.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/NavGlyphs.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/QtTextMeasurer.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/OverviewDrawing.h"
#include "protocol/ui/TTimeSelect.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Captions of the text buttons from the top.
constexpr int kTextButtonIds[NaviPanelLayout::kTextButtons] = {323, 322, 319, 318, 321, 320};
// Paired by index with kTextButtonIds: the constructor wires text button i to caption i and step
// i, so both arrays must keep the same order.
constexpr ListStep kTextButtonSteps[NaviPanelLayout::kTextButtons] = {ListStep::PreviousMark, ListStep::NextMark,
    ListStep::StartOfThisHour, ListStep::StartOfNextHour, ListStep::HourEarlier, ListStep::HourLater};
// Used both as the time column's header and as a width sample in LayoutTableColumns.
constexpr int kTextTimeEnd = 835; // "Time (End)": a value's time is the end of its second
constexpr int kTextClipping = 682;

// What one glyph button paints, the step its click runs, and the repeat code a left press starts.
struct GlyphButtonSpec {
    void (*paint)(PaintBox&, QImage&, double);
    ListStep step;
    int repeatCode; // 0: no repeat
};
const GlyphButtonSpec kGlyphButtons[NaviPanelLayout::GlyphCount] = {
    {PaintGlyphToStart, ListStep::ToStart, 0},
    {PaintGlyphBack, ListStep::RowBack, KeyRepeat::kRowBack},
    {PaintGlyphFastBack, ListStep::PageBack, KeyRepeat::kPageBack},
    {PaintGlyphForward, ListStep::RowForward, KeyRepeat::kRowForward},
    {PaintGlyphFastForward, ListStep::PageForward, KeyRepeat::kPageForward},
    {PaintGlyphToEnd, ListStep::ToEnd, 0},
};

// Draws a text with its top at (x, y).
void TextAt(QPainter& p, int x, int y, const QString& text)
{
    // drawText takes the baseline; adding the ascent makes y the text's top, so texts line up with
    // the row fills drawn at the same y.
    p.drawText(QPoint(x, y + p.fontMetrics().ascent()), text);
}

} // namespace

TSingleValueView::TSingleValueView(TDaten& data, QWidget* parent)
    : QWidget(parent)
    , pdaten(data)
{
    // Strong focus lets the view receive key presses for keyPressEvent and HandleKey.
    setFocusPolicy(Qt::StrongFocus);
    StyleForm(this);

    pbList = new PaintBox(this);
    pListNavi = new QWidget(this);
    pbInfo = new PaintBox(pListNavi);
    pbArrow = new PaintBox(pListNavi);
    tTasten = new QTimer(this);

    pbList->onPaintBuffer = [this](PaintBox&, QImage& image) { paintTable(image); };
    pbInfo->onPaintBuffer = [this](PaintBox&, QImage& image) { paintOverview(image); };
    pbArrow->onPaintBuffer = [this](PaintBox&, QImage& image) { paintArrow(image); };
    // The filter routes the table box's presses, moves, releases and wheel turns through
    // eventFilter.
    pbList->installEventFilter(this);

    for (int i = 0; i < NaviPanelLayout::kTextButtons; ++i) {
        PaintBox* b = new PaintBox(pListNavi);
        textButtons_[i] = b;
        const int id = kTextButtonIds[i];
        // Only the id is captured and the text is looked up at each paint, so after a change of
        // language a repaint is enough.
        b->onPaintBuffer = [id](PaintBox& box, QImage& image) { PaintButton(box, image, GetTextById(id), true, false); };
        WireButtonHandlersB(*b);
        // Text buttons start no repeat themselves; a release on one still stops any repeat that is
        // running.
        connect(b, &PaintBox::mouseUp, this, [this] { StopKeyRepeat(); });
        const ListStep step = kTextButtonSteps[i];
        // A text button steps once per click; StepWithWait shows a wait cursor while a mark is
        // searched.
        connect(b, &PaintBox::clicked, this, [this, step] { StepWithWait(step); });
    }
    for (int g = 0; g < NaviPanelLayout::GlyphCount; ++g) {
        PaintBox* b = new PaintBox(pListNavi);
        glyphButtons_[g] = b;
        const GlyphButtonSpec spec = kGlyphButtons[g];
        // mySf is read at paint time through this, so glyphs follow later ApplyDpi calls.
        b->onPaintBuffer = [this, spec](PaintBox& box, QImage& image) { spec.paint(box, image, mySf); };
        WireButtonHandlersB(*b);
        // Only buttons with a nonzero repeat code keep stepping while held, and only with the left
        // button; the click itself still runs one Step.
        if (spec.repeatCode != 0)
            connect(b, &PaintBox::mouseDown, this, [this, spec](Qt::MouseButton button, QPoint) {
                if (button == Qt::LeftButton)
                    StartKeyRepeat(spec.repeatCode);
            });
        connect(b, &PaintBox::mouseUp, this, [this] { StopKeyRepeat(); });
        connect(b, &PaintBox::clicked, this, [this, spec] { Step(spec.step); });
    }

    // A press on the overview gives an x in the overview's own coordinates.
    connect(pbInfo, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint pos) { RowFromOverviewX(pos.x()); });
    // The arrow strip's x is shifted by the overview's left edge, the same offset LayoutArrow is
    // given, so both paths ask the model with the same x; only a left press starts dragging the
    // arrow.
    connect(pbArrow, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        RowFromOverviewX(pos.x() - pbInfo->x());
        if (button == Qt::LeftButton)
            moveIt = true;
    });
    connect(pbArrow, &PaintBox::mouseMoved, this, [this](QPoint pos) {
        if (moveIt)
            RowFromOverviewX(pos.x() - pbInfo->x());
    });
    // On release the last position is applied once more and the drag ends; releases without a
    // left-press drag are ignored.
    connect(pbArrow, &PaintBox::mouseUp, this, [this](Qt::MouseButton, QPoint pos) {
        if (!moveIt)
            return;
        RowFromOverviewX(pos.x() - pbInfo->x());
        moveIt = false;
    });

    connect(tTasten, &QTimer::timeout, this, [this] { OnRepeatTimer(); });

    // Sets fonts and button widths and does the first layout, so navi_ holds a real overview width
    // before BuildMarksAndOverview uses it.
    ApplyDpi(DpiFactorOf(this));
}

void TSingleValueView::SetColumns(bool showLeq, bool showLeqK, bool showPeak)
{
    bwleq = showLeq;
    bwleqk = showLeqK;
    bwPeak = showPeak;
    pbList->update();
}

void TSingleValueView::BuildMarksAndOverview()
{
    // The model is built for the overview's pixel width of the last layout.
    model_.Build(pdaten, navi_.info.width());
    // Clamped directly rather than posted, so the repaints below already see a row that is valid
    // for the new values.
    listStartID = model_.ClampListStart(listStartID);
    pbInfo->update();
    pbArrow->update();
    pbList->update();
}

void TSingleValueView::EnterView()
{
    // Set directly without a posted message; the repaints use row 0 at once.
    listStartID = 0;
    pbArrow->update();
    pbList->update();
}

void TSingleValueView::ApplyDpi(double scale)
{
    // A scale of zero or below falls back to 1.0, so fonts and sizes never collapse.
    mySf = scale > 0 ? scale : 1.0;
    // RoundHalfEven rounds ties to the even integer: at scale 1.25, 14 × 1.25 = 17.5 gives 18 px;
    // at 1.5 it gives 21 px.
    const int listPx = int(RoundHalfEven(14.0 * mySf));
    fNormal = ProgramFont(listPx);
    fBold = ProgramFont(listPx, true);
    // fRed differs from fBold only in use: the red comes from the pen set in paintTable's draw.
    fRed = fBold;
    fInfo = ProgramFont(int(RoundHalfEven(11.0 * mySf)));

    // buttonWidth_ becomes the widest caption's width, which LayoutNaviPanel then uses for the
    // text buttons.
    buttonWidth_ = 0;
    for (int i = 0; i < NaviPanelLayout::kTextButtons; ++i) {
        PaintBox& b = *textButtons_[i];
        InitButton(b, false, mySf);
        buttonWidth_ = std::max(buttonWidth_, GetButtonWidth(b, GetTextById(kTextButtonIds[i]), mySf));
    }
    LayoutChildren();
}

void TSingleValueView::SetTexts()
{
    // Captions change width with the language, so re-applying the same scale measures the buttons
    // again and lays out before the repaint.
    ApplyDpi(mySf);
    for (PaintBox* b : textButtons_)
        b->update();
    pbList->update();
    pbInfo->update();
}

void TSingleValueView::ApplyColors()
{
    StyleForm(this);
    // Every PaintBox child repaints, buttons included, since all of them draw with scheme colours.
    for (PaintBox* b : findChildren<PaintBox*>())
        b->update();
}

void TSingleValueView::LayoutChildren()
{
    // The panel is pinned to the right edge and the table takes the rest; std::max(0, …) keeps
    // geometry non-negative when the view is narrower than the panel.
    navi_ = LayoutNaviPanel(height(), buttonWidth_, mySf);
    pListNavi->setGeometry(std::max(0, width() - navi_.width), 0, navi_.width, height());
    pbList->setGeometry(0, 0, std::max(0, width() - navi_.width), height());
    for (int i = 0; i < NaviPanelLayout::kTextButtons; ++i)
        textButtons_[i]->setGeometry(navi_.textButtons[i]);
    for (int g = 0; g < NaviPanelLayout::GlyphCount; ++g)
        glyphButtons_[g]->setGeometry(navi_.glyphs[g]);
    pbInfo->setGeometry(navi_.info);
    pbArrow->setGeometry(navi_.arrow);
    // Keeps the model's overview width in step with the bar just laid out.
    model_.SetOverviewWidth(navi_.info.width());
    update();
}

void TSingleValueView::resizeEvent(QResizeEvent*)
{
    LayoutChildren();
    // Reposts the current first row so it passes through the clamp again after the size change.
    PostListStart(listStartID);
}

// ---------------------------------------------------------------- moving the table

void TSingleValueView::PostListStart(int row)
{
    // The move is queued rather than applied, so every request, from any source, reaches
    // WMListStart and its clamp in arrival order.
    QCoreApplication::postEvent(this, new CommandEvent(kMsgListStart, kListStartCode, row));
}

bool TSingleValueView::event(QEvent* e)
{
    // A kMsgListStart message is consumed even when its code differs; such a message is dropped
    // without reaching QWidget::event.
    if (e->type() == CommandEvent::eventType()) {
        const auto* c = static_cast<CommandEvent*>(e);
        if (c->kind() == kMsgListStart) {
            if (c->code() == kListStartCode)
                WMListStart(c->arg());
            return true;
        }
    }
    return QWidget::event(e);
}

void TSingleValueView::WMListStart(qint64 requested)
{
    // The qint64 argument is brought into the model's valid row range before it is stored as the
    // int first row.
    listStartID = model_.ClampListStart(requested);
    pbArrow->update();
    pbList->update();
}

void TSingleValueView::Step(ListStep step)
{
    // The model uses the current first row and listSize from the last paint; when it finds no
    // target, nothing is posted.
    if (const std::optional<int> row = model_.Target(step, listStartID, listSize))
        PostListStart(*row);
}

void TSingleValueView::StepWithWait(ListStep step)
{
    // Only mark searches get the wait cursor; restoreOverrideCursor runs under the same condition,
    // so set and restore stay paired.
    const bool search = step == ListStep::PreviousMark || step == ListStep::NextMark;
    if (search)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    Step(step);
    if (search)
        QApplication::restoreOverrideCursor();
}

void TSingleValueView::RowFromOverviewX(int x)
{
    // When the model finds no row for x, the list stays where it is.
    if (const std::optional<int> row = model_.RowFromOverviewX(x, listStartID))
        PostListStart(*row);
}

void TSingleValueView::StartKeyRepeat(int code)
{
    // Stopping first restarts the count, so the first interval KeyRepeat::Start returns counts
    // from this press.
    tTasten->stop();
    tTasten->setInterval(repeat_.Start(code));
    tTasten->start();
}

void TSingleValueView::StopKeyRepeat()
{
    tTasten->stop();
    repeat_.Stop();
}

void TSingleValueView::OnRepeatTimer()
{
    // A tick that arrives while the repeat is inactive does nothing.
    if (!repeat_.Active())
        return;
    const KeyRepeat::Tick tick = repeat_.OnTick();
    // Each tick sets the wait before the next one, as KeyRepeat returns it.
    tTasten->setInterval(tick.nextInterval);
    // A tick whose code maps to no step leaves the list unmoved while the timer keeps running.
    if (const std::optional<ListStep> step = KeyRepeat::StepOf(tick.code))
        Step(*step);
}

bool TSingleValueView::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Keypad keys carry KeypadModifier, so they count as unmodified; Shift, Ctrl or Alt make the
    // key unhandled, and keyPressEvent passes it on.
    if (modifiers != Qt::NoModifier && modifiers != Qt::KeypadModifier)
        return false;
    switch (key) {
    case Qt::Key_PageUp: Step(ListStep::PageBack); return true;
    case Qt::Key_PageDown: Step(ListStep::PageForward); return true;
    case Qt::Key_End: Step(ListStep::ToEnd); return true;
    case Qt::Key_Home: Step(ListStep::ToStart); return true;
    case Qt::Key_Up: Step(ListStep::RowBack); return true;
    case Qt::Key_Down: Step(ListStep::RowForward); return true;
    default: return false;
    }
}

void TSingleValueView::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event->key(), event->modifiers()))
        QWidget::keyPressEvent(event);
}

void TSingleValueView::wheelEvent(QWheelEvent* event)
{
    // The wheel event is accepted even when no row results, so it never travels on to the parent.
    if (const std::optional<int> row = model_.WheelTarget(listStartID, event->angleDelta().y()))
        PostListStart(*row);
    event->accept();
}

bool TSingleValueView::eventFilter(QObject* watched, QEvent* event)
{
    // Only the table box is filtered; events of other watched objects take the default path.
    if (watched != pbList)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // The drag starts from the press y and the row height, which turn later movement into
        // rows.
        drag_.Press(int(m->position().y()), moveStep);
        pbList->setCursor(Qt::SplitVCursor);
        break;
    }
    case QEvent::MouseMove: {
        const auto* m = static_cast<QMouseEvent*>(event);
        // Only a drag with just the left button and no modifier moves the list.
        if (m->buttons() == Qt::LeftButton && m->modifiers() == Qt::NoModifier)
            if (const std::optional<int> row = drag_.Move(int(m->position().y()), moveStep, listStartID))
                PostListStart(*row);
        break;
    }
    // A wheel turn over the table goes through the view's own wheel handling; returning true keeps
    // it from the box.
    case QEvent::Wheel:
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    // Leaving the box ends a drag just as a release does, and the default cursor returns.
    case QEvent::MouseButtonRelease:
    case QEvent::Leave:
        drag_.End();
        pbList->unsetCursor();
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TSingleValueView::LookForTimestamp()
{
    TTimeSelect dialog(this);
    // The search starts at the run's start time, with the span from start to stop.
    dialog.SetTimeLatch(pdaten.run().GetStartTime());
    dialog.setZeiten(pdaten.run().GetStartTime(), pdaten.run().GetStopTime());
    // When runTimeSelect is set it replaces the modal exec, with the same result contract.
    const int result = runTimeSelect ? runTimeSelect(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return false;
    // A time the model maps to no row returns false and leaves the list where it is.
    const std::optional<int> row = model_.RowForTime(dialog.GetTimeLatch());
    if (!row)
        return false;
    PostListStart(*row);
    return true;
}

// ---------------------------------------------------------------- painting

void TSingleValueView::paintTable(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const int W = pbList->width();
    const int H = pbList->height();
    QPainter p(&image);
    p.fillRect(QRect(0, 0, W, H), QColor32(s.formColor32));
    p.setFont(fNormal);
    p.setPen(QWinColor(s.textColor));
    // Decimal places come from the limits, held to 0 through 3.
    const int d = std::clamp(int(pdaten.limits().GetNKS()), 0, 3);
    const int lang = CurrentLanguage();

    const QtTextMeasurer measurer(fNormal);
    // Columns are laid out anew at each paint from the width and sample texts (the current time
    // and the time header), and kept in columns_ for Columns().
    columns_ = LayoutTableColumns(W, measurer, TimeText(NowLocal()), GetTextById(kTextTimeEnd), bwleq, bwleqk, bwPeak);
    const TableColumns& c = columns_;

    // Header.
    TextAt(p, c.xId, 0, QStringLiteral("ID"));
    TextAt(p, c.xTime, 0, GetTextById(kTextTimeEnd));
    const QFontMetrics fm(fNormal);
    // A header is bold when ForceProt reports its measure as forced; the text colour stays the
    // same.
    auto headerFont = [&](bool limit) { return limit ? fBold : fNormal; };
    if (c.xLeq >= 0) {
        const bool limit = pdaten.measures().ForceProt(TDaten::kMessLeq);
        p.setFont(headerFont(limit));
        // Only the Leq label is elided to fit before leqEnd; the other headers are drawn at full
        // length.
        const QString label = ElideRight(pdaten.measures().GetLEQLabel(lang), c.leqEnd - c.xLeq, measurer, limit);
        TextAt(p, c.xLeq, 0, label);
    }
    if (c.xLeqK >= 0) {
        p.setFont(headerFont(pdaten.measures().ForceProt(TDaten::kMessLeqK)));
        TextAt(p, c.xLeqK, 0, pdaten.measures().GetLEQKLabel(lang));
    }
    if (c.xPeak >= 0) {
        p.setFont(headerFont(pdaten.measures().ForceProt(TDaten::kMessPeak)));
        TextAt(p, c.xPeak, 0, pdaten.measures().GetPeakLabel());
    }
    p.setFont(fNormal);
    TextAt(p, c.xClip, 0, GetTextById(kTextClipping));

    // The page layout gives the visible lines, the row height and how many rows fit; both numbers
    // are kept for navigation.
    const TablePage page = LayoutTablePage(pdaten, listStartID, H, fm.height());
    moveStep = page.moveStep;
    listSize = page.listSize;
    // The date of the first shown value goes one row height below the header.
    if (page.firstDate)
        TextAt(p, c.xTime, moveStep, DateText(page.firstDateStamp));

    for (const TableLine& line : page.lines) {
        // A date line sets the bold font, but draw sets the font for each value, so bold never
        // leaks into a value row.
        if (line.dateLine) {
            p.setFont(fBold);
            p.setPen(QWinColor(s.textColor));
            TextAt(p, c.xTime, line.y, DateText(line.value.TimeStamp));
            continue;
        }
        // Odd rows are inverted: a bar in the text colour, with the text in the form colour.
        const bool odd = line.row % 2 != 0;
        QColor rowColor = QWinColor(s.textColor);
        if (odd) {
            p.fillRect(QRect(0, line.y, W, moveStep), QColor32(s.textColor32));
            rowColor = QWinColor(s.formColor);
        }
        // The mark is a bit set: any bit gives a 5 px strip at the left edge, and each column's
        // own bit turns its value red.
        const int mark = model_.MarkAt(line.row);
        if (mark != 0)
            p.fillRect(QRect(0, line.y, 5, moveStep), QColor32(kOverviewMarkColor));
        auto draw = [&](int x, const QString& text, bool red) {
            p.setFont(red ? fRed : fNormal);
            p.setPen(red ? QColor32(kOverviewMarkColor) : rowColor);
            TextAt(p, x, line.y, text);
        };
        draw(c.xId, RowIdText(line.value.id), false);
        draw(c.xTime, TimeText(line.value.TimeStamp), false);
        if (c.xLeq >= 0)
            draw(c.xLeq, LevelText(line.value.leq, d), mark & kMarkLeq);
        if (c.xLeqK >= 0)
            draw(c.xLeqK, LevelText(line.value.LeqK, d), mark & kMarkLeqK);
        if (c.xPeak >= 0)
            draw(c.xPeak, LevelText(line.value.Peak, d), mark & kMarkPeak);
        const bool clipped = mark & kMarkClip;
        // The clip count is shown only for a row marked clipped; other rows pass 0.
        draw(c.xClip, ClipTimeText(clipped ? line.value.clipCount : 0, model_.TimeFactor()), clipped);
    }
    p.end();
    // The arrow strip shows only while fewer rows fit than there are values.
    pbArrow->setVisible(listSize < model_.ValueCount());
}

void TSingleValueView::paintOverview(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const int W = pbInfo->width();
    const int H = pbInfo->height();
    QPainter p(&image);
    p.fillRect(QRect(0, 0, W, H), QColor32(s.formColor32));
    const QtTextMeasurer measurer(fInfo);
    // LayoutOverview computes all shapes and labels; when it reports no curves, only the
    // background is painted.
    const OverviewDrawing d = LayoutOverview(model_, W, H, mySf, measurer, CurrentLanguage(), s.textColor32);
    if (!d.curves)
        return;
    p.setRenderHint(QPainter::Antialiasing, true);
    // Leq is a filled area; short Leq and Peak are stroked lines drawn over it.
    if (!d.leqArea.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor32(kOverviewLeqColor));
        p.drawPolygon(d.leqArea.constData(), int(d.leqArea.size()));
    }
    p.setBrush(Qt::NoBrush);
    auto polyline = [&](const QVector<QPointF>& line, TColor32 color) {
        if (line.isEmpty())
            return;
        QPen pen(QColor32(color));
        pen.setWidthF(d.strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.drawPolyline(line.constData(), int(line.size()));
    };
    // Lines and labels stand out from the form colour in either layout.
    polyline(d.leqKLine, ReadableOn32(kOverviewLeqKColor, s.formColor32));
    polyline(d.peakLine, ReadableOn32(kOverviewPeakColor, s.formColor32));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const QRect& r : d.markRects)
        p.fillRect(r, QColor32(kOverviewMarkColor));
    // Stipple: transparent, red, transparent, transparent, restarted for each line.
    // The limits and the names stand out as texts do.
    const QColor limit = QColor32(ReadableOn32(kOverviewMarkColor, s.formColor32, kMinTextContrast));
    // Pixels at x = 1, 5, 9, … along each limit line give the one-in-four stipple described above.
    for (int y : d.limitLineYs)
        for (int x = 1; x < W; x += 4)
            p.fillRect(QRect(x, y, 1, 1), limit);
    p.setFont(fInfo);
    for (const OverviewLabel& l : d.labels) {
        p.setPen(QColor32(ReadableOn32(l.color, s.formColor32, kMinSmallTextContrast)));
        TextAt(p, l.pos.x(), l.pos.y(), l.text);
    }
}

void TSingleValueView::paintArrow(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    p.fillRect(pbArrow->rect(), QWinColor(s.formColor));
    // The arrow's place comes from the model's Adx, the first row and the overview's offset; when
    // it is not drawn, only the background remains.
    const ArrowDrawing a = LayoutArrow(model_.Adx(), listStartID, pbInfo->x(), pbInfo->width(), mySf);
    if (!a.drawn)
        return;
    QPen pen(QColor32(s.textColor32));
    pen.setWidthF(a.strokeWidth);
    p.setPen(pen);
    p.setBrush(QColor32(s.textColor32));
    p.drawLine(QPointF(a.lineLeft, a.lineY), QPointF(a.lineLeft + a.lineWidth, a.lineY));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.drawPolygon(a.triangle.constData(), int(a.triangle.size()));
}
