/*
 * A protocol viewer window: it loads a recorded measurement protocol, either from a file or as a
 * copy of data held in memory, and shows it as a graph, a text report or a single-value view, with
 * CSV export and printing. The menu object, the single-value view and the graph drawing all work
 * on the one TDaten held in pdaten, while loaded_ and lastMode decide what the menus and keys may
 * do. Closing is asked of the main window by a posted command; Release then hides the viewer.
 * Deletion waits until every step guarded by a Waiting object has returned, and loads re-check
 * released_ after their dialogs.
 */
#include "protocol/ui/TProtokoll.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DateTime.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/NavGlyphs.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/ProtocolViewerRules.h"
#include "protocol/TAuswertung.h"
#include "protocol/ui/ProtocolMemo.h"
#include "protocol/ui/TSingleValueView.h"
#include "protocol/ui/TcsvExportSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// Text ids passed to GetTextById for the window title, the messages and the file dialog.
constexpr int kProtokollTextReport = 228;
constexpr int kTextFileNotFound = 286;
constexpr int kTextSelectReport = 204;
constexpr int kTextReportFilter = 39;
constexpr int kProtokollTextOkay = 1054;
constexpr int kTextCannotOpen = 1605;

// Design sizes at 96 ppi, each multiplied by mySf. At 144 ppi (mySf 1.5) the window opens at 979 ×
// 1.5 = 1468.5 (rounded by RoundToInt) by 1035, and each graph button is 84 pixels square.
constexpr int kDesignWidth = 979;
constexpr int kDesignHeight = 690;
constexpr int kMargin = 15;
constexpr int kButton = 56;
constexpr int kButtonPanel = 68;

