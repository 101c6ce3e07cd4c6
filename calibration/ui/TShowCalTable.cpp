/*
 * Shows the calibration log as a window with these parts: a list of entries, a strip of paging
 * arrows, a details panel for the chosen entry or for statistics, a device line, and Edit, Clear
 * and Close buttons, plus menus to print, clear the log and filter by kind or device. The list
 * model holds the log, the filters, the selection and the scroll state. This window turns clicks,
 * keys and menu picks into model calls and repaints. It runs a full relayout (Refilter) when the
 * filtered set changes, and only remeasures (ApplySelection) when just the selection moves.
 * Closing is always asked of the main window by posting CalTableClosed, and Dismiss does the
 * actual hiding and deleting. The entry editor is opened on demand and reports its closing back
 * through sink_ as a CommandEvent, which event handles.
 */
#include "calibration/ui/TShowCalTable.h"

#include "calibration/CalListPrint.h"
#include "calibration/ui/TCalLogEdit.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"
#include "protocol/ReportPrinter.h"
#include "protocol/ui/QtReportPrinter.h"
#include "foundation/MainCommands.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {


// Ids handed to GetTextById and to the message prompts for captions, menu items, buttons, column
// headers and the cancel answer.
constexpr int kTextClose = 19;
constexpr int kShowCalTableTextCancel = 403;
constexpr int kTextPrint = 698;
constexpr int kTextCaption = 1009;
constexpr int kTextClear = 1012;
constexpr int kTextEdit = 1013;
constexpr int kTextList = 1016;
constexpr int kTextClearList = 1017;
constexpr int kTextFilter = 1096;
constexpr int kTextCalibration = 736;
constexpr int kTextVerification = 1087;
constexpr int kTextAllEntries = 1097;
constexpr int kTextByDevice = 1161;
constexpr int kTextListAll = 1165;
constexpr int kTextDate = 774;
constexpr int kTextTime = 681;
constexpr int kTextReference = 1006;
constexpr int kTextDeviation = 1098;
constexpr int kTextCalibrator = 1019;
constexpr int kTextRemark = 765;

// Rounds a scaled size to whole pixels, so every layout figure below is an int.
int R(double x)
{
    return RoundToInt(x);
}

// The list's font size is 11 times the scale and then rounded; at scale 1.25 that is R(13.75) =
// 14.
QFont ListFont(double scale, bool bold = false)
{
    return ProgramFont(R(11 * scale), bold);
}

// The details panel uses 9 passed together with the scale to ProgramFontPt, so its size is worked
// out apart from the list font.
QFont DetailsFont(double scale, bool bold = false)
{
    return ProgramFontPt(9, scale, bold);
}

} // namespace

