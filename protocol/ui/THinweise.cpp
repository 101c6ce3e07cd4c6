/*
 * A non-modal editor for one block of text, with painted Cancel and Apply buttons that never act
 * on the text themselves. Each way out posts the matching code set by SetMessageInfo to the main
 * window through PostMainCommand: either button, Escape, Enter on the button panel, or the close
 * box. textChanged sets new_, which SetMessageInfo clears, so IsChanged reports only edits made
 * after the codes were set. One event filter on the memo and the panel routes keys. LayoutForScale
 * sizes everything from one scale factor, and runs again when the window moves to another screen.
 */
#include "protocol/ui/THinweise.h"

#include "foundation/CommandSink.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QWindow>

#include <cmath>

namespace {

constexpr int kHinweiseTextCaption = 670;
constexpr int kTextCancel = 403;
constexpr int kTextApply = 427;
// The client area before the first layout decides the memo's size.
constexpr double kClientWidth = 480;
constexpr double kClientHeight = 320;

} // namespace

THinweise::THinweise(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    setModal(false);
    setObjectName(QStringLiteral("THinweise"));
    StyleForm(this);
    setWindowTitle(GetTextById(kHinweiseTextCaption));

    mHinweise = new QPlainTextEdit(this);
    mHinweise->setObjectName(QStringLiteral("mHinweise"));
    mHinweise->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With tabChangesFocus, Tab moves from the memo to the button panel instead of inserting a
    // tab. The panel's TabFocus policy lets it take that focus, so Enter can apply.
    mHinweise->setTabChangesFocus(true);
    Panel1 = new QWidget(this);
    Panel1->setFocusPolicy(Qt::TabFocus);
    pbCancel = new PaintBox(Panel1);
    pbOk = new PaintBox(Panel1);

    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextCancel), true, false); };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextApply), true, false); };
    // The painted buttons by their captions, for screen readers and the test input.
    pbCancel->setAccessibleName(GetTextById(kTextCancel));
    pbOk->setAccessibleName(GetTextById(kTextApply));
    WireButtonHandlersB(*pbCancel);
    WireButtonHandlersB(*pbOk);
    // Both clicks pass no button, so the button's look is left to its own handlers. Only reject
    // and Enter on the panel draw a button pressed.
    connect(pbOk, &PaintBox::clicked, this, [this] { Post(mco, nullptr); });
    connect(pbCancel, &PaintBox::clicked, this, [this] { Post(mcc, nullptr); });
    // Every textChanged marks the editor changed until the next SetMessageInfo.
    connect(mHinweise, &QPlainTextEdit::textChanged, this, [this] { new_ = true; });

    // The editor sees every key first.
    mHinweise->installEventFilter(this);
    Panel1->installEventFilter(this);

    // resize takes the unscaled size first; LayoutForScale then sets the real, scaled fixed size.
    resize(kClientWidth, kClientHeight);
    LayoutForScale(DpiFactorOf(this));
}

void THinweise::SetMessageInfo(int cancelCode, int okCode)
{
    mcc = cancelCode;
    mco = okCode;
    new_ = false;
}

void THinweise::SetTheHints(const QString& text)
{
    SetMemoText(mHinweise, text);
}

QString THinweise::GetTheHints() const
{
    return mHinweise->toPlainText();
}

void THinweise::Post(int code, PaintBox* pressed)
{
    // A null button posts without touching any button's look. Otherwise the button is drawn
    // pressed at once, before the main window handles the code.
    if (pressed) {
        SetButtonPressed(*pressed);
        pressed->repaint();
    }
    PostMainCommand(code, 0);
}

void THinweise::reject()
{
    Post(mcc, pbCancel);
}

void THinweise::closeEvent(QCloseEvent* event)
{
    // The main window releases the editor when it handles the code; without one
    // that listens, nobody would, so the editor goes by itself.
    if (MainWindowReady.load()) {
        // The close is refused, so the window stays until the main window acts on the cancel code.
        PostMainCommand(mcc, 0);
        event->ignore();
        return;
    }
    event->accept();
    deleteLater();
}

bool THinweise::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape in the memo or on the panel cancels like the close box, but goes through reject
        // so Cancel is drawn pressed.
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Enter in the memo stays a line break; Enter applies only while the panel has focus.
        if (watched == Panel1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            Post(mco, pbOk);
            return true;
        }
    } else if (watched == Panel1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The focus in the panel shows that Enter applies.
        onOk = event->type() == QEvent::FocusIn;
        onOk ? SetButtonHot(*pbOk) : SetButtonNormal(*pbOk);
    }
    return QDialog::eventFilter(watched, event);
}

void THinweise::LayoutForScale(double scale)
{
    // A scale of zero or below falls back to 1. Example: scale 1.25 gives s = 20. With a 30 px
    // high button, the panel is 2*20+30 = 70 high and pinned to the client's bottom. The memo
    // fills the rest with a 20 px margin at the top and sides.
    mySf = scale > 0 ? scale : 1.0;
    setFont(ProgramFontPt(9, mySf));
    StyleMemo(mHinweise, mySf);
    InitButton(*pbCancel, true, mySf);
    InitButton(*pbOk, true, mySf);
    const int s = int(std::nearbyint(16 * mySf));
    const QSize client(ScaledPx(kClientWidth, mySf), ScaledPx(kClientHeight, mySf));
    // InitButton above sets the button size that the panel height and the OK position depend on,
    // so it must run first.
    const QSize button = pbOk->size();
    const int panelHeight = 2 * s + button.height();
    Panel1->setGeometry(0, client.height() - panelHeight, client.width(), panelHeight);
    pbCancel->move(s, s);
    pbOk->move(client.width() - s - button.width(), s);
    mHinweise->setGeometry(s, s, client.width() - 2 * s, client.height() - panelHeight - s);
    setFixedSize(client);
    pbCancel->update();
    pbOk->update();
}

void THinweise::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The memo takes focus on every show.
    mHinweise->setFocus(Qt::ActiveWindowFocusReason);
    // windowHandle exists only once the native window is created. So the screen hook is made on
    // the first show that has one, and only once.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}
