/*
 * A frameless tool window for notices. It has a header with the title and a close icon that also
 * serves to drag the window, a text area that copies from a pre-rendered bitmap with an optional
 * scroll bar, and a bar with up to two answer buttons. Set_text stores the strings and LayoutText
 * computes the layout, renders the text bitmap and places the child widgets; colour, DPI and
 * work-area changes run the layout again. Answers go to the main window as
 * MainCmd::InfoWindowResult, encoded with the notice id: the buttons send mL or mR, the timer
 * sends mC and the close icon sends kAnswerClose. Hold hides the window and pauses the timer with
 * its remaining time, and Silence stops any further answer.
 */
#include "app/display/ui/TinfoWindow.h"

#include "app/display/ui/PanelIcons.h"
#include "foundation/NumberFormat.h"
#include "foundation/ui/QtTextMeasurer.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The window's opacity, 240 of 255.
constexpr double kAlpha = 240.0 / 255.0;

} // namespace

TinfoWindow::TinfoWindow(QWidget* owner, bool onTop)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | (onTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))
{
    // The notice appears without taking the focus from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setWindowOpacity(kAlpha);
    pbTop = new PaintBox(this);
    pbMainFull = new PaintBox(this);
    pbBottom = new PaintBox(this);
    scroller = new QScrollBar(Qt::Vertical, this);
    pRand = new QWidget(this);
    pRand->setAutoFillBackground(true);
    tEnd = new QTimer(this);
    tEnd->setSingleShot(true);
    scroller->hide();
    pRand->hide();
    // A blank placeholder until the first LayoutText renders the real text.
    bmText = QImage(300, 300, QImage::Format_ARGB32_Premultiplied);
    bmText.fill(Qt::transparent);

    pbTop->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintHeader(img); };
    pbMainFull->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintText(img); };
    pbBottom->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintBar(img); };
    pbTop->setMouseTracking(true);
    pbBottom->setMouseTracking(true);
    connect(pbTop, &PaintBox::mouseMoved, this, [this](QPoint p) { HeaderMove(p); });
    connect(pbTop, &PaintBox::mouseDown, this, [this](Qt::MouseButton b, QPoint p) { HeaderDown(b, p); });
    // A release of any button ends a drag.
    connect(pbTop, &PaintBox::mouseUp, this, [this](Qt::MouseButton, QPoint) { dragging_ = false; });
    connect(pbTop, &PaintBox::mouseLeft, this, [this] {
        if (headerHover_) {
            headerHover_ = 0;
            pbTop->update();
        }
    });
    connect(pbBottom, &PaintBox::mouseMoved, this, [this](QPoint p) { BarMove(p); });
    connect(pbBottom, &PaintBox::mouseDown, this, [this](Qt::MouseButton b, QPoint p) { BarDown(b, p); });
    connect(pbBottom, &PaintBox::mouseLeft, this, [this] {
        if (barHover_) {
            barHover_ = 0;
            pbBottom->update();
        }
    });
    connect(scroller, &QScrollBar::valueChanged, this, [this](int v) {
        // The scroll value is turned into the text's top offset, and the text area repaints from
        // the bitmap.
        topPos = NoticeTopPos(layout_, v);
        pbMainFull->update();
    });
    // When no button is chosen in time, the timeout answer mC is posted.
    connect(tEnd, &QTimer::timeout, this, [this] { PostAnswer(mC, true); });

    const TColorScheme& s = ColorScheme();
    Set_color(s.textColor, s.panelColor32, s.frameColor32);
    // The text is still empty here, so neither call lays anything out yet.
    ApplyDpi(DpiFactorOf(owner ? owner : this));
}

void TinfoWindow::SetWorkArea(const QRect& workArea)
{
    workArea_ = workArea;
    // The layout is redone only when the text is longer than one character.
    if (infoIntern.size() > 1)
        LayoutText();
}

