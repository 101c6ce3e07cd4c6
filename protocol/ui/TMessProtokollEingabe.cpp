/*
 * A modal three-tab dialog for the report header: an event page and a PA page of fields, plus an
 * import page with a file tree, a kind list and a preview. SetData or SetHeader copy a
 * ProtocolHeader into the fields, and Header reads them back into a new one. Import and reset both
 * change such a copy and write it back through SetHeader. The tree is filled by a queued FillTree
 * the first time the import tab is current while the dialog is visible. After that, selection
 * changes run ShowPreview, which sets the preview text and whether Start Import shows.
 */
#include "protocol/ui/TMessProtokollEingabe.h"

#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/DialogKeys.h"
#include "foundation/ui/FolderTree.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PlaceholderEdits.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

namespace {

constexpr int kMessProtokollEingabeTextCaption = 668;
constexpr int kMessProtokollEingabeTextCancel = 403;
constexpr int kTextReset = 1122;
constexpr int kMessProtokollEingabeTextApply = 427;
constexpr int kTextRequired = 659;
constexpr int kTextStartImport = 661;
constexpr int kTextImportKind = 662;

} // namespace

TMessProtokollEingabe::TMessProtokollEingabe(QWidget* owner, ProtocolImportPlaces places, IProtocolPrompt* prompt)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint),
      places_(std::move(places)), prompt_(prompt)
{
    setModal(true);
    setObjectName(QStringLiteral("TMessProtokollEingabe"));
    StyleForm(this);
    setWindowTitle(GetTextById(kMessProtokollEingabeTextCaption));

    tabs_ = new QTabWidget(this);
    tsEvent = new QWidget;
    tsPA = new QWidget;
    tsImport = new QWidget;
    // Pages are made without a parent and adopted by addTab. Filling their background lets the
    // form colour show behind the fields.
    for (QWidget* page : {tsEvent, tsPA, tsImport}) {
        StyleFormColors(page);
        page->setAutoFillBackground(true);
    }
    tabs_->addTab(tsEvent, GetTextById(645));
    tabs_->addTab(tsPA, GetTextById(653));
    tabs_->addTab(tsImport, GetTextById(660));
    const TColorScheme& s = ColorScheme();
    // The tabs are filled with the form colour and their captions centred.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; color: %2; padding: 4px 12px; }"
                                        "QTabBar::tab:selected { font-weight: bold; }")
                             .arg(QWinColor(s.formColor).name(), QWinColor(s.textColor).name()));

    // Each line field sends its keys through eventFilter, so Enter and Escape can close the dialog
    // from it.
    auto line = [this](QWidget* page, const char* name) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        StyleEditColors(e);
        e->installEventFilter(this);
        return e;
    };
    // Tab moves on from a memo instead of inserting a tab character, and its keys also pass
    // through eventFilter.
    auto memo = [this](QWidget* page, const char* name) {
        auto* m = new QPlainTextEdit(page);
        m->setObjectName(QLatin1String(name));
        StyleEditColors(m);
        m->setTabChangesFocus(true);
        m->installEventFilter(this);
        return m;
    };
    // Labels are appended to labels_ in call order, and ApplyDpi takes them by position per page.
    // So a label's place on screen is fixed by when it is made. Bold ones are also kept in
    // boldLabels_.
    auto label = [this](QWidget* page, int id, bool bold) {
        auto* l = new QLabel(GetTextById(id), page);
        l->setProperty("required", bold);
        labels_ << l;
        if (bold)
            boldLabels_ << l;
        return l;
    };
    edVAName = line(tsEvent, "edVAName");
    edVeranstalter = line(tsEvent, "edVeranstalter");
    mVAOrt = memo(tsEvent, "mVAOrt");
    edVAAnschrift = line(tsEvent, "edVAAnschrift");
    edVAPLZ = line(tsEvent, "edVAPLZ");
    edVAOrt = line(tsEvent, "edVAOrt");
    edVAZeit = line(tsEvent, "edVAZeit");
    mHinweise = memo(tsEvent, "mHinweise");
    mHinweise->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edMessFA = line(tsPA, "edMessFA");
    edUnterzeichnung = line(tsPA, "edUnterzeichnung");
    edPATel = line(tsPA, "edPATel");
    edPATeam = line(tsPA, "edPATeam");
    mPAInfo = memo(tsPA, "mPAInfo");
    // Seven event labels become ev[0] to ev[6] in ApplyDpi: the fifth heads the postcode and town
    // row, the last the hints memo. The five PA labels that follow become pa[0] to pa[4].
    label(tsEvent, 646, false);
    label(tsEvent, 647, true);
    label(tsEvent, 648, true);
    label(tsEvent, 649, true);
    label(tsEvent, 650, true);
    label(tsEvent, 651, false);
    label(tsEvent, 652, false);
    label(tsPA, 654, true);
    label(tsPA, 655, true);
    label(tsPA, 656, false);
    label(tsPA, 657, false);
    label(tsPA, 658, false);
    lRequired = new QLabel(GetTextById(kTextRequired), this);

    // Tab order is chained within each page separately, in the order the fields are laid out.
    QWidget* order[] = {edVAName, edVeranstalter, mVAOrt, edVAAnschrift, edVAPLZ, edVAOrt, edVAZeit, mHinweise};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    QWidget* paOrder[] = {edMessFA, edUnterzeichnung, edPATel, edPATeam, mPAInfo};
    for (size_t i = 1; i < std::size(paOrder); ++i)
        setTabOrder(paOrder[i - 1], paOrder[i]);

    // The tree is filled only when the import tab is first shown: listing a large
    // folder must not delay the dialog for operators who never import.
    model_ = new QFileSystemModel(this);
    // Directories and drives are listed beside the files. With name-filter disabling off, files
    // not matching the pattern are hidden instead of greyed.
    model_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setNameFilters({QStringLiteral("*obm")});
    model_->setNameFilterDisables(false);
    fs1 = new QTreeView(tsImport);
    fs1->setObjectName(QStringLiteral("fs1"));
    fs1->header()->hide();
    StyleEditColors(fs1);
    // The tree's keys pass through eventFilter too, so Enter and Escape close the dialog from
    // there.
    fs1->installEventFilter(this);
    pbFileName = new PaintBox(tsImport);
    // The path line draws the tree's current path and is redrawn when the selection or the layout
    // changes.
    pbFileName->onPaintBuffer = [this](PaintBox&, QImage& image) { paintPath(image); };
    lImportArt = new QLabel(GetTextById(kTextImportKind), tsImport);
    labels_ << lImportArt;
    cbImportArt = new QComboBox(tsImport);
    cbImportArt->setObjectName(QStringLiteral("cbImportArt"));
    cbImportArt->addItems({GetTextById(663), GetTextById(664), GetTextById(665)});
    // The list index itself is the import kind handed to the preview and to the import, so
    // kImportPA also names the preselected item.
    cbImportArt->setCurrentIndex(ProtocolHeader::kImportPA);
    cbImportArt->installEventFilter(this);
    pProtDaten = new PaintBox(tsImport);
    pProtDaten->onPaintBuffer = [this](PaintBox&, QImage& image) { paintPreview(image); };
    pbImport = new PaintBox(tsImport);
    pbImport->setAccessibleName(GetTextById(kTextStartImport));
    pbImport->onPaintBuffer = [](PaintBox& b, QImage& image) {
        PaintButton(b, image, GetTextById(kTextStartImport), true, false);
    };
    WireButtonHandlersA(*pbImport);
    connect(pbImport, &PaintBox::clicked, this, [this] { Button1Click(); });
    // Hidden until a preview reports the selected file as importable; ImportOffered reads this
    // visibility.
    pbImport->hide();

    pbCancel = MakeCloseButton(this, *this, kMessProtokollEingabeTextCancel, QDialog::Rejected);
    pbOk = MakeCloseButton(this, *this, kMessProtokollEingabeTextApply, QDialog::Accepted);
    // Reset is shown or hidden per page by TabChanged.
    pbClear = new PaintBox(this);
    pbClear->setAccessibleName(GetTextById(kTextReset));
    pbClear->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextReset), true, false); };
    WireButtonHandlersA(*pbClear);
    connect(pbClear, &PaintBox::clicked, this, [this] { pbClearClick(); });

    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { TabChanged(index); });
    // Layout happens here once and again on each screen change hooked in showEvent.
    ApplyDpi(DpiFactorOf(this));
}

