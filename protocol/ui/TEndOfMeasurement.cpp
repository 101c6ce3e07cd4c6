/*
 * Shows the window after a stopped measurement. It has two password entries with a show box, a
 * skip box for the check, an info symbol and text, and the Hints, check and Done buttons; most
 * controls are PaintBoxes drawn by callbacks. The state lives in EndOfMeasurementModel. After each
 * model change the same order runs: ApplyVisibility, then LayoutForScale, then UpdateDone, because
 * layout reads the visibility flags and the info text that ApplyVisibility caches. Sizes come from
 * EndOfMeasurementLayout, fed with measured text and widget sizes for the current scale, which is
 * redone on a language or screen change. Closing goes through RequestClose, which posts the finish
 * command to the main window instead of closing.
 */
#include "protocol/ui/TEndOfMeasurement.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/SharedTools.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/BulletMask.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/DialogText.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// Text ids for GetTextById.
constexpr int kTextCaption = 948;
constexpr int kTextDone = 944;
constexpr int kTextHints = 945;
constexpr int kTextVerification = 1087;
constexpr int kTextRepeat = 1033;
constexpr int kTextShowPassword = 996;
// What each entry asks for while it is empty: not the label's sentence again.
constexpr int kTextPasswordHint = 1780;
constexpr int kTextRepeatHint = 1781;

void fillForm(QImage& image)
{
    QPainter p(&image);
    // The image's painter works in logical units: a 200×100 buffer with pixel ratio 2 gives a
    // 100×50 rect, which still covers every pixel.
    p.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), QWinColor(ColorScheme().formColor));
}

// The character a key press would type; Enter and Escape also when the event carries
// no text.
QChar typedChar(const QKeyEvent& e)
{
    if (!e.text().isEmpty())
        return e.text().at(0);
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // 13 is carriage return and 27 is escape, the characters these keys would otherwise type.
        return QChar(13);
    case Qt::Key_Escape:
        return QChar(27);
    default:
        // A non-character for keys that type nothing, so no filter matches it.
        return QChar(0xFFFF);
    }
}

} // namespace

TEndOfMeasurement::TEndOfMeasurement(QWidget* owner, bool allowPW, bool forcePW)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    setModal(false);
    // Set before ReadTexts, which takes the password caption from the model.
    model_.SetPasswordSettings(allowPW, forcePW);

    StyleFormColors(this);

    Label1 = new QLabel(this);
    edPW = new QLineEdit(this);
    edPW2 = new QLineEdit(this);
    edPW->setObjectName(QStringLiteral("edPW"));
    edPW2->setObjectName(QStringLiteral("edPW2"));
    labelPW2 = new QLabel(this);
    pbShowPW = new PaintBox(this);
    pbLine = new PaintBox(this);
    pbSymbol = new PaintBox(this);
    pbInfo = new PaintBox(this);
    pbNoCal = new PaintBox(this);
    pbHints = new PaintBox(this);
    pbKal = new PaintBox(this);
    pbDone = new PaintBox(this);
    tPWShow = new QTimer(this);
    tPWShow->setInterval(kShowPasswordMs);

    // Each entry gets the bullet mask, password echo and the Enter/Escape filter. A change in
    // either entry passes both texts to the model and rechecks Done.
    for (QLineEdit* e : {edPW, edPW2}) {
        StyleEditColors(e);
        UseBulletMask(e);
        e->setEchoMode(QLineEdit::Password);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textChanged, this, [this] {
            model_.SetPasswords(edPW->text(), edPW2->text());
            UpdateDone();
        });
    }
    // Unselected, to match the password echo mode both entries start with.
    CshowPW.SetSelected(false);
    // The texts come before layout, which measures the captions and placeholders.
    ReadTexts();

    // The callbacks read the state when they paint, so update() alone shows a changed state.
    pbShowPW->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintSelBox(CshowPW, image, mySf); };
    pbNoCal->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintSelBox(model_.SkipBox(), image, mySf); };
    pbLine->onPaintBuffer = [](PaintBox&, QImage& image) { image.fill(QColor32(ColorScheme().switchLineColor32)); };
    pbSymbol->onPaintBuffer = [this](PaintBox&, QImage& image) { paintSymbol(image); };
    pbInfo->onPaintBuffer = [this](PaintBox&, QImage& image) { paintInfo(image); };
    pbHints->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextHints), true, false); };
    pbKal->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextVerification), true, false); };
    pbDone->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextDone), true, false); };
    for (PaintBox* b : {pbHints, pbKal, pbDone})
        WireButtonHandlersA(*b);

    connect(pbShowPW, &PaintBox::clicked, this, [this] { ClickShowBox(); });
    connect(tPWShow, &QTimer::timeout, this, [this] { ShowTimerFired(); });
    connect(pbNoCal, &PaintBox::clicked, this, [this] {
        // Only a click the model accepts redraws the box and rechecks Done.
        if (model_.ClickSkipBox()) {
            UpdateDone();
            pbNoCal->update();
        }
    });
    connect(pbHints, &PaintBox::clicked, this, [] { PostMainCommand(MainCmd::EditHints, 1); });
    connect(pbKal, &PaintBox::clicked, this, [this] {
        // The check is asked for only while the model has none done.
        if (!model_.CalDone())
            PostMainCommand(MainCmd::CalibrationAfterMeasurement, 0);
    });
    connect(pbDone, &PaintBox::clicked, this, [this] { RequestClose(); });

    // Visibility first: the layout reads AllowPW, SymbolShown and infoText_, which ApplyVisibility
    // sets.
    ApplyVisibility();
    LayoutForScale(DpiFactorOf(this));
    UpdateDone();
}

