/*
 * Runs a modal wizard dialog on top of a CorrectionWizardModel, showing one of eleven stacked
 * pages, a sidebar of steps and three bottom buttons. Every click, key, timer tick and posted
 * CommandEvent calls into the model and then Sync. Sync copies the model's state onto the widgets,
 * lays the pages out, starts or stops the timers, repaints every PaintBox, and ends the dialog
 * once the model's result leaves Running. The web object gets the dialog's own sink as its target
 * in the constructor and is cleared in the destructor, while webTimer publishes the model's remote
 * state every half second. Sizes are design values at 96 dpi, scaled by the window's DPI factor
 * and scaled again whenever the window changes screen.
 */
#include "calibration/ui/TaKorr.h"

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardTexts.h"
#include "foundation/DateTime.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/FolderTree.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QWidgetAction>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

using Page = CorrectionWizardModel::Page;
using Colour = CorrectionWizardModel::Colour;

// Design sizes at 96 pixels per inch.
constexpr double kTaKorrPageWidth = 550;
// Together with the width above, this is the size of pcSelect at scale 1; ApplyDpi turns both into
// pixels with ScaledPx, so at scale 1.5 the page is about 825 by 443.
constexpr double kTaKorrPageHeight = 295;
// kSpace is the outer gap around the page, the sidebar and the bottom button panel; kSmallSpace is
// the inner margin of every page and the sidebar's marker margins.
constexpr double kSpace = 16;
constexpr double kSmallSpace = 7;
// Side of the square marker in front of the current sidebar entry, which also reserves room in the
// sidebar width.
constexpr double kMarker = 14;
// Period of webTimer, which calls the model's PublishWeb for as long as the dialog exists.
constexpr int kWebRefreshMs = 500;

// The mode options from the top: one microphone, two microphones, none, copied, typed.
constexpr int kModeOrder[5] = {1, 3, 2, 4, 5};
// Text ids of the five mode options, in the same order as kModeOrder, so index i in kModeOrder,
// kModeText and kModeNames always refers to the same option box aArt[i].
constexpr int kModeText[5] = {614, 818, 617, 616, 615};
constexpr const char* kModeNames[5] = {"pbArtOne", "pbArtTwo", "pbArtNo", "pbArtLoad", "pbArtDirekt"};
// Seconds offered on the duration page; each value goes to SelectDuration on click and is compared
// with the model's Duration to set the check mark.
constexpr int kDurations[5] = {15, 30, 45, 60, 120};
// Levels of the quick level buttons on the loudest-place page, passed unchanged to the model's
// LevelButton.
constexpr int kLevelButtons[5] = {-50, -40, -30, -20, -10};

// Makes text fit a single painted line: after NormalizeLineBreaks each '\n' becomes a space, so
// elidedText shortens one line instead of painting several.
QString OneLine(const QString& text)
{
    QString t = NormalizeLineBreaks(text);
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Maps a model colour to the current colour scheme; Yellow and any value the switch does not name
// both fall through to the yellow colour.
TColor32 ColourOf(Colour c)
{
    const TColorScheme& s = ColorScheme();
    switch (c) {
    case Colour::Red:
        return s.redColor32;
    case Colour::Green:
        return s.greenColor32;
    case Colour::Yellow:
        break;
    }
    return s.yellowColor32;
}

// Clears the whole buffer to the form colour in logical units, so a buffer with a device pixel
// ratio above 1 is still covered edge to edge.
void Fill(QPainter& p, const QImage& image)
{
    p.fillRect(QRectF(QPointF(0, 0), image.deviceIndependentSize()), QColor32(ColorScheme().formColor32));
}

} // namespace

// The order matters: the controls must exist before colours and DPI are applied, and ApplyDpi
// already lays them out; the changed handler is set before model_.Create so changes made during
// creation reach Sync.
TaKorr::TaKorr(QWidget* owner, const CorrectionWizardModel::Deps& deps, const QString& treeRoot)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
    , model_(deps)
    , web_(deps.web)
    , selfSink_(this)
    , treeRoot_(treeRoot)
{
    setModal(true);
    setWindowTitle(GetTextById(790));
    CreateControls();
    ApplyColours();
    // Sets fonts, scales and the fixed window size for the screen the dialog is on now.
    ApplyDpi(DpiFactorOf(this));
    // The web server's threads post remote codes to this window from now on.
    if (web_)
        web_->SetTarget(&selfSink_);
    // Any model change redraws the dialog; Sync itself ignores calls that arrive while it is
    // already running.
    model_.SetChangedHandler([this] { Sync(); });
    model_.Create();
    Sync();
}

TaKorr::~TaKorr()
{
    // The handler is removed first, so a model change during destruction cannot call Sync on a
    // dialog that is being torn down.
    model_.SetChangedHandler({});
    // Nothing may be posted to a window that is going away.
    if (web_)
        web_->Clear();
}

// Fills the three factor edits while syncing_ suppresses their textChanged handlers, then hands
// the texts to the model in index order 0, 1, 2; nothing here calls Sync, so the red marks for
// invalid factors appear at the next Sync.
void TaKorr::SetDirectValueTexts(const QString& a, const QString& c, const QString& z)
{
    syncing_ = true;
    Edit1->setText(a);
    Edit2->setText(c);
    edRFlat->setText(z);
    syncing_ = false;
    model_.SetDirectValueText(0, a);
    model_.SetDirectValueText(1, c);
    model_.SetDirectValueText(2, z);
}

// Finds a mode number in kModeOrder and returns the box at that index; for example mode 3 sits at
// index 1 and gives aArt[1], and a mode not in the list gives null.
PaintBox* TaKorr::ModeBox(int mode) const
{
    for (int i = 0; i < 5; ++i)
        if (kModeOrder[i] == mode)
            return aArt[static_cast<size_t>(i)];
    return nullptr;
}

QWidget* TaKorr::CurrentPage() const
{
    return pcSelect->currentWidget();
}

// ---- Controls ---------------------------------------------------------------------------

