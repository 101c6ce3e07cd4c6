/*
 * Runs the modal calibration wizard window as a thin view over a CalibrationWizardModel that holds
 * all of the wizard's state. Button clicks, keys, edits, timer ticks and commands posted back to
 * this window are handed to the model, and after each one Sync copies the model's View into the
 * widgets. Sync also lays out the pages, starts or stops the three timers, repaints the painted
 * boxes and publishes a snapshot to the optional web holder. It closes the dialog once the model
 * reports a result. The seven pages sit on one QStackedWidget, and the painted boxes read the View
 * only when they repaint.
 */
#include "calibration/ui/TKalibrierung.h"

#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"
#include "foundation/ui/WrappedText.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QWidgetAction>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Text id for the Cancel caption, looked up through GetTextById.
constexpr int kKalibrierungTextCancel = 403;
// Design size of the page area and the bottom panel at 96 pixels per inch.
constexpr double kPageWidth = 500;
constexpr double kPageHeight = 287;
constexpr double kMargin = 16;
constexpr double kSmallMargin = 7;
constexpr double kStatusHeight = 19;
constexpr double kCalDataHeight = 66;
// The level and sampling timers both tick every 250 ms, which is four ticks a second.
constexpr int kTickMs = 250;
// The show-next timer fires once, 3 seconds after it starts.
constexpr int kShowNextMs = 3000;

// Maps a square colour to the scheme's 32-bit fill; White falls out of the switch and gets the
// fixed value after it instead of a scheme colour.
TColor32 SquareFill(SquareColour c)
{
    const TColorScheme& s = ColorScheme();
    switch (c) {
    case SquareColour::Red:
        return s.redColor32;
    case SquareColour::Yellow:
        return s.yellowColor32;
    case SquareColour::Green:
        return s.greenColor32;
    case SquareColour::White:
        break;
    }
    return 0xFFFFFFFFu;
}

} // namespace

// The model gets its own copy of env with postToSelf filled in before construction, so the model
// can post codes to this window from its very first call.
TKalibrierung::TKalibrierung(QWidget* owner, CalibrationWizardEnv env, CalibrationWebHolder* web)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , model_([this, &env] {
        // Codes go through the event queue rather than a direct call, so they are handled later in
        // event(), after the current handler and its Sync have returned.
        env.postToSelf = [this](int code, qint64 arg) {
            QCoreApplication::postEvent(this, new CommandEvent(kMsgCommand, code, arg));
        };
        return env;
    }())
    , web_(web)
    , selfSink_(this)
{
    // The order matters: controls must exist before colours and fonts are applied, and the sizes
    // must be set before the web holder is told to send commands here.
    setModal(true);
    CreateControls();
    ApplyColours();
    ApplyDpi(DpiFactorOf(this));
    // web_ may be null; every use in this file checks it first.
    if (web_)
        web_->SetTarget(&selfSink_);
    Sync();
}

TKalibrierung::~TKalibrierung()
{
    // The web server's threads must not reach a window that is going away.
    if (web_)
        web_->Clear();
}

// ---- The caller's operations ----------------------------------------------------------------

void TKalibrierung::SetMode(qint32 newCalMode, double lastRefVal, TDateTime lastCalTimeM, qint32 berechnungsArt,
    double lastKalVal, qint32 kalPos, bool showVgl, TDateTime lastCalTimeR, double lastCalValR)
{
    model_.SetMode(newCalMode, lastRefVal, lastCalTimeM, berechnungsArt, lastKalVal, kalPos, showVgl, lastCalTimeR,
        lastCalValR);
    ApplyDpi(mySf); // the step list's width follows its texts
    Sync();
}

void TKalibrierung::SetCalibratorText(const QString& text)
{
    model_.Calibrator().SetCalibratorText(text);
    Sync();
}

QString TKalibrierung::GetCalibratorText() const
{
    return model_.Calibrator().GetCalibratorText();
}

void TKalibrierung::EnableCalibratorEdit(bool canEdit)
{
    model_.Calibrator().EnableCalibratorEdit(canEdit);
    Sync();
}

void TKalibrierung::EnableModeSelect(bool enableIt)
{
    model_.EnableModeSelect(enableIt);
    Sync();
}

void TKalibrierung::SetRefVol(qint32 newVol)
{
    // Unlike the other operations this one does not call Sync, so the window shows the change only
    // at the next Sync.
    model_.SetRefVol(newVol);
}

void TKalibrierung::ControlKal(qint32 cMode)
{
    // Code 0 is the cancel path, shared by the Cancel button, Escape, reject and the close box.
    model_.ControlKal(cMode);
    Sync();
}

// ---- Controls ---------------------------------------------------------------------------------