QRect TinfoWindow::WorkArea() const
{
    // An empty work area falls back to the available area of the parent's screen or the primary
    // screen, and to 1280 by 800 when there is no screen.
    if (!workArea_.isEmpty())
        return workArea_;
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

void TinfoWindow::Set_color(TWinColor font, TColor32 hintergrund, TColor32 rahmen)
{
    fontColor = font;
    hgColor = hintergrund;
    RahmenColor = rahmen;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor32(hgColor));
    pal.setColor(QPalette::WindowText, QWinColor(fontColor));
    pal.setColor(QPalette::Button, QColor32(hgColor));
    pal.setColor(QPalette::ButtonText, QWinColor(fontColor));
    setPalette(pal);
    QPalette sp = scroller->palette();
    sp.setColor(QPalette::Window, QWinColor(ColorScheme().formColor));
    sp.setColor(QPalette::Base, QWinColor(ColorScheme().formColor));
    sp.setColor(QPalette::Button, QWinColor(fontColor));
    scroller->setPalette(sp);
    QPalette rand = pRand->palette();
    rand.setColor(QPalette::Window, QColor32(RahmenColor));
    pRand->setPalette(rand);
    if (!infoIntern.isEmpty())
        LayoutText();
    update();
    pbTop->update();
    pbMainFull->update();
    pbBottom->update();
}

void TinfoWindow::Set_text(const QString& header, const QString& info, const QString& btt1, const QString& btt2,
    int maximaleBreite)
{
    head = header;
    infoIntern = info;
    bt1 = btt1;
    bt2 = btt2;
    myMaxWidth = maximaleBreite;
    LayoutText();
}

void TinfoWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && onLanguageChange)
        onLanguageChange(*this);
    QWidget::changeEvent(event);
}

void TinfoWindow::Set_mess(quint32 noticeId, int timeOut, int mLeft, int mRight, int mRest)
{
    noticeId_ = noticeId;
    mL = mLeft;
    mR = mRight;
    mC = mRest;
    // A new message cancels any earlier countdown, and a time-out of zero or less means the notice
    // never answers by itself. While held, the time is kept and the countdown starts when
    // Hold(false) is called.
    tEnd->stop();
    timeLeftMs_ = -1;
    if (timeOut > 0) {
        tEnd->setInterval(timeOut);
        if (held_)
            timeLeftMs_ = timeOut;
        else
            tEnd->start();
    }
    pbTop->update();
    pbBottom->update();
}

void TinfoWindow::Hold(bool held)
{
    // Repeating the current state changes nothing.
    if (held == held_)
        return;
    held_ = held;
    if (held) {
        if (tEnd->isActive()) {
            // The remaining time is at least 1, so a timer that is almost due still counts as
            // pending and fires after the hold.
            timeLeftMs_ = std::max(1, tEnd->remainingTime());
            tEnd->stop();
        }
        hide();
        return;
    }
    show();
    // A silenced notice does not restart its countdown, and the stored time is dropped in every
    // case.
    if (timeLeftMs_ > 0 && !silenced_)
        tEnd->start(timeLeftMs_);
    timeLeftMs_ = -1;
}

void TinfoWindow::ApplyDpi(double scale)
{
    mySf = scale > 0 ? scale : 1.0;
    // 13 pixels at scale 1, rounded: 16 at scale 1.25.
    const QFont f = ProgramFont(RoundToInt(13 * mySf));
    pbTop->setFont(f);
    pbBottom->setFont(f);
    pbMainFull->setFont(f);
    if (infoIntern.size() > 1)
        LayoutText();
}

void TinfoWindow::Place(QPoint topLeft)
{
    placed_ = topLeft;
    // An explicit place resets the limit on how many times moveEvent may pull the window back.
    placeKept_ = 0;
    move(topLeft);
}

void TinfoWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // A window manager may put a new tool window of the main window where it likes
    // as it maps it (seen: the screen's top-left corner, over the menu and a value):
    // it goes back where the program or the operator put it, a few times at most, so
    // a window manager that insists is not fought for ever.
    if (isVisible() && pos() != placed_ && placeKept_ < kPlaceKeptMax) {
        ++placeKept_;
        // The move back is deferred to the event loop, and it checks the position again in case
        // the window has already settled.
        QTimer::singleShot(0, this, [this] {
            if (pos() != placed_)
                move(placed_);
        });
    }
}

void TinfoWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyDpi(DpiFactorOf(this)); });
    }
}

bool TinfoWindow::ClosesItself() const
{
    // True while the countdown runs or while it is paused with time left.
    return tEnd->isActive() || timeLeftMs_ > 0;
}

void TinfoWindow::Silence()
{
    silenced_ = true;
    tEnd->stop();
    timeLeftMs_ = -1;
}