void TMessProtokollEingabe::SetData(const TDaten& daten)
{
    ProtocolHeader h;
    h.SetData(daten);
    SetHeader(h);
}

void TMessProtokollEingabe::SetHeader(const ProtocolHeader& h)
{
    // A field still holding its placeholder ("---") opens empty with it as a hint.
    ShowStoredText(*edVAName, h.Veranstaltung);
    ShowStoredText(*edVeranstalter, h.Veranstalter);
    SetVAOrtText(h.LocationText);
    ShowStoredText(*edVAAnschrift, h.Adresse);
    ShowStoredText(*edVAPLZ, h.PLZ);
    ShowStoredText(*edVAOrt, h.ORT);
    ShowStoredText(*edVAZeit, h.Zeitraum);
    SetHinweisText(h.HinweisText);
    ShowStoredText(*edMessFA, h.MessFirma);
    ShowStoredText(*edUnterzeichnung, h.Unterzeichner);
    ShowStoredText(*edPATel, h.PAKontakt);
    ShowStoredText(*edPATeam, h.PATeam);
    SetPaText(h.PAText);
}

// Builds a fresh header from the fields alone, so any header member not set below keeps its
// default value.
ProtocolHeader TMessProtokollEingabe::Header() const
{
    ProtocolHeader h;
    h.Veranstaltung = StoredText(*edVAName);
    h.Veranstalter = StoredText(*edVeranstalter);
    h.LocationText = GetVAOrtText();
    h.Adresse = StoredText(*edVAAnschrift);
    h.PLZ = StoredText(*edVAPLZ);
    h.ORT = StoredText(*edVAOrt);
    h.Zeitraum = StoredText(*edVAZeit);
    h.HinweisText = GetHinweisText();
    h.MessFirma = StoredText(*edMessFA);
    h.Unterzeichner = StoredText(*edUnterzeichnung);
    h.PAKontakt = StoredText(*edPATel);
    h.PATeam = StoredText(*edPATeam);
    h.PAText = GetPAText();
    return h;
}