void TaKorr::CreateControls()
{
    // Label factory for all pages: word wrap and top-left alignment; the default id -1 leaves the
    // text empty for labels that ShowModel fills from the model.
    auto label = [](QWidget* parent, int textId = -1) {
        auto* l = new QLabel(parent);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (textId >= 0)
            l->setText(NormalizeLineBreaks(GetTextById(textId)));
        return l;
    };
    // Wraps a model call into a slot that runs it and then Sync, so a click or menu choice shows
    // its effect at once.
    auto sync = [this](auto action) {
        return [this, action] {
            action();
            Sync();
        };
    };

    // The three bottom buttons read their captions from the model's view at paint time, so a
    // caption change only needs a repaint and the resize done in LayoutPages.
    pbTasteLinks = new PaintBox(this);
    pbTasteMitte = new PaintBox(this);
    pbTasteRechts = new PaintBox(this);
    pbTasteLinks->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        PaintButton(b, image, model_.View().LeftCaption(), true, false);
    };
    pbTasteMitte->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        PaintButton(b, image, model_.View().MiddleCaption(), true, false);
    };
    pbTasteRechts->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        PaintButton(b, image, model_.View().RightCaption(), true, false);
    };
    for (PaintBox* b : {pbTasteLinks, pbTasteMitte, pbTasteRechts})
        WireButtonHandlersB(*b);
    // The buttons only forward to the model; which page follows and what a button means is decided
    // by the model.
    connect(pbTasteLinks, &PaintBox::clicked, this, sync([this] { model_.LeftButton(); }));
    connect(pbTasteMitte, &PaintBox::clicked, this, sync([this] { model_.MiddleButton(); }));
    connect(pbTasteRechts, &PaintBox::clicked, this, sync([this] { model_.RightButton(); }));

    // Sidebar with the wizard steps, painted by PaintSidebar.
    pbRects = new PaintBox(this);
    pbRects->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintSidebar(image); };

    // Pages are added in the same order as the pages array in ShowModel, which is indexed by the
    // model's Page value; a new page has to take the same position in both lists.
    pcSelect = new QStackedWidget(this);
    for (QWidget** page :
         {&tsART, &tsRECH, &tsEdit, &tsMessMess, &tsEnde, &tsDualMicCal, &tsLoad, &tsImmi, &tsError, &tsVglConfig,
             &tsLocList}) {
        *page = new QWidget(pcSelect);
        pcSelect->addWidget(*page);
    }

    // Mode page.
    Label2 = label(tsART, 613);
    lModeInfo = label(tsART, 618);
    // One painted check box per mode; clicking box i selects kModeOrder[i], so the second box
    // selects mode 3, and ShowModel hides the modes the model does not offer.
    for (size_t i = 0; i < 5; ++i) {
        aCheckArt[i].SetLabel(kModeText[i]);
        aArt[i] = new PaintBox(tsART);
        aArt[i]->setObjectName(QString::fromLatin1(kModeNames[i]));
        // i is captured by value, so each box keeps painting its own TSelBox.
        aArt[i]->onPaintBuffer = [this, i](PaintBox&, QImage& image) { PaintSelBox(aCheckArt[i], image, mySf); };
        const int mode = kModeOrder[i];
        connect(aArt[i], &PaintBox::clicked, this, sync([this, mode] { model_.SelectMode(mode); }));
    }

    // Direct values page.
    Header_Info_Calc = label(tsRECH, 623);
    // Free calculation text of the direct values page; typing goes straight to the model, while
    // writes from ShowModel are skipped because syncing_ is set then.
    mKorrCalc = new QPlainTextEdit(tsRECH);
    mKorrCalc->setObjectName(QStringLiteral("mKorrCalc"));
    mKorrCalc->installEventFilter(this);
    connect(mKorrCalc, &QPlainTextEdit::textChanged, this, [this] {
        if (!syncing_)
            model_.Values().SetCalcMemoText(mKorrCalc->toPlainText());
    });
    Label5 = label(tsRECH, 625);
    Label6 = label(tsRECH, 624);
    lRFlat = label(tsRECH, 922);
    // index gives 0 for Edit1, 1 for Edit2 and 2 for edRFlat, the same indices SetDirectValueTexts
    // uses for SetDirectValueText.
    int index = 0;
    for (QLineEdit** e : {&Edit1, &Edit2, &edRFlat}) {
        *e = new QLineEdit(tsRECH);
        (*e)->setObjectName(QString::fromLatin1(index == 0 ? "Edit1" : index == 1 ? "Edit2" : "edRFlat"));
        (*e)->setContextMenuPolicy(Qt::NoContextMenu);
        (*e)->installEventFilter(this);
        // Each keystroke updates the model without a Sync, so the edit keeps its caret and focus;
        // the validity colour follows at the next Sync.
        connect(*e, &QLineEdit::textChanged, this, [this, index](const QString& t) {
            if (!syncing_)
                model_.SetDirectValueText(index, t);
        });
        ++index;
    }
    // The hint line depends on the user's decimal separator: a comma picks text 510, any other
    // separator picks 509.
    const QChar sep = UserFormatSettings().decimalSeparator;
    Label16 = label(tsRECH);
    Label16->setText(GetTextById(508) + GetTextById(sep == QLatin1Char(',') ? 510 : 509));
    infoRechnen = label(tsRECH, 626);

    // Text page.
    for (QLabel*& l : editLabel)
        l = label(tsEdit);
    // Free memo of the text page; like the calculation memo it writes to the model only outside
    // Sync.
    editMemo = new QPlainTextEdit(tsEdit);
    editMemo->setObjectName(QStringLiteral("editMemo"));
    editMemo->installEventFilter(this);
    connect(editMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!syncing_)
            model_.SetMemoText(editMemo->toPlainText());
    });
    // Hint box below the memo, shown only while the model asks for it.
    pbCharEimmi = new PaintBox(tsEdit);
    pbCharEimmi->onPaintBuffer = [this](PaintBox&, QImage& image) {
        {
            QPainter p(&image);
            Fill(p, image);
        }
        DrawMinTextHint(image, mySf);
    };

    // Position page.
    Header_Mess_EIO = label(tsMessMess, 630);
    // Four instruction labels with the consecutive text ids 631 to 634, shown or hidden together
    // with the model's LinesShown.
    for (size_t i = 0; i < 4; ++i)
        Label37_40[i] = label(tsMessMess, 631 + static_cast<int>(i));
    lMessMess = label(tsMessMess);
    lProg2 = label(tsMessMess);
    Label9 = label(tsMessMess);
    // Live difference monitor of the position page; the loudest-place page has its own,
    // pbResultMonitorDual, painted by the same PaintMonitor.
    pbResultMonitor = new PaintBox(tsMessMess);
    pbResultMonitor->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintMonitor(image, false); };

    // Results page.
    Header_Verification_ok = label(tsEnde, 594);
    pbResult = new PaintBox(tsEnde);
    pbResult->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintResults(image); };
    lEndeOk = label(tsEnde, 595);
    lEndeAbbruch = label(tsEnde, 596);

    // Dual information page.
    Header_Info_Dual = label(tsDualMicCal, 597);
    // The dual page's lines take consecutive text ids starting at 598, one per element of
    // dualLines.
    for (size_t i = 0; i < dualLines.size(); ++i)
        dualLines[i] = label(tsDualMicCal, 598 + static_cast<int>(i));

    // File page: folders and protocol files below the documents folder or the desktop.
    fsModel = new QFileSystemModel(this);
    // AllDirs keeps every folder visible whatever the name filter, and with
    // setNameFilterDisables(false) files other than *.obm are hidden instead of greyed.
    fsModel->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    fsModel->setNameFilters({QStringLiteral("*.obm")});
    fsModel->setNameFilterDisables(false);
    fsModel->setRootPath(treeRoot_);
    fs1 = new QTreeView(tsLoad);
    fs1->setModel(fsModel);
    fs1->setRootIndex(fsModel->index(treeRoot_));
    fs1->setHeaderHidden(true);
    // Only the name column stays; size, type and date columns are hidden.
    for (int c = 1; c < fsModel->columnCount(); ++c)
        fs1->hideColumn(c);
    // A new current item selects its path in the model; while syncing_ is set the change came from
    // ShowPathInTree and is ignored, so the tree and the model cannot drive each other in a loop.
    connect(fs1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        if (syncing_)
            return;
        model_.SelectPath(fsModel->filePath(i));
        // The file information and the path bar follow through the window's own code.
        selfSink_.post(kMsgCommand, CorrectionTexts::kRepaintFileInfo, 0);
    });
    // Path bar on top of the file page, elided in the middle so both the start and the file name
    // of a long path stay visible.
    pbUnten = new PaintBox(tsLoad);
    pbUnten->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        QPainter p(&image);
        Fill(p, image);
        p.setPen(QColor32(ColorScheme().textColor32));
        p.setFont(b.font());
        const QRect r(0, 0, b.width(), b.height());
        p.drawText(r, Qt::AlignCenter, QFontMetrics(b.font()).elidedText(model_.FilePage().PathBarText(), Qt::ElideMiddle, r.width()));
    };
    pbFileInfo = new PaintBox(tsLoad);
    pbFileInfo->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintWrapped(image, model_.FilePage().FileInfoText(), false); };

    // Loudest-place page.
    pbHImmi = new PaintBox(tsImmi);
    pbHImmi->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintHeaderBox(image); };
    Label42 = label(tsImmi);
    Label43 = label(tsImmi);
    lProg = label(tsImmi);
    // The level spin box takes its range from the model's limits and replaces the standard context
    // menu with korrPopVol.
    seOutVol = new QSpinBox(tsImmi);
    seOutVol->setObjectName(QStringLiteral("seOutVol"));
    seOutVol->setRange(CorrectionWizardModel::kMinLevel, CorrectionWizardModel::kMaxLevel);
    seOutVol->setSuffix(QStringLiteral(" dB"));
    seOutVol->setContextMenuPolicy(Qt::CustomContextMenu);
    seOutVol->installEventFilter(this);
    // Only user changes reach SetLevel; when ShowModel writes the model's level back, syncing_ is
    // set and the handler returns.
    connect(seOutVol, &QSpinBox::valueChanged, this, [this](int v) {
        if (syncing_)
            return;
        model_.SetLevel(v);
        Sync();
    });
    // Popup of the level spin box: a painted header row followed by six target levels, each passed
    // to SetNoiseTarget.
    korrPopVol = new QMenu(this);
    auto* header = new QWidgetAction(korrPopVol);
    auto* headerBox = new PaintBox(korrPopVol);
    headerBox->onPaintBuffer = [](PaintBox& b, QImage& image) {
        QPainter p(&image);
        DrawHighlightCaption(GetTextById(932), p, QRect(QPoint(0, 0), b.size()));
    };
    // The header is the caption width plus 48 pixels wide and a text line plus 8 pixels high;
    // these two additions are not scaled.
    headerBox->setMinimumSize(QFontMetrics(font()).horizontalAdvance(GetTextById(932)) + 48,
        QFontMetrics(font()).height() + 8);
    header->setDefaultWidget(headerBox);
    korrPopVol->addAction(header);
    for (int level : {-60, -50, -40, -30, -20, -10}) {
        QAction* a = korrPopVol->addAction(QString::number(level) + QStringLiteral(" dB"));
        connect(a, &QAction::triggered, this, sync([this, level] { model_.SetNoiseTarget(level); }));
    }
    // The popup opens only while the spin box is enabled, which ShowModel takes from
    // LevelControlsEnabled.
    connect(seOutVol, &QSpinBox::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (seOutVol->isEnabled())
            korrPopVol->popup(seOutVol->mapToGlobal(pos));
    });
    // Quick level buttons: button i gets kLevelButtons[i] both as its caption and as the value for
    // LevelButton; the caption is built once here.
    for (size_t i = 0; i < pbLevel.size(); ++i) {
        pbLevel[i] = new PaintBox(tsImmi);
        const int level = kLevelButtons[i];
        const QString caption = QString::number(level) + QStringLiteral(" dB");
        pbLevel[i]->onPaintBuffer = [caption](PaintBox& b, QImage& image) { PaintButton(b, image, caption, true, false); };
        WireButtonHandlersB(*pbLevel[i]);
        connect(pbLevel[i], &PaintBox::clicked, this, sync([this, level] { model_.LevelButton(level); }));
    }
    pbResultMonitorDual = new PaintBox(tsImmi);
    pbResultMonitorDual->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintMonitor(image, true); };
    // Noise option of the loudest-place page; PaintPinkOption shows it as a check box or as fixed
    // text, depending on the model.
    CheckUsePink.SetLabel(610);
    pbUsePink = new PaintBox(tsImmi);
    pbUsePink->setObjectName(QStringLiteral("pbUsePink"));
    pbUsePink->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintPinkOption(b, image); };
    connect(pbUsePink, &PaintBox::clicked, this, sync([this] { model_.ClickUsePink(); }));
    // Instruction lines at the page bottom, sized by PlaceBottomLines from the text they hold.
    pbInfoMessUnten = new PaintBox(tsImmi);
    pbInfoMessUnten->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintBottomLines(image); };

    // Error page.
    pbError = new PaintBox(tsError);
    pbError->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintError(image); };

    // Duration page.
    lMessDauer = label(tsVglConfig, 872);
    // Five duration boxes with text ids 873 to 877; box i selects kDurations[i] seconds.
    for (size_t i = 0; i < 5; ++i) {
        aCheckMd[i].SetLabel(873 + static_cast<int>(i));
        aMd[i] = new PaintBox(tsVglConfig);
        aMd[i]->onPaintBuffer = [this, i](PaintBox&, QImage& image) { PaintSelBox(aCheckMd[i], image, mySf); };
        const int seconds = kDurations[i];
        connect(aMd[i], &PaintBox::clicked, this, sync([this, seconds] { model_.SelectDuration(seconds); }));
    }
    pbInfoMusic = label(tsVglConfig, 1064);
    // Check box for the web option, toggled through the model's ToggleUseIp.
    CheckUseIp.SetLabel(955);
    pbUseIp = new PaintBox(tsVglConfig);
    pbUseIp->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintSelBox(CheckUseIp, image, mySf); };
    connect(pbUseIp, &PaintBox::clicked, this, sync([this] { model_.ToggleUseIp(); }));

    // Location list page.
    pbLocList32 = new PaintBox(tsLocList);
    // Mouse tracking lets moves without a pressed button reach mouseMoved, which drives the hover
    // highlight.
    pbLocList32->setMouseTracking(true);
    pbLocList32->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintLocationList(image); };
    // Hovering selects the row under the pointer, and Sync runs only when that row differs from
    // the selected one, so plain moves inside a row do not repaint.
    connect(pbLocList32, &PaintBox::mouseMoved, this, [this](QPoint pos) {
        const int row = LocationRowAt(pos);
        if (row != model_.LocationPage().SelectedLocationRow()) {
            model_.HoverLocationRow(row);
            Sync();
        }
    });
    // Leaving the list clears the highlight unless nothing was selected.
    connect(pbLocList32, &PaintBox::mouseLeft, this, [this] {
        if (model_.LocationPage().SelectedLocationRow() != -1) {
            model_.HoverLocationRow(-1);
            Sync();
        }
    });
    // A left click first makes the row under the pointer the selected one, then clicks it; a click
    // between rows passes -1 to the model.
    connect(pbLocList32, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button != Qt::LeftButton)
            return;
        model_.HoverLocationRow(LocationRowAt(pos));
        model_.ClickLocationRow();
        Sync();
    });

    // messTimer gets its interval in RunTimers; levelChange repeats every ramp period; ErrorTimer
    // fires once; webTimer starts here and runs until the dialog is destroyed.
    messTimer = new QTimer(this);
    levelChange = new QTimer(this);
    levelChange->setInterval(CorrectionWizardModel::kRampMs);
    ErrorTimer = new QTimer(this);
    ErrorTimer->setSingleShot(true);
    ErrorTimer->setInterval(CorrectionWizardModel::kErrorMs);
    webTimer = new QTimer(this);
    webTimer->setInterval(kWebRefreshMs);
    connect(messTimer, &QTimer::timeout, this, [this] { MessTimerTick(); });
    connect(levelChange, &QTimer::timeout, this, [this] { LevelTimerTick(); });
    connect(ErrorTimer, &QTimer::timeout, this, [this] { ErrorTimerTick(); });
    connect(webTimer, &QTimer::timeout, this, [this] { model_.Remote().PublishWeb(); });
    webTimer->start();
}

