/*
 * A dialog made of two paint boxes with a separator strip between them. The upper box lists the
 * chooser rows, and the lower box shows the current type's description with OK and Cancel.
 * Selection state lives in the DisplayChooser model: list clicks and keys go to it, and the widget
 * repaints when the model reports a change. The width is a fixed width times the scale, and the
 * height comes from the row text height and the tallest description, so the bar always has room
 * for the longest one. OK and Cancel need a press and a release on the same button, and they post
 * MainCmd::SelectDisplayResult instead of acting directly.
 */
#include "app/display/ui/TSelectDisplay.h"

#include "app/display/DisplayContext.h"
#include "app/display/DisplayTypes.h"
#include "foundation/ButtonLook.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DrawingState.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/QtTextMeasurer.h"
#include "foundation/ui/UiStyle.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// The separator's height, the unscaled client width and the inset of the list text and
// description, all in pixels.
constexpr int kSeparator = 8;
constexpr int kClientWidth = 540;
constexpr int kMargin = 10;

} // namespace

TSelectDisplay::TSelectDisplay(QWidget* owner)
    : QWidget(owner, Qt::Dialog)
{
    pbTop = new PaintBox(this);
    pTrenn = new QWidget(this);
    pTrenn->setAutoFillBackground(true);
    pbBottom = new PaintBox(this);
    pbBottom->setMouseTracking(true);
    // Both boxes paint through these callbacks into their buffers, so all drawing happens in
    // PaintList and PaintBar.
    pbTop->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintList(img); };
    pbBottom->onPaintBuffer = [this](PaintBox&, QImage& img) { PaintBar(img); };
    connect(pbTop, &PaintBox::mouseDown, this, [this](Qt::MouseButton b, QPoint p) { ListDown(b, p); });
    connect(pbBottom, &PaintBox::mouseMoved, this, [this](QPoint p) { BarMove(p); });
    connect(pbBottom, &PaintBox::mouseDown, this, [this](Qt::MouseButton b, QPoint p) { BarDown(b, p); });
    connect(pbBottom, &PaintBox::mouseUp, this, [this](Qt::MouseButton b, QPoint p) { BarUp(b, p); });
    // Leaving the bar clears a hover highlight, and repaints only if one was shown.
    connect(pbBottom, &PaintBox::mouseLeft, this, [this] {
        if (barHover_) {
            barHover_ = 0;
            pbBottom->update();
        }
    });
    setFocusPolicy(Qt::StrongFocus);
    ApplyColors();
    // The scale comes from the owner when there is one. SetCurrentId(0, 0) then sets the model,
    // the title and the size.
    ApplyScale(DpiFactorOf(owner ? owner : this));
    SetCurrentId(0, 0);
}

void TSelectDisplay::ApplyScale(double scale)
{
    // A zero or negative scale falls back to 1.
    mySf = scale > 0 ? scale : 1.0;
    const QFont f = ProgramFontPt(9, mySf);
    pbTop->setFont(f);
    pbBottom->setFont(f);
    FormResize();
}

void TSelectDisplay::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window handle may not exist before the first show, so the screen hook is made here. The
    // flag keeps later shows from adding duplicate connections.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyScale(DpiFactorOf(this)); });
    }
}

void TSelectDisplay::FormResize()
{
    const QtTextMeasurer m(pbTop->font());
    // With a scale of 1.25 the width is 675.
    const int width = int(std::nearbyint(kClientWidth * mySf));
    // The text height of "Igq1" covers ascenders and descenders for one row. The layout returns
    // the row step, the client height and the bar height.
    const DisplayChooserLayout l = LayoutDisplayChooser(m.TextHeight(QStringLiteral("Igq1"), true), kSeparator,
        TallestDescription(DisplayChooserDescriptionWidth(width)));
    yStep = l.yStep;
    setFixedSize(width, l.clientHeight);
    // Stacked from the bottom: the bar, the separator above it, and the list filling the rest.
    pbBottom->setGeometry(0, l.clientHeight - l.barHeight, width, l.barHeight);
    pTrenn->setGeometry(0, l.clientHeight - l.barHeight - kSeparator, width, kSeparator);
    pbTop->setGeometry(0, 0, width, l.clientHeight - l.barHeight - kSeparator);
}

int TSelectDisplay::TallestDescription(int width) const
{
    // Without a context no description can be built, so no extra room is reserved.
    if (!context)
        return 0;
    const DisplayContext now = context();
    const QtTextMeasurer m(pbBottom->font());
    int tallest = 0;
    for (const DisplayChooserRow& row : DisplayChooserRows())
        if (row.typeId != kDisplayChooserHeading)
            tallest = std::max(tallest, m.WrappedSize(GetDisplayTypeHelp(row.typeId, now), width, false).height());
    return tallest;
}

