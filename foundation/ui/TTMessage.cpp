/*
 * Builds the modal message form from painted boxes: a header, a text box and a bottom bar holding
 * three buttons, each box drawing itself through a handler set in the constructor. MyMessage
 * stores the texts and calls LayoutMessage, which measures the wrapped text and the button
 * captions and asks MessageFormLayout for every rectangle; ApplyGeometry then places all boxes
 * from geo_. ApplyDpi rebuilds the layout at a new scale, and showEvent connects the window's
 * screen change to it once a window handle exists. The header tracks hover over its close icon,
 * closes the form on a click there and drags the borderless window otherwise.
 */
#include "foundation/ui/TTMessage.h"

#include "foundation/ButtonLook.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TColorScheme.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

QFont TextFont(double scale, bool bold)
{
    // Both the layout measure and every paint use this font bold, 13 pixels scaled by ScaledPx, so
    // the size LayoutMessage reserves matches the text PaintText draws.
    return ProgramFont(ScaledPx(13, scale), bold);
}

} // namespace

TTMessage::TTMessage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setModal(true);
    pbHeader = new PaintBox(this);
    pbMain = new PaintBox(this);
    pUnten = new QWidget(this);
    pUnten->setAutoFillBackground(true);
    pbLeft = new PaintBox(pUnten);
    pbCenter = new PaintBox(pUnten);
    pbRight = new PaintBox(pUnten);

    // The handlers capture this; the boxes are children of the form (or of its bar), so Qt deletes
    // them with it and no handler runs after the form is gone.
    pbHeader->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintHeader(image); };
    pbMain->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintText(image); };
    pbLeft->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintButton(b, image, labelL, true, true); };
    pbCenter->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintButton(b, image, labelC, true, true); };
    pbRight->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintButton(b, image, labelR, true, true); };

    WireButtonHandlersA(*pbLeft, true);
    WireButtonHandlersA(*pbCenter, false);
    WireButtonHandlersA(*pbRight, false);
    // Each click ends exec with its own code, which MessageResultOf later passes through
    // unchanged.
    connect(pbLeft, &PaintBox::clicked, this, [this] { done(kMsgLeft); });
    connect(pbCenter, &PaintBox::clicked, this, [this] { done(kMsgCentre); });
    connect(pbRight, &PaintBox::clicked, this, [this] { done(kMsgRight); });

    connect(pbHeader, &PaintBox::mouseMoved, this, [this](QPoint pos) { HeaderMouseMove(pos); });
    // Hover is cleared and repainted only when it was set, so leaving an unhovered header costs no
    // paint.
    connect(pbHeader, &PaintBox::mouseLeft, this, [this] {
        if (headerHover_) {
            headerHover_ = false;
            pbHeader->update();
        }
    });
    // Only the left button closes or drags; other buttons are ignored here.
    connect(pbHeader, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            HeaderMouseDown(pos);
    });
    // Any release ends a manual drag; after a system move dragging_ was never set, so this is
    // harmless.
    connect(pbHeader, &PaintBox::mouseUp, this, [this](Qt::MouseButton, QPoint) { dragging_ = false; });

    // With messageSet_ still false, ApplyDpi lays out the base geometry, so the form has a size
    // before MyMessage is called.
    ApplyColors();
    ApplyDpi(DpiFactorOf(this));
}

void TTMessage::ApplyColors()
{
    const TColorScheme& s = ColorScheme();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor32(s.frameColor32));
    setPalette(pal);
    setAutoFillBackground(true);
    QPalette bar = pUnten->palette();
    bar.setColor(QPalette::Window, QWinColor(s.panelColor));
    pUnten->setPalette(bar);
}

void TTMessage::ApplyDpi(double scale)
{
    // A zero or negative scale falls back to 1.0, so no size is scaled down to nothing.
    mySf = scale > 0 ? scale : 1.0;
    geo_ = MessageFormLayout::Base(mySf);
    // The buttons are set up for the new scale before LayoutMessage measures their widths.
    for (PaintBox* b : {pbLeft, pbCenter, pbRight})
        InitButton(*b, true, mySf);
    if (messageSet_)
        LayoutMessage();
    else
        ApplyGeometry();
}

void TTMessage::MyMessage(const QString& header, const QString& text, const QString& lText,
    const QString& cText, const QString& rText, int)
{
    myHeader = header;
    myText = text;
    labelL = lText;
    labelC = cText;
    labelR = rText;
    // From now on ApplyDpi lays the text out again instead of falling back to the base geometry.
    messageSet_ = true;
    // The painted header, text and buttons carry no text of their own for assistive
    // tools (and the test input); named now, before their first paint.
    setWindowTitle(header);
    setAccessibleDescription(text);
    pbLeft->setAccessibleName(lText);
    pbCenter->setAccessibleName(cText);
    pbRight->setAccessibleName(rText);
    LayoutMessage();
}