// The memo accessors go through the same stored-text conversion as the line fields.
QString TMessProtokollEingabe::GetHinweisText() const { return StoredText(*mHinweise); }
void TMessProtokollEingabe::SetHinweisText(const QString& text) { ShowStoredText(*mHinweise, text); }
QString TMessProtokollEingabe::GetVAOrtText() const { return StoredText(*mVAOrt); }
void TMessProtokollEingabe::SetVAOrtText(const QString& text) { ShowStoredText(*mVAOrt, text); }
QString TMessProtokollEingabe::GetPAText() const { return StoredText(*mPAInfo); }
void TMessProtokollEingabe::SetPaText(const QString& text) { ShowStoredText(*mPAInfo, text); }

int TMessProtokollEingabe::Page() const
{
    return tabs_->currentIndex();
}

// setCurrentIndex emits currentChanged only when the index changes. TabChanged is called directly
// so the Reset button and the tree fill are handled even when the page stays the same.
void TMessProtokollEingabe::SetPage(int page)
{
    tabs_->setCurrentIndex(page);
    TabChanged(tabs_->currentIndex());
}

void TMessProtokollEingabe::TabChanged(int index)
{
    pbClear->setVisible(ProtocolHeader::ResetVisible(index));
    // fillPosted_ keeps this to one post. While the dialog is hidden nothing is posted and the
    // flag stays false, so the call from showEvent can still post it.
    if (index == ProtocolHeader::kImportTab && !fillPosted_ && isVisible()) {
        fillPosted_ = true;
        // Filled after the tab is on screen; a dialog closed before that has nothing to do.
        QMetaObject::invokeMethod(this, [this] { FillTree(); }, Qt::QueuedConnection);
    }
}