// A fixed-size top-level window whose layout has no margins. The client area gets a fixed size in
// LayoutForScale, and the layout's SetFixedSize makes the window follow it. sink_ points back at
// this window and is passed to the editor, so the editor's close command arrives here as an event.
TShowCalTable::TShowCalTable(QWidget* owner, TCalLog* log, PrinterFactory printer)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
    , model_(log)
    , printer_(std::move(printer))
    , sink_(this)
{
    setObjectName(QStringLiteral("TShowCalTable"));
    // A list left open never keeps the program running after its main window closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    StyleForm(this);
    // Without a factory from the caller, each print makes a new QtReportPrinter parented to this
    // window.
    if (!printer_)
        printer_ = [this] { return std::unique_ptr<IReportPrinter>(std::make_unique<QtReportPrinter>(this)); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    menuBar_ = new QMenuBar(this);
    StyleMenuBar(menuBar_);
    layout->setMenuBar(menuBar_);
    client_ = new QWidget(this);
    layout->addWidget(client_);

    pbMain = new PaintBox(client_);
    pbRight = new PaintBox(client_);
    pbBottom = new PaintBox(client_);
    pbDevice = new PaintBox(client_);
    pbEdit = new PaintBox(client_);
    pbDelete = new PaintBox(client_);
    pbClose = new PaintBox(client_);
    pbMain->setObjectName(QStringLiteral("pbMain"));
    pbRight->setObjectName(QStringLiteral("pbRight"));
    pbBottom->setObjectName(QStringLiteral("pbBottom"));
    pbDevice->setObjectName(QStringLiteral("pbDevice"));
    pbEdit->setObjectName(QStringLiteral("pbEdit"));
    pbDelete->setObjectName(QStringLiteral("pbDelete"));
    pbClose->setObjectName(QStringLiteral("pbClose"));

    pbMain->onPaintBuffer = [this](PaintBox& b, QImage& i) { PaintList(b, i); };
    pbRight->onPaintBuffer = [this](PaintBox& b, QImage& i) { PaintStrip(b, i); };
    pbBottom->onPaintBuffer = [this](PaintBox& b, QImage& i) { PaintDetails(b, i); };
    pbDevice->onPaintBuffer = [this](PaintBox& b, QImage& i) { PaintDevice(b, i); };
    // Painted texts follow the current language at every paint.
    pbEdit->onPaintBuffer = [](PaintBox& b, QImage& i) { PaintButton(b, i, GetTextById(kTextEdit), true, false); };
    pbDelete->onPaintBuffer = [](PaintBox& b, QImage& i) { PaintButton(b, i, GetTextById(kTextClear), true, false); };
    pbClose->onPaintBuffer = [](PaintBox& b, QImage& i) { PaintButton(b, i, GetTextById(kTextClose), true, false); };
    // The three buttons get the shared button handlers. Their clicks then go to Edit,
    // DeleteSelected and RequestClose.
    for (PaintBox* b : {pbEdit, pbDelete, pbClose})
        WireButtonHandlersA(*b);
    connect(pbEdit, &PaintBox::clicked, this, [this] { Edit(); });
    connect(pbDelete, &PaintBox::clicked, this, [this] { DeleteSelected(); });
    connect(pbClose, &PaintBox::clicked, this, [this] { RequestClose(); });
    connect(pbMain, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            ClickList(pos);
    });
    connect(pbRight, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            StripDown(pos);
    });
    // Any mouse release on the strip, whatever the button, clears the held arrow so its fill
    // disappears.
    connect(pbRight, &PaintBox::mouseUp, this, [this](Qt::MouseButton, QPoint) {
        model_.ReleaseHeld();
        pbRight->update();
    });
    // A left click anywhere in the details panel opens the editor, the same as the Edit button.
    connect(pbBottom, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint) {
        if (button == Qt::LeftButton)
            Edit();
    });

    BuildMenus();
    setWindowTitle(GetTextById(kTextCaption));
    // The scale is read before the first DoFilter because that call lays out every box with mySf.
    mySf = DpiFactorOf(this);
    DoFilter(kCalMaskAll);
}

TShowCalTable::~TShowCalTable()
{
    delete hce.data();
}

// Builds both menus once, so their captions keep the language in force at creation. The filter
// menu's checks and device submenu are renewed each time it opens.
void TShowCalTable::BuildMenus()
{
    mmMain = menuBar_->addMenu(GetTextById(kTextList));
    mmMain->setObjectName(QStringLiteral("mmMain"));
    QAction* print = mmMain->addAction(GetTextById(kTextPrint), this, [this] { Print(); });
    print->setObjectName(QStringLiteral("mmPrint"));
    QAction* clear = mmMain->addAction(GetTextById(kTextClearList), this, [this] { ClearAll(); });
    clear->setObjectName(QStringLiteral("mmClearAll"));
    mmMain->addSeparator();
    QAction* exit = mmMain->addAction(GetTextById(kTextClose), this, [this] { RequestClose(); });
    exit->setObjectName(QStringLiteral("mmExit"));

    miFilter = menuBar_->addMenu(GetTextById(kTextFilter));
    miFilter->setObjectName(QStringLiteral("miFilter"));
    miFilterKal = miFilter->addAction(GetTextById(kTextCalibration), this, [this] { DoFilter(kCalMaskCalibrations); });
    miFilterKal->setObjectName(QStringLiteral("miFilterKal"));
    miFilterOff = miFilter->addAction(GetTextById(kTextVerification), this, [this] { DoFilter(kCalMaskVerifications); });
    miFilterOff->setObjectName(QStringLiteral("miFilterOff"));
    miFilterAll = miFilter->addAction(GetTextById(kTextAllEntries), this, [this] { DoFilter(kCalMaskAll); });
    miFilterAll->setObjectName(QStringLiteral("miFilterAll"));
    for (QAction* a : {miFilterKal, miFilterOff, miFilterAll})
        a->setCheckable(true);
    // The device submenu's own item is checkable, so it shows a tick while a device filter is
    // active.
    mmFDSel = miFilter->addMenu(GetTextById(kTextByDevice));
    mmFDSel->setObjectName(QStringLiteral("mmFDSel"));
    mmFDSel->menuAction()->setObjectName(QStringLiteral("mmFDSelItem"));
    mmFDSel->menuAction()->setCheckable(true);
    connect(miFilter, &QMenu::aboutToShow, this, [this] { PrepareFilterMenu(); });
    // The initial call sets the check marks before the menu is first shown.
    PrepareFilterMenu();
}