void TKalibrierung::CreateControls()
{
    // Labels made by this helper wrap and sit at the top left, which LayoutPages relies on when it
    // measures wrapped heights.
    auto label = [](QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };

    pbCancel = new PaintBox(this);
    pbMitte = new PaintBox(this);
    pbRechts = new PaintBox(this);
    pbStatus = new PaintBox(this);
    pbSteps = new PaintBox(this);
    pcSelect = new QStackedWidget(this);
    // This order must match CalPage's values, because Sync picks the page by indexing the same
    // order with static_cast<int>(v.page).
    for (QWidget** page : {&tsArt, &tsBeschreibung, &tsKalibrierung, &tsVGL, &tsEnde, &tsRef, &tsWarnung}) {
        *page = new QWidget(pcSelect);
        pcSelect->addWidget(*page);
    }

    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kKalibrierungTextCancel), true, false); };
    // The captions are read from the View at paint time, so a Sync followed by update() is enough
    // to relabel the buttons.
    pbMitte->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        PaintButton(b, image, model_.View().middleCaption, true, false);
    };
    pbRechts->onPaintBuffer = [this](PaintBox& b, QImage& image) {
        PaintButton(b, image, model_.View().rightCaption, true, false);
    };
    for (PaintBox* b : {pbCancel, pbMitte, pbRechts})
        WireButtonHandlersB(*b);
    connect(pbCancel, &PaintBox::clicked, this, [this] { ControlKal(0); });
    connect(pbMitte, &PaintBox::clicked, this, [this] {
        model_.PressMiddle();
        Sync();
    });
    connect(pbRechts, &PaintBox::clicked, this, [this] {
        model_.PressRight();
        Sync();
    });
    pbStatus->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintStatus(image); };
    pbSteps->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintSteps(image); };

    // Mode page.
    HeaderMode = new QLabel(GetTextById(545), tsArt);
    HeaderDual = new QLabel(GetTextById(548), tsArt);
    // Keeps a pointer to the model's box, which is valid as long as model_ lives, and paints a
    // fresh copy each time so painting never changes the model's box.
    auto row = [this](PaintBox*& box, const TSelBox& sel, std::function<void()> click) {
        box = new PaintBox(tsArt);
        const TSelBox* s = &sel;
        box->onPaintBuffer = [this, s](PaintBox&, QImage& image) {
            TSelBox copy = *s;
            PaintSelBox(copy, image, mySf);
        };
        connect(box, &PaintBox::clicked, this, [this, click] {
            click();
            Sync();
        });
    };
    // The method rows pass 0 or 1; the microphone rows pass two flags that select both
    // microphones, the measurement one, or the reference one.
    row(pbCalCal, model_.Mode().BoxCalCal(), [this] { model_.ClickMethod(0); });
    row(pbCalSpl, model_.Mode().BoxCalSpl(), [this] { model_.ClickMethod(1); });
    row(pbDBoth, model_.Mode().BoxDBoth(), [this] { model_.ClickMics(true, false); });
    row(pbDMic, model_.Mode().BoxDMic(), [this] { model_.ClickMics(false, false); });
    row(pbDRef, model_.Mode().BoxDRef(), [this] { model_.ClickMics(false, true); });

    // Description page.
    pbLt1 = new PaintBox(tsBeschreibung);
    pbLt1->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintWrapped(b, image, model_.View().descriptionHeader); };
    mKalibrator = new QPlainTextEdit(tsBeschreibung);
    mKalibrator->setObjectName(QStringLiteral("mKalibrator"));
    // If Sync's SetMemoText emits textChanged, this guard keeps the model's own text from coming
    // back to it as an operator edit.
    connect(mKalibrator, &QPlainTextEdit::textChanged, this, [this] {
        if (syncing_)
            return;
        model_.Calibrator().CalibratorTextEdited(mKalibrator->toPlainText());
    });

    // Nominal level page.
    Label1 = label(tsKalibrierung);
    Label1->setText(GetTextById(553));
    Label2 = label(tsKalibrierung);
    Label2->setText(GetTextById(554));
    Label8 = label(tsKalibrierung);
    Edit_Calibrator_SPL = new QLineEdit(tsKalibrierung);
    Edit_Calibrator_SPL->setObjectName(QStringLiteral("Edit_Calibrator_SPL"));
    Edit_Calibrator_SPL->installEventFilter(this);
    Edit_Calibrator_SPL->setContextMenuPolicy(Qt::CustomContextMenu);
    // textEdited fires only for typing, never for setText, so Sync writing the model's text does
    // not loop back here.
    connect(Edit_Calibrator_SPL, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.NominalTextEdited(t);
        Sync();
    });
    popKalNenn = new QMenu(this);
    auto* header = new QWidgetAction(popKalNenn);
    // The menu's first entry is a painted caption, sized to its text plus 32 pixels wide and one
    // line plus 8 pixels high.
    auto* headerBox = new PaintBox(popKalNenn);
    headerBox->onPaintBuffer = [](PaintBox& b, QImage& image) {
        QPainter p(&image);
        DrawHighlightCaption(GetTextById(931), p, QRect(QPoint(0, 0), b.size()));
    };
    headerBox->setMinimumSize(QFontMetrics(font()).horizontalAdvance(GetTextById(931)) + 32,
        QFontMetrics(font()).height() + 8);
    header->setDefaultWidget(headerBox);
    popKalNenn->addAction(header);
    popKal94 = popKalNenn->addAction(QStringLiteral("94 dB"));
    popKal114 = popKalNenn->addAction(QStringLiteral("114 dB"));
    popKalNenn->addSeparator();
    // Empty here; NominalMenu fills in the caption and visibility each time the menu opens.
    popKalRefOld = popKalNenn->addAction(QString());
    connect(popKal94, &QAction::triggered, this, [this] {
        model_.ChooseNominal(94);
        Sync();
    });
    connect(popKal114, &QAction::triggered, this, [this] {
        model_.ChooseNominal(114);
        Sync();
    });
    connect(popKalRefOld, &QAction::triggered, this, [this] {
        model_.ChooseLastUsed();
        Sync();
    });
    // NominalMenu is called for each request, so the last-used entry is current when it pops up.
    connect(Edit_Calibrator_SPL, &QLineEdit::customContextMenuRequested, this,
        [this](const QPoint& pos) { NominalMenu()->popup(Edit_Calibrator_SPL->mapToGlobal(pos)); });

    // Level-check page.
    for (QLabel*& l : lblVgl)
        l = label(tsVGL);
    lKalOn = new QLabel(tsVGL);
    lKalOn->setObjectName(QStringLiteral("lKalOn"));
    for (int i = 0; i < 6; ++i) {
        sl[i] = new PaintBox(tsVGL);
        sl[i]->onPaintBuffer = [this, i](PaintBox&, QImage& image) {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            // The rectangle is inset by half a pixel so the 1-pixel outline lands on whole pixels.
            const QRectF r = QRectF(QPointF(0, 0), image.deviceIndependentSize()).adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(QColor32(ColorScheme().textColor32), 1));
            p.setBrush(QColor32(SquareFill(model_.View().squares[i])));
            p.drawRect(r);
        };
    }
    lLowInput = label(tsVGL);
    lLowInput2 = label(tsVGL);
    pBCrestCheck = new PaintBox(tsVGL);
    pBCrestCheck->setObjectName(QStringLiteral("pBCrestCheck"));
    pBCrestCheck->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintCrest(image); };
    pbCalDataInfo = new PaintBox(tsVGL);
    pbCalDataInfo->setMouseTracking(true);
    pbCalDataInfo->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintCalData(b, image); };
    connect(pbCalDataInfo, &PaintBox::mouseMoved, this, [this](QPoint pos) {
        // A tag of 0 means no highlight, and otherwise it is the symbol index plus one: no symbol
        // (-1) gives 0, symbol 0 gives 1 and symbol 1 gives 2. A repaint happens only when the tag
        // changes.
        const int tag = model_.View().remainingVisible ? 0 : CalDataSymbolAt(pos) + 1;
        if (tag != pbCalDataInfo->tag()) {
            pbCalDataInfo->setTag(tag);
            pbCalDataInfo->update();
        }
    });
    // Releasing the button or leaving the box removes the hover highlight.
    auto resetTag = [this] {
        if (pbCalDataInfo->tag() != 0) {
            pbCalDataInfo->setTag(0);
            pbCalDataInfo->update();
        }
    };
    connect(pbCalDataInfo, &PaintBox::mouseUp, this, resetTag);
    connect(pbCalDataInfo, &PaintBox::mouseLeft, this, resetTag);
    // Symbol 0 opens the calibrator data and symbol 1 the nominal level; a press outside both does
    // nothing in the model but still calls Sync.
    connect(pbCalDataInfo, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint pos) {
        const int symbol = CalDataSymbolAt(pos);
        if (symbol == 0)
            model_.EditCalibratorData();
        else if (symbol == 1)
            model_.EditNominalLevel();
        Sync();
    });
    pbUseIpControl = new PaintBox(tsVGL);
    pbUseIpControl->onPaintBuffer = [this](PaintBox&, QImage& image) {
        TSelBox copy = model_.BoxUseIp();
        PaintSelBox(copy, image, mySf);
    };
    connect(pbUseIpControl, &PaintBox::clicked, this, [this] {
        model_.ClickUseIp();
        Sync();
    });
    pbFortschritt = new PaintBox(tsVGL);
    pbFortschritt->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintRemaining(image); };

    // Result page.
    lMikroInfo = new QLabel(tsEnde);
    for (QLabel*& l : lblEnde)
        l = label(tsEnde);
    pbResultInfo = new PaintBox(tsEnde);
    pbResultInfo->onPaintBuffer = [this](PaintBox& b, QImage& image) { PaintWrapped(b, image, model_.View().resultInfo); };

    // Meter reading page.
    HeaderSplRef = new QLabel(GetTextById(543), tsRef);
    pbMRef = new PaintBox(tsRef);
    pbMRef->setFocusPolicy(Qt::StrongFocus);
    pbMRef->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintWrapped(b, image, GetTextById(544)); };
    Label_SPL_Ref = new QLabel(GetTextById(543), tsRef);
    Label_Spl_Dezimaltrenner = label(tsRef);
    Edit_SPL_REF = new QLineEdit(tsRef);
    Edit_SPL_REF->setObjectName(QStringLiteral("Edit_SPL_REF"));
    Edit_SPL_REF->installEventFilter(this);
    // The meter-reading edit has no context menu at all, while the nominal-level edit uses the
    // menu above.
    Edit_SPL_REF->setContextMenuPolicy(Qt::NoContextMenu);
    connect(Edit_SPL_REF, &QLineEdit::textEdited, this, [this](const QString& t) {
        model_.MeterTextEdited(t);
        Sync();
    });

    // Warning page.
    pbWarnung = new PaintBox(tsWarnung);
    pbWarnung->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintWarning(image); };

    // The timers are created stopped; from here on only Sync starts and stops them.
    tMess = new QTimer(this);
    tMess->setInterval(kTickMs);
    tLevel = new QTimer(this);
    tLevel->setInterval(kTickMs);
    tShowNext = new QTimer(this);
    tShowNext->setInterval(kShowNextMs);
    tShowNext->setSingleShot(true);
    connect(tMess, &QTimer::timeout, this, [this] { SampleTimerTick(); });
    connect(tLevel, &QTimer::timeout, this, [this] { LevelTimerTick(); });
    connect(tShowNext, &QTimer::timeout, this, [this] { ShowNextTimerTick(); });
}