void TMessProtokollEingabe::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    RelayoutOnScreenChange(*this, screenHooked_, [this](double scale) { ApplyDpi(scale); });
    // This covers a dialog opened directly on the import tab, where no tab change follows the
    // show.
    TabChanged(tabs_->currentIndex());
}

void TMessProtokollEingabe::FillTree()
{
    // treeFilled_ makes any later call do nothing.
    if (treeFilled_)
        return;
    treeFilled_ = true;
    setCursor(Qt::WaitCursor);
    fs1->setUpdatesEnabled(false);
    QString root = QStringLiteral("/");
    // An empty or non-directory configured root falls back to the file-system root.
    if (!places_.treeRoot.isEmpty() && QFileInfo(places_.treeRoot).isDir())
        root = QDir::cleanPath(places_.treeRoot);
    model_->setRootPath(root);
    fs1->setModel(model_);
    fs1->setRootIndex(model_->index(root));
    // Only the name column stays visible.
    for (int c = 1; c < model_->columnCount(); ++c)
        fs1->hideColumn(c);
    // The selection model exists only after setModel, so this connection must follow it.
    connect(fs1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowPreview(); });

    bool atFile = false;
    // atFile reports whether the start path names a file rather than a folder.
    const QString start = ImportTreeStartPath(places_.lastProt, places_.userPath, &atFile);
    {
        // The preview follows below, once. A start outside the tree's root (the
        // Documents folder) cannot be shown there and selects nothing.
        const QSignalBlocker quiet(fs1->selectionModel());
        ShowPathInTree(*fs1, *model_, start);
    }
    const bool shown = fs1->currentIndex().isValid();
    pbFileName->update();
    fs1->setUpdatesEnabled(true);
    // With nothing selected, the first entry under the root is made current and expanded, again
    // without a preview.
    if (!shown) {
        const QModelIndex first = model_->index(0, 0, fs1->rootIndex());
        if (first.isValid()) {
            const QSignalBlocker quiet(fs1->selectionModel());
            fs1->setCurrentIndex(first);
            fs1->expand(first);
            fs1->scrollTo(first);
        }
    }
    // A preview runs only when the start was a file and could be selected. Otherwise the preview
    // area shows the hint text and import is withdrawn.
    if (atFile && shown) {
        ShowPreview();
    } else {
        display_text = GetTextById(667);
        pbImport->hide();
        pProtDaten->update();
    }
    unsetCursor();
}

bool TMessProtokollEingabe::SelectPath(const QString& path)
{
    if (!treeFilled_)
        return false;
    // A path the model cannot index returns false and leaves the selection as it was.
    const QModelIndex index = model_->index(QDir::cleanPath(path));
    if (!index.isValid())
        return false;
    // Unlike in FillTree, signals are not blocked here, so this runs ShowPreview.
    fs1->setCurrentIndex(index);
    return true;
}

QString TMessProtokollEingabe::SelectedPath() const
{
    return treeFilled_ && fs1->currentIndex().isValid() ? model_->filePath(fs1->currentIndex()) : QString();
}

void TMessProtokollEingabe::ShowPreview()
{
    const QString path = SelectedPath();
    // Without a selection, the previous preview and button state stay.
    if (path.isEmpty())
        return;
    pbFileName->update();
    bool show = false;
    // ProtocolPreviewText also decides, through show, whether the file can be imported with the
    // chosen kind.
    display_text = ProtocolPreviewText(path, cbImportArt->currentIndex(), &show);
    pbImport->setVisible(show);
    pProtDaten->update();
}

