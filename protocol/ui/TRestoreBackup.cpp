#include "protocol/ui/TRestoreBackup.h"

#include "foundation/MessagePrompt.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/FolderTree.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/IFileSystem.h"
#include "protocol/ISaveNameDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <QScreen>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRestoreBackupTextCaption = 232;
constexpr int kTextRestoredAs = 811;
constexpr int kTextRestoredInPart = 1645;
constexpr int kTextRestoreHeader = 812;
constexpr int kTextRestore = 813;
constexpr int kTextCancelRestore = 814;
constexpr int kTextCannotSave = 919;
constexpr int kTextCannotSaveHeader = 918;
constexpr int kRestoreBackupTextOkay = 1054;
constexpr int kTextSaveTitle = 1330;
constexpr int kTextKeptHere = 1794;
constexpr int kTextKeptSaved = 1796;
constexpr int kTextSavedLeft = 1797;
constexpr int kTextSaveFilter = 39; // the protocol files, as the protocol's own save dialog lists them

} // namespace

TRestoreBackup::TRestoreBackup(QWidget* owner, IFileSystem& fs, ISaveNameDialog& saveDialog, const QString& protocolFolder)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint),
      restore_(fs), saveDialog_(saveDialog), protocolFolder_(protocolFolder)
{
    setModal(true);
    setObjectName(QStringLiteral("TRestoreBackup"));
    StyleForm(this);
    setWindowTitle(GetTextById(kRestoreBackupTextCaption));
    QApplication::setOverrideCursor(Qt::WaitCursor);

    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QStringLiteral("/"));
    ds1 = new QTreeView(this);
    ds1->setObjectName(QStringLiteral("ds1"));
    ds1->setModel(model_);
    ds1->setRootIndex(model_->index(QStringLiteral("/")));
    for (int c = 1; c < model_->columnCount(); ++c)
        ds1->hideColumn(c);
    ds1->header()->hide();
    StyleEditColors(ds1);
    connect(ds1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { ReadBackupFolder(model_->filePath(current)); });

    pbInfo = new PaintBox(this);
    pbInfo->setObjectName(QStringLiteral("pbInfo"));
    pbInfo->onPaintBuffer = [this](PaintBox&, QImage& image) { paintInfo(image); };
    pTOk = new PaintBox(this);
    pTExit = new PaintBox(this);
    pTOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextRestore), true, false); };
    pTExit->onPaintBuffer = [](PaintBox& b, QImage& image) {
        PaintButton(b, image, GetTextById(kTextCancelRestore), true, false);
    };
    WireButtonHandlersB(*pTOk);
    WireButtonHandlersB(*pTExit);
    connect(pTOk, &PaintBox::clicked, this, [this] {
        if (RestoreClicked())
            done(kRestored);
    });
    connect(pTExit, &PaintBox::clicked, this, [this] { done(kCancelled); });

    LayoutForScale(DpiFactorOf(this));
    ReadBackupFolder(QString());
    QApplication::restoreOverrideCursor();
}

void TRestoreBackup::InitDir(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    ShowPathInTree(*ds1, *model_, folder);
    // The model may not know the folder yet; the reading must not wait for it.
    if (restore_.RestoreDir() != folder)
        ReadBackupFolder(folder);
}

bool TRestoreBackup::readsKeptSet(const QString& folder) const
{
    return !kept_.folder.isEmpty() && !folder.isEmpty() && QDir(folder) == QDir(kept_.folder);
}

void TRestoreBackup::ReadBackupFolder(const QString& folder)
{
    restore_.ReadBackupFolder(folder, readsKeptSet(folder) ? kept_.prefix : QString());
    pTOk->setVisible(restore_.CanRestore());
    pbInfo->setAccessibleName(InfoText());
    // The information grows the dialog rather than being cut.
    LayoutForScale(mySf);
}

QString TRestoreBackup::InfoText() const
{
    QString text = restore_.InfoText();
    if (readsKeptSet(restore_.Folder()) && !kept_.reason.isEmpty())
        text = FormatText(GetTextById(kTextKeptHere), {kept_.reason}) + QStringLiteral("\n\n") + text;
    // The offer speaks of the set it was made for, not of another folder chosen since.
    if (!offer_.isEmpty() && readsKeptSet(restore_.Folder()))
        text = offer_ + QStringLiteral("\n\n") + text;
    return text;
}

namespace {

constexpr int kInfoInset = 5;

// The information laid out in width: words wrap, a word too long for its line (a
// path) breaks where it must, and line breaks of the text are kept. Returns its height.
qreal LayOutInfo(QTextLayout& layout, const QString& text, qreal width)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(lines);
    QTextOption o(Qt::AlignLeft | Qt::AlignTop);
    o.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(o);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

} // namespace

