/*
 * Builds the modal certificate dialog. A painted box shows the chosen file or a prompt. A password
 * field has a painted eye button that switches plain-text echo, and cancel and apply buttons close
 * the dialog. Clicking the box runs the replaceable chooseFile callback from a start worked out
 * from the current name, and any returned path becomes the new name. ScaleLayout places every
 * widget from one scale factor and fixes the dialog's size; it runs in the constructor and again
 * from showEvent when the window moves to another screen.
 */
#include "remote/ui/TSSLManager.h"

#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/DialogKeys.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "remote/CertificatePick.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardPaths>

namespace {

constexpr int kTextFilter = 1195;
constexpr int kTextSelect = 1196;
constexpr int kTextSslCaption = 1197;
constexpr int kTextPassword = 1198;
constexpr int kTextPickFile = 1200;
constexpr int kTextSslApply = 427;
constexpr int kTextSslCancel = 403;

// Rounds a fractional pixel height to the nearest whole pixel, never below 1, so even a tiny scale
// gives a drawable font.
QFont Verdana(double pixelHeight)
{
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(std::max(1, int(std::nearbyint(pixelHeight))));
    return f;
}

} // namespace

TSSLManager::TSSLManager(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setModal(true);
    setWindowTitle(GetTextById(kTextSslCaption));
    StyleFormColors(this);

    pbFn = new PaintBox(this);
    pbFn->setAccessibleName(GetTextById(kTextSelect));
    pbFn->setMouseTracking(true);
    // Paints into the box's buffer: the bar colour while the pointer is over the box, else the
    // form colour, with the text inset 6 scaled pixels on each side.
    pbFn->onPaintBuffer = [this](PaintBox& box, QImage& image) {
        const TColorScheme& s = ColorScheme();
        image.fill(hoverFile_ ? QColor32(s.barColor32) : QColor32(s.formColor32));
        QPainter p(&image);
        p.setFont(box.font());
        p.setPen(QWinColor(s.textColor));
        const QRect r = box.rect().adjusted(ScaledPx(6, localSf), 0, -ScaledPx(6, localSf), 0);
        // The prompt is the program's own and the dialog is wide enough for it; a
        // chosen file's path can be of any length and is shortened in its middle.
        if (HasFile())
            DrawTextLine(p, r, Qt::AlignVCenter | Qt::AlignLeft, myFileName, TextFitKind::MayShorten, Qt::ElideMiddle);
        else
            DrawTextLine(p, r, Qt::AlignVCenter | Qt::AlignLeft, GetTextById(kTextPickFile));
    };
    // The paint lambda reads the hover flag instead of asking where the pointer is, so each enter
    // or leave sets the flag and repaints.
    connect(pbFn, &PaintBox::mouseEntered, this, [this] { hoverFile_ = true; pbFn->update(); });
    connect(pbFn, &PaintBox::mouseLeft, this, [this] { hoverFile_ = false; pbFn->update(); });
    connect(pbFn, &PaintBox::clicked, this, &TSSLManager::ChooseFile);

    lPW = new QLabel(GetTextById(kTextPassword), this);
    StyleFormColors(lPW);
    ePW = new QLineEdit(this);
    ePW->setObjectName(QStringLiteral("ePW"));
    ePW->setEchoMode(QLineEdit::Password);
    StyleEditColors(ePW);

    pbSPW = new PaintBox(this);
    pbSPW->setAccessibleName(GetTextById(996));
    // The eye's outline is inset 12% of the width on each side and 30% of the height top and
    // bottom, and the pupil's radius is a quarter of that outline's height. The pen is 1.5 pixels
    // at scale 1 and never thinner than 1.
    pbSPW->onPaintBuffer = [this](PaintBox& box, QImage& image) {
        const TColorScheme& s = ColorScheme();
        image.fill(hoverShow_ ? QColor32(s.barColor32) : QColor32(s.formColor32));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QWinColor(s.textColor), std::max(1.0, 1.5 * localSf)));
        // An eye; struck through while the password is shown in plain text.
        const int inset = int(std::nearbyint(box.width() * 0.12));
        const QRectF r = QRectF(box.rect()).adjusted(inset, box.height() * 0.3, -inset, -box.height() * 0.3);
        p.drawEllipse(r);
        p.drawEllipse(r.center(), r.height() / 4, r.height() / 4);
        if (PasswordShown())
            p.drawLine(QPointF(inset, box.height() - inset), QPointF(box.width() - inset, inset));
    };
    connect(pbSPW, &PaintBox::mouseEntered, this, [this] { hoverShow_ = true; pbSPW->update(); });
    connect(pbSPW, &PaintBox::mouseLeft, this, [this] { hoverShow_ = false; pbSPW->update(); });
    connect(pbSPW, &PaintBox::clicked, this, &TSSLManager::TogglePassword);

    // Both buttons come from a shared helper, given their text id and the result each closes the
    // dialog with.
    pbCancel = MakeCloseButton(this, *this, kTextSslCancel, Rejected);
    pbOk = MakeCloseButton(this, *this, kTextSslApply, Accepted);

    // When start names an existing file, the dialog opens in its folder with that file selected;
    // otherwise start is used as the folder. AnyFile mode also accepts a name that does not exist
    // yet. Cancelling, or accepting with nothing selected, gives nullopt; a picked path is
    // returned with native separators.
    chooseFile = [this](const QString& start) -> std::optional<QString> {
        const QFileInfo startInfo(start);
        QFileDialog d(this, GetTextById(kTextSelect), startInfo.isFile() ? startInfo.absolutePath() : start,
            CertificateNameFilter(GetTextById(kTextFilter)));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::AnyFile);
        if (startInfo.isFile())
            d.selectFile(start);
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return QDir::toNativeSeparators(d.selectedFiles().constFirst());
    };
    // The first layout uses the scale of the screen the dialog is on now.
    ScaleLayout(DpiFactorOf(this));
}