void TKalibrierung::ApplyColours()
{
    StyleForm(this);
    const TColorScheme& s = ColorScheme();
    // Every label gets the text colour, including labels on pages that are not showing.
    for (QLabel* l : findChildren<QLabel*>())
        SetTextColour(l, s.textColor);
    StyleEditColors(Edit_Calibrator_SPL);
    StyleEditColors(Edit_SPL_REF);
    StyleEditColors(mKalibrator);
}

QMenu* TKalibrierung::NominalMenu()
{
    // As the menu opens: the last used level, offered only when it differs.
    popKalRefOld->setText(model_.LastUsedCaption());
    popKalRefOld->setVisible(model_.LastUsedOffered());
    return popKalNenn;
}

QWidget* TKalibrierung::CurrentPage() const
{
    return pcSelect->currentWidget();
}

// ---- Layout --------------------------------------------------------------------------------

// The big line is written smaller, down to 60 %, when its text needs more room than
// the page's width (the sampling's "Calibrating the measurement mic..."), so that it
// shows whole; the reading and the warnings keep the full size.
void TKalibrierung::FitBigLabel()
{
    // Each fit starts again from the full bigFont_ and shrinks one pixel at a time, so a shorter
    // text goes back to full size. At 26 pixels the floor is lround(15.6) = 16.
    QFont font = bigFont_;
    // The floor is never below 1 pixel, even for very small scales.
    const int smallest = std::max(1, int(std::lround(bigFont_.pixelSize() * 0.6)));
    while (font.pixelSize() > smallest && TextRoom(font, lKalOn->text()) > lKalOn->width())
        font.setPixelSize(font.pixelSize() - 1);
    // The font is set only when it changed, which avoids needless relayout of the label.
    if (font != lKalOn->font())
        lKalOn->setFont(font);
}