bool TMessProtokollEingabe::ImportOffered() const
{
    return !pbImport->isHidden();
}

void TMessProtokollEingabe::Button1Click()
{
    const QString path = SelectedPath();
    // The import runs only while the button is shown and the selection is an existing file.
    if (!ImportOffered() || !QFileInfo(path).isFile())
        return;
    ProtocolHeader h = Header();
    // Import fills the copy of the current fields. A negative tab returns before SetHeader, so the
    // fields stay as they were.
    const int tab = h.Import(path, cbImportArt->currentIndex(), prompt_);
    if (tab < 0)
        return;
    SetHeader(h);
    // The page to show comes from Import.
    SetPage(tab);
}

void TMessProtokollEingabe::pbClearClick()
{
    // Reset changes only what belongs to the current page, on a copy that is then written back.
    ProtocolHeader h = Header();
    h.Reset(Page());
    SetHeader(h);
}

bool TMessProtokollEingabe::ResetOffered() const
{
    return !pbClear->isHidden();
}

QLineEdit* TMessProtokollEingabe::Field(const char* name) const
{
    // Looks up a child by object name; an unknown name or a widget of another type gives null.
    return findChild<QLineEdit*>(QLatin1String(name));
}

QPlainTextEdit* TMessProtokollEingabe::Memo(const char* name) const
{
    return findChild<QPlainTextEdit*>(QLatin1String(name));
}

bool TMessProtokollEingabe::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool inMemo = watched == mVAOrt || watched == mHinweise || watched == mPAInfo;
        // Enter in a multi-line field starts a new line; everywhere else the form
        // sees it first and confirms.
        if (!(enter && inMemo) && CloseOnEnterOrEscape(*this, key, pbOk, pbCancel))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TMessProtokollEingabe::paintPreview(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    // The rectangle uses device-independent units, so it matches the logical size of a high-DPI
    // buffer.
    const QRect r(QPoint(0, 0), image.deviceIndependentSize().toSize());
    p.fillRect(r, QWinColor(s.formColor));
    // Empty preview text leaves a plain area without a frame.
    if (display_text.isEmpty())
        return;
    p.setPen(Qt::black);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(QWinColor(s.textColor));
    p.setFont(font());
    p.drawText(r.adjusted(5, 5, -5, -5), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, display_text);
}

void TMessProtokollEingabe::paintPath(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    QPainter p(&image);
    const QRect r(QPoint(0, 0), image.deviceIndependentSize().toSize());
    p.fillRect(r, QWinColor(s.formColor));
    p.setPen(QWinColor(s.textColor));
    p.setFont(font());
    const QString path = QDir::toNativeSeparators(SelectedPath());
    // Long paths are shortened in the middle to fit the width less the 2-unit margin on each side.
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(path, Qt::ElideMiddle, r.width() - 4));
}

