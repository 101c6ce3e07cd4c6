/*
 * A modal chooser for a regulation preset from a TOBPresetHandler store: a combo box of entries,
 * an information area for the chosen one, and an import button. RegulationChooserModel holds the
 * entries and the selection. showEntries copies them into the combo box, and the combo box's index
 * changes feed the selection back to the model. An import rescans the store, refills the list and
 * selects the imported entry by its description. RegulationChooserDialog::Choose preselects the
 * current description and returns the chosen preset id only when the dialog is accepted.
 */
#include "protocol/ui/TSelectMV.h"

#include "foundation/TColorScheme.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/RegulationFileDialogs.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QInputDialog>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kSelectMVTextCaption = 356;
constexpr int kSelectMVTextCancel = 403;
constexpr int kTextImport = 1156;
constexpr int kSelectMVTextOkay = 1054;

} // namespace

// A cancelled question answers with the proposal itself, never with an empty name.
QString InputDialogFileNameQuestion::Ask(const QString& caption, const QString& prompt, const QString& proposal)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(owner_, caption, prompt, QLineEdit::Normal, proposal, &ok);
    return ok ? answer : proposal;
}

// The clock for the information area's age check is kept as a replaceable function; paintInfo
// falls back to NowLocal when it is empty.
TSelectMV::TSelectMV(TOBPresetHandler& store, int lastPresetId, QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , now([] { return NowLocal(); })
    , store_(store)
    , lastPresetId_(lastPresetId)
{
    setModal(true);
    setWindowTitle(GetTextById(kSelectMVTextCaption));
    StyleFormColors(this);
    cbEntries = new QComboBox(this);
    cbEntries->setObjectName(QStringLiteral("cbEntries"));
    StyleEditColors(cbEntries);
    cbEntries->setMaxVisibleItems(1000); // every entry shows when the list drops down
    pbInfo = new PaintBox(this);
    pbCancel = new PaintBox(this);
    pbLoad = new PaintBox(this);
    pbOk = new PaintBox(this);

    pbInfo->onPaintBuffer = [this](PaintBox&, QImage& image) { paintInfo(image); };
    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kSelectMVTextCancel), true, false); };
    pbLoad->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextImport), true, false); };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kSelectMVTextOkay), true, false); };
    for (PaintBox* b : {pbCancel, pbLoad, pbOk})
        WireButtonHandlersA(*b);
    connect(pbCancel, &PaintBox::clicked, this, &QDialog::reject);
    connect(pbOk, &PaintBox::clicked, this, &QDialog::accept);
    connect(pbLoad, &PaintBox::clicked, this, [this] { loadClicked(); });
    // Changes of the combo box, whether from the operator or from SelectEntry, move the model's
    // selection and repaint the information.
    connect(cbEntries, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.Select(index);
        pbInfo->update();
    });

    // Laid out once before filling, then again by showEntries once the entries' widths are known.
    ApplyDpi(DpiFactorOf(this));
    FillList();
}

TSelectMV::~TSelectMV() = default;

void TSelectMV::FillList()
{
    model_.FillList(RegulationChooserModel::EntriesOf(store_), lastPresetId_);
    showEntries();
}

void TSelectMV::SetCurrentPresetByName(const QString& name)
{
    if (model_.SetCurrentPresetByName(name))
        showEntries();
}

void TSelectMV::SelectEntry(int index)
{
    cbEntries->setCurrentIndex(index);
}

void TSelectMV::showEntries()
{
    {
        // Without the blocker, clear and addItem would emit currentIndexChanged (-1, then 0), and
        // model_.Select would overwrite the model's selection before it is restored below.
        const QSignalBlocker block(cbEntries);
        cbEntries->clear();
        for (const RegulationEntry& e : model_.Entries())
            cbEntries->addItem(e.text, e.id);
        cbEntries->setCurrentIndex(model_.Selected());
    }
    // The dialog's width depends on the widest entry, so every refill lays it out again.
    ApplyDpi(mySf);
    pbInfo->update();
}