// Restores the cursor however the load ends.
struct BusyCursor {
    // The override cursor is a stack: each object pushes one wait cursor and pops it in its
    // destructor, so every early return restores the cursor and nested guards balance.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TProtokoll::TProtokoll(QWidget* owner, IProtocolViewerHost& host)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                         | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , host_(host)
    , pdaten(std::make_unique<TDaten>())
{
    // Closing must not delete the window: deletion only happens through Release or the last
    // Waiting destructor, via deleteLater.
    setAttribute(Qt::WA_DeleteOnClose, false);
    StyleForm(this);
    ::InitFontSettings(lg, 1.0);
    lg.cursor().SetBlock(false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ProtocolViewerMenus::Commands commands;
    commands.load = [this] { DoFileSelect(); };
    commands.exportCsv = [this] { ExportCsv(); };
    commands.print = [this] { PrintProt(); };
    commands.close = [this] { RequestClose(); };
    commands.setMode = [this](int mode) { SetMode(mode); };
    // The search is guarded by Waiting, so a Release during it defers deletion until the search
    // has returned.
    commands.lookForTimestamp = [this] {
        Waiting wait(*this);
        singleView_->LookForTimestamp();
    };
    commands.showAll = [this] { ShowAll(); };
    commands.refresh = [this] { RefreshMenus(); };
    commands.graphChanged = [this] { pbMain->invalidate(); };
    commands.columnsChanged = [this] { ApplyColumns(); };
    // pdaten is created in the initializer list, so it already exists when the menus take a
    // reference to it; the commands are moved in, and every lambda captures this.
    menus_ = std::make_unique<ProtocolViewerMenus>(*this, *pdaten, std::move(commands));
    outer->setMenuBar(menus_->MenuBar());

    Panel1 = new QWidget(this);
    outer->addWidget(Panel1);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    pLinks = new QWidget(this);
    pbMain = new PaintBox(this);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    MemoProt = new QPlainTextEdit(this);
    MemoProt->setObjectName(QStringLiteral("MemoProt"));
    MemoProt->setReadOnly(true);
    MemoProt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoProt->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The single-value view works on the same TDaten the graph and the report read from.
    singleView_ = new TSingleValueView(*pdaten, this);
    middle->addWidget(pLinks);
    middle->addWidget(pbMain, 1);
    middle->addWidget(MemoProt, 1);
    middle->addWidget(singleView_, 1);
    outer->addLayout(middle, 1);

    pUnten = new QWidget(this);
    auto* buttons = new QHBoxLayout(pUnten);
    buttons->setSpacing(RoundToInt(4));
    pbAll = new PaintBox(pUnten);
    pbGrStart = new PaintBox(pUnten);
    pbGrLeft = new PaintBox(pUnten);
    pbGrJLeft = new PaintBox(pUnten);
    tastenRechts = new QWidget(pUnten);
    auto* right = new QHBoxLayout(tastenRechts);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(RoundToInt(4));
    pbGrRight = new PaintBox(tastenRechts);
    pbGrJRight = new PaintBox(tastenRechts);
    pbGrEnd = new PaintBox(tastenRechts);
    for (PaintBox* b : {pbAll, pbGrStart, pbGrLeft, pbGrJLeft})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (PaintBox* b : {pbGrRight, pbGrJRight, pbGrEnd})
        right->addWidget(b);
    buttons->addWidget(tastenRechts);
    outer->addWidget(pUnten);
    // The navigation buttons are shown only by the graph view.
    pUnten->hide();

    pbBottomInfo = new PaintBox(this);
    pbBottomInfo->setObjectName(QStringLiteral("pbBottomInfo"));
    outer->addWidget(pbBottomInfo);

    pbMain->onPaintBuffer = [this](PaintBox&, QImage& image) { DrawGraph(image); };
    // Drawing a long protocol takes a while: an expose shows the graph as drawn,
    // every change of what it shows invalidates it.
    pbMain->cacheKey = [this] {
        // The form colour fills the upper 32 bits, the language sits from bit 1 up and the
        // high-speed flag takes bit 0. For example, colour 0x00F0F0F0, language 1 and high speed
        // give 0x00F0F0F000000003, so changing any of the three forces a redraw.
        return quint64(ColorScheme().formColor32) << 32 | quint64(CurrentLanguage()) << 1
            | quint64(host_.NeedHighSpeed());
    };
    pbBottomInfo->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintBottomInfo(image); };

    struct GraphButton {
        PaintBox* box;
        void (*paint)(PaintBox&, QImage&, double);
        int move;
        int points;
    };
    // The plain arrows move 150 points and the double arrows 300; start and end ignore the count,
    // so it is 0.
    const GraphButton graphButtons[] = {
        {pbGrStart, PaintGlyphToStart, int(GraphMove::ToStart), 0},
        {pbGrLeft, PaintGlyphBack, int(GraphMove::Back), 150},
        {pbGrJLeft, PaintGlyphFastBack, int(GraphMove::Back), 300},
        {pbGrRight, PaintGlyphForward, int(GraphMove::Forward), 150},
        {pbGrJRight, PaintGlyphFastForward, int(GraphMove::Forward), 300},
        {pbGrEnd, PaintGlyphToEnd, int(GraphMove::ToEnd), 0},
    };
    for (const GraphButton& b : graphButtons) {
        // The function pointer, move and count are copied into the lambdas, because graphButtons
        // is a local array that no longer exists once the constructor returns.
        auto paint = b.paint;
        b.box->onPaintBuffer = [this, paint](PaintBox& box, QImage& image) { paint(box, image, mySf); };
        WireButtonHandlersB(*b.box);
        const int move = b.move;
        const int points = b.points;
        connect(b.box, &PaintBox::clicked, this, [this, move, points] { MoveGraph(move, points); });
    }
    pbAll->onPaintBuffer = [this](PaintBox& box, QImage& image) { PaintGlyphFull(box, image, mySf); };
    WireButtonHandlersB(*pbAll);
    connect(pbAll, &PaintBox::clicked, this, [this] { ShowAll(); });

    // With the filter installed on every area and on the single view's children that exist now,
    // navigation and language keys reach HandleKey wherever the focus is.
    for (QWidget* w : std::initializer_list<QWidget*>{MemoProt, singleView_, pbMain, pUnten, pbBottomInfo, menus_->MenuBar()})
        w->installEventFilter(this);
    for (QWidget* w : singleView_->findChildren<QWidget*>())
        w->installEventFilter(this);

    // ApplyDpi takes a ppi value, so the factor is turned back into one; resize comes after it
    // because it needs the new mySf.
    ApplyDpi(96.0 * DpiFactorOf(this));
    resize(RoundToInt(kDesignWidth * mySf), RoundToInt(kDesignHeight * mySf));
    SetTexts();
    // The viewer starts with nothing loaded, and the menus are set to match.
    EnableViews(false);
}

TProtokoll::~TProtokoll() = default;

// ---------------------------------------------------------------- menus

void TProtokoll::RefreshMenus()
{
    menus_->Refresh(host_.GetMessungLaeuft(), loaded_, lastMode);
}

void TProtokoll::SetTexts()
{
    menus_->SetTexts();
    // The generic title is only restored when no protocol is loaded, so the date and event caption
    // survive a language change.
    if (windowTitle().isEmpty() || !loaded_)
        setWindowTitle(GetTextById(kProtokollTextReport));
    RefreshMenus();
    pbAll->update();
    // Only the visible view is redrawn; the report text is rebuilt from the data only when a
    // protocol is loaded.
    if (singleView_->isVisible())
        singleView_->SetTexts();
    else if (MemoProt->isVisible() && loaded_)
        MemoProtokoll(*MemoProt, pdaten.get());
}

void TProtokoll::ApplyColors()
{
    StyleForm(this);
    menus_->ApplyColors();
    StyleMemo(MemoProt, mySf);
    singleView_->ApplyColors();
    // The navigation glyphs and the bottom info strip are buffered paint boxes, so each one is
    // asked to repaint in the new colours.
    for (PaintBox* b : findChildren<PaintBox*>())
        b->update();
    // The graph is drawn once per look; its look changed.
    pbMain->invalidate();
}

void TProtokoll::changeEvent(QEvent* event)
{
    // A Qt language change event rebuilds all texts; the base class still gets the event.
    if (event->type() == QEvent::LanguageChange)
        SetTexts();
    QWidget::changeEvent(event);
}

// ---------------------------------------------------------------- views

void TProtokoll::SetMode(int anzeigeMode)
{
    // Any mode other than graph or single values falls back to the report.
    if (anzeigeMode == kViewGraph)
        ShowGraphView();
    else if (anzeigeMode == kViewSingleValues)
        ShowSingleValueView();
    else
        ShowReportView();
}

void TProtokoll::SetGraphPanelsVisible(bool v)
{
    // The single view is always hidden here; the graph panels and the report memo are shown the
    // other way round from each other.
    singleView_->hide();
    pUnten->setVisible(v);
    pbMain->setVisible(v);
    MemoProt->setVisible(!v);
}

void TProtokoll::ShowGraphView()
{
    SetGraphPanelsVisible(true);
    menus_->ShowGraphItems();
    lastMode = kViewGraph;
    RefreshMenus();
    pbMain->invalidate();
}

void TProtokoll::ShowReportView()
{
    SetGraphPanelsVisible(false);
    menus_->ShowReportItems();
    lastMode = kViewReport;
    if (loaded_)
        MemoProtokoll(*MemoProt, pdaten.get());
    RefreshMenus();
}

void TProtokoll::ShowSingleValueView()
{
    // When single values are disabled or already shown, only the menus are refreshed, so EnterView
    // does not run again.
    if (!menus_->SingleValuesAction()->isEnabled() || lastMode == kViewSingleValues) {
        RefreshMenus();
        return;
    }
    BusyCursor busy;
    pUnten->hide();
    pbMain->hide();
    MemoProt->hide();
    singleView_->show();
    menus_->ShowSingleValueItems(host_.GetMessungLaeuft());
    lastMode = kViewSingleValues;
    RefreshMenus();
    singleView_->EnterView();
    singleView_->setFocus();
}

void TProtokoll::EnableViews(bool value)
{
    // The actions are worked out before loaded_ changes; columns are applied only when a protocol
    // is now loaded.
    const ViewerActions a = EnabledViewerActions(value, host_.GetMessungLaeuft());
    loaded_ = value;
    menus_->EnableViews(a, value, host_.GetMessungLaeuft());
    if (value)
        ApplyColumns();
}

void TProtokoll::ApplyColumns()
{
    singleView_->SetColumns(menus_->ColumnShown(0), menus_->ColumnShown(1), menus_->ColumnShown(2));
}

void TProtokoll::SetCaptionFromData()
{
    // The caption is the start date, a space and the event name from the loaded data.
    setWindowTitle(DateText(pdaten->run().GetStartTime()) + QLatin1Char(' ') + pdaten->eventTexts().GetVeranstaltung());
}

// ---------------------------------------------------------------- loading

bool TProtokoll::LoadProt(const QString& fn)
{
    Waiting wait(*this);
    // For a missing file, the title goes back to the generic one and the message shows the text
    // with the file name on the next line.
    if (!QFileInfo::exists(fn)) {
        setWindowTitle(GetTextById(kProtokollTextReport));
        MessageTextIds msg;
        msg.text = GetTextById(kTextFileNotFound) + QStringLiteral("\r\n") + fn;
        msg.header = kProtokollTextReport;
        msg.right = kProtokollTextOkay;
        msg.owner = this;
        ShowMessageText(msg);
        return false;
    }
    BusyCursor busy;
    // Loaded aside: a protocol that does not load leaves the shown one, its name and
    // its actions as they were.
    TDaten fresh;
    // If the viewer was released while the file was loading, the result is dropped and pdaten,
    // proName and the menus stay untouched.
    const int loaded = fresh.file().LoadFromFile(fn, TDatenFile::kLoadFull);
    if (released_)
        return false;
    if (loaded != TDatenFile::kLoadOk || !fresh.Loaded()) {
        // Said before anything else opens (the file dialog), also after the right
        // password of a damaged encrypted file.
        QFile file(fn);
        // A message is only built for kLoadFailed; any other result that is not OK, or an OK load
        // whose data reports not loaded, returns false silently. The file is opened here only to
        // get the system's error text when the open fails.
        const QString why = loaded != TDatenFile::kLoadFailed
            ? QString()
            : ProtocolOpenFailureReason(fresh.file().LastLoadProblem(),
                                        file.open(QIODevice::ReadOnly) ? QString() : file.errorString());
        if (!why.isEmpty()) {
            MessageTextIds msg;
            msg.text = FormatText(GetTextById(kTextCannotOpen), {QDir::toNativeSeparators(fn), why});
            msg.header = kProtokollTextReport;
            msg.right = kProtokollTextOkay;
            msg.owner = this;
            ShowMessageText(msg);
        }
        return false;
    }
    // The old values are cleared before the copy. proName keeps the path for the next dialog and
    // for export, and fnt keeps it for the bottom strip.
    pdaten->InitValues();
    fresh.CopyTo(*pdaten);
    proName = fn;
    fnt = proName;
    pbBottomInfo->update();
    EnableViews(true);
    // The viewer switches to the report only if EnableViews left the report action enabled.
    if (menus_->ReportAction()->isEnabled())
        ShowReportView();
    singleView_->BuildMarksAndOverview();
    SetCaptionFromData();
    pbMain->invalidate();
    return true;
}

// Loads a copy of in-memory data and leaves proName unchanged. Without any values the views are
// not enabled and false is returned, but the graph is still invalidated.
bool TProtokoll::LoadProt(const TDaten& daten)
{
    BusyCursor busy;
    pdaten->InitValues();
    daten.CopyTo(*pdaten);
    const bool hasValues = pdaten->lists().GetWerteAnzahl() > 0;
    if (hasValues) {
        EnableViews(true);
        singleView_->BuildMarksAndOverview();
        SetCaptionFromData();
    }
    pbMain->invalidate();
    return hasValues;
}

int TProtokoll::DoFileSelect()
{
    Waiting wait(*this);
    const std::unique_ptr<IOpenFileDialog> opd = host_.MakeOpenFileDialog();
    // With no dialog available, the selection counts as cancelled.
    if (!opd)
        return kFileSelectCancelled;
    OpenDialogRequest request;
    request.title = GetTextById(kTextSelectReport);
    request.filter = GetTextById(kTextReportFilter);
    // The dialog opens in the folder of the last loaded protocol, or in its default folder if
    // there is none.
    request.folder = proName.isEmpty() ? QString() : QFileInfo(proName).absolutePath();
    const std::optional<QString> chosen = opd->Execute(request);
    // The modal dialog can outlast a Release, so a chosen file is ignored once released_ is set.
    if (!chosen || released_)
        return kFileSelectCancelled;
    // A vanished file returns kFileSelectNotLoaded here without the not-found message that
    // LoadProt would show.
    if (!QFileInfo::exists(*chosen))
        return kFileSelectNotLoaded;
    return LoadProt(*chosen) ? kFileSelectLoaded : kFileSelectNotLoaded;
}

// ---------------------------------------------------------------- export and print

void TProtokoll::ExportCsv()
{
    // Export is refused while a measurement runs or when nothing is loaded.
    if (!loaded_ || host_.GetMessungLaeuft())
        return;
    Waiting wait(*this);
    // A copy of the running measurement has no file of its own: it is the protocol's.
    RunCsvExport(this, *pdaten, proName.isEmpty() ? pdaten->techTexts().GetSaveName() : proName, answerCsvDialog);
}

void TProtokoll::PrintProt()
{
    if (!loaded_ || host_.GetMessungLaeuft() || !CanPrintProtocol(pdaten->run().GetStartTime(), pdaten->run().GetStopTime()))
        return;
    {
        Waiting wait(*this);
        // The print's dialogs belong to the viewer: they stand over it, and the window
        // manager keeps the viewer, not the main window, under them.
        const std::unique_ptr<TAuswertung> writer = host_.MakeReportWriter(this);
        if (writer)
            writer->DoProt(pdaten.get(), false);
    }
    // The operator goes on where the print was asked from.
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

// ---------------------------------------------------------------- closing

void TProtokoll::Set_msg(ICommandSink* mh, int mi, int ci)
{
    // Stores the sink and the two ids that PostClose sends with each close request.
    mWin = mh;
    mClose = mi;
    cClose = ci;
}

void TProtokoll::PostClose(int arg)
{
    // A close request is dropped when the main window is not ready or no sink has been set.
    if (MainWindowReady.load() && mWin)
        mWin->post(mClose, cClose, arg);
}

void TProtokoll::RequestClose()
{
    PostClose(MainCmd::ProtocolViewerClose);
}

void TProtokoll::Release()
{
    // The viewer is hidden at once; if a Waiting step is still running, the last Waiting
    // destructor calls deleteLater instead.
    released_ = true;
    hide();
    if (waiting_ == 0)
        deleteLater();
}

TProtokoll::Waiting::Waiting(TProtokoll& viewer) : viewer_(viewer)
{
    ++viewer_.waiting_;
}

TProtokoll::Waiting::~Waiting()
{
    // Freed after the step that waited has returned all the way.
    if (--viewer_.waiting_ == 0 && viewer_.released_)
        viewer_.deleteLater();
}

void TProtokoll::closeEvent(QCloseEvent* event)
{
    // The main window releases the viewer, outside this handler.
    event->ignore();
    RequestClose();
}

// ---------------------------------------------------------------- graph

void TProtokoll::ShowAll()
{
    // Show-all stays in effect until the next move of the graph.
    bShowAll = true;
    pbMain->invalidate();
}

void TProtokoll::MoveGraph(int graphMove, int points)
{
    // Every move ends show-all; the positions are kept by lg's cursor.
    bShowAll = false;
    switch (GraphMove(graphMove)) {
    case GraphMove::ToStart:
        lg.cursor().SetAntPos(0);
        break;
    case GraphMove::Back:
        lg.cursor().AntMinus(points);
        break;
    case GraphMove::Forward:
        lg.cursor().AntPlus(points);
        break;
    case GraphMove::ToEnd:
        lg.cursor().AntEnd();
        break;
    case GraphMove::None:
        break;
    }
    pbMain->invalidate();
}

void TProtokoll::DrawGraph(QImage& image)
{
    image.fill(QColor32(ColorScheme().formColor32));
    // The background is filled even when there is nothing to draw, so that case draws an empty
    // form.
    if (!loaded_ && pdaten->lists().GetWerteAnzahl() == 0)
        return;
    const QSize size = image.deviceIndependentSize().toSize();
    // The graph's area leaves out the left panel's width; a zero or negative size draws nothing
    // more.
    const int width = size.width() - pLinks->width();
    if (width <= 0 || size.height() <= 0)
        return;
    ::InitFontSettings(lg, mySf);
    lg.style().SetBackgroundColor(0x00FFFFFFu);
    AntiAliasedGraphOptions o;
    o.drawAll = bShowAll;
    o.showLeq = menus_->CurvesShown(0);
    o.showLeqK = menus_->CurvesShown(1);
    o.showPeak = menus_->CurvesShown(2);
    o.highSpeed = host_.NeedHighSpeed();
    o.useAnt = false;
    o.scale = mySf;
    o.langId = CurrentLanguage();
    o.surface = ColorScheme().formColor;
    QPainter p(&image);
    DrawDirect(lg, p, pdaten.get(), o, QRectF(0, 0, width, size.height()));
}

QImage TProtokoll::RenderGraph()
{
    return pbMain->renderBuffer();
}

void TProtokoll::PaintBottomInfo(QImage& image)
{
    image.fill(QColor32(ColorScheme().formColor32));
    // A name of zero or one character leaves the strip blank.
    if (fnt.size() <= 1)
        return;
    const QSize size = image.deviceIndependentSize().toSize();
    QPainter p(&image);
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(std::max(1, RoundToInt(12 * mySf)));
    p.setFont(font);
    p.setPen(QWinColor(ColorScheme().textColor));
    const int margin = pLinks->width();
    // The text is inset by the left panel's width on both sides and elided in the middle; a
    // 979-pixel strip at mySf 1 leaves 979 − 30 = 949 pixels.
    const QRect r(margin, 0, std::max(0, size.width() - 2 * margin), size.height());
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(fnt, Qt::ElideMiddle, r.width()));
}

// ---------------------------------------------------------------- keys and wheel

bool TProtokoll::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad modifier is removed so keypad keys count as plain keys; Ctrl+D and Ctrl+E switch
    // the language.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && (key == Qt::Key_D || key == Qt::Key_E)) {
        SwitchLanguage(key == Qt::Key_D ? kLangGerman : kLangEnglish);
        return true;
    }
    // Any other modified key is not handled, so it goes on to the focused widget.
    if (mods != Qt::NoModifier)
        return false;
    if (lastMode == kViewGraph) {
        const GraphStep step = GraphStepForKey(key);
        if (step.move == GraphMove::None)
            return false;
        MoveGraph(int(step.move), step.points);
        return true;
    }
    if (lastMode == kViewSingleValues)
        return singleView_->HandleKey(key, modifiers);
    return false;
}

