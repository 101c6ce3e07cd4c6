/*
 * A non-modal dialog for the remark of one calibration log entry, drawn with paint boxes for the
 * header and the buttons. InitLog binds it to an entry by key and fills the memo. OK writes the
 * remark back through the key; then, like Cancel, Escape and the close box, it only posts a closed
 * command, either to the given sink or to the main window, and the opener releases the window. The
 * layout depends on the DPI factor and is redone when the window moves to another screen.
 */
#include "calibration/ui/TCalLogEdit.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPlainTextEdit>
#include <QWindow>

#include <cmath>

namespace {

constexpr int kTextCancel = 403;
constexpr int kCaptionVerification = 1031;
constexpr int kHeaderVerification = 1032;
constexpr int kCaptionCalibration = 1107;
constexpr int kHeaderCalibration = 1108;
constexpr int kHeaderCouldNotSave = 918;
constexpr int kButtonOk = 1126;
constexpr double kClientWidth = 420;
constexpr double kMemoHeight = 120;

int Round(double x)
{
    // Rounds to the nearest integer under the current rounding mode; in the default mode, halves
    // go to even.
    return int(std::nearbyint(x));
}

} // namespace

TCalLogEdit::TCalLogEdit(QWidget* owner, TCalLog* log)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
    , log_(log)
{
    setModal(false);
    StyleForm(this);
    pbTop = new PaintBox(this);
    mEdit = new QPlainTextEdit(this);
    mEdit->setObjectName(QStringLiteral("mEdit"));
    pbOk = new PaintBox(this);
    pbCancel = new PaintBox(this);

    pbTop->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        const TColorScheme& s = ColorScheme();
        image.fill(QWinColor(s.formColor));
        QPainter p(&image);
        p.setFont(b.font());
        p.setPen(QWinColor(s.textColor));
        // Word-wrapped; the last line that fits ends in an ellipsis when more follows.
        DrawWrappedText(p, QRect(0, 0, b.width(), b.height()), HeaderText());
    };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(1054), true, false); };
    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) {
        PaintButton(b, image, GetTextById(kTextCancel), true, false);
    };
    WireButtonHandlersB(*pbOk);
    WireButtonHandlersB(*pbCancel);
    connect(pbOk, &PaintBox::clicked, this, [this] { Ok(); });
    connect(pbCancel, &PaintBox::clicked, this, [this] { Finish(); });
    connect(mEdit, &QPlainTextEdit::textChanged, this, [this] {
        // The log file carries a remark of up to 1250 characters.
        const QString text = mEdit->toPlainText();
        // With a limit of 1250, a paste that leaves 1260 characters with the caret at 1260 cuts
        // the text to 1250 and sets the caret to 1250; a caret at 10 stays at 10.
        if (text.size() > kMaxRemarkLength) {
            QTextCursor c = mEdit->textCursor();
            const int pos = std::min<int>(c.position(), kMaxRemarkLength);
            // The blocker stops setPlainText from running this handler again.
            const QSignalBlocker block(mEdit);
            mEdit->setPlainText(text.left(kMaxRemarkLength));
            c = mEdit->textCursor();
            c.setPosition(pos);
            mEdit->setTextCursor(c);
        }
        pbTop->update();
    });
    LayoutForScale(DpiFactorOf(this));
}

bool TCalLogEdit::InitLog(TCalEntryKey entry, ICommandSink* target, qint32 mode)
{
    if (!log_)
        return false;
    const qint32 id = log_->IdOfKey(entry);
    // An unknown key fails before anything changes, so the editor keeps its former entry.
    if (id < 0)
        return false;
    key_ = entry;
    target_ = target;
    myMode = mode;
    // Off entries are verifications and get that title and header.
    isOff = log_->GetEntryIsOff(id);
    setWindowTitle(GetTextById(isOff ? kCaptionVerification : kCaptionCalibration));
    mEdit->setPlainText(log_->GetEntryRemark(id));
    QTextCursor c = mEdit->textCursor();
    c.setPosition(0);
    mEdit->setTextCursor(c);
    // The header height depends on the entry, so the layout is redone.
    LayoutForScale(DpiFactorOf(this));
    return true;
}

QString TCalLogEdit::HeaderFor(bool verification) const
{
    if (!log_)
        return {};
    const qint32 id = log_->IdOfKey(key_);
    if (id < 0)
        return {};
    const QString when = DateTimeText(log_->GetEntryDateTime(id));
    // The date replaces %s in the header text, and the entry's calibration text follows.
    return GetTextById(verification ? kHeaderVerification : kHeaderCalibration).replace(QStringLiteral("%s"), when)
         + log_->GetEntryCalStr(id);
}

QString TCalLogEdit::HeaderText() const
{
    return HeaderFor(isOff);
}

void TCalLogEdit::Ok()
{
    // With key 0, nothing is written.
    if (log_ && key_ != 0 && !log_->SetEntryRemarkByKey(key_, mEdit->toPlainText())) {
        // The entry was deleted while the editor was open: the remark is shown so
        // that it is not lost without the operator knowing.
        ShowMessageText({mEdit->toPlainText(), kHeaderCouldNotSave, 0, 0, kButtonOk});
    }
    Finish();
}

// Only posts the closed command with the mode given to InitLog; the window itself stays open.
void TCalLogEdit::Finish()
{
    if (target_)
        target_->post(kMsgCommand, MainCmd::CalLogEditClosed, myMode);
    else
        PostMainCommand(MainCmd::CalLogEditClosed, myMode);
}

void TCalLogEdit::reject()
{
    Finish();
}

void TCalLogEdit::closeEvent(QCloseEvent* event)
{
    // The window stays until its opener releases it.
    event->ignore();
    Finish();
}

void TCalLogEdit::LayoutForScale(double scale)
{
    // A scale of zero or less counts as 1.0; at 1.5 the spacing is 24 pixels.
    mySf = scale > 0 ? scale : 1.0;
    mySpace = Round(16 * mySf);
    const QFont font = ProgramFontPt(9, mySf);
    setFont(font);
    pbTop->setFont(font);
    StyleMemo(mEdit, mySf);
    InitButton(*pbOk, true, mySf);
    InitButton(*pbCancel, true, mySf);

    const int clientWidth = ScaledPx(kClientWidth, mySf);
    const int width = clientWidth - 2 * mySpace;
    // As high as the verification header of this entry, whatever its kind.
    const QFontMetrics fm(font);
    // At least one line high, so an empty header still gets its row.
    const int headerHeight = std::max(fm.height(),
        fm.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap, HeaderFor(true)).height());
    pbTop->setGeometry(mySpace, mySpace, width, headerHeight);
    const int memoTop = mySpace + headerHeight + mySpace;
    const int memoHeight = Round(kMemoHeight * mySf);
    mEdit->setGeometry(mySpace, memoTop, width, memoHeight);
    const int buttonsTop = memoTop + memoHeight + mySpace;
    pbOk->move(mySpace + width - pbOk->width(), buttonsTop);
    pbCancel->move(mySpace, buttonsTop);
    // The size is fixed: the memo and buttons are stacked below the header, with one spacing
    // between and around them.
    setFixedSize(clientWidth, buttonsTop + pbOk->height() + mySpace);
    for (PaintBox* b : {pbTop, pbOk, pbCancel})
        b->update();
}

void TCalLogEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window handle exists only once the window is shown, and the flag connects the screen
    // signal only once across repeated shows.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}