// Ticks exactly the kind item that matches the model's filter, if any. When the model offers a
// device choice, the device submenu is rebuilt from scratch so it lists the model's current
// devices. "All" maps to index -1, and each device maps to its position in devices().
void TShowCalTable::PrepareFilterMenu()
{
    miFilterKal->setChecked(model_.filter() == kCalMaskCalibrations);
    miFilterOff->setChecked(model_.filter() == kCalMaskVerifications);
    miFilterAll->setChecked(model_.filter() == kCalMaskAll);
    mmFDSel->menuAction()->setChecked(model_.DeviceFilterActive());
    // With one device there is nothing to choose between.
    mmFDSel->menuAction()->setEnabled(model_.OffersDeviceFilter());
    // When no device choice is offered, the submenu keeps its earlier items but is disabled.
    if (!model_.OffersDeviceFilter())
        return;
    mmFDSel->clear();
    QAction* all = mmFDSel->addAction(GetTextById(kTextListAll), this, [this] { SetDeviceFilter(-1); });
    all->setObjectName(QStringLiteral("mmFDAll"));
    all->setCheckable(true);
    all->setChecked(!model_.DeviceFilterActive());
    mmFDSel->addSeparator();
    const QStringList& devices = model_.devices();
    for (int i = 0; i < devices.size(); ++i) {
        QAction* a = mmFDSel->addAction(devices.at(i), this, [this, i] { SetDeviceFilter(i); });
        a->setObjectName(QStringLiteral("mmFD%1").arg(i));
        a->setCheckable(true);
        a->setChecked(model_.deviceFilter() == i);
    }
}

// Without a log nothing is filtered or laid out. This also holds for the constructor's first call.
void TShowCalTable::DoFilter(qint32 mask)
{
    if (!model_.log())
        return;
    model_.DoFilter(mask);
    Refilter();
}

// Relays out only when the model reports that the device filter actually changed.
void TShowCalTable::SetDeviceFilter(int index)
{
    if (model_.SetDeviceFilter(index))
        Refilter();
}

// A new filter changes how many rows the list holds, so the list height and everything under it is
// laid out again before measuring, fitting and painting.
void TShowCalTable::Refilter()
{
    LayoutForScale(mySf);
    MeasureDetails();
    FitToWorkArea();
    RepaintAll();
}

// Only the selection changed. Sizes stay as they are, but the details text and its boxes depend on
// the chosen entry.
void TShowCalTable::ApplySelection()
{
    MeasureDetails();
    FitToWorkArea();
    RepaintAll();
}

void TShowCalTable::MeasureDetails()
{
    const int m = R(0.02 * pbBottom->width());
    const QFont font = DetailsFont(mySf);
    const QFontMetrics fm(font);
    const int top = R(1.1 * QFontMetrics(DetailsFont(mySf, true)).height());
    // The boxes end inside the details panel, which ends left of the buttons.
    const int width = std::max(1, pbBottom->width() - 2 * m);
    TCalLog* log = model_.log();
    const QString remark = model_.HasSelection() ? log->GetEntryRemark(model_.selId()).trimmed() : QString();
    const QString calibrator = model_.HasSelection() ? log->GetEntryCalStr(model_.selId()).trimmed() : QString();
    int remarkHeight = remark.isEmpty() ? 0 : WrappedTextHeight(font, width, remark);
    int calHeight = calibrator.isEmpty() ? 0 : WrappedTextHeight(font, width, calibrator);
    // Long texts from other machines share the panel: the calibrator keeps a line.
    const int available = std::max(0, pbBottom->height() - top);
    const int line = fm.height();
    const int calMin = std::min(calHeight, line);
    remarkHeight = std::min(remarkHeight, std::max(std::min(remarkHeight, line), available - m - calMin));
    calHeight = std::min(calHeight, std::max(0, available - remarkHeight - m));
    taR = QRect(m, top, width, remarkHeight);
    taC = QRect(m, top + remarkHeight + m, width, calHeight);
}

