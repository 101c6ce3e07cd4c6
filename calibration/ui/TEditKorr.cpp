/*
 * Builds and runs the small non-modal dialog for a correction text: three labels, a memo, a Cancel
 * button, an OK button and a hint box, all painted or styled at one scale factor. The mode picks
 * the window title and label texts through EditKorrTextsFor. LayoutForScale measures the labels
 * and lets LayoutEditKorr compute every rectangle into geo_. OK is shown only while MemoHasText
 * accepts the memo, and the hint box takes its turn otherwise. OK and Cancel post
 * CorrectionTextEditorClosed with 1 or 0 to the main window; the close box and Escape post 0 and
 * also hide the dialog.
 */
#include "calibration/ui/TEditKorr.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWindow>

namespace {

// Text id looked up through GetTextById for the Cancel caption; kTextApply below does the same for
// OK.
constexpr int kEditKorrTextCancel = 403;
constexpr int kTextApply = 427;
// Wide enough for the longest label of either language at 9 points.
constexpr double kMinClientWidth = 460;

} // namespace

TEditKorr::TEditKorr(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    // Non-modal, so the owner window stays usable while the operator types.
    setModal(false);
    StyleForm(this);

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    mDaten = new QPlainTextEdit(this);
    mDaten->setObjectName(QStringLiteral("mDaten"));
    pbCancel = new PaintBox(this);
    pbOk = new PaintBox(this);
    pbLowChar = new PaintBox(this);

    // Until the first mode the dialog shows the wording of a place relevant for immission.
    const EditKorrTexts t = EditKorrTextsFor(0);
    setWindowTitle(t.caption);
    Label1->setText(t.label1);
    Label2->setText(t.label2);
    Label3->setText(t.label3);

    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kEditKorrTextCancel), true, false); };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextApply), true, false); };
    // Captures this so the hint is drawn at whatever scale mySf holds when the box repaints.
    pbLowChar->onPaintBuffer = [this](PaintBox&, QImage& image) { DrawMinTextHint(image, mySf); };
    WireButtonHandlersB(*pbCancel);
    WireButtonHandlersB(*pbOk);

    // Each edit re-checks the text, so OK and the hint swap as soon as the text crosses
    // MemoHasText's limit.
    connect(mDaten, &QPlainTextEdit::textChanged, this, [this] { UpdateOk(); });
    connect(pbOk, &PaintBox::clicked, this, [this] {
        // Checked again at click time, so only text that MemoHasText accepts is reported with 1.
        if (OkOffered())
            PostMainCommand(MainCmd::CorrectionTextEditorClosed, 1);
    });
    connect(pbCancel, &PaintBox::clicked, this, [] { PostMainCommand(MainCmd::CorrectionTextEditorClosed, 0); });

    // The first layout uses the screen the dialog opens on; UpdateOk then leaves exactly one of OK
    // and the hint visible.
    LayoutForScale(DpiFactorOf(this));
    UpdateOk();
}

bool TEditKorr::SetMode(qint32 newMode)
{
    // Returns before any relayout when nothing changes, so SetMode(0) on a new dialog is a no-op
    // because the constructor already showed mode 0's texts.
    if (newMode == myMode)
        return false;
    myMode = newMode;
    const EditKorrTexts t = EditKorrTextsFor(newMode);
    setWindowTitle(t.caption);
    Label1->setText(t.label1);
    Label2->setText(t.label2);
    Label3->setText(t.label3);
    // The new label texts have other widths, so the window is laid out again at the stored scale.
    LayoutForScale(mySf);
    return true;
}

bool TEditKorr::SetIt(const QString& theText)
{
    // UpdateOk is called directly, so the returned value never depends on whether SetMemoText
    // emits textChanged.
    SetMemoText(mDaten, theText);
    UpdateOk();
    return OkOffered();
}

QString TEditKorr::GetIt() const
{
    return mDaten->toPlainText();
}

bool TEditKorr::OkOffered() const
{
    return MemoHasText(mDaten);
}

void TEditKorr::UpdateOk()
{
    const bool ok = OkOffered();
    // OK and the hint are always toggled together with opposite values.
    pbOk->setVisible(ok);
    pbLowChar->setVisible(!ok);
}

void TEditKorr::reject()
{
    CloseBox();
}

void TEditKorr::closeEvent(QCloseEvent* event)
{
    // Not QDialog's: it would reject, and a rejected dialog must still wait for
    // the main window to release it.
    CloseBox();
    event->accept();
}

void TEditKorr::CloseBox()
{
    // Only hides: the object stays alive and keeps its text until the main window acts on code 0.
    PostMainCommand(MainCmd::CorrectionTextEditorClosed, 0);
    hide();
}

void TEditKorr::LayoutForScale(double scale)
{
    // A zero or negative scale falls back to 1.0, the 96-pixel-per-inch layout.
    mySf = scale > 0 ? scale : 1.0;
    const QFont normal = ProgramFontPt(9, mySf);
    const QFont bold = ProgramFontPt(9, mySf, true);
    setFont(normal);
    Label1->setFont(bold);
    Label2->setFont(normal);
    Label3->setFont(normal);
    const TColorScheme& s = ColorScheme();
    for (QLabel* l : {Label1, Label2, Label3}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QWinColor(s.textColor));
        l->setPalette(p);
    }
    StyleMemo(mDaten, mySf);
    InitButton(*pbCancel, true, mySf);
    InitButton(*pbOk, true, mySf);
    const QFont hint = ProgramFont(FontPixelSize(9, mySf));
    pbLowChar->setFont(hint);

    auto size = [](const QFont& f, const QString& text) {
        const QFontMetrics fm(f);
        // An empty label keeps the height of a line, as the form's labels do.
        return QSize(fm.horizontalAdvance(text), fm.height());
    };
    EditKorrLayoutInput in;
    in.label1 = size(bold, Label1->text());
    in.label2 = size(normal, Label2->text());
    in.label3 = size(normal, Label3->text());
    in.button = pbOk->size();
    // The minimum width scales with the rest, e.g. 460 × 1.5 = 690 pixels at scale 1.5.
    in.minClientWidth = ScaledPx(kMinClientWidth, mySf);
    geo_ = LayoutEditKorr(mySf, in);

    Label1->setGeometry(geo_.label1);
    Label2->setGeometry(geo_.label2);
    Label3->setGeometry(geo_.label3);
    mDaten->setGeometry(geo_.memo);
    pbCancel->setGeometry(geo_.cancel);
    pbOk->setGeometry(geo_.ok);
    pbLowChar->setGeometry(geo_.hint);
    // Fixed size, so the operator cannot resize the window away from the computed layout.
    setFixedSize(geo_.client);
    for (PaintBox* b : {pbCancel, pbOk, pbLowChar})
        b->update();
}

void TEditKorr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The screen signal is connected once, on the first show that has a native window, so repeated
    // shows add no duplicate connections.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}
