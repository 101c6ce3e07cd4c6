/*
 * Builds the modal "Max SPL below Limit!" window and runs it. The top is one painted area holding
 * a warning symbol, the header text and the info text in red. Below it is a panel with an editable
 * memo and three painted buttons; each button ends the modal loop with kHeadroomCancel,
 * kHeadroomCalibrate or kHeadroomStart. Every text setter and every scale change runs layoutText
 * again, which sizes the buttons, text blocks and window, so the window always fits its current
 * text. HeadroomDialog::Show fills one window, runs it, and copies the memo back out whichever way
 * it closed.
 */
#include "protocol/ui/TiLevel.h"

#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/DialogText.h"

#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTiLevelTextCaption = 317;
constexpr int kTiLevelTextCancel = 268;
constexpr int kTiLevelTextCalibrate = 269;
constexpr int kTextStart = 270;
constexpr int kSymbolWarning = 2;
constexpr int kMemoHeight = 75;

} // namespace

// The children are all created before LayoutForScale runs, because layoutText places every one of
// them and uses the button heights.
TiLevel::TiLevel(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setModal(true);
    setWindowTitle(GetTextById(kTiLevelTextCaption));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QWinColor(ColorScheme().formColor));
    setPalette(pal);
    setAutoFillBackground(true);

    pbText = new PaintBox(this);
    panel = new QWidget(this);
    mLimit = new QPlainTextEdit(panel);
    mLimit->setObjectName(QStringLiteral("mLimit"));
    pbAbbruch = new PaintBox(panel);
    pbCal = new PaintBox(panel);
    pbTrotzdem = new PaintBox(panel);

    pbText->onPaintBuffer = [this](PaintBox&, QImage& image) { paintText(image); };
    pbAbbruch->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTiLevelTextCancel), true, false); };
    pbCal->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTiLevelTextCalibrate), true, false); };
    pbTrotzdem->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextStart), true, false); };
    for (PaintBox* b : {pbAbbruch, pbCal, pbTrotzdem})
        WireButtonHandlersA(*b);
    // The value passed to done() becomes the result of exec() in HeadroomDialog::Show.
    connect(pbAbbruch, &PaintBox::clicked, this, [this] { done(kHeadroomCancel); });
    connect(pbCal, &PaintBox::clicked, this, [this] { done(kHeadroomCalibrate); });
    connect(pbTrotzdem, &PaintBox::clicked, this, [this] { done(kHeadroomStart); });

    LayoutForScale(DpiFactorOf(this));
}

// The close box and Escape both go through reject(), so they give the cancel value instead of
// QDialog's default of 0.
void TiLevel::reject()
{
    done(kHeadroomCancel);
}

// Each setter lays the window out again, because the text height decides the window height.
void TiLevel::SetHeader(const QString& text)
{
    header_text = text;
    layoutText();
}

void TiLevel::SetText(const QString& text)
{
    info_text = text;
    layoutText();
}

void TiLevel::SetLimitText(const QString& text)
{
    SetMemoText(mLimit, text);
}

QString TiLevel::GetLimitText() const
{
    // QPlainTextEdit separates lines with '\n', and this turns them into CR LF; for example "a\nb"
    // becomes "a\r\nb".
    return mLimit->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
}

void TiLevel::LayoutForScale(double scale)
{
    // A scale that is zero or negative falls back to 1.0. At 1.5 the spacing becomes 24 pixels.
    mySf = scale > 0 ? scale : 1.0;
    mySpace = int(std::nearbyint(16 * mySf));
    StyleMemo(mLimit, mySf);
    pbText->setFont(ProgramFontPt(9, mySf, true));
    layoutText();
}

void TiLevel::layoutText()
{
    // pbText is still null only while the constructor is creating the widgets.
    if (!pbText)
        return;
    const int s = mySpace;
    for (PaintBox* b : {pbAbbruch, pbCal, pbTrotzdem})
        InitButton(*b, true, mySf);
    const int w = std::max({GetButtonWidth(*pbAbbruch, GetTextById(kTiLevelTextCancel), mySf),
        GetButtonWidth(*pbCal, GetTextById(kTiLevelTextCalibrate), mySf), GetButtonWidth(*pbTrotzdem, GetTextById(kTextStart), mySf)});
    // The three buttons share the width of the widest caption. For example, w = 110 and s = 16
    // give a client width of 394 and a text area 362 wide.
    const int clientWidth = 3 * w + 4 * s;
    const int areaWidth = clientWidth - 2 * s;

    const QFont font = ProgramFontPt(9, mySf, true);
    symbolRect = DialogSymbolRect(areaWidth, mySf);
    const int textWidth = symbolRect.right() + 1 - s;
    rHeader = MeasureTextBlock(font, 0, 0, textWidth, header_text);
    // The info block starts one spacing below the header block.
    rInfo = MeasureTextBlock(font, 0, rHeader.bottom() + 1 + s, textWidth, info_text);
    // The area takes the taller of the text and the symbol, so neither one is clipped.
    const int areaHeight = std::max(rInfo.bottom() + 1, symbolRect.bottom() + 1);
    pbText->setGeometry(s, s, areaWidth, areaHeight);

    const int memoHeight = int(std::nearbyint(kMemoHeight * mySf));
    const int buttonHeight = pbAbbruch->height();
    // The panel has one spacing above the memo, one between the memo and the buttons, and one
    // below the buttons; at scale 1 that is 48 + 75 + button height.
    const int panelHeight = 3 * s + buttonHeight + memoHeight;
    panel->setGeometry(0, s + areaHeight, clientWidth, panelHeight);
    mLimit->setGeometry(s, s, clientWidth - 2 * s, memoHeight);
    const int buttonTop = panelHeight - s - buttonHeight;
    pbAbbruch->setGeometry(s, buttonTop, w, buttonHeight);
    // Cancel sits at the left, Calibrate in the centre and Start at the right.
    pbCal->setGeometry((clientWidth - w) / 2, buttonTop, w, buttonHeight);
    pbTrotzdem->setGeometry(clientWidth - s - w, buttonTop, w, buttonHeight);
    setFixedSize(clientWidth, s + areaHeight + panelHeight);
    pbText->update();
}

void TiLevel::paintText(QImage& image)
{
    const TColorScheme& scheme = ColorScheme();
    QPainter p(&image);
    p.fillRect(QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), QWinColor(scheme.formColor));
    // A paint device allows only one active QPainter at a time, so this painter is ended while
    // PaintDialogSymbol draws on the image and begun again afterwards.
    p.end();
    PaintDialogSymbol(image, kSymbolWarning, symbolRect);
    p.begin(&image);
    p.setFont(ProgramFontPt(9, mySf, true));
    p.setPen(QWinColor(scheme.textColor));
    DrawTextBlock(p, rHeader, header_text);
    p.setPen(QColor32(scheme.redTextColor32));
    DrawTextBlock(p, rInfo, info_text);
}

void TiLevel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is centred on the screen's available area only until the screen hook is in place.
    if (!screenHooked_) {
        // Centred on the screen, not on the owner.
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // windowHandle() can be null before the native window exists, so the hook is tried again on
    // each show until it succeeds. After that, moving to another screen redoes the layout for the
    // new DPI.
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { LayoutForScale(DpiFactorOf(this)); });
    }
}

// limitText is both input and output: it receives the memo text even when the user cancels.
int HeadroomDialog::Show(const QString& header, const QString& text, QString& limitText)
{
    TiLevel window(owner_);
    window.SetHeader(header);
    window.SetText(text);
    window.SetLimitText(limitText);
    const int result = window.exec();
    limitText = window.GetLimitText();
    return result;
}