void TMessProtokollEingabe::ApplyDpi(double scale)
{
    // A scale of zero or below falls back to 1.
    mySf = scale > 0 ? scale : 1.0;
    auto px = [this](double v) { return ScaledPx(v, mySf); };
    QFont base(QStringLiteral("Verdana"));
    base.setPixelSize(px(12));
    setFont(base);
    QFont bold = base;
    bold.setBold(true);
    const TColorScheme& s = ColorScheme();
    const QString text = QWinColor(s.textColor).name();
    for (QLabel* l : labels_) {
        // All labels get the text colour; membership in boldLabels_ decides which get the bold
        // font.
        l->setFont(boldLabels_.contains(l) ? bold : base);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(text));
    }
    lRequired->setFont(bold);
    lRequired->setStyleSheet(QStringLiteral("color: %1;").arg(text));

    // In unscaled units, the tab area is 600 by 400 at (8, 8), and fields are 568 wide from x =
    // 12.
    const int w = px(600);
    const int tabH = px(400);
    tabs_->setGeometry(px(8), px(8), w, tabH);
    const int left = px(12);
    const int fieldW = w - px(32);
    // Event tab: a label above each field.
    int y = px(8);
    // place puts a label at the running y and its field below it, then moves y past both with a
    // 6-unit gap. Each line field thus takes 19 + 22 + 6 = 47 units down.
    auto place = [&](QLabel* l, QWidget* field, int h) {
        l->setGeometry(left, y, fieldW, px(18));
        y += px(19);
        field->setGeometry(left, y, fieldW, h);
        y += h + px(6);
    };
    const int lineH = px(22);
    QList<QLabel*> ev, pa;
    for (QLabel* l : labels_) {
        if (l->parent() == tsEvent)
            ev << l;
        else if (l->parent() == tsPA)
            pa << l;
    }
    place(ev[0], edVAName, lineH);
    place(ev[1], edVeranstalter, lineH);
    place(ev[2], mVAOrt, px(40));
    place(ev[3], edVAAnschrift, lineH);
    // Postcode and town share one row under one label: a 90-unit postcode, then the town from 96
    // units in to the right edge.
    ev[4]->setGeometry(left, y, fieldW, px(18));
    y += px(19);
    edVAPLZ->setGeometry(left, y, px(90), lineH);
    edVAOrt->setGeometry(left + px(96), y, fieldW - px(96), lineH);
    y += lineH + px(6);
    place(ev[5], edVAZeit, lineH);
    // The height is worked out before place runs, with y at the label's top (308 unscaled). That
    // gives 400 - 30 - 308 - 8 = 54, and it is never below 40.
    place(ev[6], mHinweise, std::max(px(40), tabH - px(30) - y - px(8)));
    y = px(8);
    place(pa[0], edMessFA, lineH);
    place(pa[1], edUnterzeichnung, lineH);
    place(pa[2], edPATel, lineH);
    place(pa[3], edPATeam, lineH);
    // On the PA page, four line fields bring y to 196, so the info memo gets 400 - 30 - 196 - 8 =
    // 166.
    place(pa[4], mPAInfo, std::max(px(40), tabH - px(30) - y - px(8)));

    // Import tab: tree left under the path line; kind list, preview and button right.
    const int half = fieldW / 2;
    pbFileName->setGeometry(left, px(8), half, px(20));
    fs1->setGeometry(left, px(32), half, tabH - px(72));
    const int rx = left + half + px(12);
    const int rw = fieldW - half - px(12);
    lImportArt->setGeometry(rx, px(14), rw, px(18));
    cbImportArt->setGeometry(rx, px(32), rw, px(26));
    StyleComboBox(cbImportArt, mySf);
    const int importY = tabH - px(40) - px(39);
    pProtDaten->setGeometry(rx, px(32) + px(26) + px(16), rw, importY - px(3) - (px(32) + px(26) + px(16)));
    pbImport->setGeometry(rx, importY, rw, px(39));

    // The bottom buttons sit 8 below the tab area. Unscaled, they are at y = 416, with Cancel at
    // 8, Reset at 233 and OK at 458, and the dialog is fixed at 616 by 486.
    const int by = px(8) + tabH + px(8);
    // setGeometry follows InitButton, so the sizes set here replace any size InitButton chose.
    for (PaintBox* b : {pbCancel, pbClear, pbOk, pbImport})
        InitButton(*b, false, mySf);
    const int bw = px(150);
    pbCancel->setGeometry(px(8), by, bw, px(39));
    pbClear->setGeometry(px(8) + (w - bw) / 2, by, bw, px(39));
    pbOk->setGeometry(px(8) + w - bw, by, bw, px(39));
    lRequired->setGeometry(px(8), by + px(45), w, px(20));
    setFixedSize(w + px(16), by + px(70));
    for (PaintBox* b : {pbCancel, pbClear, pbOk, pbImport, pProtDaten, pbFileName})
        b->update();
}
