/*
 * A modal, always-on-top editor for a measurement definition whose state lives in a
 * DefinitionEditorModel built on the preset store. Each widget handler passes the operator's
 * choice to the model and then calls showModel. showModel rewrites all lists, spin edits, the name
 * field and the painted boxes from the model with signals blocked and showing_ set, so redrawing
 * never feeds back into the model. A popup of fixed dB values writes into the spin edit whose tag
 * was recorded on right-click. DefinitionEditorDialog::Edit runs the dialog and, on OK, reads back
 * the decimals and three check states.
 */
#include "protocol/ui/TOptionenMessung.h"

#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TColorScheme.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/RegulationImport.h"
#include "protocol/ui/RegulationFileDialogs.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QWidgetAction>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <limits>

namespace {

constexpr int kOptionenMessungTextCaption = 1154;
constexpr int kOptionenMessungTextCancel = 403;
constexpr int kOptionenMessungTextLoad = 842;
constexpr int kTextSave = 843;
constexpr int kTextOkay = 1054;
constexpr int kTextLimit = 820;
constexpr int kTextWeighting = 390;

// Headings per measure column come first, then the checks, decimals and name field, in the order
// ApplyDpi places heading_[0] to heading_[5].
constexpr int kHeadingTexts[6] = {399, 410, 389, 388, 355, 829};
// Indexed by measure column m, like weighting_, warn_ and limit_.
constexpr int kDurationTexts[3] = {401, 400, 394};
constexpr int kWarnTexts[3] = {353, 1151, 351};
constexpr int kLimitTexts[3] = {354, 1152, 352};

// Unscaled widths: the least width of a column, and the width of each spin edit.
constexpr int kMinColumnWidth = 236;
constexpr int kSpinWidth = 72;

using M = DefinitionEditorModel;

} // namespace