void TTMessage::LayoutMessage()
{
    const QFontMetrics fm(TextFont(mySf, true));
    const int measureWidth = MessageFormLayout::TextMeasureWidth(mySf);
    // The 100000-pixel height leaves only the width to bound wrapping, so the returned height is
    // the full height of the wrapped text.
    const QSize textSize = fm.boundingRect(QRect(0, 0, measureWidth, 100000),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, myText)
                               .size();
    const std::array<QString, 3> captions{labelL, labelC, labelR};
    const std::array<PaintBox*, 3> boxes{pbLeft, pbCenter, pbRight};
    // Widths are measured for all three buttons, shown or not; Layout gets both arrays in left,
    // centre, right order.
    std::array<int, 3> widths{};
    std::array<bool, 3> visible{};
    for (size_t i = 0; i < 3; ++i) {
        visible[i] = IsButtonCaptionShown(captions[i]);
        widths[i] = GetButtonWidth(*boxes[i], captions[i], mySf);
    }
    geo_ = MessageFormLayout::Layout(mySf, textSize, widths, visible);
    ApplyGeometry();
}

void TTMessage::ApplyGeometry()
{
    // The fixed size stops resizing: the form always has exactly the size the layout computed.
    setFixedSize(geo_.client);
    pbHeader->setGeometry(geo_.header);
    pbMain->setGeometry(geo_.text);
    pUnten->setGeometry(geo_.bar);
    const std::array<PaintBox*, 3> boxes{pbLeft, pbCenter, pbRight};
    for (size_t i = 0; i < 3; ++i) {
        boxes[i]->setGeometry(geo_.button[i]);
        boxes[i]->setVisible(geo_.visible[i]);
    }
    // Header and text are repainted even when their rectangles are unchanged, because icon size,
    // spacing and texts may have changed.
    pbHeader->update();
    pbMain->update();
}

void TTMessage::PaintHeader(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    p.fillRect(pbHeader->rect(), QColor32(s.formColor32));
    // The close icon is the square at the header's top right; HeaderMouseMove and HeaderMouseDown
    // compute the same rectangle, so paint, hover and click agree.
    const QRect icon(pbHeader->width() - geo_.iconSize, 0, geo_.iconSize, geo_.iconSize);
    if (headerHover_)
        p.fillRect(icon, QColor32(s.barColor32));
    // The close icon: a cross in the middle half of its square.
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QWinColor(s.textColor));
    // The pen is never thinner than 1 pixel: 1.5 at scale 1, 3 at scale 2.
    pen.setWidthF(std::max(1.0, 1.5 * mySf));
    p.setPen(pen);
    // Each side is inset by 30 percent; for a 20-pixel icon the cross runs from 6 to 14 on both
    // axes.
    const QRectF cross = QRectF(icon).adjusted(icon.width() * 0.3, icon.height() * 0.3, -icon.width() * 0.3,
        -icon.height() * 0.3);
    p.drawLine(cross.topLeft(), cross.bottomRight());
    p.drawLine(cross.topRight(), cross.bottomLeft());
    p.setFont(TextFont(mySf, true));
    p.setPen(QWinColor(s.textColor));
    // The title runs from one spacing in to one spacing before the icon; std::max keeps the width
    // at 0 when the icon leaves no room.
    const QRect title(geo_.spacing, 0, std::max(0, icon.x() - 2 * geo_.spacing), pbHeader->height());
    // Too long a header is cut at its end with an ellipsis, so it stays on one line beside the
    // icon.
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        p.fontMetrics().elidedText(myHeader, Qt::ElideRight, title.width()));
}

void TTMessage::PaintText(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    p.fillRect(pbMain->rect(), QColor32(s.panelColor32));
    p.setFont(TextFont(mySf, true));
    p.setPen(QWinColor(s.textColor));
    // Only the left, top and right edges are inset; the bottom is left to the layout's own margin.
    const QRect area = pbMain->rect().adjusted(geo_.spacing, geo_.spacing, -geo_.spacing, 0);
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, myText);
}

void TTMessage::HeaderMouseMove(QPoint pos)
{
    // A manual drag moves the window by the mouse's global movement since the last event: from
    // (100,50) to (110,55) moves it 10 right and 5 down.
    if (dragging_) {
        const QPoint global = pbHeader->mapToGlobal(pos);
        move(this->pos() + global - lastDragGlobal_);
        lastDragGlobal_ = global;
        return;
    }
    const QRect icon(pbHeader->width() - geo_.iconSize, 0, geo_.iconSize, geo_.iconSize);
    const bool hover = icon.contains(pos);
    // Repainting only when hover changes keeps mouse moves inside one zone from causing paints.
    if (hover != headerHover_) {
        headerHover_ = hover;
        pbHeader->update();
    }
}

void TTMessage::HeaderMouseDown(QPoint pos)
{
    const QRect icon(pbHeader->width() - geo_.iconSize, 0, geo_.iconSize, geo_.iconSize);
    if (icon.contains(pos)) {
        // Rejecting gives a result outside the three button codes, which MessageResultOf reports
        // as closed.
        reject();
        return;
    }
    // Drag the borderless form by its header: the window system's move where it
    // offers one, otherwise follow the mouse ourselves.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    // Without a system move, the start point is kept so HeaderMouseMove can follow the mouse.
    dragging_ = true;
    lastDragGlobal_ = pbHeader->mapToGlobal(pos);
}

void TTMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window handle is reliably there only after the first show; the flag connects
    // screenChanged once, however often the form is shown.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyDpi(DpiFactorOf(this)); });
    }
}

// Any other result, such as the reject from the close icon or Escape, is reported as kMsgClosed.
int MessageResultOf(int dialogResult)
{
    switch (dialogResult) {
    case kMsgRight:
    case kMsgCentre:
    case kMsgLeft:
        return dialogResult;
    default:
        return kMsgClosed;
    }
}