// Moves the window up only when its frame reaches below the screen's available area. Its bottom
// then sits m above the area's bottom, but its top never goes above the area's top, and x is
// unchanged. Example: area 0..1079, frame height 900, m 10 gives y = max(0, 1080 - 10 - 900) =
// 170. A hidden window or one without a screen is left where it is.
void TShowCalTable::FitToWorkArea()
{
    const QScreen* s = screen();
    if (!s || !isVisible())
        return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    const int m = R(0.02 * pbBottom->width());
    if (frame.bottom() + 1 > area.bottom() + 1) {
        const int y = std::max(area.top(), area.bottom() + 1 - m - frame.height());
        move(frame.x(), y);
    }
}

void TShowCalTable::RepaintAll()
{
    for (PaintBox* b : {pbMain, pbRight, pbBottom, pbDevice, pbEdit, pbDelete, pbClose})
        b->update();
}

// Lays out every box for a scale, and treats a non-positive scale as 1. The row pitch dyMain is
// 1.8 list-font lines, and the model turns it into the list height. The arrow strip, 50 × scale
// wide, is shown and counted in the width only when the model can scroll. The details panel is
// three button heights plus four gaps, and the device line is one line plus two gaps. Buttons
// stack at the right edge: Edit at the top, Clear centred in the details panel, Close at the
// bottom of the client.
void TShowCalTable::LayoutForScale(double scale)
{
    mySf = scale > 0 ? scale : 1.0;
    const QFont listFont = ListFont(mySf);
    pbMain->setFont(listFont);
    pbDevice->setFont(listFont);
    pbBottom->setFont(DetailsFont(mySf));
    for (PaintBox* b : {pbEdit, pbDelete, pbClose})
        InitButton(*b, true, mySf);
    const QFontMetrics fm(listFont);
    dyMain = 1.8 * fm.height();

    const int b = R(5 * mySf);
    const int stripWidth = R(50 * mySf);
    const int listWidth = R(680 * mySf);
    const int listHeight = model_.ListHeight(dyMain);
    const int bh = pbClose->height();
    const int bw = pbClose->width();
    pbMain->setGeometry(0, 0, listWidth, listHeight);
    pbRight->setGeometry(listWidth, 0, stripWidth, listHeight);
    pbRight->setVisible(model_.canMove());
    const int clientWidth = listWidth + (model_.canMove() ? stripWidth : 0);
    const int detailsHeight = 3 * bh + 4 * b;
    const int deviceHeight = fm.height() + 2 * b;
    const int clientHeight = listHeight + detailsHeight + deviceHeight;
    const int buttonX = clientWidth - b - bw;
    pbBottom->setGeometry(0, listHeight, std::max(1, buttonX - b), detailsHeight);
    pbDevice->setGeometry(0, listHeight + detailsHeight, std::max(1, buttonX - b), deviceHeight);
    pbEdit->move(buttonX, listHeight + b);
    pbDelete->move(buttonX, listHeight + (detailsHeight - bh) / 2);
    pbClose->move(buttonX, clientHeight - b - bh);
    client_->setFixedSize(clientWidth, clientHeight);

    // The arrow squares are in the strip's own coordinates. At scale 1 with strip 50 and list 680:
    // side 33, inset R(13.6) = 14, so rUp starts at (3, 14) and rDown ends 14 above the list's
    // bottom.
    const int side = R(33 * mySf);
    const int inset = R(0.02 * listWidth);
    rUp = QRect(stripWidth - inset - side, inset, side, side);
    rDown = QRect(stripWidth - inset - side, listHeight - inset - side, side, side);
    // Activating the layout right away lets the window take the new fixed client size before
    // FitToWorkArea reads its frame.
    if (layout())
        layout()->activate();
}

// Turns the click height into a row of pitch dyMain; with dyMain 27, y = 60 is row 2. The model
// maps the row to a list position, and a negative result (no entry there) or an unchanged
// selection does nothing.
void TShowCalTable::ClickList(QPoint pos)
{
    if (dyMain <= 0)
        return;
    const int row = int(std::floor(pos.y() / dyMain));
    const int p = model_.PositionAtRow(row);
    if (p >= 0 && model_.Select(p, false))
        ApplySelection();
}