void TKalibrierung::ApplyDpi(double scale)
{
    // A zero or negative scale falls back to 1.0.
    mySf = scale > 0 ? scale : 1.0;
    const auto px = [this](double v) { return ScaledPx(v, mySf); };
    const QFont form = ProgramFont(px(12.375));
    setFont(form);
    // All labels get the form font first; the headers are restyled after it, so this order keeps
    // their header style.
    for (QLabel* l : findChildren<QLabel*>())
        l->setFont(form);
    for (QLabel* l : {HeaderMode, HeaderDual, HeaderSplRef, Label1, lMikroInfo})
        StyleHeaderLabel(l, mySf);
    // Kept as a member because FitBigLabel and PaintCrest both start from it.
    bigFont_ = ProgramFont(px(26), true);
    lKalOn->setFont(bigFont_);
    for (QLineEdit* e : {Edit_Calibrator_SPL, Edit_SPL_REF})
        e->setFont(ProgramFont(px(16)));
    mKalibrator->setFont(form);
    for (PaintBox* b : {pbCancel, pbMitte, pbRechts})
        InitButton(*b, true, mySf);
    for (PaintBox* b : {pbStatus, pbSteps, pbCalDataInfo, pbWarnung, pbResultInfo, pbLt1, pbMRef})
        b->setFont(ProgramFont(px(13)));
    // These two first get the 13-pixel font in the loop above, and this makes it bold.
    for (PaintBox* b : {pbLt1, pbResultInfo})
        b->setFont(ProgramFont(px(13), true));
    // 7 × 1.3 × 1.375 ≈ 12.51, so the step font is 13 pixels at scale 1 and lround(18.77) = 19
    // pixels at scale 1.5.
    pbSteps->setFont(ProgramFont(std::lround(7 * 1.3 * mySf * 1.375)));
    pBCrestCheck->setFont(bigFont_);
    pbFortschritt->setFont(ProgramFont(px(26)));

    // The step list is as wide as its widest entry, plus the marker and the margins.
    int widest = 0;
    // All entries are measured, hidden ones too, so the list's width does not change when steps
    // appear or disappear.
    for (int i = 0; i < kCalStepEntries; ++i)
        widest = std::max(widest, TextRoom(pbSteps->font(), model_.View().stepLabels[i]));
    const int smallMargin = px(kSmallMargin);
    // At scale 1 this is the widest text plus 14 for the marker, two 7-pixel margins and another
    // 14, i.e. widest + 42.
    const int stepsWidth = widest + px(14) + 2 * smallMargin + px(14);

    // The buttons' size comes from pbCancel after InitButton has sized it, and all three buttons
    // share it.
    const QSize button = pbCancel->size();
    const int status = px(kStatusHeight);
    // At scale 1 the bottom panel is 16 + button height + 16 + 19 for the status line.
    const int bottom = 2 * px(kMargin) + button.height() + status;
    const int pageW = px(kPageWidth);
    const int pageH = px(kPageHeight);
    const int width = pageW + stepsWidth;
    const int height = pageH + bottom;

    pcSelect->setGeometry(0, 0, pageW, pageH);
    pbSteps->setGeometry(pageW, 0, stepsWidth, pageH);
    const int buttonTop = pageH + px(kMargin);
    pbCancel->move(px(kMargin), buttonTop);
    pbRechts->move(width - px(kMargin) - button.width(), buttonTop);
    // Centred here at the standard width; Sync widens it about the centre when its caption needs
    // more room.
    pbMitte->move((width - button.width()) / 2, buttonTop);
    pbStatus->setGeometry(0, height - status, width, status);
    setFixedSize(width, height);
    // Must follow the setGeometry of pcSelect above, because LayoutPages reads the page's width
    // and height.
    LayoutPages();
    update();
}