// Scheme colours for the form, every label's text and the editable controls.
void TaKorr::ApplyColours()
{
    StyleForm(this);
    const TColorScheme& s = ColorScheme();
    for (QLabel* l : findChildren<QLabel*>())
        SetTextColour(l, s.textColor);
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, edRFlat, mKorrCalc, editMemo, seOutVol, fs1})
        StyleEditColors(w);
}

// ---- Layout -------------------------------------------------------------------------------

void TaKorr::ApplyDpi(double scale)
{
    // A scale of zero or below falls back to 1.
    mySf = scale > 0 ? scale : 1.0;
    const auto px = [this](double v) { return ScaledPx(v, mySf); };
    const QFont form = ProgramFontPt(9, mySf);
    setFont(form);
    for (QLabel* l : findChildren<QLabel*>())
        l->setFont(form);
    // Header labels are styled after the general font loop, so their own font is not overwritten.
    for (QLabel* l : {Label2, Header_Info_Calc, Header_Mess_EIO, Header_Verification_ok, Header_Info_Dual, lMessDauer})
        StyleHeaderLabel(l, mySf);
    // The two progress labels use a 14-point program font.
    for (QLabel* l : {lProg, lProg2})
        l->setFont(ProgramFontPt(14, mySf, true));
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, edRFlat, mKorrCalc, editMemo, seOutVol, fs1})
        w->setFont(form);
    for (PaintBox* b : {pbTasteLinks, pbTasteMitte, pbTasteRechts})
        InitButton(*b, true, mySf);
    for (PaintBox* b : pbLevel)
        InitButton(*b, false, mySf);
    for (PaintBox* b : {pbRects, pbHImmi, pbResultMonitor, pbResultMonitorDual, pbResult, pbError, pbLocList32,
             pbInfoMessUnten, pbUnten, pbFileInfo, pbCharEimmi, pbUsePink})
        b->setFont(form);
    for (TSelBox* box : {&CheckUsePink, &CheckUseIp})
        box->SetScale(mySf);
    for (TSelBox& box : aCheckArt)
        box.SetScale(mySf);
    for (TSelBox& box : aCheckMd)
        box.SetScale(mySf);

    // The sidebar is as wide as its widest label plus the marker and two margins.
    int widest = 0;
    for (int i = 0; i < CorrectionWizardModel::kSidebarEntries; ++i)
        widest = std::max(widest, TextRoom(pbRects->font(), model_.View().SidebarLabel(i)));
    // Sidebar width is the widest entry label plus the marker and both small margins; a widest
    // label of 120 with a scaled marker of 14 and a margin of 7 gives 148.
    const int sideW = widest + px(kMarker) + 2 * px(kSmallSpace);
    const int pageW = px(kTaKorrPageWidth);
    const int pageH = px(kTaKorrPageHeight);
    const int space = px(kSpace);
    // The bottom panel is the left button's current height plus a space above and below it.
    const QSize button = pbTasteLinks->size();
    const int bottomH = button.height() + 2 * space;
    pcSelect->setGeometry(space, space, pageW, pageH);
    pbRects->setGeometry(space + pageW + space, space, sideW, pageH);
    // With space 16, page width 550 and sidebar 148 the window is 16 + 550 + 16 + 148 + 16 = 746
    // wide, and page height plus the panel high.
    const int w = space + pageW + space + sideW + space;
    const int h = space + pageH + bottomH;
    // The window size must be fixed before LayoutPages, which places the right button from
    // width().
    setFixedSize(w, h);
    LayoutPages();
}