int TRestoreBackup::infoHeight() const
{
    const int own = ScaledPx(244, mySf);
    const QString text = InfoText();
    if (text.isEmpty())
        return own;
    QTextLayout layout(QString(), font());
    const qreal height = LayOutInfo(layout, text, ScaledPx(239, mySf) - 2 * kInfoInset);
    return std::max(own, static_cast<int>(std::ceil(height)) + 2 * kInfoInset + 2);
}

bool TRestoreBackup::RestoreOffered() const
{
    return !pTOk->isHidden();
}

bool TRestoreBackup::RestoreClicked()
{
    if (!restore_.CanRestore())
        return false;
    SaveDialogOptions options;
    // A finished protocol is evidence: replacing one is asked first.
    options.overwritePrompt = true;
    saveDialog_.SetOptions(options);
    SaveDialogRequest request;
    request.title = GetTextById(kTextSaveTitle);
    request.filter = GetTextById(kTextSaveFilter);
    request.defaultSuffix = QStringLiteral("obm");
    // The protocol goes where the measurement would have saved it, never among the
    // backups: the name it was to have, in its folder while that still exists.
    // A report of that name already there (the measurement's own, saved before it
    // was interrupted) is never proposed: a free name beside it is.
    const QFileInfo original(restore_.Header().myOwnName);
    const bool known = !restore_.Header().myOwnName.isEmpty();
    request.folder = known && original.dir().exists() ? original.absolutePath() : protocolFolder_;
    if (known)
        request.fileName = QFileInfo(restore_.ProposedName()).fileName();
    const std::optional<QString> chosen = saveDialog_.Execute(request);
    if (!chosen || chosen->isEmpty())
        return false;
    const QString chosenFile = QDir::toNativeSeparators(*chosen);
    const BackupRestore::Result result = restore_.RestoreInto(chosenFile);
    const QString file = QDir::toNativeSeparators(restore_.RestoredFile());
    const auto tell = [this](const QString& text, int header) {
        MessageTextIds m;
        m.text = text;
        m.header = header;
        m.right = kRestoreBackupTextOkay;
        m.owner = this;
        ShowMessageText(m);
    };
    if (result == BackupRestore::Result::AlreadySaved) {
        RestoreFileName = file;
        tell(FormatText(GetTextById(kTextKeptSaved), {file}), kTextRestoreHeader);
        return true;
    }
    if (result != BackupRestore::Result::Restored && result != BackupRestore::Result::RestoredInPart) {
        tell(FormatText(GetTextById(kTextCannotSave), {file}), kTextCannotSaveHeader);
        return false;
    }
    RestoreFileName = file;
    // What was damaged is named: a restore that left something out is no full one.
    QString text = result == BackupRestore::Result::Restored
        ? FormatText(GetTextById(kTextRestoredAs), {file})
        : FormatText(GetTextById(kTextRestoredInPart), {file, restore_.LostParts().join(QStringLiteral("\r\n"))});
    // The chosen file was the measurement's saved report: it was left, and said so.
    if (file != chosenFile)
        text = FormatText(GetTextById(kTextSavedLeft), {chosenFile}) + QStringLiteral("\r\n\r\n") + text;
    tell(text, kTextRestoreHeader);
    return true;
}

void TRestoreBackup::paintInfo(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    const QRect r(QPoint(0, 0), image.deviceIndependentSize().toSize());
    p.fillRect(r, QWinColor(s.formColor));
    p.setPen(QWinColor(s.textColor));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QString text = InfoText();
    if (text.isEmpty())
        return;
    QTextLayout layout(QString(), font(), &image);
    LayOutInfo(layout, text, r.width() - 2 * kInfoInset);
    layout.draw(&p, QPointF(kInfoInset, kInfoInset));
}

void TRestoreBackup::LayoutForScale(double scale)
{
    mySf = scale > 0 ? scale : 1.0;
    setFont(ProgramFontPt(9, mySf));
    auto px = [this](double v) { return ScaledPx(v, mySf); };
    // A longer text makes the information area, and the dialog, taller.
    const int grow = infoHeight() - px(244);
    ds1->setGeometry(px(8), px(8), px(367), px(338) + grow);
    pbInfo->setGeometry(px(381), px(8), px(239), px(244) + grow);
    for (PaintBox* b : {pTOk, pTExit})
        InitButton(*b, false, mySf);
    pTOk->setGeometry(px(381), px(260) + grow, px(239), px(39));
    pTExit->setGeometry(px(381), px(305) + grow, px(239), px(39));
    setFixedSize(px(628), px(354) + grow);
    for (PaintBox* b : {pbInfo, pTOk, pTExit})
        b->update();
}

void TRestoreBackup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}