void TKalibrierung::LayoutPages()
{
    const auto px = [this](double v) { return ScaledPx(v, mySf); };
    const int m = px(kMargin);
    const int w = pcSelect->width();
    const int h = pcSelect->height();
    const int inner = w - 2 * m;
    auto lineH = [](const QWidget* wd) { return QFontMetrics(wd->font()).height(); };
    auto wrappedH = [inner](const QLabel* l) {
        return QFontMetrics(l->font()).boundingRect(QRect(0, 0, inner, 10000), Qt::TextWordWrap, l->text()).height();
    };

    // Mode page.
    const CalibrationView& v = model_.View();
    // At scale 1 each selection row is 15 + 4 = 19 pixels high.
    const int rowH = static_cast<int>(std::ceil(15 * mySf)) + px(4);
    int y = m;
    HeaderMode->setGeometry(m, y, inner, lineH(HeaderMode));
    HeaderMode->setVisible(v.methodRowsVisible);
    pbCalCal->setVisible(v.methodRowsVisible);
    pbCalSpl->setVisible(v.methodRowsVisible);
    // When the method rows are hidden, y stays at the margin and the microphone block moves up to
    // the top.
    if (v.methodRowsVisible) {
        y += lineH(HeaderMode) + px(10);
        pbCalCal->setGeometry(m, y, inner, rowH);
        y += rowH + px(10);
        pbCalSpl->setGeometry(m, y, inner, rowH);
        y += rowH + m;
    }
    HeaderDual->setGeometry(m, y, inner, lineH(HeaderDual));
    y += lineH(HeaderDual) + px(10);
    for (PaintBox* r : {pbDBoth, pbDMic, pbDRef}) {
        r->setGeometry(m, y, inner, rowH);
        y += rowH + px(10);
    }
    for (QWidget* wd : {static_cast<QWidget*>(HeaderDual), static_cast<QWidget*>(pbDBoth),
             static_cast<QWidget*>(pbDMic), static_cast<QWidget*>(pbDRef)})
        wd->setVisible(v.micRowsVisible);

    // Description page: the instruction takes the lines it wraps to at the page's width.
    pbLt1->setGeometry(m, m, inner, WrappedTextHeight(pbLt1->font(), inner, v.descriptionHeader) + px(4));
    // geometry().bottom() is the last pixel row, hence the +1 before the margin.
    const int memoTop = pbLt1->geometry().bottom() + 1 + m;
    mKalibrator->setGeometry(m, memoTop, inner, h - m - memoTop);

    // Nominal level page.
    y = m;
    Label1->setGeometry(m, y, inner, lineH(Label1));
    y += lineH(Label1) + px(kSmallMargin);
    Label2->setGeometry(m, y, inner, wrappedH(Label2));
    // An empty hint still keeps one line of height, so the edit above it does not jump when the
    // hint appears.
    const int hintH = std::max(wrappedH(Label8), lineH(Label8));
    Label8->setGeometry(m, h - m - hintH, inner, hintH);
    const int editH = lineH(Edit_Calibrator_SPL) + px(8);
    // The edit sits one margin above the hint and is 120 pixels wide at scale 1.
    Edit_Calibrator_SPL->setGeometry(m, Label8->y() - m - editH, px(120), editH);

    // Meter reading page.
    HeaderSplRef->setGeometry(m, m, inner, lineH(HeaderSplRef));
    const int mRefTop = m + lineH(HeaderSplRef) + px(kSmallMargin);
    // The same hintH fits here because Sync gives this label and Label8 the same decimal hint
    // text.
    Label_Spl_Dezimaltrenner->setGeometry(m, h - m - hintH, inner, hintH);
    const int refEditTop = Label_Spl_Dezimaltrenner->y() - m - editH;
    Edit_SPL_REF->setGeometry(m, refEditTop, px(120), editH);
    Label_SPL_Ref->setGeometry(m + px(120) + m, refEditTop, inner - px(120) - m, editH);
    // The instruction box fills the space between the header and the edit, one margin above the
    // edit.
    pbMRef->setGeometry(m, mRefTop, inner, refEditTop - m - mRefTop);

    // Level-check page: before the start the instructions fill the top; during
    // the check the big reading and the squares take their place. The line below
    // (Label6, or the low-input notice in its place) and the remaining time
    // follow whichever is lower.
    y = m;
    // The first three instructions stack top-down, each at least one line high, and y ends below
    // them.
    for (int i = 0; i < 3; ++i) {
        QLabel* l = lblVgl[i];
        const int lh = std::max(wrappedH(l), lineH(l));
        l->setGeometry(m, y, inner, lh);
        y += lh + px(4);
    }
    const int bigH = QFontMetrics(bigFont_).height();
    lKalOn->setGeometry(m, m, inner, bigH);
    FitBigLabel();
    const int sq = px(22);
    const int squaresTop = m + bigH + px(kSmallMargin);
    for (int i = 0; i < 6; ++i)
        sl[i]->setGeometry(m + i * (sq + px(6)), squaresTop, sq, sq);
    // The crest factor beside the squares, below the big reading: the reading and a
    // long heading ("Prüfung läuft...") keep the page's whole width.
    const int crestLeft = m + 6 * (sq + px(6)) + m;
    // The crest box is as tall as the big line plus one line of the cal-data font plus 8 pixels,
    // so the reading and its label fit.
    pBCrestCheck->setGeometry(crestLeft, squaresTop, w - crestLeft - m, bigH + lineH(pbCalDataInfo) + px(8));
    // For example, with instructions ending at y = 120 and squares ending at 90, the line below
    // starts at 120, unless the crest box reaches lower.
    const int belowTop = std::max({y, squaresTop + sq + px(kSmallMargin),
        pBCrestCheck->geometry().bottom() + 1 + px(kSmallMargin)});
    const int label6H = std::max(wrappedH(lblVgl[3]), lineH(lblVgl[3]));
    lblVgl[3]->setGeometry(m, belowTop, inner, label6H);
    lLowInput->setGeometry(m, belowTop, inner, lineH(lLowInput));
    lLowInput2->setGeometry(m, belowTop + lineH(lLowInput) + px(2), inner, std::max(wrappedH(lLowInput2), lineH(lLowInput2)));
    // The remaining time sits below Label6's height even when the low-input notice is shown in its
    // place.
    pbFortschritt->setGeometry(m, belowTop + label6H + px(kSmallMargin), inner,
        QFontMetrics(pbFortschritt->font()).height() + px(4));
    const int calDataTop = h - px(kCalDataHeight);
    // At scale 1 this box is 66 − 7 = 59 pixels high, which leaves a small margin at the page's
    // bottom.
    pbCalDataInfo->setGeometry(m, calDataTop, inner, px(kCalDataHeight) - px(kSmallMargin));
    // The IP option sits 33 pixels high, one margin above the cal-data box.
    pbUseIpControl->setGeometry(m, calDataTop - m - px(33), inner, px(33));

    // Result page.
    y = m;
    lMikroInfo->setGeometry(m, y, inner, lineH(lMikroInfo));
    y += lineH(lMikroInfo) + px(kSmallMargin);
    for (QLabel* l : lblEnde) {
        const int lh = std::max(wrappedH(l), lineH(l));
        l->setGeometry(m, y, inner, lh);
        y += lh + px(2);
    }
    // max(0) keeps the height from going negative when the result labels fill the page.
    pbResultInfo->setGeometry(m, y + px(kSmallMargin), inner, std::max(0, h - y - px(kSmallMargin) - m));

    // The warning is painted across the whole page.
    pbWarnung->setGeometry(0, 0, w, h);
}

// ---- Showing the model ------------------------------------------------------------------------