// Runs after ApplyDpi and on every Sync, because positions depend on which widgets ShowModel made
// visible and on the current texts and captions.
void TaKorr::LayoutPages()
{
    const auto px = [this](double v) { return ScaledPx(v, mySf); };
    const int w = pcSelect->width();
    const int h = pcSelect->height();
    const int m = px(kSmallSpace);
    const int inner = w - 2 * m;
    const QFontMetrics fm(font());
    const int lineH = fm.height();
    // A label takes at least one line, or the height its text needs when wrapped to the inner
    // width.
    auto wrappedH = [inner](QLabel* l) {
        return std::max(QFontMetrics(l->font()).height(), l->heightForWidth(inner));
    };
    // Places widgets top-down at the inner width, labels at their wrapped height and other widgets
    // at their current height, and returns y below the last gap.
    auto stack = [&](std::initializer_list<QWidget*> widgets, int y, int gap) {
        for (QWidget* wd : widgets) {
            auto* l = qobject_cast<QLabel*>(wd);
            const int lh = l ? wrappedH(l) : wd->height();
            wd->setGeometry(m, y, inner, lh);
            y += lh + gap;
        }
        return y;
    };

    // Bottom panel: left at the left, right at the right with the same margin, middle
    // centred between them; each as wide as its caption needs.
    const int space = px(kSpace);
    const int panelTop = pcSelect->geometry().bottom() + 1 + space;
    // Each button is sized to its caption, which can change from page to page.
    SizeButton(*pbTasteLinks, width(), model_.View().LeftCaption(), mySf);
    SizeButton(*pbTasteMitte, width(), model_.View().MiddleCaption(), mySf);
    SizeButton(*pbTasteRechts, width(), model_.View().RightCaption(), mySf);
    pbTasteLinks->move(space, panelTop);
    pbTasteRechts->move(width() - space - pbTasteRechts->width(), panelTop);
    const int midLeft = pbTasteLinks->geometry().right() + 1;
    const int midRight = pbTasteRechts->x();
    // The middle button is centred in the gap: if the left button ends at 116, the right starts at
    // 600 and the middle is 100 wide, it goes to 116 + (484 - 100) / 2 = 308.
    pbTasteMitte->move(midLeft + (midRight - midLeft - pbTasteMitte->width()) / 2, panelTop);

    // Mode page.
    int y = stack({Label2, lModeInfo}, m, px(4)) + px(6);
    for (size_t i = 0; i < 5; ++i) {
        // isVisibleTo checks against the page, so a mode hidden by ShowModel leaves no gap even
        // while the mode page is not shown.
        if (!aArt[i]->isVisibleTo(tsART))
            continue;
        aArt[i]->setGeometry(m, y, inner, px(26));
        y += px(30);
    }

    // Direct values page.
    y = stack({Header_Info_Calc}, m, px(6));
    // Labels take half of the inner width and the edits a fixed 80 pixels right after them.
    const int labelW = inner / 2;
    const int editW = px(80);
    for (auto [l, e] : {std::pair{Label5, Edit1}, std::pair{Label6, Edit2}, std::pair{lRFlat, edRFlat}}) {
        l->setGeometry(m, y + px(3), labelW, lineH);
        e->setGeometry(m + labelW, y, editW, lineH + px(8));
        y += lineH + px(12);
    }
    y = stack({Label16}, y, px(4));
    const int infoH = wrappedH(infoRechnen);
    // The calculation memo fills the space between the separator hint and the bottom info, but
    // never less than 30 pixels.
    mKorrCalc->setGeometry(m, y, inner, std::max(px(30), h - y - infoH - 2 * m));
    infoRechnen->setGeometry(m, h - infoH - m, inner, infoH);

    // Text page.
    y = stack({editLabel[0], editLabel[1], editLabel[2]}, m, px(2)) + px(4);
    const int hintH = px(40);
    // The memo fills the space between the labels and the hint box, at least 40 pixels.
    editMemo->setGeometry(m, y, inner, std::max(px(40), h - y - hintH - 2 * m));
    pbCharEimmi->setGeometry(m, h - hintH - m, inner, hintH);

    // Position page.
    y = stack({Header_Mess_EIO, Label37_40[0], Label37_40[1], Label37_40[2], Label37_40[3]}, m, px(3)) + px(6);
    // lMessMess and lProg2 share one place, because ShowModel shows exactly one of them depending
    // on LinesShown.
    lMessMess->setGeometry(m, y, inner, wrappedH(lMessMess));
    lProg2->setGeometry(m, y, inner, QFontMetrics(lProg2->font()).height() + px(4));
    y += std::max(wrappedH(lMessMess), lProg2->height()) + px(8);
    pbResultMonitor->setGeometry(m, y, inner, lineH + px(10));
    // The no-data line sits on the bottom margin of the position page.
    Label9->setGeometry(m, h - lineH - m, inner, lineH);

    // Results page.
    y = stack({Header_Verification_ok}, m, px(6));
    // The two closing labels are stacked at the page bottom and the result box gets the rest, at
    // least 60 pixels.
    const int endH = wrappedH(lEndeOk) + wrappedH(lEndeAbbruch) + px(4);
    pbResult->setGeometry(m, y, inner, std::max(px(60), h - y - endH - 2 * m));
    stack({lEndeOk, lEndeAbbruch}, h - endH - m, px(2));

    // Dual information page.
    stack({Header_Info_Dual, dualLines[0], dualLines[1], dualLines[2], dualLines[3], dualLines[4], dualLines[5]}, m,
        px(4));

    // File page: path bar on top, the tree at the left, the file information beside it.
    pbUnten->setGeometry(m, m, inner, lineH + px(6));
    y = pbUnten->geometry().bottom() + 1 + px(4);
    // The tree takes 11/20 of the inner width: 294 of 536, leaving the rest minus 5 pixels for the
    // file information.
    const int treeW = inner * 11 / 20;
    fs1->setGeometry(m, y, treeW, h - y - m);
    pbFileInfo->setGeometry(m + treeW + px(5), y, inner - treeW - px(5), h - y - m);

    // Loudest-place page: the progress takes the place of the two instruction lines
    // while it shows; the level controls lie below the lines, since the level page
    // shows both.
    pbHImmi->setGeometry(m, m, inner, static_cast<int>(2.4 * lineH) + px(8));
    // lProg starts at the same y as Label42 and Label43; ShowModel shows it according to
    // ProgressShown and the labels according to LinesShown.
    y = pbHImmi->geometry().bottom() + 1 + px(8);
    lProg->setGeometry(m, y, inner, QFontMetrics(lProg->font()).height() + px(4));
    y = stack({Label42, Label43}, y, px(2)) + px(6);
    // The level controls start below whichever is lower, the instruction lines or the progress
    // label.
    const int levelTop = std::max(y, lProg->geometry().bottom() + 1 + px(6));
    seOutVol->setGeometry(m, levelTop, px(90), lineH + px(10));
    int bx = m + px(100);
    // With an inner width of 536 the buttons are (536 - 100) / 5 - 4 = 83 pixels wide, but never
    // narrower than 58 scaled pixels.
    const int levelBtnW = std::max(px(58), (inner - px(100)) / 5 - px(4));
    for (PaintBox* b : pbLevel) {
        b->setGeometry(bx, levelTop, levelBtnW, lineH + px(10));
        bx += levelBtnW + px(4);
    }
    const int monitorTop = levelTop + lineH + px(20);
    pbResultMonitorDual->setGeometry(m, monitorTop, inner, lineH + px(10));
    // The box gets zero height at the page bottom; a zero-height rectangle has bottom() one above
    // its top, so PlaceBottomLines reads h - m as the bottom edge and grows the box upward from
    // there.
    pbInfoMessUnten->setGeometry(m, h - m, inner, 0);
    PlaceBottomLines();

    // Error page.
    pbError->setGeometry(0, 0, w, h);

    // Duration page.
    y = stack({lMessDauer}, m, px(8));
    for (PaintBox* b : aMd) {
        b->setGeometry(m, y, inner, px(26));
        y += px(30);
    }
    pbInfoMusic->setGeometry(m, y + px(2), inner, wrappedH(pbInfoMusic));
    // The web option sits on the page's bottom margin.
    pbUseIp->setGeometry(m, h - px(26) - m, inner, px(26));

    // Location list page.
    pbLocList32->setGeometry(0, 0, w, h);
}