// Scrolls one step when the press lands in an arrow square. The list and the strip repaint only
// when the model actually moved.
void TShowCalTable::StripDown(QPoint pos)
{
    bool moved = false;
    if (rUp.contains(pos))
        moved = model_.ScrollUp();
    else if (rDown.contains(pos))
        moved = model_.ScrollDown();
    if (moved) {
        pbMain->update();
        pbRight->update();
    }
}

// Needs a log and a selection. An open editor is reused and brought forward, otherwise a new one
// is created. If loading the chosen entry fails, the editor is deleted and nothing is shown.
void TShowCalTable::Edit()
{
    TCalLog* log = model_.log();
    if (!log || !model_.HasSelection())
        return;
    if (hce) {
        hce->raise();
        hce->activateWindow();
    } else {
        hce = new TCalLogEdit(this, log);
    }
    if (!hce->InitLog(log->GetEntryKey(model_.selId()), &sink_, 0)) {
        delete hce.data();
        return;
    }
    hce->show();
    hce->raise();
}

// Called when the editor reports its close. deleteLater defers the deletion to the event loop. The
// model then selects again, and the details are remeasured, because the entry's texts may have
// changed.
void TShowCalTable::EditorClosed()
{
    if (hce) {
        hce->hide();
        hce->deleteLater();
        hce = nullptr;
    }
    model_.Reselect();
    ApplySelection();
}

// Removes the chosen entry only after the prompt's left answer (Clear). The list gets shorter, so
// the whole layout is redone.
void TShowCalTable::DeleteSelected()
{
    if (!model_.HasSelection())
        return;
    const int answer = ShowMessageText({model_.DeleteQuestion(), kTextCaption, kTextClear, 0, kShowCalTableTextCancel, this});
    if (answer != kMsgLeft)
        return;
    if (model_.DeleteSelected())
        Refilter();
}

// After confirmation the log is emptied and the window asks to be closed, since nothing is left to
// list.
void TShowCalTable::ClearAll()
{
    if (!model_.log())
        return;
    if (ShowMessageById({kTextClearList, kTextCaption, kTextClear, 0, kShowCalTableTextCancel, this}) != kMsgLeft)
        return;
    model_.ClearLog();
    Refilter();
    RequestClose();
}

// A new printer comes from the factory for each print, and a null factory result cancels quietly.
// The page draws the currently filtered ids under the current filter, stamped with NowCorrected.
void TShowCalTable::Print()
{
    TCalLog* log = model_.log();
    if (!log || !printer_)
        return;
    std::unique_ptr<IReportPrinter> printer = printer_();
    if (!printer)
        return;
    PrintDocumentRequest request;
    request.title = GetTextById(kTextCaption);
    RunPrintDocument(*printer, request, [&](IReportCanvas& canvas) {
        CalListPrint(canvas, *log, model_.filtered(), model_.filter(), NowCorrected()).Draw();
    });
}

// The window never closes itself. The main window receives CalTableClosed and decides.
void TShowCalTable::RequestClose()
{
    PostMainCommand(MainCmd::CalTableClosed, 0);
}

// Hides the editor too, then deletes this window later. The editor is a child and goes with it.
void TShowCalTable::Dismiss()
{
    if (hce)
        hce->hide();
    hide();
    deleteLater();
}

// Every CommandEvent is consumed, but only the editor's close command acts.
bool TShowCalTable::event(QEvent* event)
{
    if (event->type() == CommandEvent::eventType()) {
        const auto* c = static_cast<const CommandEvent*>(event);
        if (c->kind() == kMsgCommand && c->code() == MainCmd::CalLogEditClosed)
            EditorClosed();
        return true;
    }
    // The base class handles the event first, so the refit below sees the moved or resized frame.
    const bool handled = QWidget::event(event);
    // A window manager frames the window after it is shown: the fit made at the show
    // knew only the bare window, so it is made again with the frame, once.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !framed_ && isVisible()
        && frameGeometry() != geometry()) {
        // framed_ is reset in showEvent, so this refit happens once per show.
        framed_ = true;
        FitToWorkArea();
    }
    return handled;
}

void TShowCalTable::closeEvent(QCloseEvent* event)
{
    // The main window releases the list when it handles the code.
    event->ignore();
    // The ignored close keeps the window open until the main window handles the posted code.
    RequestClose();
}

