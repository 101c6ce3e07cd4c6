/*
 * A modal dialog that asks for a file's password. It shows a painted prompt naming the file, a
 * bullet-masked password edit, a painted show-password box and painted Cancel and Okay buttons.
 * All sizes come from AskPwLayout for one scale. LayoutForScale redoes fonts, measurement and
 * geometry when the file name or the window's screen changes. Each painted box draws from the
 * current dialog state in its paint callback, and the buttons end the dialog through done with the
 * class's own result codes.
 */
#include "foundation/ui/TAskPW.h"

#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/BulletMask.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTextLayout>
#include <QWindow>

namespace {

// Ids in the program's text table.
constexpr int kTextCaption = 998;
constexpr int kTextPrompt = 997;
constexpr int kTextShowPassword = 996;
constexpr int kTextCancel = 403;
constexpr int kTextOkay = 1054;

// Word-wrapped text that breaks inside a word only when the word alone is too long
// (a long file name), laid out in width; returns the height and draws when p is set.
int LayoutPrompt(const QString& text, const QFont& font, int width, QPainter* p)
{
    QTextLayout layout(text, font);
    // Measuring (p null) and drawing use the same text, font and width, so the painted prompt
    // fills the height reserved for it.
    const double y = LayOutWrapped(layout, width);
    if (p)
        layout.draw(p, QPointF(0, 0));
    // Rounded up so that a fractional last line is not cut off.
    return int(std::ceil(y));
}

} // namespace

TAskPW::TAskPW(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
              | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
    pbInfo = new PaintBox(this);
    edPW = new QLineEdit(this);
    edPW->setObjectName(QStringLiteral("edPW"));
    pbCheckUsePW = new PaintBox(this);
    pbCancel = new PaintBox(this);
    pbOk = new PaintBox(this);

    CheckUsePw.SetLabel(kTextShowPassword);
    CheckUsePw.SetSelected(false);
    setWindowTitle(GetTextById(kTextCaption));

    StyleFormColors(this);
    StyleEditColors(edPW);
    UseBulletMask(edPW);
    edPW->clear();
    // Password mode hides the text until the show box switches the edit to Normal.
    edPW->setEchoMode(QLineEdit::Password);

    pbInfo->onPaintBuffer = [this](PaintBox& box, QImage& image) {
        QPainter p(&image);
        p.fillRect(box.rect(), QWinColor(ColorScheme().formColor));
        p.setPen(QWinColor(ColorScheme().textColor));
        LayoutPrompt(PromptText(), box.font(), box.width(), &p);
    };
    // Painted at mySf, the scale of the last layout.
    pbCheckUsePW->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintSelBox(CheckUsePw, image, mySf); };
    // Named before their first paint, as the painting would name them.
    pbCancel->setAccessibleName(GetTextById(kTextCancel));
    pbOk->setAccessibleName(GetTextById(kTextOkay));
    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) {
        PaintButton(b, image, GetTextById(kTextCancel), true, false);
    };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) {
        PaintButton(b, image, GetTextById(kTextOkay), true, false);
    };

    // Set B gives the pressed, hot and normal looks; the clicked connections below end the dialog.
    WireButtonHandlersB(*pbCancel);
    WireButtonHandlersB(*pbOk);
    connect(pbOk, &PaintBox::clicked, this, [this] { done(kAskPwOk); });
    connect(pbCancel, &PaintBox::clicked, this, [this] { done(kAskPwCancel); });
    connect(pbCheckUsePW, &PaintBox::clicked, this, [this] { ToggleShowPassword(); });
    // Enter in the edit confirms, the same as Okay.
    connect(edPW, &QLineEdit::returnPressed, this, [this] { done(kAskPwOk); });

    LayoutForScale(DpiFactorOf(this));
}

QString TAskPW::PromptText() const
{
    // Only the file name, without its directory, goes into the prompt.
    return FormatText(GetTextById(kTextPrompt), {QFileInfo(fnl).fileName()});
}

void TAskPW::SetFileName(const QString& fn)
{
    // An empty or missing name keeps the previous name and the current layout.
    if (fn.isEmpty() || !QFileInfo::exists(fn))
        return;
    fnl = fn;
    setAccessibleDescription(PromptText()); // the painted prompt, for assistive tools
    // Laid out again because a new name can change the prompt's wrapped height.
    LayoutForScale(mySf);
}

QString TAskPW::GetPW() const
{
    return edPW->text();
}

bool TAskPW::PasswordShown() const
{
    return edPW->echoMode() == QLineEdit::Normal;
}

void TAskPW::ToggleShowPassword()
{
    CheckUsePw.DoClick();
    // The echo mode is set from the box's state after the click rather than toggled on its own.
    edPW->setEchoMode(CheckUsePw.GetIsSelected() ? QLineEdit::Normal : QLineEdit::Password);
    pbCheckUsePW->update();
}

void TAskPW::LayoutForScale(double scale)
{
    // A scale of 0 or below falls back to 1.0.
    mySf = scale > 0 ? scale : 1.0;
    for (PaintBox* b : {pbCancel, pbOk}) {
        // InitButton also resets each button's tag to kButtonNormal, so a relayout drops a hot or
        // pressed look.
        InitButton(*b, true, mySf);
        SetButtonFont(*b, mySf);
    }
    const QFont font = ProgramFontPt(9, mySf);
    pbInfo->setFont(font);
    pbCheckUsePW->setFont(font);
    edPW->setFont(font);
    // The fonts are set before measuring, because both the prompt height and the edit's sizeHint
    // depend on the new font.
    const int promptHeight = LayoutPrompt(PromptText(), font, AskPwLayout::PromptWidth(mySf), nullptr);
    geo_ = AskPwLayout::Layout(mySf, promptHeight, edPW->sizeHint().height());
    pbInfo->setGeometry(geo_.prompt);
    edPW->setGeometry(geo_.edit);
    pbCheckUsePW->setGeometry(geo_.showBox);
    pbCancel->setGeometry(geo_.cancel);
    pbOk->setGeometry(geo_.ok);
    // The fixed size follows the computed client area, so the window cannot be resized by hand.
    setFixedSize(geo_.client);
    update();
}

void TAskPW::keyPressEvent(QKeyEvent* event)
{
    // Escape must not close the window; Enter is handled by the edit.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TAskPW::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window handle may not exist before the first show; the flag keeps later shows from
    // adding a second connection.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        // Moving to a screen with another DPI lays everything out again at that screen's factor.
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}