TOptionenMessung::TOptionenMessung(TOBPresetHandler& store, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                         | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , store_(store)
{
    setModal(true);
    setWindowTitle(GetTextById(kOptionenMessungTextCaption));
    StyleFormColors(this);

    // Showing up to 1000 items lets a list open without a scroll bar. Handlers read each item's
    // value through itemData, not its position.
    auto makeList = [&](EditorList which) {
        auto* list = new QComboBox(this);
        StyleEditColors(list);
        list->setMaxVisibleItems(1000);
        fillList(list, which);
        return list;
    };
    cbLEQTime = makeList(EditorList::LeqDuration);
    cbLeq10 = makeList(EditorList::ShortDuration);
    cbMittelung = makeList(EditorList::PeakAveraging);
    cbNKS = makeList(EditorList::Decimals);
    for (int m = 0; m < 3; ++m) {
        weighting_[size_t(m)] = makeList(EditorList::Weighting);
        durationLabel_[size_t(m)] = new QLabel(GetTextById(kDurationTexts[m]), this);
        weightingLabel_[size_t(m)] = new QLabel(GetTextById(kTextWeighting), this);
        warnLabel_[size_t(m)] = new QLabel(GetTextById(kWarnTexts[m]), this);
        limitLabel_[size_t(m)] = new QLabel(GetTextById(kLimitTexts[m]), this);
        for (QSpinBox** spin : {&warn_[size_t(m)], &limit_[size_t(m)]}) {
            *spin = new QSpinBox(this);
            // The range set below is half the int range each way, so a model value within it is
            // shown without being clamped.
            StyleEditColors(*spin);
            (*spin)->setRange(-std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2);
            (*spin)->setKeyboardTracking(false); // a value counts once it is entered whole
            (*spin)->setContextMenuPolicy(Qt::CustomContextMenu);
            // The inner line edit has no menu of its own, so a right-click there falls through to
            // the spin edit and raises its custom menu request.
            if (QLineEdit* inner = (*spin)->findChild<QLineEdit*>())
                inner->setContextMenuPolicy(Qt::NoContextMenu);
            QSpinBox* self = *spin;
            // The name is seWarn or seLimit plus the column number, for example seLimit2 for
            // column 2's limit.
            const bool warning = spin == &warn_[size_t(m)];
            self->setObjectName((warning ? QStringLiteral("seWarn") : QStringLiteral("seLimit")) + QString::number(m));
            // Each spin edit reports itself with its value, so one handler serves all six.
            connect(self, &QSpinBox::valueChanged, this, [this, self](int v) { spinChanged(self, v); });
        }
    }
    // The peak warning changes only by its arrows and the limit menu.
    if (QLineEdit* inner = warn_[M::kPeak]->findChild<QLineEdit*>())
        inner->setReadOnly(true);
    for (size_t i = 0; i < heading_.size(); ++i)
        heading_[i] = new QLabel(GetTextById(kHeadingTexts[i]), this);
    edInfo = new QLineEdit(this);
    edInfo->setObjectName(QStringLiteral("edInfo"));
    StyleEditColors(edInfo);
    // textEdited fires only on typing, not on setText, and showing_ also keeps showModel's own
    // updates out of the model. Typing does not call showModel, so the field is not rewritten
    // under the cursor.
    connect(edInfo, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!showing_)
            model_->SetInfoText(t);
    });

    // activated fires only on an operator choice. The item's value goes to the model, and
    // showModel then shows the model's resulting state in every widget.
    connect(cbLEQTime, &QComboBox::activated, this, [this](int i) {
        model_->ChooseLeqDuration(cbLEQTime->itemData(i).toInt());
        showModel();
    });
    connect(cbLeq10, &QComboBox::activated, this, [this](int i) {
        model_->ChooseShortDuration(cbLeq10->itemData(i).toInt());
        showModel();
    });
    connect(cbMittelung, &QComboBox::activated, this, [this](int i) {
        model_->ChoosePeakAveraging(cbMittelung->itemData(i).toInt());
        showModel();
    });
    connect(cbNKS, &QComboBox::activated, this, [this](int i) {
        model_->ChooseDecimals(cbNKS->itemData(i).toInt());
        showModel();
    });
    for (int m = 0; m < 3; ++m) {
        QComboBox* list = weighting_[size_t(m)];
        // m and the list are captured, so each weighting list updates its own column.
        connect(list, &QComboBox::activated, this, [this, m, list](int i) {
            model_->ChooseWeighting(m, list->itemData(i).toInt());
            showModel();
        });
    }

    // One painted area per model box, drawing the model's current state of that box at the current
    // scale.
    for (int b = 0; b < M::BoxCount; ++b) {
        auto* area = new PaintBox(this);
        boxArea_[size_t(b)] = area;
        const auto box = M::Box(b);
        area->onPaintBuffer = [this, box](PaintBox&, QImage& image) {
            TSelBox shown = model_->box(box);
            PaintSelBox(shown, image, mySf);
        };
        // ClickBox returns whether anything changed; only then is the dialog redrawn.
        connect(area, &PaintBox::clicked, this, [this, box] {
            if (model_->ClickBox(box))
                showModel();
        });
    }

    pbCancel = new PaintBox(this);
    pbLoad = new PaintBox(this);
    pbSave = new PaintBox(this);
    pbOk = new PaintBox(this);
    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kOptionenMessungTextCancel), true, false); };
    pbLoad->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kOptionenMessungTextLoad), true, false); };
    pbSave->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextSave), true, false); };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextOkay), true, false); };
    for (PaintBox* b : {pbCancel, pbLoad, pbSave, pbOk})
        WireButtonHandlersB(*b);
    connect(pbCancel, &PaintBox::clicked, this, [this] { closeWith(pbCancel, QDialog::Rejected); });
    connect(pbOk, &PaintBox::clicked, this, [this] { closeWith(pbOk, QDialog::Accepted); });
    // Load and Save leave the dialog open, so their buttons are set back to normal after the file
    // dialog and any message.
    connect(pbLoad, &PaintBox::clicked, this, [this] {
        loadClicked();
        SetButtonNormal(*pbLoad);
    });
    connect(pbSave, &PaintBox::clicked, this, [this] {
        saveClicked();
        SetButtonNormal(*pbSave);
    });

    // The limit menu starts with a heading row in the highlight colours, followed by one entry per
    // value from EditorLimitValues.
    pmWerte = new QMenu(this);
    menuHeading_ = new QLabel(pmWerte);
    menuHeading_->setAlignment(Qt::AlignCenter);
    menuHeading_->setAutoFillBackground(true);
    QPalette headPal = menuHeading_->palette();
    headPal.setColor(QPalette::Window, headPal.color(QPalette::Active, QPalette::Highlight));
    headPal.setColor(QPalette::WindowText, headPal.color(QPalette::Active, QPalette::HighlightedText));
    menuHeading_->setPalette(headPal);
    auto* heading = new QWidgetAction(pmWerte);
    heading->setDefaultWidget(menuHeading_);
    pmWerte->addAction(heading);
    for (int v : EditorLimitValues())
        pmWerte->addAction(QString::number(v) + QStringLiteral(" dB"), this, [this, v] { ChooseLimitValue(v); });
    // The heading text is set each time the menu opens.
    connect(pmWerte, &QMenu::aboutToShow, this, [this] { menuHeading_->setText(GetTextById(kTextLimit)); });
    // Tags per column m, as {warning, limit}. spinForTag turns each tag back into a spin edit, and
    // ChooseLimitValue writes the chosen value there.
    const int tags[3][2] = {{3, 4}, {5, 6}, {1, 2}};
    for (int m = 0; m < 3; ++m) {
        for (int k = 0; k < 2; ++k) {
            QSpinBox* spin = k == 0 ? warn_[size_t(m)] : limit_[size_t(m)];
            const int tag = tags[m][k];
            // A right-click records the spin edit's tag, then opens the menu at the click.
            connect(spin, &QWidget::customContextMenuRequested, this, [this, spin, tag](QPoint at) {
                SetLimitMenuTarget(tag);
                pmWerte->popup(spin->mapToGlobal(at));
            });
        }
    }

    // The model comes after all widgets, because showModel needs them in place; its state is then
    // shown at once.
    model_ = std::make_unique<DefinitionEditorModel>(store_);
    ApplyDpi(DpiFactorOf(this));
    showModel();
}