void TSelectDisplay::ApplyColors()
{
    const TColorScheme& s = ColorScheme();
    QPalette form = palette();
    form.setColor(QPalette::Window, QColor32(s.formColor32));
    setPalette(form);
    QPalette separator = pTrenn->palette();
    separator.setColor(QPalette::Window, QColor32(s.panelColor32));
    pTrenn->setPalette(separator);
    // Repaints both boxes so that their buffers take the new scheme colours too.
    Changed();
}

void TSelectDisplay::SetCurrentId(int newId, int targetId)
{
    model_.SetCurrentId(newId, targetId);
    setWindowTitle(GetTextById(model_.CaptionTextId()));
    // The descriptions follow the language and the live values: the bar keeps room for the tallest.
    FormResize();
    Changed();
}

void TSelectDisplay::Changed()
{
    pbTop->update();
    pbBottom->update();
}

void TSelectDisplay::PaintList(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    QPainter p(&image);
    // Without a context the rows are drawn with a default preset.
    const TOBPreset regulation = context ? context().preset : TOBPreset();
    QFont normal = pbTop->font();
    QFont bold = normal;
    bold.setBold(true);
    const auto& rows = DisplayChooserRows();
    for (int row = 0; row < kDisplayChooserRows; ++row) {
        // Rows are at fixed steps: with a step of 20, row 3 starts at 10 + 60 = 70.
        const int y = kMargin + row * yStep;
        const bool heading = rows[size_t(row)].typeId == kDisplayChooserHeading;
        // Heading rows are never highlighted, even if their id were to match.
        const bool current = !heading && rows[size_t(row)].typeId == model_.GetCurrentId();
        if (current)
            p.fillRect(QRect(0, y, pbTop->width(), yStep), QColor32(s.accentColor32));
        p.setFont(heading ? bold : normal);
        // The current row is inverted, with form-coloured text on the accent fill.
        p.setPen(QWinColor(current ? s.formColor : s.textColor));
        p.drawText(QRect(kMargin, y, pbTop->width() - 2 * kMargin, yStep), Qt::AlignLeft | Qt::AlignVCenter,
            DisplayChooserRowText(row, regulation));
    }
}

void TSelectDisplay::PaintBar(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    const QSize bar = pbBottom->size();
    {
        QPainter p(&image);
        p.setFont(pbBottom->font());
        p.setPen(QWinColor(s.textColor));
        const QString help = context ? GetDisplayTypeHelp(model_.GetCurrentId(), context()) : QString();
        p.drawText(QRect(kMargin, kMargin, DisplayChooserDescriptionWidth(bar.width()), bar.height() - 2 * kMargin), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
            help);
    }
    // The button font follows the global DPI factor, not the dialog's own scale.
    const QFont buttonFont = ProgramFontPt(9, GlobalDpiFactor());
    PaintButtonRect(image, DisplayChooserOkRect(bar), barHover_ == 1 ? kButtonHot : kButtonNormal, buttonFont,
        GetTextById(1054), false, false, true);
    PaintButtonRect(image, DisplayChooserCancelRect(bar), barHover_ == 2 ? kButtonHot : kButtonNormal, buttonFont,
        GetTextById(403), false, false, true);
}

void TSelectDisplay::ListDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    // The model decides what a click at this height selects, and the widget repaints only when it
    // reports a change.
    if (model_.ClickList(pos.y(), yStep, pbTop->height()))
        Changed();
}

void TSelectDisplay::BarMove(QPoint pos)
{
    const int hover = DisplayChooserBarHover(pbBottom->size(), pos);
    if (hover != barHover_) {
        barHover_ = hover;
        pbBottom->update();
    }
}

void TSelectDisplay::BarDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    // Only the pressed button is remembered; the answer is decided on release.
    const int hit = DisplayChooserBarHover(pbBottom->size(), pos);
    bOk = hit == 1;
    bCancel = hit == 2;
}

void TSelectDisplay::BarUp(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    const int hit = DisplayChooserBarHover(pbBottom->size(), pos);
    // An answer needs the release on the same button that was pressed; every left release then
    // clears both flags.
    if (hit == 1 && bOk)
        SendOk();
    else if (hit == 2 && bCancel)
        SendCancel();
    bOk = bCancel = false;
}

void TSelectDisplay::SendOk()
{
    bOk = false;
    // The model supplies the answer that is posted for OK.
    PostMainCommand(MainCmd::SelectDisplayResult, model_.OkAnswer());
}

void TSelectDisplay::SendCancel()
{
    bCancel = false;
    PostMainCommand(MainCmd::SelectDisplayResult, kDisplayChoiceCancel);
}

void TSelectDisplay::keyPressEvent(QKeyEvent* event)
{
    // The model maps the key. PassOn goes to the base handler and returns before the event is
    // accepted here.
    switch (model_.Key(event->key())) {
    case ChooserKey::Ok:
        SendOk();
        break;
    case ChooserKey::Cancel:
        SendCancel();
        break;
    case ChooserKey::Moved:
        Changed();
        break;
    case ChooserKey::PassOn:
        // Falls through to QWidget so that keys the chooser does not use keep their usual meaning.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