void TKalibrierung::Sync()
{
    // Guards against re-entry: a Sync started by a signal that fires while this one updates
    // widgets returns at once.
    if (syncing_)
        return;
    syncing_ = true;
    const CalibrationView& v = model_.View();
    setWindowTitle(v.caption);

    QWidget* pages[] = {tsArt, tsBeschreibung, tsKalibrierung, tsVGL, tsEnde, tsRef, tsWarnung};
    pcSelect->setCurrentWidget(pages[static_cast<int>(v.page)]);
    // The painted warning, for assistive tools.
    setAccessibleDescription(v.page == CalPage::Warnung ? v.warningHeader + QLatin1Char('\n') + v.warningText : QString());

    pbMitte->setVisible(v.middleVisible);
    pbRechts->setVisible(v.rightVisible);
    SetButtonCaption(*pbMitte, v.middleCaption);
    SetButtonCaption(*pbRechts, v.rightCaption);
    // A caption longer than the standard button widens it: the right one towards the
    // left, the middle one about the window's centre.
    const int standard = pbCancel->width();
    // For example, with a standard width of 100 and a caption needing 150, the right button
    // becomes 150 wide and its right edge stays one margin from the window's edge.
    const int right = GetButtonWidth(*pbRechts, v.rightCaption, mySf);
    const int middle = GetButtonWidth(*pbMitte, v.middleCaption, mySf);
    const int rightW = std::max(standard, right);
    const int middleW = std::max(standard, middle);
    pbRechts->setGeometry(width() - ScaledPx(kMargin, mySf) - rightW, pbRechts->y(), rightW, pbRechts->height());
    pbMitte->setGeometry((width() - middleW) / 2, pbMitte->y(), middleW, pbMitte->height());

    // Texts of the edits follow the model only when they differ, so the caret
    // stays where the operator types.
    if (Edit_Calibrator_SPL->text() != v.nominalText)
        Edit_Calibrator_SPL->setText(v.nominalText);
    if (Edit_SPL_REF->text() != v.meterText)
        Edit_SPL_REF->setText(v.meterText);
    if (mKalibrator->toPlainText() != v.calibratorText)
        SetMemoText(mKalibrator, v.calibratorText);
    mKalibrator->setPlaceholderText(v.calibratorHint);
    mKalibrator->setReadOnly(!v.calibratorEditable);
    const TColorScheme& s = ColorScheme();
    auto editColour = [&s](QLineEdit* e, bool red) {
        QPalette p = e->palette();
        // A red background marks an entry the model flags, e.g. a nominal or meter text it
        // rejects.
        p.setColor(QPalette::Base, red ? QWinColor(s.redColor) : QWinColor(s.editColor));
        p.setColor(QPalette::Text, QWinColor(s.editTextColor));
        e->setPalette(p);
    };
    editColour(Edit_Calibrator_SPL, v.nominalRed);
    editColour(Edit_SPL_REF, v.meterRed);
    Label8->setText(v.decimalHint);
    Label_Spl_Dezimaltrenner->setText(v.decimalHint);

    const QString texts[4] = {v.label3, v.label4, v.label5, v.label6};
    const bool shown[4] = {v.label3Visible, v.label4Visible, v.label5Visible, v.label6Visible};
    // lblVgl[0..3] show the View's label3 to label6.
    for (int i = 0; i < 4; ++i) {
        lblVgl[i]->setText(texts[i]);
        lblVgl[i]->setVisible(shown[i]);
    }
    lKalOn->setText(v.bigText);
    // Fitted after the text is set, because the size it needs depends on the text.
    FitBigLabel();
    lKalOn->setVisible(v.bigTextVisible);
    SetTextColour(lKalOn, s.textColor);
    for (int i = 0; i < 6; ++i)
        sl[i]->setVisible(v.squareVisible[i]);
    lLowInput->setText(v.lowInput);
    lLowInput2->setText(v.lowInput2);
    lLowInput->setVisible(v.lowInputVisible);
    lLowInput2->setVisible(v.lowInputVisible);
    pBCrestCheck->setVisible(v.crestVisible);
    // The painted reading, for assistive tools.
    pBCrestCheck->setAccessibleName(GetTextById(915) + QStringLiteral(": ") + v.crestText);
    pbCalDataInfo->setVisible(v.calDataVisible);
    pbUseIpControl->setVisible(v.ipBoxVisible);
    pbFortschritt->setVisible(v.remainingVisible);

    lMikroInfo->setText(v.micInfo);
    const QString ende[5] = {v.label13, v.label14, v.label15, v.label16, v.label17};
    for (int i = 0; i < 5; ++i)
        lblEnde[i]->setText(ende[i]);
    pbResultInfo->setVisible(v.resultInfoVisible);

    // Laid out on every Sync, because new texts change the wrapped heights the layout depends on.
    LayoutPages();

    // The timers run as the model says; a running one keeps its phase.
    auto run = [](QTimer* t, bool on) {
        if (on && !t->isActive())
            t->start();
        else if (!on && t->isActive())
            t->stop();
    };
    run(tLevel, v.levelTimer);
    run(tMess, v.sampleTimer);
    run(tShowNext, v.showNextTimer);

    // Every painted box reads the View only when it paints, so all of them are repainted after
    // each change.
    for (PaintBox* b : findChildren<PaintBox*>())
        b->update();

    if (web_)
        web_->Publish(model_.WebSnapshot());
    // Cleared before the close check, so anything that runs during done() is not blocked by the
    // guard.
    syncing_ = false;

    // finished_ makes the dialog close once; an Ok result accepts, and any other result except No
    // rejects.
    if (model_.Result() != CalibrationWizardModel::Closed::No && !finished_) {
        finished_ = true;
        done(model_.Result() == CalibrationWizardModel::Closed::Ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

bool TKalibrierung::LevelTimerActive() const
{
    return tLevel->isActive();
}

bool TKalibrierung::SampleTimerActive() const
{
    return tMess->isActive();
}

bool TKalibrierung::ShowNextTimerActive() const
{
    return tShowNext->isActive();
}

void TKalibrierung::LevelTimerTick()
{
    model_.LevelTick();
    Sync();
}

void TKalibrierung::SampleTimerTick()
{
    model_.SampleTick();
    Sync();
}

void TKalibrierung::ShowNextTimerTick()
{
    // Stopped before the model runs, so if the model asks for the timer again, Sync starts a fresh
    // 3-second wait.
    tShowNext->stop();
    model_.ShowNextElapsed();
    Sync();
}

// ---- Events ----------------------------------------------------------------------------------

bool TKalibrierung::event(QEvent* event)
{
    if (event->type() == CommandEvent::eventType()) {
        const auto* c = static_cast<CommandEvent*>(event);
        // Codes arriving after the dialog finished are dropped; every CommandEvent returns true
        // and never reaches QDialog.
        if (c->kind() == kMsgCommand && !finished_) {
            model_.RemoteCode(c->code(), c->arg());
            Sync();
        }
        return true;
    }
    return QDialog::event(event);
}

void TKalibrierung::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes to the model instead of a default button, and Sync then shows the model's
        // reaction.
        model_.EnterKey();
        Sync();
        event->accept();
        return;
    case Qt::Key_Escape:
        ControlKal(0);
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TKalibrierung::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == Edit_Calibrator_SPL || watched == Edit_SPL_REF)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The key is turned into character 27 or 13 so FilterEnterEscape can decide; a null result
        // means the window takes the key, while any other key passes through to the edit.
        const QChar c = key->key() == Qt::Key_Escape ? QChar(27)
            : (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) ? QChar(13)
                                                                             : QChar();
        if (!c.isNull() && FilterEnterEscape(c).isNull()) {
            // Enter and Escape are the window's keys, never the edit's.
            if (c == QChar(13) && watched == Edit_SPL_REF)
                pbMRef->setFocus();
            keyPressEvent(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKalibrierung::reject()
{
    // reject is routed into the model's cancel, so QDialog's own Escape and reject paths never
    // close the window directly.
    ControlKal(0);
}

void TKalibrierung::closeEvent(QCloseEvent* event)
{
    // The close box cancels like the Cancel button.
    if (!finished_)
        ControlKal(0);
    event->accept();
}

void TKalibrierung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyDpi(DpiFactorOf(this)); });
    }
    // The model is told the window is visible before the Sync that shows its reaction.
    model_.WindowShown();
    Sync();
}