TOptionenMessung::~TOptionenMessung() = default;

void TOptionenMessung::fillList(QComboBox* list, EditorList which)
{
    // Each item carries its value as user data, which the activated handlers read back.
    for (const EditorListItem& item : EditorListItems(which))
        list->addItem(GetTextById(item.textId), item.value);
}

QComboBox* TOptionenMessung::DurationList(int measure) const
{
    // kLeq and kShortLeq each have their own duration list; any other measure gets the peak
    // averaging list.
    switch (measure) {
    case M::kLeq: return cbLEQTime;
    case M::kShortLeq: return cbLeq10;
    default: return cbMittelung;
    }
}

void TOptionenMessung::selectItem(QComboBox* list, int index)
{
    // Blocked so a programmatic selection emits nothing that a handler could take for an
    // operator's choice.
    const QSignalBlocker block(list);
    list->setCurrentIndex(index);
}

void TOptionenMessung::showModel()
{
    // showing_ stays set until the end, so any handler reached while redrawing ignores the change.
    showing_ = true;
    const DefinitionEditorModel& m = *model_;
    selectItem(cbLEQTime, m.ItemIndex(EditorList::LeqDuration));
    selectItem(cbLeq10, m.ItemIndex(EditorList::ShortDuration));
    selectItem(cbMittelung, m.ItemIndex(EditorList::PeakAveraging));
    selectItem(cbNKS, m.ItemIndex(EditorList::Decimals));
    for (int i = 0; i < 3; ++i) {
        selectItem(weighting_[size_t(i)], m.ItemIndex(EditorList::Weighting, i));
        for (auto [spin, value] : {std::pair{warn_[size_t(i)], m.Warning(i)}, std::pair{limit_[size_t(i)], m.Limit(i)}}) {
            const QSignalBlocker block(spin);
            spin->setValue(value);
        }
    }
    // The short Leq column's warning, limit and weighting controls are enabled only when the model
    // allows them.
    const bool shortEnabled = m.ShortLeqValuesEnabled();
    for (QWidget* w : std::initializer_list<QWidget*>{warn_[M::kShortLeq], limit_[M::kShortLeq], warnLabel_[M::kShortLeq],
             limitLabel_[M::kShortLeq], weighting_[M::kShortLeq], weightingLabel_[M::kShortLeq]})
        w->setEnabled(shortEnabled);
    // setText would move the cursor and clear the edit's undo history, so it runs only when the
    // text differs.
    if (edInfo->text() != m.InfoText())
        edInfo->setText(m.InfoText());
    for (PaintBox* b : boxArea_)
        b->update();
    showing_ = false;
}

void TOptionenMessung::spinChanged(QSpinBox* spin, int value)
{
    // Changes caused by showModel itself are ignored.
    if (showing_)
        return;
    // The spin edit is matched against each column's warning and limit spin. showModel then shows
    // the value the model kept, which may differ from the one entered.
    for (int m = 0; m < 3; ++m) {
        if (spin == warn_[size_t(m)])
            model_->SetWarning(m, value);
        else if (spin == limit_[size_t(m)])
            model_->SetLimit(m, value);
    }
    showModel();
}

QSpinBox* TOptionenMessung::spinForTag(int tag) const
{
    // Tags 1 and 2 are the peak warning and limit, 3 and 4 the Leq ones, 5 and 6 the short Leq
    // ones; any other tag gives null.
    switch (tag) {
    case 1: return warn_[M::kPeak];
    case 2: return limit_[M::kPeak];
    case 3: return warn_[M::kLeq];
    case 4: return limit_[M::kLeq];
    case 5: return warn_[M::kShortLeq];
    case 6: return limit_[M::kShortLeq];
    default: return nullptr;
    }
}

