/*
 * Shows the dialog before a start: the location, mode and file check lines, and error lines beside
 * a warning symbol, above a panel with Cancel, Calibrate and a go button, each ending the dialog
 * with its own result code. layoutText measures the blocks top to bottom into rectangles and sizes
 * the text box, the panel and the window from them; paintText only draws into those rectangles.
 * Clicks on the text areas can also end the dialog, with a code from PreStartClickResult.
 * PreStartDialog::Show fills the dialog from content and returns the code of exec.
 */
#include "protocol/ui/TiKal.h"

#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/DialogText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTiKalTextCaption = 234;
constexpr int kTiKalTextCancel = 268;
constexpr int kTextCalibrate = 269;

} // namespace

TiKal::TiKal(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setModal(true);
    setWindowTitle(GetTextById(kTiKalTextCaption));
    const TColorScheme& s = ColorScheme();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QWinColor(s.formColor));
    setPalette(pal);
    setAutoFillBackground(true);

    pbMain = new PaintBox(this);
    panel = new QWidget(this);
    pbCancel = new PaintBox(panel);
    pbSonst = new PaintBox(panel);
    pbDoIt = new PaintBox(panel);

    pbMain->onPaintBuffer = [this](PaintBox&, QImage& image) { paintText(image); };
    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTiKalTextCancel), true, false); };
    pbSonst->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextCalibrate), true, false); };
    pbDoIt->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintButton(b, image, DoItText, true, false); };
    for (PaintBox* b : {pbCancel, pbSonst, pbDoIt})
        WireButtonHandlersA(*b);

    connect(pbCancel, &PaintBox::clicked, this, [this] { done(kPreStartCancel); });
    connect(pbSonst, &PaintBox::clicked, this, [this] { done(kPreStartCalibrate); });
    // The go button ends with kPreStartGo only when the last file check passed; otherwise it ends
    // as a cancel.
    connect(pbDoIt, &PaintBox::clicked, this, [this] { done(fileIsOk ? kPreStartGo : kPreStartCancel); });
    connect(pbMain, &PaintBox::mouseUp, this, [this](Qt::MouseButton button, QPoint at) {
        if (button == Qt::LeftButton)
            clickText(at);
    });

    // Stays hidden until SetFileStatus or Fill shows it.
    pbDoIt->setVisible(false);
    LayoutForScale(DpiFactorOf(this));
}

void TiKal::reject()
{
    // Escape and the close box end with the cancel code, not QDialog::Rejected.
    done(kPreStartCancel);
}

void TiKal::SetFileStatus(int checkResult)
{
    fCheckResult = checkResult;
    // A check result of 0 means the file is usable; any other value hides the go button and turns
    // the file line into PreStartFileLine's text for that result.
    fileIsOk = checkResult == 0;
    pbDoIt->setVisible(fileIsOk);
    layoutText();
}

void TiKal::SetFileName(const QString& fileName)
{
    DateiName = fileName;
    layoutText();
}

void TiKal::AddLocText(const QString& line)
{
    AddBlockLine(locS, line);
    layoutText();
}

void TiKal::AddModeText(const QString& line)
{
    AddBlockLine(modS, line);
    layoutText();
}

void TiKal::AddErrorText(const QString& line)
{
    AddBlockLine(es, line);
    layoutText();
}

void TiKal::ClearLines()
{
    locS.clear();
    modS.clear();
    es.clear();
    // The rectangles are cleared along with the lines, so nothing is drawn at old places before
    // layoutText measures again.
    rLoc = rMode = rFile = rError = dInfoR = QRect();
    layoutText();
}

void TiKal::SetDoItText(const QString& caption)
{
    DoItText = caption;
    SetButtonCaption(*pbDoIt, caption);
    layoutButtons();
    layoutText();
}

bool TiKal::SetWarnMode(int mode)
{
    // Returns whether the mode changed and repaints only then; paintText draws no symbol for a
    // negative mode.
    if (mode == warnMode)
        return false;
    warnMode = mode;
    pbMain->update();
    return true;
}

void TiKal::SetCalibrateVisible(bool visible)
{
    pbSonst->setVisible(visible);
}

void TiKal::UpdateDisplay()
{
    layoutText();
}

void TiKal::Fill(const PreStartContent& content)
{
    // ClearLines runs after the file status and name, then the lists are assigned directly without
    // a layout per line. showDoIt is set after SetFileStatus, so it alone decides whether the go
    // button is shown. UpdateDisplay does the final layout.
    SetFileStatus(content.fileCheck);
    SetFileName(content.fileName);
    ClearLines();
    locS = content.locS;
    modS = content.modS;
    es = content.es;
    SetDoItText(content.doItText);
    SetCalibrateVisible(content.showCalibrate);
    pbDoIt->setVisible(content.showDoIt);
    SetWarnMode(content.warnMode);
    UpdateDisplay();
}

void TiKal::LayoutForScale(double scale)
{
    mySf = scale > 0 ? scale : 1.0;
    // The common gap: 16 pixels at scale 1, 24 at 1.5.
    mySpace = int(std::nearbyint(16 * mySf));
    pbMain->setFont(ProgramFontPt(9, mySf));
    layoutButtons();
    layoutText();
}