// PageUp and PageDown scroll without moving the selection. Up and Down move the selection and redo
// the details only when the model reports a change. Other keys go to the base class.
void TShowCalTable::keyPressEvent(QKeyEvent* event)
{
    bool handled = true;
    switch (event->key()) {
    case Qt::Key_PageUp:
        if (model_.ScrollUp()) {
            pbMain->update();
            pbRight->update();
        }
        break;
    case Qt::Key_PageDown:
        if (model_.ScrollDown()) {
            pbMain->update();
            pbRight->update();
        }
        break;
    case Qt::Key_Up:
        if (model_.KeyUp())
            ApplySelection();
        break;
    case Qt::Key_Down:
        if (model_.KeyDown())
            ApplySelection();
        break;
    default:
        handled = false;
    }
    if (!handled)
        QWidget::keyPressEvent(event);
}

// Auto-repeat releases are skipped, so a held key keeps its arrow highlighted until the key is
// really let go.
void TShowCalTable::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat()) {
        model_.ReleaseHeld();
        pbRight->update();
    }
    QWidget::keyReleaseEvent(event);
}

// The screenChanged hook is connected only on the first show that has a native window, so repeated
// shows add no duplicate connections. On each show, the layout is redone only if the scale
// differs, and then the details are measured and the window is fitted to the screen.
void TShowCalTable::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    framed_ = false;
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) {
            LayoutForScale(DpiFactorOf(this));
            MeasureDetails();
            FitToWorkArea();
            RepaintAll();
        });
    }
    const double scale = DpiFactorOf(this);
    if (scale != mySf)
        LayoutForScale(scale);
    MeasureDetails();
    FitToWorkArea();
}

// ---- Painting -----------------------------------------------------------------------

void TShowCalTable::PaintList(PaintBox& box, QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    TCalLog* log = model_.log();
    if (!log || model_.count() == 0)
        return;
    QPainter p(&image);
    const double W = box.width();
    const int gap = R(4 * mySf);
    // Column edges as fractions of the width; each text stays inside its column.
    const int xKind = R(0.02 * W), xDate = R(0.04 * W), xTime = R(0.15 * W), xRef = R(0.24 * W),
              xDev = R(0.34 * W), xCal = R(0.52 * W), xCalEnd = R(0.75 * W) - 1, xRem = R(0.75 * W) + 1,
              xRemEnd = R(0.98 * W);
    const int dy = R(dyMain);
    auto cell = [&](int x, int end, int y, const QString& text) {
        const int width = std::max(0, end - x);
        p.drawText(QRect(x, y, width, dy), Qt::AlignLeft | Qt::AlignTop, FitLine(p.font(), width, text));
    };

    p.setFont(ListFont(mySf, true));
    p.setPen(QColor32(s.textColor32));
    const int headerY = R(dyMain);
    cell(xDate, xTime - gap, headerY, GetTextById(kTextDate));
    cell(xTime, xRef - gap, headerY, GetTextById(kTextTime));
    cell(xRef, xDev - gap, headerY, GetTextById(kTextReference));
    cell(xDev, xCal - gap, headerY, GetTextById(kTextDeviation));
    cell(xCal, xCalEnd, headerY, GetTextById(kTextCalibrator));
    cell(xRem, xRemEnd, headerY, GetTextById(kTextRemark));

    p.setFont(ListFont(mySf));
    const std::vector<int> rows = model_.VisiblePositions();
    for (int k = 0; k < int(rows.size()); ++k) {
        const qint32 id = model_.filtered()[rows[k]];
        const int y = R((k + 2) * dyMain);
        // The chosen row is filled in the text colour and drawn in the form colour. The fill
        // starts 0.2 rows above the text; with dyMain 27 and k = 0, the text is at 54 and the fill
        // at R(48.6) = 49, 27 high.
        if (id == model_.selId()) {
            p.fillRect(QRect(0, R((k + 1.8) * dyMain), box.width(), R(dyMain)), QColor32(s.textColor32));
            p.setPen(QColor32(s.formColor32));
        } else {
            p.setPen(QColor32(s.textColor32));
        }
        const TDateTime when = log->GetEntryDateTime(id);
        cell(xKind, xDate - 1, y, model_.KindLetter(id));
        cell(xDate, xTime - gap, y, DateText(when));
        cell(xTime, xRef - gap, y, TimeText(when));
        cell(xRef, xDev - gap, y, model_.ReferenceText(id));
        cell(xDev, xCal - gap, y, model_.DeviationText(id));
        cell(xCal, xCalEnd, y, log->GetEntryCalStr(id));
        const QString remark = log->GetEntryRemark(id);
        if (!remark.isEmpty())
            cell(xRem, xRemEnd, y, remark);
    }
}