// ---- Painters ----------------------------------------------------------------------------------

void TKalibrierung::PaintSteps(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const CalibrationView& v = model_.View();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setFont(pbSteps->font());
    const QFontMetrics fm(pbSteps->font());
    // A pitch of height / 12, with rows starting at 1, puts the first centre one pitch down; at
    // 287 pixels the pitch is lround(23.9) = 24. Hidden steps use no row.
    const int pitch = static_cast<int>(std::lround(size.height() / 12));
    const int smallMargin = ScaledPx(kSmallMargin, mySf);
    const int textLeft = smallMargin + ScaledPx(14, mySf) + smallMargin;
    int row = 1;
    for (int i = 0; i < kCalStepEntries; ++i) {
        if (!v.stepVisible[i])
            continue;
        const int centre = row * pitch;
        const QRect line(textLeft, centre - fm.height() / 2, int(size.width()) - textLeft, fm.height());
        // The rounded marker, 14 pixels at scale 1, is drawn only at the current step.
        if (i == v.markerIndex) {
            const double side = 14 * mySf;
            const QRectF mark(smallMargin + 1 * mySf, centre - side / 2, side - 1 * mySf, side);
            p.setPen(QPen(QColor32(s.textColor32), 1 * mySf));
            p.setBrush(QColor32(v.markerColour));
            p.drawRoundedRect(mark, 6 * mySf / 2, 6 * mySf / 2);
        }
        // Steps after the marker use the pending colour and all others the normal text colour.
        p.setPen(QWinColor(i > v.markerIndex ? s.pendingTextColor : s.textColor));
        DrawTextLine(p, line, Qt::AlignLeft | Qt::AlignVCenter, v.stepLabels[i]);
        ++row;
    }
}

void TKalibrierung::PaintStatus(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const CalibrationView& v = model_.View();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    p.setPen(QColor32(s.textColor32));
    // A 1-pixel separator at the top, drawn at y = 0.5 so it covers one whole row of pixels.
    p.drawLine(QPointF(0, 0.5), QPointF(size.width(), 0.5));
    p.setFont(pbStatus->font());
    const QFontMetrics fm(pbStatus->font());
    auto draw = [&](const QRect& r, const QString& t) {
        p.drawText(r, Qt::AlignCenter, fm.elidedText(t, Qt::ElideRight, r.width()));
    };
    const int w = int(size.width());
    const int h = int(size.height());
    // Split mode gives each text half the width; both modes elide text that does not fit.
    if (v.statusSplit) {
        draw(QRect(0, 1, w / 2, h - 1), v.statusL);
        draw(QRect(w / 2, 1, w - w / 2, h - 1), v.statusR);
    } else {
        draw(QRect(0, 1, w, h - 1), v.statusL);
    }
}

QRect TKalibrierung::CalDataSymbolRect(int i) const
{
    const int side = ScaledPx(22, mySf);
    const int w = pbCalDataInfo->width();
    const int lineH = QFontMetrics(pbCalDataInfo->font()).height();
    // Symbol 0 is centred on the second text line, 1.5 lines down, and symbol 1 sits at the bottom
    // right; max(0) keeps a too-small box from pushing it above the top.
    const int top = i == 0 ? static_cast<int>(1.5 * lineH) + (lineH - side) / 2 : pbCalDataInfo->height() - side;
    return QRect(w - side, std::max(0, top), side, side);
}

int TKalibrierung::CalDataSymbolAt(QPoint pos) const
{
    // No symbol can be hit while the remaining time is shown; -1 means none.
    if (model_.View().remainingVisible)
        return -1;
    for (int i = 0; i < 2; ++i)
        if (CalDataSymbolRect(i).contains(pos))
            return i;
    return -1;
}