void TOptionenMessung::SetLimitMenuTarget(int tag)
{
    menuTag_ = tag;
}

void TOptionenMessung::ChooseLimitValue(int value)
{
    QSpinBox* spin = spinForTag(menuTag_);
    // A choice for a disabled spin edit is dropped. Otherwise setValue emits valueChanged when the
    // value differs, which carries it into the model through spinChanged.
    if (spin && spin->isEnabled())
        spin->setValue(value);
}

void TOptionenMessung::InitUserPreset(const TOBPreset& newPreset)
{
    model_->InitUserPreset(newPreset);
    showModel();
}

int TOptionenMessung::DecimalsIndex() const
{
    // The result is the list position, not the item value.
    return cbNKS->currentIndex();
}

bool TOptionenMessung::LoadFrom(const QString& file)
{
    // The dialog is redrawn whether or not loading worked.
    const bool loaded = model_->LoadFile(file);
    showModel();
    if (!loaded) {
        // The operator must know that the editor still shows what it showed before.
        MessageTextIds msg = DamagedRegulationMessage(file);
        msg.owner = this;
        ShowMessageText(msg);
    }
    return loaded;
}

bool TOptionenMessung::SaveTo(const QString& file)
{
    QString why;
    // why receives the model's reason, which goes into the message.
    if (model_->SaveFile(file, &why))
        return true;
    // The operator must know that the file does not hold the regulation.
    MessageTextIds msg = FileNotSavedMessage(file, why);
    msg.owner = this;
    ShowMessageText(msg);
    return false;
}

void TOptionenMessung::loadClicked()
{
    // A cancelled file dialog gives no file and does nothing.
    if (const std::optional<QString> file = AskRegulationFileToOpen(this, store_.GetPresetDir()))
        LoadFrom(*file);
}

void TOptionenMessung::saveClicked()
{
    // The model proposes the file name.
    if (const std::optional<QString> file = AskRegulationFileToSave(this, store_.GetPresetDir(), model_->ProposedSaveName()))
        SaveTo(*file);
}

void TOptionenMessung::closeWith(PaintBox* button, int result)
{
    // The pressed look is painted at once, since done may close the dialog before a queued repaint
    // would run.
    SetButtonPressed(*button);
    button->repaint();
    done(result);
}