// ---- Showing the model --------------------------------------------------------------------

void TaKorr::Sync()
{
    // Widget writes inside ShowModel can raise signals whose handlers call Sync again; the flag
    // turns those nested calls into no-ops.
    if (syncing_)
        return;
    syncing_ = true;
    // ShowModel first sets visibility and captions, since LayoutPages places widgets by them; then
    // the timers follow the model, and every PaintBox child, the popup's header box included, is
    // repainted.
    ShowModel();
    LayoutPages();
    RunTimers();
    for (PaintBox* b : findChildren<PaintBox*>())
        b->update();
    // The flag is cleared before done(), so the final Sync does not leave the dialog ignoring
    // later calls.
    syncing_ = false;

    // The dialog ends once: finished_ blocks a second done(), and the timers stop so no tick
    // reaches the model afterwards; a result reached before the dialog is visible is acted on by
    // the Sync in showEvent.
    if (model_.Result() != CorrectionWizardModel::End::Running && !finished_ && isVisible()) {
        finished_ = true;
        messTimer->stop();
        levelChange->stop();
        ErrorTimer->stop();
        // Only End::Ok gives Accepted; every other end gives Rejected.
        done(model_.Result() == CorrectionWizardModel::End::Ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

void TaKorr::ShowModel()
{
    const CorrectionWizardModel& m = model_;
    QWidget* pages[] = {tsART, tsRECH, tsEdit, tsMessMess, tsEnde, tsDualMicCal, tsLoad, tsImmi, tsError, tsVglConfig,
        tsLocList};
    // The model's Page value indexes this array directly, so its order must match the page
    // creation order.
    QWidget* page = pages[static_cast<int>(m.View().CurrentPage())];
    // Focus is moved only when the page actually changes, so a Sync in the middle of typing does
    // not steal focus.
    const bool pageChanged = pcSelect->currentWidget() != page;
    pcSelect->setCurrentWidget(page);
    pbTasteMitte->setVisible(m.View().MiddleShown());
    pbTasteRechts->setVisible(m.View().RightShown());
    SetButtonCaption(*pbTasteLinks, m.View().LeftCaption());
    SetButtonCaption(*pbTasteMitte, m.View().MiddleCaption());
    SetButtonCaption(*pbTasteRechts, m.View().RightCaption());
    // The wait cursor follows the model's Busy flag on every Sync.
    setCursor(m.View().Busy() ? Qt::WaitCursor : Qt::ArrowCursor);

    // Mode page.
    for (size_t i = 0; i < 5; ++i) {
        const int mode = kModeOrder[i];
        // Each offered mode is shown and checked when it equals the model's KorrMode; all boxes
        // stay enabled.
        aArt[i]->setVisible(m.Mode().ModeOffered(mode));
        aCheckArt[i].SetStatus(m.Mode().KorrMode() == mode, true);
    }

    // Text page: the memo follows the model only when they differ, so the caret stays.
    const std::array<QString, 3> labels = m.View().EditLabels();
    for (size_t i = 0; i < 3; ++i)
        editLabel[i]->setText(labels[i]);
    if (editMemo->toPlainText() != m.View().MemoText())
        SetMemoText(editMemo, m.View().MemoText());
    pbCharEimmi->setVisible(m.View().MinTextHintShown());
    if (pageChanged && page == tsEdit)
        editMemo->setFocus();
    if (pageChanged && page == tsRECH) {
        // The calculation text is loaded only when the direct page is entered, so what the user
        // types there is not rewritten by later Syncs.
        if (mKorrCalc->toPlainText() != m.Values().GetKorrCalcText())
            SetMemoText(mKorrCalc, m.Values().GetKorrCalcText());
        Edit1->setFocus();
    }

    // Direct values: invalid entries in red.
    const TColorScheme& s = ColorScheme();
    for (int i = 0; i < 3; ++i) {
        // A factor the model rejects gets the scheme's red as edit background, a valid one the
        // normal edit colour.
        QLineEdit* e = FactorEdit(i);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, m.Values().FactorValid(i) ? QWinColor(s.editColor) : QWinColor(s.redColor));
        e->setPalette(p);
    }
    // The calculation info shows only on the direct page.
    infoRechnen->setVisible(m.View().CurrentPage() == Page::Direct);

    // Position page.
    Header_Mess_EIO->setText(m.View().PositionHeader().isEmpty() ? GetTextById(630) : m.View().PositionHeader());
    for (QLabel* l : Label37_40)
        l->setVisible(m.View().LinesShown());
    // Instruction text and second progress share one place; LinesShown decides which of the two is
    // visible.
    lMessMess->setText(m.View().PositionInstruction());
    lMessMess->setVisible(m.View().LinesShown());
    lProg2->setText(m.View().Progress2());
    lProg2->setVisible(!m.View().LinesShown());
    Label9->setText(m.View().NoDataLine());
    pbResultMonitor->setVisible(m.View().MonitorShown());

    // Loudest-place page.
    Label42->setText(m.View().Label42());
    Label43->setText(m.View().Label43());
    Label42->setVisible(m.View().LinesShown());
    Label43->setVisible(m.View().LinesShown());
    lProg->setText(m.View().Progress());
    lProg->setVisible(m.View().ProgressShown());
    seOutVol->setVisible(m.Noise().LevelControlsShown());
    seOutVol->setEnabled(m.Noise().LevelControlsEnabled());
    // The value is written only when it differs; the valueChanged it raises is ignored because
    // syncing_ is set.
    if (seOutVol->value() != m.Noise().Level())
        seOutVol->setValue(m.Noise().Level());
    for (PaintBox* b : pbLevel) {
        b->setVisible(m.Noise().LevelControlsShown());
        b->setEnabled(m.Noise().LevelControlsEnabled());
    }
    pbResultMonitorDual->setVisible(m.View().DualMonitorShown());
    pbUsePink->setVisible(m.Noise().PinkOptionShown());
    CheckUsePink.SetStatus(m.Noise().PinkSelected(), m.Noise().PinkOptionEnabled());
    // The bottom box hides when both instruction lines are empty.
    pbInfoMessUnten->setVisible(!m.View().BottomLine1().isEmpty() || !m.View().BottomLine2().isEmpty());
    // The line texts may have changed, so the box and the noise option above it are resized at
    // once.
    PlaceBottomLines();

    // Duration page.
    for (size_t i = 0; i < 5; ++i)
        aCheckMd[i].SetStatus(m.Mode().Duration() == kDurations[i], m.Mode().DurationEnabled(kDurations[i]));
    pbInfoMusic->setVisible(m.Mode().MusicLineShown());
    pbUseIp->setVisible(m.Remote().UseIpOptionShown());
    CheckUseIp.SetStatus(m.Remote().GetUseIP(), true);

    // File page: the tree shows the selected file or opens the start folder.
    if (m.View().CurrentPage() == Page::Load && !m.FilePage().SelectedPath().isEmpty()) {
        const QModelIndex i = fsModel->index(m.FilePage().SelectedPath());
        if (i.isValid() && fs1->currentIndex() != i)
            ShowPathInTree(*fs1, *fsModel, m.FilePage().SelectedPath());
    }
}

void TaKorr::RunTimers()
{
    // An interval above zero runs the timer, zero or below stops it; a running 1000 ms timer stays
    // untouched, while a change to 250 ms restarts it.
    const int interval = model_.MessInterval();
    if (interval > 0) {
        // A running timer keeps its phase unless the interval changes.
        if (!messTimer->isActive() || messTimer->interval() != interval)
            messTimer->start(interval);
    } else if (messTimer->isActive()) {
        messTimer->stop();
    }
    // The ramp timer runs exactly while the model's LevelRampOn is true.
    if (model_.Noise().LevelRampOn() && !levelChange->isActive())
        levelChange->start();
    else if (!model_.Noise().LevelRampOn() && levelChange->isActive())
        levelChange->stop();
    // The error timer is single-shot; it starts once when the model asks and is stopped when the
    // model no longer does.
    if (model_.ErrorTimerOn() && !ErrorTimer->isActive())
        ErrorTimer->start();
    else if (!model_.ErrorTimerOn() && ErrorTimer->isActive())
        ErrorTimer->stop();
}

// Each tick advances the model one step and shows the result.
void TaKorr::MessTimerTick()
{
    model_.MessTick();
    Sync();
}

void TaKorr::LevelTimerTick()
{
    model_.LevelTick();
    Sync();
}

void TaKorr::ErrorTimerTick()
{
    // Stopping first makes sure the timer counts as inactive, so if the model still wants it after
    // ErrorTick, RunTimers in the following Sync starts a fresh period.
    ErrorTimer->stop();
    model_.ErrorTick();
    Sync();
}

// Reports whether the measuring timer is running now.
bool TaKorr::MessTimerActive() const
{
    return messTimer->isActive();
}

// ---- Events -------------------------------------------------------------------------------

bool TaKorr::event(QEvent* event)
{
    // CommandEvents come from the web server's threads and from the file tree's own post; all of
    // them are consumed here, and only kMsgCommand events before the end reach the model.
    if (event->type() == CommandEvent::eventType()) {
        const auto* c = static_cast<CommandEvent*>(event);
        if (c->kind() == kMsgCommand && !finished_) {
            model_.HandleCommand(c->code(), c->arg());
            Sync();
        }
        return true;
    }
    return QDialog::event(event);
}

void TaKorr::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const QWidget* focus = QApplication::focusWidget();
        // Enter in either memo is a line break for the user; the model is told so it can treat it
        // differently.
        const bool memo = focus == editMemo || focus == mKorrCalc;
        // The pressed look is set only on the first press, not on auto-repeats, and only while the
        // right button is shown.
        if (!memo && model_.View().RightShown() && !event->isAutoRepeat()) {
            // The right button's pressed look while Enter is held.
            enterDown_ = true;
            SetButtonPressed(*pbTasteRechts);
            pbTasteRechts->update();
        }
        // Every Enter goes to the model, memo or not, followed by a Sync.
        model_.EnterKey(memo);
        Sync();
        event->accept();
        return;
    }
    case Qt::Key_Escape:
        event->accept(); // the close box and the left button cancel, not Escape
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TaKorr::keyReleaseEvent(QKeyEvent* event)
{
    // Only a release matching the press that set enterDown_ restores the right button's normal
    // look.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enterDown_ && !event->isAutoRepeat()) {
        enterDown_ = false;
        SetButtonNormal(*pbTasteRechts);
        pbTasteRechts->update();
    }
    QDialog::keyReleaseEvent(event);
}