void TiKal::layoutButtons()
{
    for (PaintBox* b : {pbCancel, pbSonst, pbDoIt})
        InitButton(*b, true, mySf);
    // All three buttons share the widest caption's width. Example: gap 16 and width 100 give a
    // panel 4·16 + 3·100 = 364 wide, with Calibrate centred at (364 - 100) / 2 = 132.
    buttonWidth = std::max({GetButtonWidth(*pbCancel, GetTextById(kTiKalTextCancel), mySf),
        GetButtonWidth(*pbSonst, GetTextById(kTextCalibrate), mySf), GetButtonWidth(*pbDoIt, DoItText, mySf)});
    const int s = mySpace;
    const int clientWidth = 4 * s + 3 * buttonWidth;
    const int h = pbCancel->height();
    panel->resize(clientWidth, h + 2 * s);
    pbCancel->setGeometry(s, s, buttonWidth, h);
    pbSonst->setGeometry((clientWidth - buttonWidth) / 2, s, buttonWidth, h);
    pbDoIt->setGeometry(clientWidth - s - buttonWidth, s, buttonWidth, h);
}

void TiKal::layoutText()
{
    // The constructor creates pbMain before any layout runs; this guard covers a call before that.
    if (!pbMain)
        return;
    const int s = mySpace;
    const int clientWidth = panel->width();
    const int width = clientWidth - s;
    const QFont font = ProgramFontPt(9, mySf);
    QFont bold = font;
    bold.setBold(true);
    symbolRect = DialogSymbolRect(width, mySf);

    // The location block stops left of the symbol; the mode block is narrowed the same way only
    // when it starts beside the symbol, and otherwise uses the full width.
    rLoc = MeasureTextBlock(font, s, s, symbolRect.right() + 1 - s - s, locS);
    const int modeTop = rLoc.bottom() + 1 + s;
    const int modeRight = modeTop < symbolRect.bottom() + 1 ? symbolRect.left() - s : width - s;
    rMode = MeasureTextBlock(font, s, modeTop, modeRight - s, modS);

    ds = PreStartFileLine(fCheckResult, DateiName);
    const QFontMetrics fm(font);
    const int fileTop = rMode.bottom() + 1 + s;
    const QRect line = MeasureTextBlock(font, s, fileTop, width - 2 * s, ds);
    // With a usable file, the info text takes one line and the file name fills the rest of that
    // line, elided in the middle when painted. Otherwise the whole line is laid out as a block and
    // the name area is empty.
    if (fCheckResult == 0) {
        const int textWidth = fm.horizontalAdvance(ds);
        dInfoR = QRect(s, fileTop, textWidth, fm.height());
        rFile = QRect(s + textWidth, fileTop, std::max(0, width - s - (s + textWidth)), fm.height());
    } else {
        dInfoR = line;
        rFile = QRect(s, fileTop, 0, line.height());
    }
    const int fileBottom = std::max(dInfoR.bottom(), rFile.bottom()) + 1;
    rError = MeasureTextBlock(bold, s, fileBottom + s, width - 2 * s, es);

    // The text box is as tall as the lower of the error block and the symbol, plus one gap; the
    // window adds the top gap and the panel below.
    const int textHeight = std::max(rError.bottom() + 1, symbolRect.bottom() + 1) + s;
    pbMain->setGeometry(0, s, width, textHeight);
    panel->move(0, s + textHeight);
    setFixedSize(clientWidth, s + textHeight + panel->height());
    pbMain->update();
}

void TiKal::paintText(QImage& image)
{
    const TColorScheme& scheme = ColorScheme();
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), QWinColor(scheme.formColor));
    // The painter is ended before PaintDialogSymbol paints into the same image, since an image
    // takes only one active painter at a time, and it is begun again afterwards.
    p.end();
    if (warnMode >= 0)
        PaintDialogSymbol(image, warnMode, symbolRect);
    p.begin(&image);
    const QFont font = ProgramFontPt(9, mySf);
    p.setFont(font);
    p.setPen(QWinColor(scheme.textColor));
    DrawTextBlock(p, rLoc, locS);
    DrawTextBlock(p, rMode, modS);
    DrawTextBlock(p, dInfoR, ds);
    if (fileIsOk) {
        const QString shown = QFontMetrics(font).elidedText(DateiName, Qt::ElideMiddle, rFile.width());
        p.drawText(rFile, Qt::AlignLeft | Qt::AlignTop, shown);
    }
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(QColor32(scheme.redTextColor32));
    DrawTextBlock(p, rError, es);
}

void TiKal::clickText(QPoint at)
{
    const int result = PreStartClickResult(rError, rLoc, rMode, at);
    // 0 means the click hit no active text area, and the dialog stays open.
    if (result != 0)
        done(result);
}

void TiKal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        // Connected once. A screen change scales the fonts, gaps and buttons to that screen's DPI.
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}

int PreStartDialog::Show(const PreStartContent& content)
{
    TiKal window(owner_);
    window.Fill(content);
    // Returns the code the dialog ended with: a button's code, the cancel code from reject, or a
    // code from a text click.
    return window.exec();
}
