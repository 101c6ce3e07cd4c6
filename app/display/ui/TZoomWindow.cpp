/*
 * A small window that shows one information text until the text is clicked. The window is 230/255
 * opaque and carries a tooltip. SetInfoText measures the text, sizes the inner text widget and the
 * page around it with a margin of 5, and fits the window into the screen's available area. The
 * text widget's painting and clicks are handled through an event filter: it paints the text
 * itself, and any mouse release on it closes the window.
 */
#include "app/display/ui/TZoomWindow.h"

#include "app/display/ZoomWindowPlacement.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace {

// The value holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; 0x102030 gives (16,
// 32, 48).
QColor winColor(TWinColor c)
{
    return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

QFont infoFont(double scale)
{
    QFont f(QStringLiteral("Verdana"));
    // The pixel size is 13.75 times the scale, rounded: 14 at scale 1 and 21 at scale 1.5.
    f.setPixelSize(static_cast<int>(std::nearbyint(scale * 10 * 1.375)));
    return f;
}

} // namespace

TZoomWindow::TZoomWindow(QWidget* parent)
    : QScrollArea(parent)
    , page_(new QWidget)
    , pbMain_(new QWidget(page_))
{
    setWindowFlags(Qt::Dialog);
    setWindowOpacity(230.0 / 255.0);
    setFrameShape(QFrame::NoFrame);
    setToolTip(GetTextById(924));
    pbMain_->installEventFilter(this);
    // The 5-pixel offset is the margin that makes the page 10 larger each way.
    pbMain_->move(5, 5);
    setWidget(page_);
    // With resizing off, the page keeps the size SetInfoText gives it and scrolls if it is larger
    // than the window.
    setWidgetResizable(false);
}

double TZoomWindow::scale() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // The scale is the logical DPI over 96, so 120 DPI gives 1.25; without any screen it is 1.
    return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

QSize TZoomWindow::textSize() const
{
    return pbMain_->size();
}

void TZoomWindow::SetInfoText(const QString& theNewInfo, const QString& theHeader)
{
    theInfo_ = theNewInfo;
    setWindowTitle(theHeader);
    const QFont font = infoFont(scale());
    pbMain_->setFont(font);
    // Without a wrap flag, the 200 by 20 start rectangle only sets the origin and the result grows
    // to the longest line and all the lines.
    const QRect measured = QFontMetrics(font).boundingRect(QRect(0, 0, 200, 20), Qt::AlignLeft | Qt::AlignTop, theInfo_);
    const QSize text = ZoomTextSize(measured.size());
    pbMain_->resize(text);
    page_->resize(text + QSize(10, 10));
    resize(page_->size());
    if (const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        // Keeps the window inside the available area of its screen, or of the primary screen when
        // it has none.
        const QRect fitted = FitZoomWindow(geometry(), s->availableGeometry());
        setGeometry(fitted);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, winColor(ColorScheme().editColor));
    setPalette(pal);
    page_->setAutoFillBackground(true);
    page_->setPalette(pal);
    pbMain_->update();
}

bool TZoomWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pbMain_) {
        // A release anywhere on the text closes the window and is consumed.
        if (event->type() == QEvent::MouseButtonRelease) {
            close();
            return true;
        }
        if (event->type() == QEvent::Paint) {
            // The filter paints the text area itself and returns true, so the plain widget's own
            // paint never runs.
            QPainter p(pbMain_);
            p.fillRect(pbMain_->rect(), winColor(ColorScheme().editColor));
            p.setPen(winColor(ColorScheme().editTextColor));
            p.setFont(pbMain_->font());
            p.drawText(pbMain_->rect(), Qt::AlignLeft | Qt::AlignTop, theInfo_);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