// Installed on the three factor edits, both memos and the level spin box.
bool TaKorr::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool escape = key->key() == Qt::Key_Escape;
        // Enter walks through the typed factors to the calculation memo; the edits
        // swallow Enter and Escape.
        if (watched == Edit1 || watched == Edit2 || watched == edRFlat) {
            if (enter) {
                // Enter in Edit1 moves to Edit2, in Edit2 to edRFlat, and in edRFlat to the
                // calculation memo.
                QWidget* next = watched == Edit1 ? static_cast<QWidget*>(Edit2)
                    : watched == Edit2            ? static_cast<QWidget*>(edRFlat)
                                                  : static_cast<QWidget*>(mKorrCalc);
                next->setFocus();
                return true;
            }
            if (escape)
                return true;
        }
        // Enter and Escape in the spin box are passed to the dialog's own key handling, so Enter
        // drives the model from there too.
        if (watched == seOutVol && (enter || escape)) {
            keyPressEvent(key);
            return true;
        }
    }
    // A double click on the spin box goes to the model and is consumed.
    if (event->type() == QEvent::MouseButtonDblClick && watched == seOutVol) {
        model_.LevelDoubleClick();
        Sync();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Cancelling hands code 305 to the model the same way a posted command would; once the dialog has
// ended it does nothing.
void TaKorr::Cancel()
{
    if (finished_)
        return;
    model_.HandleCommand(305, 0);
    Sync();
}

// The dialog never closes here; it closes only when the model's result leaves Running in Sync.
void TaKorr::reject()
{
    // The close box cancels like the left button outside the Back states.
    Cancel();
}

void TaKorr::closeEvent(QCloseEvent* event)
{
    // While the wizard runs, the close is refused and turned into Cancel; the model then decides
    // whether the dialog ends.
    if (!finished_) {
        event->ignore();
        Cancel();
        return;
    }
    event->accept();
}

void TaKorr::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window handle may not exist before the first show, and the flag keeps the screen signal
    // from being connected twice.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyDpi(DpiFactorOf(this)); });
    }
    // A dialog that already ended does not start the model again when shown.
    if (!finished_) {
        model_.Show();
        Sync();
    }
}

// ---- Painters -------------------------------------------------------------------------------

void TaKorr::PaintSidebar(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    Fill(p, image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(pbRects->font());
    const QFontMetrics fm(pbRects->font());
    const double pitch = size.height() / 12;
    const int small = ScaledPx(kSmallSpace, mySf);
    const int marker = ScaledPx(kMarker, mySf);
    const int textLeft = small + marker + small;
    const int current = model_.View().SidebarIndex();
    int row = 0;
    for (int i = 0; i < CorrectionWizardModel::kSidebarEntries; ++i) {
        if (!model_.View().SidebarVisible(i))
            continue;
        const double centre = (row + 0.5) * pitch;
        // Only the current entry gets the rounded marker, red when the model asks for it and in
        // the accent colour otherwise.
        if (i == current) {
            const QRectF mark(small, centre - marker / 2.0, marker, marker);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor32(model_.View().SidebarMarkerRed() ? s.redColor32 : s.accentColor32));
            p.drawRoundedRect(mark, 6 * mySf / 2, 6 * mySf / 2);
        }
        // Entries after the current one are drawn in the pending colour; the comparison uses the
        // entry index, not the visible row.
        p.setPen(QWinColor(i > current ? s.pendingTextColor : s.textColor));
        const QRect line(textLeft, static_cast<int>(centre) - fm.height() / 2, int(size.width()) - textLeft, fm.height());
        DrawTextLine(p, line, Qt::AlignLeft | Qt::AlignVCenter, model_.View().SidebarLabel(i));
        ++row;
    }
}