void TProtokoll::SwitchLanguage(int language)
{
    // Switching to the language already in use sends no command.
    if (CurrentLanguage() == language)
        return;
    SendMainCommand(MainCmd::Language, language);
    SetTexts();
}

bool TProtokoll::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key HandleKey takes is consumed here, so the child widget that had focus never sees
        // it.
        if (HandleKey(key->key(), key->modifiers()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TProtokoll::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void TProtokoll::wheelEvent(QWheelEvent* event)
{
    if (lastMode != kViewGraph) {
        QWidget::wheelEvent(event);
        return;
    }
    // A delta that maps to no step still ends show-all and redraws, because MoveGraph runs for
    // GraphMove::None too.
    const GraphStep step = GraphStepForWheel(event->angleDelta().y());
    MoveGraph(int(step.move), step.points);
    event->accept();
}

// ---------------------------------------------------------------- layout

void TProtokoll::ApplyDpi(double ppi)
{
    // A ppi of zero or below falls back to scale 1. At 120 ppi, mySf is 1.25 and the font size is
    // RoundToInt(1.375 × 9 × 1.25) = RoundToInt(15.47).
    mySf = ppi > 0 ? ppi / 96.0 : 1.0;
    setFont(ProgramFont(std::max(1, RoundToInt(1.375 * 9 * mySf))));
    Panel1->setFixedHeight(RoundToInt(kMargin * mySf));
    pLinks->setFixedWidth(RoundToInt(kMargin * mySf));
    pUnten->setFixedHeight(RoundToInt(kButtonPanel * mySf));
    for (PaintBox* b : {pbAll, pbGrStart, pbGrLeft, pbGrJLeft, pbGrRight, pbGrJRight, pbGrEnd}) {
        b->setFixedSize(RoundToInt(kButton * mySf), RoundToInt(kButton * mySf));
        b->setTag(0);
        b->update();
    }
    // The bottom info strip is 21 design pixels high.
    pbBottomInfo->setFixedHeight(RoundToInt(21 * mySf));
    StyleMemo(MemoProt, mySf);
    SetMemoTabStops(*MemoProt);
    singleView_->ApplyDpi(mySf);
    pbBottomInfo->update();
    pbMain->invalidate();
}