void TEndOfMeasurement::SetForceKal(bool need)
{
    model_.SetForceKal(need);
    ApplyVisibility();
    LayoutForScale(mySf);
    UpdateDone();
}

void TEndOfMeasurement::SetKalDone(TDateTime time, double deviationDb)
{
    // false means nothing changed, so nothing is laid out again.
    if (!model_.SetKalDone(time, deviationDb))
        return;
    ApplyVisibility();
    LayoutForScale(mySf);
    pbNoCal->update();
    UpdateDone();
}

QString TEndOfMeasurement::GetPW() const
{
    return edPW->text();
}

bool TEndOfMeasurement::DoneShown() const
{
    // isHidden is false even while the window itself is not shown, as long as Done is not hidden.
    return !pbDone->isHidden();
}

bool TEndOfMeasurement::PasswordShown() const
{
    return edPW->echoMode() == QLineEdit::Normal;
}

// Escape reaches QDialog::reject, and the window stays.
void TEndOfMeasurement::reject()
{
}

void TEndOfMeasurement::closeEvent(QCloseEvent* event)
{
    // The main window releases the window once it has finished the measurement.
    event->ignore();
    RequestClose();
}

void TEndOfMeasurement::RequestClose()
{
    // The question about skipping the check waits for its answer; meanwhile the
    // session may end, or the next stop take a fresh window, and this one be let go
    // (hidden, freed later) or freed. Such a window finishes nothing: the request
    // would finish the measurement of the window that took its place.
    const QPointer<TEndOfMeasurement> self(this);
    const bool close = model_.RequestClose(this);
    // Posted only by a window that still exists and is still visible.
    if (close && self && self->isVisible())
        PostMainCommand(MainCmd::EndOfMeasurementClosed, 0);
}

void TEndOfMeasurement::UpdateDone()
{
    pbDone->setVisible(model_.DoneAvailable());
}

void TEndOfMeasurement::SetEntriesShown(bool shown)
{
    const QLineEdit::EchoMode mode = shown ? QLineEdit::Normal : QLineEdit::Password;
    edPW->setEchoMode(mode);
    edPW2->setEchoMode(mode);
}

void TEndOfMeasurement::ClickShowBox()
{
    CshowPW.DoClick();
    const bool shown = CshowPW.GetIsSelected();
    SetEntriesShown(shown);
    if (shown)
        tPWShow->start(); // a running timer starts over
    else
        tPWShow->stop();
    pbShowPW->update();
}

void TEndOfMeasurement::ShowTimerFired()
{
    // Stopped so that it fires once per reveal.
    tPWShow->stop();
    CshowPW.SetSelected(false);
    SetEntriesShown(false);
    pbShowPW->update();
}

void TEndOfMeasurement::ReadTexts()
{
    setWindowTitle(GetTextById(kTextCaption));
    labelPW2->setText(GetTextById(kTextRepeat));
    Label1->setText(model_.PasswordCaption());
    edPW->setPlaceholderText(GetTextById(kTextPasswordHint));
    edPW2->setPlaceholderText(GetTextById(kTextRepeatHint));
    CshowPW.SetLabel(kTextShowPassword);
    // The model's texts are read before the skip box's label is used as its name.
    model_.ReadTexts();
    // The painted controls by what they show, for screen readers and the test input.
    pbShowPW->setAccessibleName(GetTextById(kTextShowPassword));
    pbNoCal->setAccessibleName(model_.SkipBox().GetLabel());
    pbHints->setAccessibleName(GetTextById(kTextHints));
    pbKal->setAccessibleName(GetTextById(kTextVerification));
    pbDone->setAccessibleName(GetTextById(kTextDone));
}

void TEndOfMeasurement::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        ReadTexts();
        // The info text is taken again in the new language before the layout measures it.
        infoText_ = model_.InfoText();
        // The captions' widths change with the language.
        LayoutForScale(mySf);
    }
    QDialog::changeEvent(event);
}