void TSelectMV::ApplyDpi(double scale)
{
    mySf = scale > 0 ? scale : 1.0;
    const int s = ScaledPx(16, mySf);
    StyleComboBox(cbEntries, mySf);
    // The chosen entry shows whole (a damaged library's entry names the file and
    // what stands in), and so does the title: the dialog grows to them.
    const int width = std::max({ScaledPx(420, mySf), widestEntryWidth() + 2 * s, TitleBarWidth(this, mySf)});
    const int comboHeight = cbEntries->sizeHint().height();
    cbEntries->setGeometry(s, s, width - 2 * s, comboHeight);
    pbInfo->setFont(ProgramFont(ScaledPx(13, mySf)));
    pbInfo->setGeometry(s, s + comboHeight + s, width - 2 * s, ScaledPx(290, mySf));
    for (PaintBox* b : {pbCancel, pbLoad, pbOk})
        InitButton(*b, true, mySf);
    // geometry().bottom() is the last pixel row, so +1 gives the area's lower edge, and a gap of s
    // follows.
    const int top = pbInfo->geometry().bottom() + 1 + s;
    const int bw = pbOk->width();
    pbCancel->move(s, top);
    // Cancel sits left, Import is centred and OK sits right; the centring uses OK's width.
    pbLoad->move((width - bw) / 2, top);
    pbOk->move(width - s - bw, top);
    setFixedSize(width, top + pbOk->height() + s);
}

int TSelectMV::widestEntryWidth() const
{
    const QFontMetrics metrics(cbEntries->font());
    int text = 0;
    for (int i = 0; i < cbEntries->count(); ++i)
        text = std::max(text, metrics.horizontalAdvance(cbEntries->itemText(i)));
    QStyleOptionComboBox shape;
    shape.initFrom(cbEntries);
    // The text width is widened by the style's frame and drop-down arrow, so an entry fits the box
    // itself and not just its text.
    return cbEntries->style()->sizeFromContents(QStyle::CT_ComboBox, &shape, QSize(text, metrics.height()), cbEntries).width();
}

void TSelectMV::paintInfo(QImage& image)
{
    const TColorScheme& scheme = ColorScheme();
    QPainter p(&image);
    const QRect area(QPoint(0, 0), image.deviceIndependentSize().toSize());
    p.fillRect(area, QWinColor(scheme.formColor));
    const int id = model_.GetPresetId();
    // With no selection, only the background is painted.
    if (model_.Selected() < 0)
        return;
    const RegulationInfo info = BuildRegulationInfo(store_.GetPreset(id), now ? now() : NowLocal());
    const QFont normal = pbInfo->font();
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics fm(normal);
    // Each row is 1.3 font heights tall; labels, values and the note sit at their line index times
    // this height.
    const int h = ScaledPx(fm.height() * 1.3, 1.0);
    const QColor text = QWinColor(scheme.textColor);
    const QColor red = QColor32(scheme.redTextColor32);

    if (!info.ageWarning.isEmpty()) {
        p.setFont(bold);
        p.setPen(red);
        p.drawText(QRect(0, 0, area.width(), h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, info.ageWarning);
    }
    int labelWidth = 0;
    p.setFont(normal);
    p.setPen(text);
    for (const RegulationInfoLine& l : info.labels) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(l.text));
        p.drawText(QRect(0, l.line * h, area.width(), h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, l.text);
    }
    // The values column starts 20 scaled pixels right of the widest label, and any value too long
    // for what remains is elided at its end.
    const int valueX = labelWidth + ScaledPx(20, mySf);
    for (const RegulationInfoLine& l : info.values) {
        p.setFont(l.bold ? bold : normal);
        const QRect r(valueX, l.line * h, std::max(0, area.width() - valueX), h);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   QFontMetrics(p.font()).elidedText(l.text, Qt::ElideRight, r.width()));
    }
    p.setFont(bold);
    p.setPen(red);
    // The note word-wraps in whatever height is left below its line and is clipped there.
    const int noteTop = info.noteLine * h;
    p.drawText(QRect(0, noteTop, area.width(), std::max(0, area.height() - noteTop)),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, info.note);
}

void TSelectMV::loadClicked()
{
    if (const std::optional<QString> file = AskRegulationFileToOpen(this, store_.GetPresetDir()))
        ImportFile(*file);
}

bool TSelectMV::ImportFile(const QString& file)
{
    const RegulationImport done = RunRegulationImport(store_, file, *nameQuestion_, this);
    if (!done.Imported())
        return false;
    // The combo box stays disabled while the list is rebuilt; it is refilled only when the rescan
    // reports a change.
    cbEntries->setEnabled(false);
    if (store_.ScanForData())
        FillList();
    SetCurrentPresetByName(RegulationDescription(done.Read()));
    pbInfo->update();
    cbEntries->setEnabled(true);
    return true;
}

void TSelectMV::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // windowHandle exists only once the dialog is shown, so the screen hook is made on the first
    // show, and only once.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyDpi(DpiFactorOf(this)); });
    }
}

std::optional<int> RegulationChooserDialog::Choose(TOBPresetHandler& store, int lastPresetId,
                                                   const QString& currentDescription)
{
    TSelectMV dialog(store, lastPresetId, owner_);
    dialog.SetCurrentPresetByName(currentDescription);
    // Any result but Accepted, including the close box, gives no preset.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetPresetId();
}