void TinfoWindow::LayoutText()
{
    const QRect wa = WorkArea();
    const QtTextMeasurer m(pbMainFull->font());
    // The title's width is passed so that the text width also leaves room for the header.
    const int headerRoom = QtTextMeasurer(pbTop->font()).TextWidth(head, true);
    const int width = NoticeTextWidth(mySf, myMaxWidth, wa, headerRoom);
    const QSize wrapped = m.WrappedSize(infoIntern, width, false);
    // The text height of "Hg19" is the line step used for scrolling and the page size.
    const int lineStep = m.TextHeight(QStringLiteral("Hg19"), false);
    const bool barVisible = !bt1.isEmpty() || !bt2.isEmpty();
    layout_ = LayoutInfoWindow(mySf, wrapped, lineStep, wa, barVisible, headerRoom);

    // The whole text once into its own bitmap; painting copies the visible part.
    const QSize ts = layout_.textSize.expandedTo(QSize(1, 1));
    bmText = QImage(ts, QImage::Format_ARGB32_Premultiplied);
    bmText.fill(QColor32(hgColor));
    {
        QPainter p(&bmText);
        p.setFont(pbMainFull->font());
        p.setPen(QWinColor(fontColor));
        p.drawText(QRect(QPoint(0, 0), ts), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, infoIntern);
    }
    // Each new layout starts the text at its top, matching the scroll bar reset in ApplyGeometry.
    topPos = 0;

    const QtTextMeasurer bold(pbBottom->font());
    const QSize barSize(layout_.client.width(), layout_.barHeight);
    bar_ = LayoutNoticeBar(barSize, layout_.myRand, bold.TextWidth(bt1, true), bold.TextWidth(bt2, true),
        !bt1.isEmpty(), !bt2.isEmpty());
    ApplyGeometry();
}

void TinfoWindow::ApplyGeometry()
{
    const InfoWindowLayout& l = layout_;
    setFixedSize(l.client);
    pbTop->setGeometry(l.header);
    pbMainFull->setGeometry(l.textArea);
    pbBottom->setVisible(l.barVisible);
    if (l.barVisible)
        pbBottom->setGeometry(l.bar);
    scroller->setVisible(l.scroll);
    pRand->setVisible(l.scroll);
    if (l.scroll) {
        scroller->setGeometry(l.scroller);
        scroller->setRange(0, std::max(0, l.scrollMax));
        scroller->setSingleStep(1);
        // One page is the number of whole lines in the text area: 200 pixels at a line step of 16
        // gives 12, and at least 1.
        scroller->setPageStep(std::max(1, l.textArea.height() / l.lineStep));
        scroller->setValue(0);
        // A 1-pixel frame strip at the right edge beside the scroll bar, because PaintText leaves
        // out its right frame line while scrolling.
        pRand->setGeometry(l.client.width() - 1, l.header.height(), 1, l.textArea.height());
    }
    pbTop->update();
    pbMainFull->update();
    pbBottom->update();
}

QRect TinfoWindow::CloseIconRect() const
{
    const int s = layout_.iconSize;
    // A square of the icon size in the header's top-right corner.
    return QRect(pbTop->width() - s, 0, s, s);
}

void TinfoWindow::PaintHeader(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    QPainter p(&image);
    QFont f = pbTop->font();
    f.setBold(true);
    p.setFont(f);
    const QRect icon = CloseIconRect();
    if (headerHover_)
        p.fillRect(icon, QColor32(s.barColor32));
    // The hover fill covers the whole square, while the cross is inset by 15 percent on each side.
    DrawPanelIcon(p, QRectF(icon).adjusted(icon.width() * 0.15, icon.height() * 0.15, -icon.width() * 0.15,
                         -icon.height() * 0.15),
        PanelIcon::CloseX, QWinColor(s.textColor));
    p.setPen(QWinColor(fontColor));
    // The title runs from the margin to the icon's left edge, never with a negative width.
    const QRect title(layout_.myRand, 0, std::max(0, icon.x() - layout_.myRand), pbTop->height());
    DrawTextLine(p, title, Qt::AlignLeft | Qt::AlignVCenter, head);
    // Frame lines are drawn only when the frame colour differs from the background. The header
    // draws top, left and right, the text area its sides, and the bar bottom, left and right, so
    // together they close the outline.
    if (RahmenColor != hgColor) {
        p.setPen(QColor32(RahmenColor));
        const int w = pbTop->width(), h = pbTop->height();
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
    }
}