void TEndOfMeasurement::ApplyVisibility()
{
    const bool pw = model_.AllowPW();
    // All the password widgets follow AllowPW together.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, edPW, edPW2, labelPW2, pbShowPW})
        w->setVisible(pw);
    pbLine->setVisible(model_.LineShown());
    pbSymbol->setVisible(model_.SymbolShown());
    pbInfo->setVisible(model_.SymbolShown());
    pbNoCal->setVisible(model_.SkipBoxShown());
    // Cached here for paintInfo and the layout's info height.
    infoText_ = model_.InfoText();
}

void TEndOfMeasurement::LayoutForScale(double scale)
{
    // A scale of zero or below falls back to 1.0.
    mySf = scale > 0 ? scale : 1.0;
    const QFont font = ProgramFontPt(9, mySf);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, labelPW2, edPW, edPW2, pbShowPW, pbNoCal, pbInfo})
        w->setFont(font);
    for (PaintBox* b : {pbHints, pbKal, pbDone})
        InitButton(*b, true, mySf);
    // All three buttons get the width of the widest caption.
    const int bw = std::max({GetButtonWidth(*pbHints, GetTextById(kTextHints), mySf),
        GetButtonWidth(*pbKal, GetTextById(kTextVerification), mySf), GetButtonWidth(*pbDone, GetTextById(kTextDone), mySf)});

    const QFontMetrics fm(font);
    EndOfMeasurementLayoutInput in;
    in.allowPW = model_.AllowPW();
    in.symbolShown = model_.SymbolShown();
    in.label1 = fm.size(Qt::TextSingleLine, Label1->text());
    in.editHeight = edPW->sizeHint().height();
    {
        // The hint in an empty entry shows whole: its text, the entry's text margins
        // and frame, and the cursor's room.
        QStyleOptionFrame frame;
        frame.initFrom(edPW);
        frame.lineWidth = edPW->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edPW);
        const QMargins margins = edPW->textMargins();
        const int hint = std::max(fm.horizontalAdvance(edPW->placeholderText()), fm.horizontalAdvance(edPW2->placeholderText()));
        // The widest hint plus the text margins, plus 2 × ScaledPx(2) + 1 for the cursor.
        const QSize text(hint + margins.left() + margins.right() + 2 * ScaledPx(2, mySf) + 1, fm.height());
        // The style adds its frame to the text size.
        in.editHintWidth = edPW->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, text, edPW).width();
    }
    in.showBoxWidth = SelBoxWidth(CshowPW, {}, mySf);
    in.labelPW2 = fm.size(Qt::TextSingleLine, labelPW2->text());
    in.button = QSize(bw, pbHints->height());
    // The layout can ask the height at any width it tries. The lambda refers to the local font, so
    // it is valid only during the Layout call.
    in.infoHeight = [this, &font](int width) { return MeasureTextBlock(font, 0, 0, width, infoText_).height(); };
    in.titleWidth = TitleBarWidth(this, mySf);
    // Kept for Geometry() and for placing the widgets below.
    geo_ = EndOfMeasurementLayout::Layout(mySf, in);

    Label1->setGeometry(geo_.label1);
    edPW->setGeometry(geo_.edPW);
    pbShowPW->setGeometry(geo_.showBox);
    edPW2->setGeometry(geo_.edPW2);
    labelPW2->setGeometry(geo_.labelPW2);
    pbLine->setGeometry(geo_.line);
    pbSymbol->setGeometry(geo_.symbol);
    pbInfo->setGeometry(geo_.info);
    pbNoCal->setGeometry(geo_.skipBox);
    pbHints->setGeometry(geo_.hints);
    pbKal->setGeometry(geo_.kal);
    pbDone->setGeometry(geo_.done);
    // The window takes the layout's client size and cannot be resized.
    setFixedSize(geo_.client);
    // The buffers are redrawn at the new sizes and fonts.
    for (PaintBox* b : {pbShowPW, pbLine, pbSymbol, pbInfo, pbNoCal, pbHints, pbKal, pbDone})
        b->update();
}

void TEndOfMeasurement::paintSymbol(QImage& image)
{
    fillForm(image);
    DrawInfoSymbolFull(image, model_.SymbolKind());
}

void TEndOfMeasurement::paintInfo(QImage& image)
{
    fillForm(image);
    QPainter p(&image);
    p.setFont(ProgramFontPt(9, mySf));
    p.setPen(QWinColor(ColorScheme().textColor));
    // The text block fills the whole box, in logical units like fillForm.
    DrawTextBlock(p, QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), infoText_);
}

bool TEndOfMeasurement::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the two entries are filtered.
    if (event->type() == QEvent::KeyPress && (watched == edPW || watched == edPW2)) {
        const QChar typed = typedChar(*static_cast<QKeyEvent*>(event));
        // A null result from FilterEnterEscape swallows the key, so it never reaches the dialog's
        // default handling. Enter in the first entry moves focus to the repeat entry.
        if (FilterEnterEscape(typed).isNull()) {
            if (watched == edPW && typed == QChar(13))
                edPW2->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEndOfMeasurement::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window handle exists only once the window is shown. It is hooked once, and a move to
    // another screen lays the window out again at that screen's scale.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}