// The name is stored without any check; the box shows it only while HasFile finds a regular file
// there.
void TSSLManager::SetCertFileName(const QString& file)
{
    myFileName = file;
    pbFn->update();
}

QString TSSLManager::GetPw() const
{
    return ePW->text();
}

bool TSSLManager::HasFile() const
{
    // An empty name is rejected before QFileInfo sees it. A missing path or a folder also counts
    // as no file, so the prompt is painted instead.
    return !myFileName.isEmpty() && QFileInfo(myFileName).isFile();
}

QString TSSLManager::BoxText() const
{
    return HasFile() ? myFileName : GetTextById(kTextPickFile);
}

bool TSSLManager::PasswordShown() const
{
    // Only Normal counts as shown, and TogglePassword only ever switches between Password and
    // Normal.
    return ePW->echoMode() == QLineEdit::Normal;
}

void TSSLManager::ChooseFile()
{
    // The chooser's start comes from the current name, the writable documents folder and the home
    // folder. A cancelled pick leaves the current name as it was.
    const QString start = CertificatePickStart(myFileName,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), QDir::homePath());
    if (const std::optional<QString> file = chooseFile(start))
        SetCertFileName(*file);
}

void TSSLManager::TogglePassword()
{
    ePW->setEchoMode(PasswordShown() ? QLineEdit::Password : QLineEdit::Normal);
    // Repainted so the strike-through follows the new echo mode.
    pbSPW->update();
}

void TSSLManager::ScaleLayout(double scale)
{
    // A scale of zero or below falls back to 1, so every scaled size stays positive.
    localSf = scale > 0 ? scale : 1.0;
    const double f = localSf;
    InitButton(*pbOk, true, f);
    InitButton(*pbCancel, true, f);
    const int margin = ScaledPx(15, f);
    // 13.75 pixels at scale 1, 27.5 at scale 2; the label below uses 12.375 at scale 1.
    const QFont fieldFont = Verdana(1.375 * 10 * f);
    ePW->setFont(fieldFont);
    pbFn->setFont(fieldFont);
    // Wider than the standard 400 when the prompt of the language needs it.
    const int clientWidth = std::max(ScaledPx(400, f),
        TextRoom(fieldFont, GetTextById(kTextPickFile)) + 2 * ScaledPx(6, f) + 2 * margin);
    lPW->setFont(Verdana(1.375 * 9 * f));
    // The file box spans the client width less both margins and is 33 scaled pixels high; every
    // row below is stacked from its bottom edge.
    pbFn->setGeometry(margin, margin, clientWidth - 2 * margin, ScaledPx(33, f));
    lPW->adjustSize();
    lPW->move(margin, margin + pbFn->geometry().bottom() + 1);
    const int fieldHeight = ePW->sizeHint().height();
    const int top = lPW->geometry().bottom() + 1 + ScaledPx(3, f);
    // The field leaves a square as wide as its own height at the right for the eye button, so both
    // rows end at the file box's right edge.
    ePW->setGeometry(margin, top, pbFn->width() - fieldHeight, fieldHeight);
    pbSPW->setGeometry(ePW->geometry().right() + 1, top, fieldHeight, fieldHeight);
    const int buttonsTop = ePW->geometry().bottom() + 1 + margin;
    pbCancel->move(margin, buttonsTop);
    // Cancel sits at the left and apply at the right of one row. The fixed height ends one margin
    // below apply.
    pbOk->move(clientWidth - margin - pbOk->width(), buttonsTop);
    setFixedSize(clientWidth, pbOk->geometry().bottom() + 1 + margin);
}

void TSSLManager::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape go to the apply and cancel buttons through the helper; any other key
    // reaches QDialog.
    if (!CloseOnEnterOrEscape(*this, event, pbOk, pbCancel))
        QDialog::keyPressEvent(event);
}

void TSSLManager::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The helper gets screenHooked_ to keep between shows, with a callback that lays the dialog
    // out again at the new scale.
    RelayoutOnScreenChange(*this, screenHooked_, [this](double s) { ScaleLayout(s); });
}