void TinfoWindow::PaintText(QImage& image)
{
    image.fill(QColor32(hgColor));
    QPainter p(&image);
    // Only rows that exist below topPos are copied: a bitmap 500 high, topPos 400 and an area 150
    // high copy 100 rows and leave the rest as background.
    const int h = std::min(pbMainFull->height(), bmText.height() - topPos);
    if (h > 0)
        p.drawImage(QPoint(layout_.myRand, 0), bmText, QRect(0, topPos, bmText.width(), h));
    if (RahmenColor != hgColor) {
        p.setPen(QColor32(RahmenColor));
        const int w = pbMainFull->width(), hh = pbMainFull->height();
        p.drawLine(0, 0, 0, hh - 1);
        if (!layout_.scroll)
            p.drawLine(w - 1, 0, w - 1, hh - 1);
        // With no bar below, the text area closes the frame at its own bottom edge.
        if (!layout_.barVisible)
            p.drawLine(0, hh - 1, w - 1, hh - 1);
    }
}

void TinfoWindow::PaintBar(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(hgColor));
    QPainter p(&image);
    QFont f = pbBottom->font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(QWinColor(fontColor));
    if (!bar_.left.isEmpty()) {
        if (barHover_ == 1)
            p.fillRect(bar_.left, QColor32(s.barColor32));
        // Both labels keep the margin from the outer edge, the left label on the left and the
        // right label on the right.
        p.drawText(bar_.left.adjusted(layout_.myRand, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, bt1);
    }
    if (!bar_.right.isEmpty()) {
        if (barHover_ == 2)
            p.fillRect(bar_.right, QColor32(s.barColor32));
        p.drawText(bar_.right.adjusted(0, 0, -layout_.myRand, 0), Qt::AlignRight | Qt::AlignVCenter, bt2);
    }
    if (RahmenColor != hgColor) {
        p.setPen(QColor32(RahmenColor));
        const int w = pbBottom->width(), h = pbBottom->height();
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
    }
}

void TinfoWindow::HeaderMove(QPoint pos)
{
    if (dragging_) {
        // Where the operator drags it, the notice stays.
        placed_ = dragStartPos_ + (QCursor::pos() - dragStartGlobal_);
        move(placed_);
        return;
    }
    const int hover = CloseIconRect().contains(pos) ? 1 : 0;
    if (hover != headerHover_) {
        headerHover_ = hover;
        pbTop->update();
    }
}

void TinfoWindow::HeaderDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    // A press left of the rightmost 22 times scale pixels starts a drag; in that strip only the
    // close icon reacts. With scale 1 and a 300-pixel header, x below 278 drags.
    if (pos.x() < pbTop->width() - RoundToInt(22 * mySf)) {
        dragging_ = true;
        dragStartGlobal_ = QCursor::pos();
        dragStartPos_ = this->pos();
        return;
    }
    if (CloseIconRect().contains(pos))
        PostAnswer(kAnswerClose, false);
}

void TinfoWindow::BarMove(QPoint pos)
{
    const int hover = NoticeBarHover(bar_, pos);
    if (hover != barHover_) {
        barHover_ = hover;
        pbBottom->update();
    }
}

void TinfoWindow::BarDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    const int hit = NoticeBarHit(bar_, pos);
    // Hit 1 is the left button and sends mL, hit 2 is the right button and sends mR, and anything
    // else does nothing.
    if (hit == 1)
        PostAnswer(mL, true);
    else if (hit == 2)
        PostAnswer(mR, true);
}

void TinfoWindow::PostAnswer(int answer, bool onlyWhenReady)
{
    // Any answer ends the countdown, and a silenced notice posts nothing.
    tEnd->stop();
    if (silenced_)
        return;
    const qint32 arg = EncodeNoticeAnswer(noticeId_, answer);
    // Button and timeout answers go through PostMainCommand, while the close icon's answer goes
    // through PostMainMessage with kMsgCommand.
    if (onlyWhenReady)
        PostMainCommand(MainCmd::InfoWindowResult, arg);
    else
        PostMainMessage(kMsgCommand, MainCmd::InfoWindowResult, arg);
}