void TaKorr::PaintHeaderBox(QImage& image)
{
    // First header line in bold, second in the normal font 1.1 bold lines lower; both are cut to
    // the box width.
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    Fill(p, image);
    QFont bold = pbHImmi->font();
    bold.setBold(true);
    const QFontMetrics bm(bold);
    p.setPen(QColor32(ColorScheme().textColor32));
    p.setFont(bold);
    p.drawText(QPoint(0, bm.ascent()), bm.elidedText(model_.View().HeaderLine1(), Qt::ElideRight, int(size.width())));
    p.setFont(pbHImmi->font());
    const QFontMetrics fm(pbHImmi->font());
    const int y = static_cast<int>(1.1 * bm.height()) + fm.ascent();
    p.drawText(QPoint(0, y), fm.elidedText(OneLine(model_.View().HeaderLine2()), Qt::ElideRight, int(size.width())));
}

// Shows up to three live differences, left, centred and right, each underlined in its status
// colour with a line at least 2 pixels thick; entries the model does not show leave their place
// empty.
void TaKorr::PaintMonitor(QImage& image, bool dual)
{
    Q_UNUSED(dual);
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    Fill(p, image);
    const QFont f = ProgramFontPt(9, mySf);
    p.setFont(f);
    const QFontMetrics fm(f);
    static const QString names[3] = {QStringLiteral("ΔA: "), QStringLiteral("ΔC: "), QStringLiteral("ΔZ: ")};
    const Qt::Alignment align[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const int w = int(size.width());
    const QRect text(0, 0, w, fm.height());
    for (int i = 0; i < 3; ++i) {
        const CorrectionWizardModel::LiveDiff d = model_.Live(i);
        if (!d.shown)
            continue;
        const QString t = names[i] + FormatFixed(d.dB, 1) + QStringLiteral(" dB");
        p.setPen(QColor32(ColorScheme().textColor32));
        p.drawText(text, align[i] | Qt::AlignTop, t);
        const int tw = fm.horizontalAdvance(t);
        // The underline's left edge repeats the text alignment, so the line lies exactly under the
        // drawn text.
        const int left = i == 0 ? 0 : i == 1 ? (w - tw) / 2 : w - tw;
        p.setPen(QPen(QColor32(ColourOf(d.colour)), std::max(2.0, 3 * mySf)));
        const int lineY = fm.height() + ScaledPx(3, mySf);
        p.drawLine(left, lineY, left + tw, lineY);
    }
}

void TaKorr::PaintResults(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    Fill(p, image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFont normal = pbResult->font();
    QFont bold = normal;
    bold.setBold(true);
    const QFontMetrics fm(normal);
    const QFontMetrics bm(bold);
    const int w = int(size.width());
    // The box is split into four row slots; each of the three rows starts a quarter slot down and
    // uses three text lines.
    const int rowH = static_cast<int>(size.height() / 4);
    QString factorText[3];
    int widest = 0;
    for (int i = 0; i < 3; ++i) {
        factorText[i] = FormatCorrectionDb(model_.Values().Result(i).factor);
        widest = std::max(widest, bm.horizontalAdvance(factorText[i]));
    }
    // The factor column ends at 80% of the width: with a width of 536 and a widest factor of 60 it
    // starts at 368, and each factor is right-aligned to 428.
    const int factorX = static_cast<int>(0.8 * w) - widest;
    for (int i = 0; i < 3; ++i) {
        const CorrectionWizardModel::ResultRow r = model_.Values().Result(i);
        const int top = i * rowH + rowH / 4;
        p.setPen(QColor32(s.textColor32));
        p.setFont(normal);
        p.drawText(QPoint(0, top + fm.ascent()), r.label);
        // The location text is cut to 90% of the factor column's left edge so it never runs into
        // the numbers.
        const int textW = static_cast<int>(0.9 * factorX);
        p.drawText(QPoint(0, top + fm.height() + fm.ascent()), fm.elidedText(OneLine(r.locText), Qt::ElideRight, textW));
        // A time of zero or below leaves the third line empty.
        p.drawText(QPoint(0, top + 2 * fm.height() + fm.ascent()), r.time > 0 ? DateTimeText(r.time) : QString());
        p.setFont(bold);
        p.drawText(QPoint(factorX + widest - bm.horizontalAdvance(factorText[i]), top + fm.height() + bm.ascent()),
            factorText[i]);
        const int side = fm.height();
        const QRectF mark(factorX + widest + bm.horizontalAdvance(QStringLiteral("  ")), top + fm.height(), side, side);
        p.setPen(QPen(QColor32(s.frameColor32), 1));
        p.setBrush(QColor32(ColourOf(r.colour)));
        // The half-pixel inset keeps the one-pixel frame sharp with antialiasing on.
        p.drawRect(mark.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void TaKorr::PaintError(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const QSizeF size = image.deviceIndependentSize();
    {
        // The background painter ends before DrawInfoSymbol paints into the image; the symbol's
        // rectangle then limits the text on the right.
        QPainter p(&image);
        Fill(p, image);
    }
    const QRectF symbol = DrawInfoSymbol(image, model_.View().WarnIsInfo() ? 0 : 2, mySf);
    QPainter p(&image);
    // fh grows in whole steps: scale 1 gives 1 (sizes 10 and 9), 1.5 gives 2 (20 and 18), and 2
    // gives 3 (30 and 27).
    const int fh = std::lround(mySf * 1.375);
    const QFont header = ProgramFont(std::max(1, 10 * fh), true);
    const QFont text = ProgramFont(std::max(1, 9 * fh));
    const int m = ScaledPx(kSmallSpace, mySf);
    const int right = static_cast<int>(symbol.left()) - m;
    p.setPen(QColor32(s.textColor32));
    p.setFont(header);
    const QFontMetrics hm(header);
    p.drawText(QRect(m, m, std::max(0, right - m), hm.height()), Qt::AlignLeft | Qt::TextSingleLine,
        model_.View().WarnHeader());
    p.setFont(text);
    const int top = m + 2 * hm.height();
    p.drawText(QRect(m, top, std::max(0, right - m), int(size.height()) - top), Qt::TextWordWrap | Qt::AlignLeft,
        NormalizeLineBreaks(model_.View().WarnText()));
}

// Shared by painting and hit testing, so a click always meets the row as drawn; for a width of 550
// and a line of 15, margin is 11, step 18 and gap 24, so the first row starts at 53 and is 33
// high, and the second starts at 113.
TaKorr::ListGeometry TaKorr::LocationGeometry(const QSize& size) const
{
    ListGeometry g;
    const QFont f = pbLocList32->font();
    QFont bold = f;
    bold.setBold(true);
    const QFontMetrics fm(f);
    g.margin = RoundToInt(0.02 * size.width());
    g.right = size.width() - g.margin;
    g.lineH = fm.boundingRect(QStringLiteral("Hgq1")).height();
    g.textLeft = g.margin + QFontMetrics(bold).horizontalAdvance(GetTextById(1071) + QLatin1Char(' '));
    const int step = RoundToInt(1.2 * g.lineH);
    const int gap = RoundToInt(1.6 * g.lineH);
    int y = g.margin + step; // below the header
    for (size_t i = 0; i < model_.LocationPage().LocationRows().size(); ++i) {
        y += gap;
        // A row rectangle covers the text and date lines right of textLeft; the labels drawn in
        // the margin column lie outside it and do not count as hits.
        g.rows.emplace_back(g.textLeft, y, g.right - g.textLeft, step + g.lineH);
        y += 2 * step;
    }
    g.top = g.margin;
    return g;
}

int TaKorr::LocationRowAt(QPoint pos) const
{
    const ListGeometry g = LocationGeometry(pbLocList32->size());
    int hit = -1;
    for (size_t i = 0; i < g.rows.size(); ++i)
        if (g.rows[i].contains(pos))
            hit = static_cast<int>(i);
    return hit;
}

void TaKorr::PaintLocationList(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    // The geometry comes from the image size, which matches the box size used by LocationRowAt.
    const QSize size = image.deviceIndependentSize().toSize();
    QPainter p(&image);
    Fill(p, image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const ListGeometry g = LocationGeometry(size);
    const QFont f = pbLocList32->font();
    QFont bold = f;
    bold.setBold(true);
    const QFontMetrics fm(f);
    const QFontMetrics bm(bold);
    const int step = RoundToInt(1.2 * g.lineH);

    p.setPen(QColor32(s.textColor32));
    p.setFont(bold);
    p.drawText(QPoint(g.textLeft, g.margin + bm.ascent()),
        bm.elidedText(GetTextById(1060), Qt::ElideRight, g.right - g.textLeft));

    const std::vector<CorrectionWizardModel::LocationRow> rows = model_.LocationPage().LocationRows();
    const int selected = model_.LocationPage().SelectedLocationRow();
    // Drawing stops at the shorter of the model's rows and the geometry's rows.
    for (size_t i = 0; i < rows.size() && i < g.rows.size(); ++i) {
        const QRect r = g.rows[i];
        const int deleteSide = ScaledPx(22, mySf);
        if (static_cast<int>(i) == selected) {
            // The selected band keeps the low 24 bits of the text colour and puts 0x37 in the top
            // byte.
            const TColor32 band = (s.textColor32 & 0x00FFFFFFu) | 0x37000000u;
            p.fillRect(r, QColor32(band));
            // The delete mark at the right end of the row.
            const QRectF mark(r.right() - deleteSide, r.center().y() - deleteSide / 2.0, deleteSide, deleteSide);
            p.setPen(QPen(QColor32(s.redColor32), 2 * mySf, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(mark.adjusted(2, 2, -2, -2), 3 * mySf, 3 * mySf);
            const QRectF x = mark.adjusted(deleteSide * 0.3, deleteSide * 0.3, -deleteSide * 0.3, -deleteSide * 0.3);
            p.drawLine(x.topLeft(), x.bottomRight());
            p.drawLine(x.topRight(), x.bottomLeft());
        }
        p.setPen(QColor32(s.textColor32));
        p.setFont(bold);
        // The row's labels go into the margin column, one per step from the row's top.
        if (!rows[i].labels.isEmpty()) {
            int ly = r.top() + bm.ascent();
            for (const QString& l : rows[i].labels) {
                p.drawText(QPoint(g.margin, ly), l);
                ly += step;
            }
        }
        p.setFont(f);
        // The text line leaves room for the delete mark, which shows on the selected row.
        const int textW = r.width() - deleteSide - ScaledPx(4, mySf);
        p.drawText(QPoint(r.left(), r.top() + fm.ascent()), fm.elidedText(OneLine(rows[i].text), Qt::ElideRight, textW));
        p.drawText(QPoint(r.left(), r.top() + step + fm.ascent()), DateTimeText(rows[i].time));
    }

    // The bottom text is anchored to the lower margin: its lines are stacked upward so the last
    // one ends there, each cut to the width.
    const QString bottom = NormalizeLineBreaks(model_.LocationPage().LocationBottomLine());
    if (!bottom.isEmpty()) {
        const QStringList lines = bottom.split(QLatin1Char('\n'));
        int y = size.height() - g.margin - static_cast<int>(lines.size()) * g.lineH;
        p.setFont(f);
        for (const QString& l : lines) {
            p.drawText(QPoint(g.margin, y + fm.ascent()), fm.elidedText(l, Qt::ElideRight, g.right - g.margin));
            y += g.lineH;
        }
    }
}

// Paints word-wrapped text with a 5-pixel inset on every side, optionally bold.
void TaKorr::PaintWrapped(QImage& image, const QString& text, bool bold)
{
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    Fill(p, image);
    QFont f = pbFileInfo->font();
    f.setBold(bold);
    p.setFont(f);
    p.setPen(QColor32(ColorScheme().textColor32));
    p.drawText(QRectF(QPointF(5, 5), size - QSizeF(10, 10)), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
        NormalizeLineBreaks(text));
}

// The instruction lines below the loudest-place page: the first in the normal font,
// the second (what must not be touched) bold below it.
std::pair<int, int> TaKorr::BottomLinesHeights(int width) const
{
    // PlaceBottomLines and PaintBottomLines both take their heights from here, so the painted
    // split matches the box; an empty line counts as zero height.
    const QFont f = pbInfoMessUnten->font();
    QFont bold = f;
    bold.setBold(true);
    const QString first = NormalizeLineBreaks(model_.View().BottomLine1());
    const QString second = NormalizeLineBreaks(model_.View().BottomLine2());
    return {first.isEmpty() ? 0 : WrappedTextHeight(f, width, first),
        second.isEmpty() ? 0 : WrappedTextHeight(bold, width, second)};
}

// The instruction lines take the height their texts need at the bottom of the page,
// the noise option right above them: the warning not to change any volume shows whole.
void TaKorr::PlaceBottomLines()
{
    const int pinkH = ScaledPx(26, mySf);
    const int bottom = pbInfoMessUnten->geometry().bottom() + 1;
    const auto [first, second] = BottomLinesHeights(pbInfoMessUnten->width());
    // The box is at least two text lines plus 6 pixels high: with a line of 15 that is 36, and
    // texts needing 20 and 40 pixels raise it to 60.
    const int linesH = std::max(2 * QFontMetrics(pbInfoMessUnten->font()).height() + ScaledPx(6, mySf), first + second);
    // The bottom edge stays where LayoutPages put it; only the top moves.
    pbInfoMessUnten->setGeometry(pbInfoMessUnten->x(), bottom - linesH, pbInfoMessUnten->width(), linesH);
    // The noise option sits 6 scaled pixels above the lines, so it moves up when the texts need
    // more room.
    pbUsePink->setGeometry(pbInfoMessUnten->x(), pbInfoMessUnten->y() - pinkH - ScaledPx(6, mySf),
        pbInfoMessUnten->width(), pinkH);
}

void TaKorr::PaintBottomLines(QImage& image)
{
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    Fill(p, image);
    const QFont f = pbInfoMessUnten->font();
    QFont bold = f;
    bold.setBold(true);
    p.setPen(QColor32(ColorScheme().textColor32));
    const int width = int(size.width());
    const auto [first, second] = BottomLinesHeights(width);
    p.setFont(f);
    // The first line gets exactly its measured height; the bold second line gets all the space
    // below it.
    DrawWrappedText(p, QRect(0, 0, width, first), NormalizeLineBreaks(model_.View().BottomLine1()), TextFitKind::MustFit);
    p.setFont(bold);
    DrawWrappedText(p, QRect(0, first, width, std::max(0, int(size.height()) - first)),
        NormalizeLineBreaks(model_.View().BottomLine2()), TextFitKind::MustFit);
}

void TaKorr::PaintPinkOption(PaintBox& box, QImage& image)
{
    // While the model leaves the noise source open, the option is an ordinary check box; otherwise
    // the model's fixed text is painted instead.
    if (!model_.Noise().PinkLocked()) {
        PaintSelBox(CheckUsePink, image, mySf);
        return;
    }
    // Reused places fix the noise source: it is told, not offered.
    QPainter p(&image);
    Fill(p, image);
    p.setPen(QColor32(ColorScheme().textColor32));
    p.setFont(box.font());
    p.drawText(QRect(0, 0, box.width(), box.height()), Qt::AlignLeft | Qt::AlignVCenter, model_.Noise().PinkLockedText());
}