void TOptionenMessung::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape close the dialog from any widget that passes the key on, with the same
    // pressed look as a click.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        closeWith(pbOk, QDialog::Accepted);
        return;
    case Qt::Key_Escape:
        closeWith(pbCancel, QDialog::Rejected);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TOptionenMessung::ApplyDpi(double scale)
{
    // A scale of zero or below falls back to 1.
    mySf = scale > 0 ? scale : 1.0;
    const double f = mySf;
    const int s = ScaledPx(16, f);
    const int g = ScaledPx(3, f);
    const int b = ScaledPx(7, f);
    const int row = ScaledPx(15, f);
    const QFont font = ProgramFontPt(9, f);
    const int spinWidth = ScaledPx(kSpinWidth, f);
    // A column is wide enough for its longest spin edit label beside the spin edit.
    int labelWidth = 0;
    for (size_t i = 0; i < 3; ++i)
        for (QLabel* label : {warnLabel_[i], limitLabel_[i]})
            labelWidth = std::max(labelWidth, QFontMetrics(font).horizontalAdvance(label->text()) + 2);
    // Example at scale 1, unscaled: with a widest label of 150, 150 + 7 + 72 = 229 is below 236,
    // so w = 236. The dialog is then 4*16 + 3*236 = 772 wide, with columns starting at 16, 268 and
    // 520. A 200-unit label would widen each column to 279.
    const int w = std::max(ScaledPx(kMinColumnWidth, f), labelWidth + b + spinWidth);
    const int width = 4 * s + 3 * w;
    const int colX[3] = {s, 2 * s + w, 3 * s + 2 * w};

    QFont bold = font;
    bold.setBold(true);
    setFont(font);
    for (QLabel* h : heading_)
        h->setFont(bold);
    for (QComboBox* list : {cbLEQTime, cbLeq10, cbMittelung, cbNKS, weighting_[0], weighting_[1], weighting_[2]})
        StyleComboBox(list, f);
    const int listHeight = cbLEQTime->sizeHint().height();
    const int labelHeight = QFontMetrics(font).height();
    const int headingHeight = QFontMetrics(bold).height();
    for (size_t i = 0; i < 3; ++i)
        for (QSpinBox* spin : {warn_[i], limit_[i]})
            spin->setFont(font);
    // Spin edits are as tall as the taller of a spin edit and a list, so rows line up with the
    // lists.
    const int spinHeight = std::max(warn_[0]->sizeHint().height(), listHeight);
    edInfo->setFont(font);
    for (PaintBox* area : boxArea_)
        area->setFont(font);

    // Every column advances y by the same steps, so linkTop, taken after the short Leq column, is
    // the common bottom of all three.
    int linkTop = 0;
    for (int m = 0; m < 3; ++m) {
        const size_t i = size_t(m);
        const int x = colX[m];
        const int right = x + w;
        int y = s;
        heading_[i]->setGeometry(x, y, w, headingHeight);
        y += headingHeight + s;
        // Box indices run in blocks, so UeLeq + m and PLeq + m pick column m's two boxes.
        boxArea_[size_t(M::UeLeq + m)]->setGeometry(x, y, w, row);
        y += row + g;
        boxArea_[size_t(M::PLeq + m)]->setGeometry(x, y, w, row);
        y += row + s;
        durationLabel_[i]->setGeometry(x, y, w, labelHeight);
        y += labelHeight + g;
        DurationList(m)->setGeometry(x, y, w, listHeight);
        y += listHeight + s;
        weightingLabel_[i]->setGeometry(x, y, w, labelHeight);
        y += labelHeight + g;
        weighting_[i]->setGeometry(x, y, w, listHeight);
        y += listHeight + s;
        // Each spin edit is right-aligned in its column, with its right-aligned label filling the
        // space to its left less a gap of b.
        for (auto [spin, label] : {std::pair{warn_[i], warnLabel_[i]}, std::pair{limit_[i], limitLabel_[i]}}) {
            spin->setGeometry(right - spinWidth, y, spinWidth, spinHeight);
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            label->setGeometry(x, y, w - spinWidth - b, spinHeight);
            y += spinHeight + s;
        }
        if (m == M::kShortLeq)
            linkTop = y;
    }
    // The link box sits in the middle column, below all three columns.
    boxArea_[M::LinkLeq]->setGeometry(colX[1], linkTop, w, row);

    // Below the link box: the checks in the peak column, decimals and name at the left.
    const int lower = linkTop + row + s;
    int y = lower;
    heading_[3]->setGeometry(colX[2], y, w, headingHeight);
    y += headingHeight;
    // Four check boxes follow, each s below the previous one.
    for (M::Box box : {M::KalStart, M::MaxHeadroom, M::KalEnde, M::AutoEnd}) {
        y += s;
        boxArea_[box]->setGeometry(colX[2], y, w, row);
        y += row;
    }
    const int checksBottom = y;
    y = lower;
    // The decimals heading and the name field span the first two columns and the gap between them.
    heading_[4]->setGeometry(colX[0], y, 2 * w + s, headingHeight);
    y += headingHeight + g;
    cbNKS->setGeometry(colX[0], y, w, listHeight);
    y += listHeight + s;
    heading_[5]->setGeometry(colX[0], y, w, headingHeight);
    y += headingHeight + g;
    edInfo->setGeometry(colX[0], y, 2 * w + s, listHeight);
    y += listHeight;

    // The buttons go s below whichever of the two lower stacks ends lower.
    const int buttonTop = std::max(checksBottom, y) + s;
    for (PaintBox* button : {pbCancel, pbLoad, pbSave, pbOk})
        InitButton(*button, true, f);
    // All four are spaced by OK's width after InitButton: Cancel, Load and Save from the left, OK
    // at the right edge.
    const int bw = pbOk->width();
    pbCancel->move(s, buttonTop);
    pbLoad->move(2 * s + bw, buttonTop);
    pbSave->move(3 * s + 2 * bw, buttonTop);
    pbOk->move(width - s - bw, buttonTop);
    setFixedSize(width, buttonTop + pbOk->height() + s);
}

void TOptionenMessung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Hooked once, on the first show that has a native window.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyDpi(DpiFactorOf(this)); });
    }
}

std::optional<DefinitionEditorResult> DefinitionEditorDialog::Edit(TOBPresetHandler& store, const TOBPreset& userPreset)
{
    // The dialog lives only for this call, and the user preset is shown before exec.
    TOptionenMessung dialog(store, owner_);
    dialog.InitUserPreset(userPreset);
    // Cancel, Escape or the close box give no result.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    DefinitionEditorResult r;
    // decimals is the list position from DecimalsIndex.
    r.decimals = dialog.DecimalsIndex();
    r.kalStart = dialog.IsKalStart();
    r.maxHeadroom = dialog.IsMaxHeadroom();
    r.kalEnde = dialog.IsKalEnde();
    return r;
}