void TKalibrierung::PaintCalData(PaintBox& box, QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const CalibrationView& v = model_.View();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    QFont bold = box.font();
    bold.setBold(true);
    const QFont normal = box.font();
    const QFontMetrics fm(normal);
    const int lineH = fm.height();
    p.setPen(QColor32(s.textColor32));
    p.setFont(bold);
    p.drawText(QPoint(0, QFontMetrics(bold).ascent()), GetTextById(1019));
    const QRect sym0 = CalDataSymbolRect(0);
    const int textRight = sym0.left() - ScaledPx(4, mySf);
    p.setFont(normal);
    // Only the first line of the calibrator text is shown, after line breaks are normalized, and
    // it is elided before the symbol.
    const QString firstLine = NormalizeLineBreaks(model_.Calibrator().GetCalibratorText()).section(QLatin1Char('\n'), 0, 0);
    p.drawText(QPoint(0, static_cast<int>(1.5 * lineH) + fm.ascent()),
        fm.elidedText(firstLine, Qt::ElideRight, std::max(0, textRight)));
    const int baseY = int(size.height()) - fm.descent();
    const QString label = GetTextById(1121) + QStringLiteral(": ");
    p.drawText(QPoint(0, baseY), label);
    p.setFont(bold);
    // The reference value is shown with one decimal, e.g. 93.8 dB.
    p.drawText(QPoint(fm.horizontalAdvance(label), baseY), FormatFixed(model_.Results().GetRefVal(), 1) + QStringLiteral(" dB"));
    // The texts are always drawn; the edit symbols only when the View asks for them.
    if (!v.calDataSymbols)
        return;
    for (int i = 0; i < 2; ++i) {
        const QRectF r = CalDataSymbolRect(i);
        if (box.tag() == i + 1) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor32(s.accentColor32));
            p.drawRoundedRect(r, 3 * mySf, 3 * mySf);
        }
        // A pencil: the edit symbol.
        const double k = r.width();
        p.setPen(QPen(QColor32(s.textColor32), 1.5 * mySf, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPointF tip(r.left() + 0.2 * k, r.bottom() - 0.2 * k);
        const QPointF end(r.right() - 0.2 * k, r.top() + 0.2 * k);
        const QPointF n(0.08 * k, 0.08 * k);
        QPolygonF body;
        body << tip << QPointF(end.x() - n.x(), end.y() - n.y()) << QPointF(end.x() + n.x(), end.y() + n.y())
             << tip;
        p.drawPolyline(body);
        p.drawLine(tip, QPointF(tip.x() + 0.25 * k, tip.y()));
    }
}

void TKalibrierung::PaintCrest(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const CalibrationView& v = model_.View();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    // Red is the default, and the View can ask for yellow or the normal text colour instead.
    TColor32 c = s.redTextColor32;
    if (v.crestColour == CrestColour::Yellow)
        c = s.yellowTextColor32;
    else if (v.crestColour == CrestColour::Text)
        c = s.textColor32;
    p.setPen(QColor32(c));
    p.setFont(bigFont_);
    p.drawText(QPoint(0, QFontMetrics(bigFont_).ascent()), v.crestText);
    p.setPen(QColor32(s.textColor32));
    p.setFont(font());
    const QFontMetrics fm(font());
    // The crest label sits on the box's bottom line, elided to the box's width.
    p.drawText(QPoint(0, int(size.height()) - fm.descent()),
        fm.elidedText(GetTextById(915), Qt::ElideRight, int(size.width())));
}

void TKalibrierung::PaintRemaining(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    p.setPen(QColor32(s.textColor32));
    p.setFont(pbFortschritt->font());
    // The remaining seconds are filled into the template text 1144.
    const QString t = FormatText(GetTextById(1144), {QString::number(model_.View().remainingSeconds)});
    p.drawText(QPoint(0, QFontMetrics(pbFortschritt->font()).ascent()), t);
}

void TKalibrierung::PaintWarning(QImage& image)
{
    const TColorScheme& s = ColorScheme();
    const CalibrationView& v = model_.View();
    const QSizeF size = image.deviceIndependentSize();
    {
        QPainter p(&image);
        p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    }
    // Kind 1 is drawn for an info and 2 otherwise; the returned rectangle keeps the texts to the
    // left of the symbol.
    const QRectF symbol = DrawInfoSymbol(image, v.warningIsInfo ? 1 : 2, mySf);
    QPainter p(&image);
    const int m = ScaledPx(kMargin, mySf);
    QFont f = ProgramFont(ScaledPx(13, mySf));
    QFont bold = f;
    bold.setBold(true);
    p.setPen(QColor32(s.textColor32));
    p.setFont(bold);
    const QFontMetrics bm(bold);
    const int right = static_cast<int>(symbol.left()) - m;
    const QRect headerRect(m, m, std::max(0, right - m), bm.height());
    p.drawText(headerRect, Qt::AlignLeft | Qt::TextSingleLine, v.warningHeader);
    p.setFont(f);
    // The body text starts one margin below the bold header and wraps within the same width.
    const int top = 2 * m + bm.height();
    p.drawText(QRect(m, top, std::max(0, right - m), int(size.height()) - top), Qt::TextWordWrap | Qt::AlignLeft,
        NormalizeLineBreaks(v.warningText));
}

void TKalibrierung::PaintWrapped(PaintBox& box, QImage& image, const QString& text)
{
    const TColorScheme& s = ColorScheme();
    const QSizeF size = image.deviceIndependentSize();
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), size), QColor32(s.formColor32));
    p.setFont(box.font());
    p.setPen(QColor32(s.textColor32));
    // MustFit asks DrawWrappedText to keep the whole text inside the box.
    DrawWrappedText(p, QRect(QPoint(0, 0), size.toSize()), text, TextFitKind::MustFit);
}