void TShowCalTable::PaintStrip(PaintBox& box, QImage& image)
{
    Q_UNUSED(box);
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    if (!model_.canMove())
        return;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    auto triangle = [&](const QRect& r, bool up, bool possible, bool held) {
        if (!possible)
            return;
        const double w = r.width();
        const double d = 0.3 * w / std::sqrt(2.0);
        const QPointF c = QRectF(r).center();
        const double half = 0.3 * w;
        QPainterPath path;
        if (up) {
            path.moveTo(c.x(), c.y() - d);
            path.lineTo(c.x() + half, c.y() + d);
            path.lineTo(c.x() - half, c.y() + d);
        } else {
            path.moveTo(c.x(), c.y() + d);
            path.lineTo(c.x() + half, c.y() - d);
            path.lineTo(c.x() - half, c.y() - d);
        }
        path.closeSubpath();
        if (held)
            p.fillPath(path, QColor32(ColorToArgb(0x70, ToWinColor(s.foreColor32))));
        QPen pen(QColor32(s.foreColor32));
        pen.setWidth(R(2 * mySf));
        pen.setJoinStyle(Qt::MiterJoin);
        p.strokePath(path, pen);
    };
    triangle(rUp, true, model_.CanScrollUp(), model_.upHeld());
    triangle(rDown, false, model_.CanScrollDown(), model_.downHeld());
}

// With a selection, the kind title sits in the band above taR, and the remark and calibrator fill
// the boxes MeasureDetails sized; an empty box is skipped. Without a selection, the model's
// statistics are drawn when it offers them.
void TShowCalTable::PaintDetails(PaintBox& box, QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    TCalLog* log = model_.log();
    if (!log)
        return;
    QPainter p(&image);
    p.setPen(QColor32(s.textColor32));
    if (model_.HasSelection()) {
        const qint32 id = model_.selId();
        p.setFont(DetailsFont(mySf, true));
        p.drawText(QRect(taR.left(), 0, taR.width(), taR.top()), Qt::AlignLeft | Qt::AlignTop,
                   FitLine(p.font(), taR.width(), model_.KindTitle(id)));
        p.setFont(DetailsFont(mySf));
        if (taR.height() > 0)
            DrawWrappedText(p, taR, log->GetEntryRemark(id).trimmed());
        if (taC.height() > 0)
            DrawWrappedText(p, taC, log->GetEntryCalStr(id).trimmed());
        return;
    }
    if (!model_.ShowsStatistics())
        return;
    p.setFont(DetailsFont(mySf, true));
    // Mean and deviation flank the point at 36% of the list's width. The mean is right-aligned to
    // end 7 × scale before it, and the deviation starts 7 × scale after it.
    const double W = pbMain->width();
    const QFontMetrics fm(p.font());
    const QString sd = model_.StatisticsDeviation();
    const QString mean = model_.StatisticsMean();
    const int sdX = R(0.36 * W + 7 * mySf);
    const int meanEnd = R(0.36 * W - 7 * mySf);
    p.drawText(QRect(sdX, 0, std::max(0, box.width() - sdX), fm.height()), Qt::AlignLeft | Qt::AlignTop,
               FitLine(p.font(), box.width() - sdX, sd));
    p.drawText(QRect(0, 0, std::max(0, meanEnd), fm.height()), Qt::AlignRight | Qt::AlignTop,
               FitLine(p.font(), meanEnd, mean));
}

// The device line turns bold and red while a device filter is active. Its text starts at 2% of the
// list width, like the list's kind column.
void TShowCalTable::PaintDevice(PaintBox& box, QImage& image)
{
    const TColorScheme& s = ColorScheme();
    image.fill(QColor32(s.formColor32));
    if (!model_.log())
        return;
    QPainter p(&image);
    const bool filtered = model_.DeviceFilterActive();
    p.setFont(ListFont(mySf, filtered));
    p.setPen(QColor32(filtered ? s.redTextColor32 : s.textColor32));
    const int x = R(0.02 * pbMain->width());
    const int width = std::max(0, box.width() - x);
    p.drawText(QRect(x, 0, width, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
               FitLine(p.font(), width, model_.DeviceLine()));
}

// Null when no editor is open.
TCalLogEdit* TShowCalTable::Editor() const
{
    return hce.data();
}
