/*
 * Paints buttons onto PaintBox images and keeps each button's look in the box's tag. The mouse
 * handlers compute a new tag from the old one, store it and request a repaint. The paint callback
 * then draws a rounded shape whose fill alpha and outline depend on that tag. The sizing helpers
 * measure a caption in the 9-point program font and resize the box to fit. PaintButton and
 * SetButtonCaption keep the accessible name equal to the caption, so a caption change is visible
 * before the next repaint.
 */
#include "foundation/ui/PaintButton.h"

#include "foundation/ButtonLook.h"
#include "foundation/DrawingState.h"
#include "foundation/TColorScheme.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// Only a negative scale means the global DPI factor; zero and positive scales pass through
// unchanged, so 0 is not a fallback here.
double ScaleOrGlobal(double scale)
{
    return scale < 0 ? GlobalDpiFactor() : scale;
}

// Storing the tag does not redraw anything; update() schedules the paint that reads the new tag.
void Retag(PaintBox& box, int tag)
{
    box.setTag(tag);
    box.update();
}

} // namespace

void PaintButtonRect(QImage& image, const QRect& rect, int tag, const QFont& font, const QString& caption,
    bool altBackground, bool clear, bool fullRect)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    // Clearing covers the whole image, not just rect, and uses the image's logical size so a
    // high-DPI image is filled completely.
    if (clear)
        p.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()),
            QColor32(altBackground ? s.panelColor32 : s.formColor32));
    const ButtonShape shape = ButtonShapeFor(rect, tag, fullRect, ProgramSpacing());
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = QColor32(s.accentColor32);
    // Only the alpha depends on the tag: every look shares the accent colour at a different
    // opacity.
    fill.setAlpha(ButtonFillAlpha(tag));
    p.setBrush(fill);
    if (ButtonHasOutline(tag)) {
        QPen pen(QColor32(s.buttonTextColor32));
        // The outline width from the look is in logical units and is multiplied by the global
        // factor, not by the font scale.
        pen.setWidthF(ButtonOutlineWidth(tag) * GlobalDpiFactor());
        p.setPen(pen);
    } else {
        p.setPen(Qt::NoPen);
    }
    p.drawRoundedRect(shape.shape, 6.0, 6.0);
    p.setFont(font);
    // The pen is replaced after the shape is drawn, so the caption gets the text colour rather
    // than the outline colour.
    p.setPen(QWinColor(s.textColor));
    DrawTextLine(p, shape.captionBox, Qt::AlignCenter, caption);
}

void PaintButton(PaintBox& box, QImage& image, const QString& caption, bool fullRect, bool altBackground)
{
    // A painted button names itself like a real one (screen readers, test input).
    if (box.accessibleName() != caption)
        box.setAccessibleName(caption);
    // Always clears first, so the image need not be reset between paints.
    PaintButtonRect(image, box.rect(), box.tag(), box.font(), caption, altBackground, true, fullRect);
}

void SetButtonCaption(PaintBox& box, const QString& caption)
{
    if (box.accessibleName() != caption)
        box.setAccessibleName(caption);
    box.update();
}

void InitButton(PaintBox& box, bool setSize, double scale)
{
    // Unlike SetButtonFont, this passes a negative scale to ProgramFontPt unchanged. Setting the
    // tag to kButtonNormal drops any hot or pressed look.
    box.setFont(ProgramFontPt(9, scale));
    box.setTag(kButtonNormal);
    if (setSize)
        SetStandardButtonSize(box, scale);
}

void SetStandardButtonSize(PaintBox& box, double scale)
{
    box.resize(StandardButtonSize(scale));
}

void SetButtonFont(PaintBox& box, double scale)
{
    box.setFont(ProgramFontPt(9, ScaleOrGlobal(scale)));
    // WindowText is set to the button text colour, while PaintButtonRect paints captions with the
    // scheme's text colour.
    QPalette pal = box.palette();
    pal.setColor(QPalette::WindowText, QColor32(ColorScheme().buttonTextColor32));
    box.setPalette(pal);
}

void SetButtonFontDefault(PaintBox& box)
{
    SetButtonFont(box, GlobalDpiFactor());
}

int GetButtonWidth(const PaintBox& box, const QString& caption, double scale)
{
    return ButtonWidthFor(TextRoom(box.font(), caption), ScaleOrGlobal(scale));
}

QRect CalcButtonRect(const PaintBox&, int available, const QString& caption, double scale)
{
    // The box argument is never read; only the caption, scale and spacing decide the rectangle, so
    // a box with another font still gets the 9-point measure.
    return CalcButtonRectFor(TextRoom(ProgramFontPt(9, scale), caption), available, scale, ProgramSpacing());
}

void SizeButton(PaintBox& box, int available, const QString& caption, double scale)
{
    // Only the size is used; the box keeps its position.
    box.resize(CalcButtonRect(box, available, caption, scale).size());
}

void ButtonMouseDown(PaintBox& box) { Retag(box, ButtonTagMouseDownA(box.tag())); }
void ButtonMouseUp(PaintBox& box) { Retag(box, ButtonTagMouseUpA(box.tag())); }
void ButtonMouseEnter(PaintBox& box) { Retag(box, ButtonTagEnterA(box.tag())); }
void ButtonMouseLeave(PaintBox& box) { Retag(box, ButtonTagLeaveA(box.tag())); }

void SetButtonPressed(PaintBox& box) { Retag(box, ButtonTagPressedB(box.tag())); }
void SetButtonHot(PaintBox& box) { Retag(box, ButtonTagHotB(box.tag())); }
void SetButtonNormal(PaintBox& box) { Retag(box, ButtonTagNormalB(box.tag())); }
void ButtonMouseUpAt(PaintBox& box, QPoint pos)
{
    // pos is tested against rect(), which starts at 0,0, so it must be in the box's own
    // coordinates. Inside counts as released over the button.
    Retag(box, ButtonTagMouseUpAtB(box.tag(), box.rect().contains(pos)));
}

void WireButtonHandlersA(PaintBox& box, bool withDownUp)
{
    PaintBox* b = &box;
    if (withDownUp) {
        // The box is both sender and context object, so these connections end with the box and the
        // captured pointer is not called after it is gone.
        QObject::connect(b, &PaintBox::mouseDown, b, [b](Qt::MouseButton, QPoint) { ButtonMouseDown(*b); });
        QObject::connect(b, &PaintBox::mouseUp, b, [b](Qt::MouseButton, QPoint) { ButtonMouseUp(*b); });
    }
    QObject::connect(b, &PaintBox::mouseEntered, b, [b] { ButtonMouseEnter(*b); });
    QObject::connect(b, &PaintBox::mouseLeft, b, [b] { ButtonMouseLeave(*b); });
}

void WireButtonHandlersB(PaintBox& box)
{
    PaintBox* b = &box;
    QObject::connect(b, &PaintBox::mouseDown, b, [b](Qt::MouseButton, QPoint) { SetButtonPressed(*b); });
    // Only set B passes the release position on; set A ignores it.
    QObject::connect(b, &PaintBox::mouseUp, b, [b](Qt::MouseButton, QPoint pos) { ButtonMouseUpAt(*b, pos); });
    QObject::connect(b, &PaintBox::mouseEntered, b, [b] { SetButtonHot(*b); });
    QObject::connect(b, &PaintBox::mouseLeft, b, [b] { SetButtonNormal(*b); });
}
