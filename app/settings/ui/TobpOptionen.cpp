/*
 * Builds the modal options dialog over an OptionsModel: a tab widget with one page per model page,
 * and a bottom panel with Cancel and Apply. Each page is filled from design rectangles at 96 DPI,
 * and every placed widget is recorded in layout_. Controls write each change into the model as it
 * happens, and box views repaint from the model. ScaleLayout turns the design rectangles into
 * pixels from the screen scale and a width factor, which lets long texts widen the dialog up to
 * 1.6 times. The address list and SSL box go through an OptionsNetPages: the model's own one, or
 * one owned here. The colour and file choosers may be passed in; null ones fall back to toolkit
 * dialogs.
 */
#include "app/settings/ui/TobpOptionen.h"

#include "app/display/MainGraph.h"
#include "app/ui/DialogColorChooser.h"
#include "foundation/ButtonLook.h"
#include "remote/ui/TSSLManager.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/DialogKeys.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSpinBox>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

constexpr int kTobpOptionenTextCancel = 403;
constexpr int kTobpOptionenTextApply = 427;
constexpr int kTextSelectDir = 369;
constexpr int kTextSelectFile = 371;

// Design sizes at 96 pixels per inch.
constexpr int kDesignWidth = 590;
// Design height of one page and of the button bar below the pages, in design pixels.
constexpr int kDesignPageHeight = 320;
constexpr int kDesignBarHeight = 57;
// Side of a print-colour square in design pixels.
constexpr int kColorSquare = 25;

// The page tabs in the scheme's colours; the open page's caption in bold, pages
// not offered yet dimmed.
class OptionsTabBar : public QTabBar {
public:
    explicit OptionsTabBar(QWidget* parent) : QTabBar(parent)
    {
        // Without scroll buttons or eliding, every caption is shown whole; FitTo picks a font that
        // makes them fit.
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setDrawBase(false);
    }

    // All tabs in one row across the given width: the captions in the largest
    // program font up to 9 points that fits, the room left shared out evenly.
    void FitTo(int width, double scale)
    {
        width_ = width;
        // Steps from 9 down to 6 points in half points and stops at the first size whose bold
        // captions, plus 8 scaled pixels per tab, fit the width. If none fits, the loop ends with
        // the 6-point font set. Example: bold captions of 500 px at 8.5 points for four tabs at
        // scale 1 need 500 + 32 = 532, which fits a width of 540, so 8.5 points stays.
        for (double points = 9; points >= 6; points -= 0.5) {
            setFont(ProgramFontPt(points, scale));
            if (CaptionsWidth() + count() * ScaledPx(8, scale) <= width)
                break;
        }
        updateGeometry();
        update();
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        const QSize base = QTabBar::tabSizeHint(index);
        // Before the first FitTo (width_ still 0), or with no tabs, Qt's own size is used.
        if (width_ <= 0 || count() == 0)
            return base;
        // The spare width is shared out by integer division and never goes negative. Example:
        // width 590, captions 470 and five tabs give 24 extra pixels to each tab.
        const int extra = std::max(0, (width_ - CaptionsWidth()) / count());
        // The bold width of the caption is used for every tab, so whichever tab becomes current
        // still fits; the height stays Qt's.
        return {Bold().horizontalAdvance(tabText(index)) + extra, base.height()};
    }

    void paintEvent(QPaintEvent*) override
    {
        // All drawing is done here: the form colour behind, then each visible tab's caption
        // centred, with no tab frames.
        const TColorScheme& s = ColorScheme();
        QPainter p(this);
        p.fillRect(rect(), QWinColor(s.formColor));
        for (int i = 0; i < count(); ++i) {
            if (!isTabVisible(i))
                continue;
            const QRect r = tabRect(i);
            p.fillRect(r, QWinColor(s.formColor));
            QFont f = font();
            f.setBold(i == currentIndex());
            p.setFont(f);
            p.setPen(QWinColor(isTabEnabled(i) ? s.textColor : s.dimTextColor));
            p.drawText(r, Qt::AlignCenter, tabText(i));
        }
    }

private:
    // The open page's caption is bold: every tab has room for that.
    QFontMetrics Bold() const
    {
        QFont f = font();
        f.setBold(true);
        return QFontMetrics(f);
    }
    int CaptionsWidth() const
    {
        int sum = 0;
        // Sums over every tab index, whether visible or not.
        for (int i = 0; i < count(); ++i)
            sum += Bold().horizontalAdvance(tabText(i));
        return sum;
    }

    int width_ = 0;
};

class OptionsPages : public QTabWidget {
public:
    // Replaces the default tab bar. Bar() gives typed access, so ScaleLayout can call FitTo
    // through pcOptions.
    explicit OptionsPages(QWidget* parent) : QTabWidget(parent), bar_(new OptionsTabBar(this)) { setTabBar(bar_); }
    OptionsTabBar* Bar() const { return bar_; }

private:
    OptionsTabBar* bar_;
};

// The toolkit's dialogs (the program's own, the same on every desktop).
class DialogFileChooser : public IOptionsFileChooser {
public:
    explicit DialogFileChooser(QWidget* parent) : parent_(parent) {}
    std::optional<QString> ChooseFolder(const QString& start, const QString& caption) override
    {
        const QString dir = QFileDialog::getExistingDirectory(parent_, caption, start,
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // An empty result from the folder dialog means the user cancelled.
        if (dir.isEmpty())
            return std::nullopt;
        return QDir::toNativeSeparators(dir);
    }
    std::optional<QString> ChooseFixedFile(const QString& current) override
    {
        // The name of the protocol files from the table, both spellings of their ending.
        QFileDialog d(parent_, GetTextById(371), current,
            GetTextById(39).section(QLatin1Char('|'), 0, 0) + QStringLiteral(" (*.OBM *.obm)"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        // A save-mode dialog also accepts a name that does not exist yet, and the default suffix
        // is added to a name typed without an ending.
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("OBM"));
        d.setFileMode(QFileDialog::AnyFile);
        if (!current.isEmpty())
            d.selectFile(current);
        // Cancelling, or closing with nothing selected, gives no file.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return QDir::toNativeSeparators(d.selectedFiles().constFirst());
    }

private:
    QWidget* parent_;
};

int Round(double v)
{
    // Rounds through ScaledPx at scale 1, so the bands of a row of boxes use the same rounding as
    // the rest of the layout.
    return ScaledPx(v, 1.0);
}

} // namespace

TobpOptionen::TobpOptionen(OptionsModel& model, QWidget* owner, std::unique_ptr<IColorChooser> colors,
    std::unique_ptr<IOptionsFileChooser> files)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , model_(model)
    , colors_(colors ? std::move(colors) : std::make_unique<DialogColorChooser>(this))
    , files_(files ? std::move(files) : std::make_unique<DialogFileChooser>(this))
{
    setModal(true);
    setWindowTitle(GetTextById(217));
    StyleFormColors(this);

    // Uses the model's net pages when it has them; otherwise builds its own from a default
    // OptionsLive, kept alive by ownNet_.
    if (model_.communication().net) {
        net_ = model_.communication().net;
    } else {
        ownNet_ = std::make_unique<OptionsNetPages>(model_, OptionsLive {});
        net_ = ownNet_.get();
    }
    // A replaceable function: by default it runs the certificate manager modally at the given
    // point, and returns the file and password only when the user confirms with OK.
    certificateDialog = [this](const QString& file, QPoint at) -> std::optional<Certificate> {
        TSSLManager d(this);
        d.SetCertFileName(file);
        d.move(at);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return Certificate {d.GetCertFileName(), d.GetPw()};
    };
    // All pages are added before any Build function runs, because those functions look up their
    // page with pcOptions->widget(page number).
    pcOptions = new OptionsPages(this);
    for (int page = 0; page < OptionsModel::PageCount; ++page)
        AddPage(page);
    BuildDisplayPage();
    BuildLoggingPage();
    BuildIndicationPage();
    BuildRecordingPage();
    BuildVerificationPage();
    BuildOptionsPage();
    BuildCommunicationPage();
    // The light page holds localSf by reference, so it sees every new scale without being told.
    light_ = new OptionsLightPage(*pcOptions->widget(OptionsModel::PageLight), *this, model_, *net_, layout_, localSf);
    // Pages are built even when disabled; only their tabs are switched off here.
    for (int page = 0; page < OptionsModel::PageCount; ++page)
        pcOptions->setTabEnabled(page, OptionsModel::PageEnabled(page));
    // Switching tabs records the page in the model and repaints the bar, so the new caption turns
    // bold. Entering the recording page also refreshes whether its sliders are enabled.
    connect(pcOptions, &QTabWidget::currentChanged, this, [this](int page) {
        model_.Select_Window(page);
        pcOptions->tabBar()->update();
        if (page == OptionsModel::PageRecording)
            UpdateRecordingControls();
    });

    Panel1 = new QWidget(this);
    StyleFormColors(Panel1);
    pbCancel = MakeCloseButton(Panel1, *this, kTobpOptionenTextCancel, Rejected);
    pbOk = MakeCloseButton(Panel1, *this, kTobpOptionenTextApply, Accepted);

    // The recording labels and the two path labels get their texts before the first layout,
    // because WidthFactor measures label texts.
    ShowRecordingTimes();
    UpdateRecordingControls();
    Label5->setText(model_.logging().showDNL());
    Label6->setText(model_.logging().showFNL());
    const int page = model_.GetSelectedWindowID();
    // The remembered page opens again unless its tab is disabled; then the display page opens
    // instead.
    pcOptions->setCurrentIndex(OptionsModel::PageEnabled(page) ? page : OptionsModel::PageDisplay);
    // setCurrentIndex emits no change when the index is already current, so the shown page is also
    // recorded here.
    model_.Select_Window(pcOptions->currentIndex());

    // Runs last, because it sizes and places everything built above.
    ScaleLayout(DpiFactorOf(this));
}

TobpOptionen::~TobpOptionen() = default;

QWidget* TobpOptionen::AddPage(int page)
{
    // The page has no parent until addTab moves it into the tab widget.
    auto* w = new QWidget;
    StyleFormColors(w);
    pcOptions->addTab(w, OptionsModel::PageCaption(page));
    return w;
}

// Registers the view three ways: in views_ under its box, in boxViews for font and repaint, and in
// layout_'s placed list with its design rectangle.
PaintBox* TobpOptionen::SingleBox(QWidget* parent, OptionsModel::Box b, QRect design)
{
    auto* view = new PaintBox(parent);
    view->setAccessibleName(model_.box(b).GetLabel());
    view->onPaintBuffer = [this, b](PaintBox&, QImage& image) { PaintSelBox(model_.box(b), image, localSf); };
    connect(view, &PaintBox::clicked, this, [this, b] { ClickBox(b); });
    views_[size_t(b)] = view;
    layout_.boxViews.push_back(view);
    layout_.Place(view, design);
    return view;
}

// One view holds the whole row of boxes, stacked in equal horizontal bands, and every box of the
// row maps to this same view in views_.
PaintBox* TobpOptionen::RowBoxes(QWidget* parent, OptionsModel::RowBox rows, QRect design)
{
    auto* view = new PaintBox(parent);
    const QList<OptionsModel::Box> boxes = OptionsModel::BoxesOf(rows);
    view->onPaintBuffer = [this, boxes](PaintBox& pb, QImage& image) {
        image.fill(QColor32(ColorScheme().formColor32));
        const int n = int(boxes.size());
        const int h = pb.height();
        for (int i = 0; i < n; ++i) {
            // Band edges are rounded from fractions of the height, so the bands tile the view
            // without gaps. Example: height 120 with three boxes gives the edges 0, 40, 80 and
            // 120.
            const int top = Round(double(h) * i / n);
            const int bottom = Round(double(h) * (i + 1) / n);
            PaintSelBox(model_.box(boxes[i]), image, QRect(0, top, pb.width(), bottom - top), localSf);
        }
    };
    // Only a left press toggles, and it acts on mouseDown. BoxAt picks the box from the y position
    // and the view's height.
    connect(view, &PaintBox::mouseDown, this, [this, rows, view](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            ClickBox(OptionsModel::BoxAt(rows, pos.y(), view->height()));
    });
    for (OptionsModel::Box b : boxes)
        views_[size_t(b)] = view;
    layout_.boxViews.push_back(view);
    layout_.Place(view, design);
    return view;
}

QComboBox* TobpOptionen::Combo(QWidget* parent, OptionsModel::Combo c, QRect design, int visibleItems)
{
    auto* combo = new QComboBox(parent);
    for (const OptionsModel::Item& item : model_.Items(c))
        combo->addItem(item.text, item.value);
    combo->setMaxVisibleItems(visibleItems);
    StyleEditColors(combo);
    // The current index is set before connecting, so filling the list does not write back into the
    // model.
    combo->setCurrentIndex(model_.ItemIndex(c));
    connect(combo, &QComboBox::currentIndexChanged, this, [this, c](int index) { model_.SetItemIndex(c, index); });
    combos_[size_t(c)] = combo;
    layout_.Place(combo, design);
    return combo;
}

void TobpOptionen::BuildDisplayPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageDisplay);
    const struct {
        int textId;
        OptionsModel::Combo combo;
        QRect rect;
    } fields[] = {
        {94, OptionsModel::cbOben, {10, 10, 275, 62}},
        {93, OptionsModel::cbMitte, {295, 10, 275, 62}},
        {90, OptionsModel::cbUntenLinks, {10, 82, 275, 62}},
        {91, OptionsModel::cbUntenRechts, {295, 82, 275, 62}},
    };
    for (const auto& f : fields) {
        QGroupBox* g = layout_.Group(page, f.textId, f.rect);
        // The list's rectangle is relative to its group box; it shows up to 15 items when open.
        Combo(g, f.combo, {12, 26, 251, 24}, 15);
    }
    QGroupBox* info = layout_.Group(page, 443, {10, 154, 560, 62});
    SingleBox(info, OptionsModel::sAInfo, {12, 26, 536, 24});
}

void TobpOptionen::BuildLoggingPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageLogging);
    SingleBox(page, OptionsModel::sAutoFn, {12, 16, 400, 25});
    pbSelDir = layout_.Button(page, kTextSelectDir, {430, 12, 130, 33});
    connect(pbSelDir, &PaintBox::clicked, this, &TobpOptionen::ChooseFolder);
    // The path label starts empty; the constructor fills it once all pages exist.
    Label5 = layout_.Label(page, {}, {12, 52, 548, 20});
    SingleBox(page, OptionsModel::sUseFn, {12, 90, 400, 25});
    pbSelFile = layout_.Button(page, kTextSelectFile, {430, 86, 130, 33});
    connect(pbSelFile, &PaintBox::clicked, this, &TobpOptionen::ChooseFile);
    Label6 = layout_.Label(page, {}, {12, 126, 548, 20});
    SingleBox(page, OptionsModel::sAutoStart, {12, 170, 548, 25});
    SingleBox(page, OptionsModel::sReadOnly, {12, 205, 548, 25});
    layout_.Label(page, GetTextById(373), {12, 250, 548, 20});
    Combo(page, OptionsModel::cbIntervall, {12, 274, 250, 24}, 9);
}

void TobpOptionen::BuildIndicationPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageIndication);
    QGroupBox* blink = layout_.Group(page, 455, {10, 10, 560, 62});
    Combo(blink, OptionsModel::cbBlink, {12, 26, 290, 24}, 9);
    // The flash box takes the rest of the row after the list.
    SingleBox(blink, OptionsModel::sFlashRed, {302 + 16, 26, 560 - 318 - 1, 24});
    QGroupBox* front = layout_.Group(page, 456, {10, 82, 560, 96});
    Combo(front, OptionsModel::cbAEMode, {12, 26, 290, 24}, 9);
    layout_.Label(front, GetTextById(457), {12, 62, 120, 20});
    Combo(front, OptionsModel::cbAELimit, {140, 60, 162, 24}, 9);
    QGroupBox* hold = layout_.Group(page, 442, {10, 188, 560, 62});
    Combo(hold, OptionsModel::cbRLZ, {12, 26, 290, 24}, 9);
    QGroupBox* bar = layout_.Group(page, 445, {10, 260, 560, 62});
    SingleBox(bar, OptionsModel::sLeqBar, {12, 26, 536, 24});
}

void TobpOptionen::BuildRecordingPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageRecording);
    SingleBox(page, OptionsModel::sRecPeak, {12, 16, 548, 25});
    // One tooltip text id per bar, indexed by the bar's number.
    const int hints[] = {887, 888, 889};
    for (int b = 0; b < OptionsModel::BarCount; ++b) {
        const auto bar = OptionsModel::Bar(b);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setRange(AudioRecordingOptions::BarMin(bar), AudioRecordingOptions::BarMax(bar));
        // The tbRecMax bar moves in steps of 10, with a page step of 20; the other bars move by 1.
        if (bar == OptionsModel::tbRecMax) {
            slider->setSingleStep(10);
            slider->setPageStep(20);
            slider->setTickInterval(10);
        } else {
            slider->setSingleStep(1);
            slider->setPageStep(1);
            slider->setTickInterval(1);
        }
        slider->setTickPosition(QSlider::TicksBelow);
        slider->setToolTip(GetTextById(hints[b]));
        // The position is set before connecting, so it neither writes back nor relabels; the
        // constructor's ShowRecordingTimes fills the labels.
        slider->setValue(model_.recording().BarPosition(bar));
        // Each move stores the new position and rewrites every bar's label.
        connect(slider, &QSlider::valueChanged, this, [this, bar](int v) {
            model_.recording().SetBarPosition(bar, v);
            ShowRecordingTimes();
        });
        bars_[size_t(b)] = slider;
        // Bars sit 50 design pixels apart (y 60, 110, 160), each label 6 pixels lower than its
        // bar.
        layout_.Place(slider, {12, 60 + 50 * b, 300, 32});
        barLabels_[size_t(b)] = layout_.Label(page, {}, {320, 66 + 50 * b, 240, 20});
    }
}

void TobpOptionen::BuildVerificationPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageVerification);
    // Fixed pixel distances, as the page always had them.
    layout_.Label(page, GetTextById(1025), {24, 10, 530, 20});
    Combo(page, OptionsModel::cbCLShowPre, {24, 40, 470, 24}, 9);
    layout_.Label(page, GetTextById(1026), {24, 94, 530, 20});
    Combo(page, OptionsModel::cbClShowPost, {24, 124, 470, 24}, 9);
    // The width is 570 - 48 = 522, keeping the 24-pixel margin on both sides.
    RowBoxes(page, OptionsModel::pbClAutoFill, {24, 178, 570 - 48, 120});
}

void TobpOptionen::BuildOptionsPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageOptions);
    QGroupBox* display = layout_.Group(page, 428, {10, 10, 275, 76});
    RowBoxes(display, OptionsModel::pbDarstellung, {10, 22, 255, 50});
    QGroupBox* check = layout_.Group(page, 432, {295, 10, 275, 76});
    RowBoxes(check, OptionsModel::pbCheckK, {10, 22, 255, 50});
    QGroupBox* shutdown = layout_.Group(page, 927, {10, 94, 275, 56});
    SingleBox(shutdown, OptionsModel::sBlockWin, {10, 22, 255, 30});
    QGroupBox* files = layout_.Group(page, 435, {295, 94, 275, 56});
    SingleBox(files, OptionsModel::sOWPrompt, {10, 22, 255, 30});

    QGroupBox* colors = layout_.Group(page, 437, {10, 158, 275, 140});
    // Each print colour gets a painted square and a caption label. A left press on either opens
    // the colour chooser; the label goes through eventFilter, as a QLabel has no click signal.
    for (int c = 0; c < OptionsModel::PrintColorCount; ++c) {
        const auto which = OptionsModel::PrintColor(c);
        const QString caption = model_.general().PrintColorCaption(which);
        auto* square = new PaintBox(colors);
        square->setAccessibleName(caption);
        square->onPaintBuffer = [this, which](PaintBox&, QImage& image) {
            image.fill(QWinColor(WinColorOfColorRef(model_.general().GetPrintColor(which))));
            QPainter p(&image);
            p.setPen(QWinColor(ColorScheme().textColor));
            // The outline rectangle is shrunk by one pixel, so its right and bottom edges fall
            // inside the image.
            p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        };
        connect(square, &PaintBox::mouseDown, this, [this, which](Qt::MouseButton button, QPoint) {
            if (button == Qt::LeftButton)
                ChooseColor(which);
        });
        squares_[size_t(c)] = square;
        layout_.Place(square, {14, 24 + 28 * c, kColorSquare, kColorSquare});
        QLabel* l = layout_.Label(colors, caption, {50, 27 + 28 * c, 210, 20});
        l->installEventFilter(this);
        squareLabels_[size_t(c)] = l;
    }

    QGroupBox* korr = layout_.Group(page, 937, {295, 158, 275, 140});
    layout_.Label(korr, GetTextById(1061), {10, 22, 255, 20});
    Combo(korr, OptionsModel::cbMinKorrSpl, {10, 44, 150, 24}, 9);
    // Below the list down to just above the group's bottom.
    RowBoxes(korr, OptionsModel::pbKorr, {10, 44 + 24 + 8, 255, 140 - 76 - 4});
}

void TobpOptionen::BuildCommunicationPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageCommunication);
    gbIp = layout_.Group(page, 928, {10, 10, 570, 250});
    Label8 = layout_.Label(gbIp, GetTextById(347), {33, 28, 200, 20});

    // Left of sslCheckRight the SSL check box is painted; right of it a square certificate icon is
    // drawn, which is highlighted while hovered.
    pbSSL = new PaintBox(gbIp);
    pbSSL->setAccessibleName(model_.box(OptionsModel::sslCheck).GetLabel());
    // With tracking on, moves arrive without a pressed button, so the hover highlight can follow
    // the mouse.
    pbSSL->setMouseTracking(true);
    pbSSL->onPaintBuffer = [this](PaintBox& box, QImage& image) {
        const TColorScheme& s = ColorScheme();
        image.fill(QColor32(s.formColor32));
        PaintSelBox(model_.box(OptionsModel::sslCheck), image, QRect(0, 0, sslCheckRight, box.height()), localSf);
        const QRect square(sslCheckRight, 0, box.height(), box.height());
        QPainter p(&image);
        if (sslHover_)
            p.fillRect(square, QColor32(s.barColor32));
        // Two links of a chain: the certificate.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QWinColor(s.textColor), std::max(1.0, 2 * localSf)));
        const QRectF r = QRectF(square).adjusted(square.width() * 0.2, square.height() * 0.35,
            -square.width() * 0.2, -square.height() * 0.35);
        p.drawRoundedRect(QRectF(r.left(), r.top(), r.width() * 0.6, r.height()), r.height() / 2, r.height() / 2);
        p.drawRoundedRect(QRectF(r.left() + r.width() * 0.4, r.top(), r.width() * 0.6, r.height()), r.height() / 2,
            r.height() / 2);
    };
    connect(pbSSL, &PaintBox::mouseMoved, this, [this](QPoint pos) {
        const bool hover = pos.x() > sslCheckRight;
        // The box is repainted only when the hover state flips, not on every move.
        if (hover != sslHover_) {
            sslHover_ = hover;
            pbSSL->update();
        }
    });
    connect(pbSSL, &PaintBox::mouseLeft, this, [this] {
        sslHover_ = false;
        pbSSL->update();
    });
    connect(pbSSL, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            PressSsl(pos);
    });
    // Not scaled with the other widgets: LayoutAddressPage sets this box's geometry itself,
    // because its width depends on the check box's text.
    layout_.Place(pbSSL, {250, 22, 200, 30}, false);

    portLabel_ = layout_.Label(gbIp, QStringLiteral("Port"), {438, 28, 36, 20});
    // Both port fields share one spot; UpdatePortVisibility shows the plain one, the SSL one, or
    // both.
    sePort = MakePortField(model_.communication().port, OptionsNetPages::PortPresetTexts(), OptionsNetPages::PortPresets());
    seSslPort = MakePortField(model_.communication().sslPort, OptionsNetPages::SslPortPresetTexts(), OptionsNetPages::SslPortPresets());
    sePort->setObjectName(QStringLiteral("sePort"));
    seSslPort->setObjectName(QStringLiteral("seSslPort"));

    pbIp = new PaintBox(gbIp);
    pbIp->setAccessibleName(GetTextById(347));
    // One row per network address, each 30 design pixels high: a check box as wide as its label,
    // then the adapter's description.
    pbIp->onPaintBuffer = [this](PaintBox& box, QImage& image) {
        const TColorScheme& s = ColorScheme();
        image.fill(QColor32(s.formColor32));
        const int row = ScaledPx(30, localSf);
        QPainter p(&image);
        QFont info(QStringLiteral("Verdana"));
        info.setPixelSize(12);
        for (int id = 0; id < int(ipBoxes_.size()); ++id) {
            const QRect r(0, id * row, box.width(), row);
            TSelBox& b = ipBoxes_[size_t(id)];
            const int w = SelBoxWidth(b, b.GetLabel(), localSf);
            QFont bold = info;
            bold.setBold(true);
            // Only one QPainter may paint an image at a time, so this one ends while PaintSelBox
            // draws and begins again afterwards. Beginning again resets its font and pen, which
            // are set once more below.
            p.end();
            PaintSelBox(b, image, QRect(r.left(), r.top(), w, row), localSf);
            p.begin(&image);
            p.setFont(info);
            p.setPen(QWinColor(s.textColor));
            const QRect text(w + ScaledPx(6, localSf), r.top(), box.width() - w - ScaledPx(6, localSf), row);
            // The adapter's description comes from the system and may be of any length.
            DrawTextLine(p, text, Qt::AlignVCenter | Qt::AlignLeft, net_->IpInfo(id), TextFitKind::MayShorten);
        }
    };
    connect(pbIp, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button != Qt::LeftButton)
            return;
        // The row comes from the unrounded row height. Example: at scale 1.5 rows are 45 pixels
        // high, so y 100 is row 2.
        const int row = int(std::floor(pos.y() / (30.0 * localSf)));
        if (row < 0 || row >= int(ipBoxes_.size()) || (row + 1) * ScaledPx(30, localSf) > pbIp->height() + ScaledPx(30, localSf) - 1)
            return;
        // ToggleIp reports whether anything changed. The box then reads its state back from net_
        // instead of flipping it, so the list shows what net_ holds.
        if (net_->ToggleIp(row)) {
            ipBoxes_[size_t(row)].SetSelected(net_->IsIpActive(row));
            pbIp->update();
        }
    });

    // One check box per address, holding its text and active state; the paint and click handlers
    // above index this list.
    for (int id = 0; id < net_->IpCount(); ++id) {
        TSelBox b;
        b.SetLabel(net_->IpText(id));
        b.SetSelected(net_->IsIpActive(id));
        ipBoxes_.push_back(b);
    }
    // Worked numbers: y 320 - 16 - 30 = 274, width 590 - 32 = 558.
    SingleBox(page, OptionsModel::sLogoOnStop, {16, 320 - 16 - 30, 590 - 32, 30});
}

// A port field at the place of the port label, with its popup of usual ports; it
// edits value.
QSpinBox* TobpOptionen::MakePortField(int& value, const QStringList& texts, const QList<int>& ports)
{
    auto* field = new QSpinBox(gbIp);
    field->setRange(OptionsNetPages::kPortMin, OptionsNetPages::kPortMax);
    // The stored port is clamped into the allowed range and written back, so a value above
    // kPortMax becomes kPortMax in the model too.
    field->setValue(std::clamp(value, OptionsNetPages::kPortMin, OptionsNetPages::kPortMax));
    value = field->value();
    StyleEditColors(field);
    // value is captured by reference and must outlive the field; here it lives in the model's
    // communication settings.
    connect(field, &QSpinBox::valueChanged, this, [&value](int v) { value = v; });
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click lists the preset ports. Texts and ports are paired by index, and entries of
    // the longer list beyond the shorter one are ignored. Choosing a port sets the field, which
    // writes it into value.
    connect(field, &QWidget::customContextMenuRequested, this, [this, field, texts, ports](QPoint pos) {
        QMenu popup(this);
        for (int i = 0; i < texts.size() && i < ports.size(); ++i) {
            const int port = ports[i];
            connect(popup.addAction(texts[i]), &QAction::triggered, this, [field, port] { field->setValue(port); });
        }
        popup.exec(field->mapToGlobal(pos));
    });
    layout_.Place(field, {476, 24, 84, 26});
    return field;
}

void TobpOptionen::LayoutAddressPage()
{
    const int n = net_->IpCount();
    // The list's caption is hidden when there are no addresses.
    Label8->setVisible(n > 0);
    // The check box part ends 10 scaled pixels after the box's own width; the whole box adds 33
    // scaled pixels for the icon.
    sslCheckRight = SelBoxWidth(model_.box(OptionsModel::sslCheck), model_.box(OptionsModel::sslCheck).GetLabel(),
        localSf) + ScaledPx(10, localSf);
    pbSSL->setGeometry(ScaledPx(250, localSf), ScaledPx(22, localSf), int(std::nearbyint(33 * localSf + sslCheckRight)),
        ScaledPx(30, localSf));
    const int top = ScaledPx(60, localSf);
    const int left = ScaledPx(10, localSf);
    const int pageHeight = ScaledPx(kDesignPageHeight, localSf);
    int h = ScaledPx(n * 30, localSf);
    // The list ends 30 above the page's bottom, above the logo box.
    const int room = pageHeight - ScaledPx(30, localSf) - top - gbIp->y() - ScaledPx(46, localSf);
    h = std::min(h, room);
    // The group holds the list plus 60 scaled pixels above it and 15 below.
    gbIp->resize(gbIp->width(), h + ScaledPx(15, localSf) + top);
    // The height never goes below zero, even when room comes out negative.
    pbIp->setGeometry(left, top, gbIp->width() - 2 * left, std::max(0, h));
    pbIp->setVisible(true);
    UpdatePortVisibility();
}

void TobpOptionen::UpdatePortVisibility()
{
    sePort->setVisible(net_->PortVisible());
    seSslPort->setVisible(net_->SslPortVisible());
    portLabel_->setVisible(true);
}

void TobpOptionen::PressSsl(QPoint pos)
{
    // A press at or right of sslCheckRight is on the icon. When net_ asks for it, the certificate
    // dialog opens under the box's lower left corner.
    if (net_->PressSsl(pos.x() >= sslCheckRight))
        ShowCertificateDialog(pbSSL->mapToGlobal(QPoint(0, pbSSL->height())));
    pbSSL->update();
    UpdatePortVisibility();
}

void TobpOptionen::ShowCertificateDialog(QPoint at)
{
    // Only a confirmed dialog hands its file and password to the model; the port fields are
    // checked again either way.
    if (const std::optional<Certificate> c = certificateDialog(model_.communication().GetCertFile(), at))
        model_.communication().TakeCertificate(c->file, c->password);
    UpdatePortVisibility();
}

void TobpOptionen::ScaleLayout(double scale)
{
    // A scale of zero or below falls back to 1.0.
    localSf = scale > 0 ? scale : 1.0;
    mySpace = ScaledPx(16, localSf);
    const QFont font = ProgramFontPt(9, localSf);
    setFont(font);
    for (QLabel* l : layout_.labels)
        l->setFont(font);
    for (QGroupBox* g : layout_.groups)
        g->setFont(font);
    for (PaintBox* v : layout_.boxViews)
        v->setFont(font);
    // Empty slots in combos_ are skipped.
    for (QComboBox* c : combos_)
        if (c)
            StyleComboBox(c, localSf);
    // The design's widths grow where a text of this language needs more room.
    const double wf = WidthFactor();
    // Scaled widgets get x and width times the width factor and the scale, and y and height times
    // the scale. Example: at a factor of 1.2 and scale 1.25, design x 430 and width 130 become 645
    // and 195. Unscaled widgets keep their design rectangle.
    for (const OptionsLayout::Placed& p : layout_.placed) {
        const QRect r = p.design;
        if (p.scaled)
            p.widget->setGeometry(ScaledPx(r.x() * wf, localSf), ScaledPx(r.y(), localSf),
                ScaledPx(r.width() * wf, localSf), ScaledPx(r.height(), localSf));
        else
            p.widget->setGeometry(r);
    }
    // A button whose caption needs still more room grows to its left, where its row
    // leaves space, and keeps its right edge in line with the others.
    for (PaintBox* b : layout_.buttons) {
        // Example: a button at x 430, 130 wide, that needs 170 moves to x 390 and becomes 170
        // wide. x never goes left of 10 scaled pixels, and the width always grows by the full
        // amount.
        const int grow = ButtonNeed(b) - b->width();
        if (grow > 0)
            b->setGeometry(std::max(ScaledPx(10, localSf), b->x() - grow), b->y(), b->width() + grow, b->height());
    }
    for (PaintBox* b : {pbSelDir, pbSelFile})
        InitButton(*b, false, localSf);
    for (PaintBox* b : {pbCancel, pbOk})
        InitButton(*b, true, localSf);
    for (QWidget* w : {static_cast<QWidget*>(sePort), static_cast<QWidget*>(seSslPort)})
        w->setFont(font);
    // The light page gets the same font. LayoutAddressPage runs after the placement loop, since it
    // overrides pbSSL's geometry and gbIp's height.
    light_->Scale(localSf, font);
    LayoutAddressPage();

    const int width = ScaledPx(kDesignWidth * wf, localSf);
    static_cast<OptionsPages*>(pcOptions)->Bar()->FitTo(width, localSf);
    const int tabs = pcOptions->tabBar()->sizeHint().height();
    // Every page shows its lowest control whole above the button bar.
    int pageHeight = kDesignPageHeight;
    // Only widgets placed straight on a page count: page, then the tab widget's internal stack,
    // then pcOptions. Controls inside a group box are covered by their group's rectangle. Example:
    // the logo box reaches 274 + 30 + 8 = 312, so the height stays 320.
    for (const OptionsLayout::Placed& p : layout_.placed)
        if (p.scaled && p.widget->parentWidget() && p.widget->parentWidget()->parentWidget()
            && p.widget->parentWidget()->parentWidget()->parentWidget() == pcOptions)
            pageHeight = std::max(pageHeight, p.design.y() + p.design.height() + 8);
    const int pages = tabs + ScaledPx(pageHeight, localSf);
    pcOptions->setGeometry(0, 0, width, pages);
    const int bar = ScaledPx(kDesignBarHeight, localSf);
    Panel1->setGeometry(0, pages, width, bar);
    // Both buttons keep the same margin from their edge of the window.
    pbOk->move(width - mySpace - pbOk->width(), (bar - pbOk->height()) / 2);
    pbCancel->move(mySpace, pbOk->y());
    setFixedSize(width, pages + bar);
    RepaintBoxes();
}

int TobpOptionen::ButtonNeed(const QWidget* button) const
{
    // The need is measured from the button's accessible name in the 9-point program font.
    return ButtonWidthFor(TextRoom(ProgramFontPt(9, localSf), button->accessibleName()), localSf);
}

// Returns the largest ratio of needed width to scaled design width over all visible scaled widgets
// and the tab row. It is never below 1.0 and is capped at 1.6.
double TobpOptionen::WidthFactor() const
{
    const QFont font = ProgramFontPt(9, localSf);
    QFont bold = font;
    bold.setBold(true);
    const auto need = [&](QWidget* w) {
        if (const auto* l = qobject_cast<const QLabel*>(w))
            return l->wordWrap() ? 0 : TextRoom(l->font(), l->text());
        if (const auto* g = qobject_cast<const QGroupBox*>(w))
            return TextRoom(g->font(), g->title()) + ScaledPx(16, localSf);
        if (const auto* c = qobject_cast<const QComboBox*>(w)) {
            int widest = 0;
            for (int i = 0; i < c->count(); ++i)
                widest = std::max(widest, TextRoom(c->font(), c->itemText(i)));
            // The frame, the item's inset and the arrow button.
            return widest + ScaledPx(36, localSf);
        }
        if (std::find(layout_.buttons.begin(), layout_.buttons.end(), w) != layout_.buttons.end())
            return ButtonNeed(w);
        // Otherwise the widest box mapped to this widget counts, since one row view holds several
        // boxes; any other widget needs nothing.
        int boxes = 0;
        for (size_t b = 0; b < views_.size(); ++b)
            if (views_[b] == w)
                boxes = std::max(boxes, SelBoxWidth(model_.box(OptionsModel::Box(b)), {}, localSf));
        return boxes;
    };
    double f = 1.0;
    for (const OptionsLayout::Placed& p : layout_.placed) {
        if (!p.scaled || p.design.width() <= 0 || p.widget->isHidden())
            continue;
        // Example: a widget that needs 330 pixels for a design width of 275 at scale 1 raises the
        // factor to 1.2.
        f = std::max(f, double(need(p.widget)) / (p.design.width() * localSf));
    }
    // The page tabs in one row at the full 9 points.
    const QTabBar* bar = pcOptions->tabBar();
    int tabs = 0;
    for (int i = 0; i < bar->count(); ++i)
        tabs += TextRoom(bold, bar->tabText(i)) + ScaledPx(8, localSf);
    f = std::max(f, double(tabs) / (kDesignWidth * localSf));
    // A text that would need more than this is shortened instead of making the dialog
    // wider than a small screen.
    return std::min(f, 1.6);
}

void TobpOptionen::RepaintBoxes()
{
    for (PaintBox* v : layout_.boxViews)
        v->update();
    for (PaintBox* s : squares_)
        s->update();
}

void TobpOptionen::ClickBox(OptionsModel::Box b)
{
    // When the model reports no change, nothing is repainted.
    if (!model_.Click(b))
        return;
    RepaintBoxes();
    // The recording peak box also decides whether the bars are enabled.
    if (b == OptionsModel::sRecPeak)
        UpdateRecordingControls();
}

TWinColor TobpOptionen::PickColor(TWinColor color)
{
    const std::optional<TWinColor> chosen = colors_->Choose(color, GetTextById(437));
    // Cancelling the chooser keeps the old colour.
    return chosen ? *chosen : color;
}

void TobpOptionen::ChooseColor(OptionsModel::PrintColor c)
{
    const TWinColor now = WinColorOfColorRef(model_.general().GetPrintColor(c));
    // The model stores a colour reference, converted to and from the chooser's colour. After a
    // cancel the unchanged colour is simply stored again.
    model_.general().SetPrintColor(c, ColorRefOfWinColor(PickColor(now)));
    squares_[size_t(c)]->update();
}

void TobpOptionen::ChooseFolder()
{
    // The chooser starts in the current folder when that is an existing directory, otherwise at
    // the file system's root.
    const QString start = !model_.logging().dnl.isEmpty() && QFileInfo(model_.logging().dnl).isDir() ? model_.logging().dnl : QDir::rootPath();
    if (const std::optional<QString> dir = files_->ChooseFolder(start, GetTextById(kTextSelectDir))) {
        // The chooser returns native separators; the label shows the model's display form of the
        // path.
        model_.logging().dnl = *dir;
        Label5->setText(model_.logging().showDNL());
    }
}

void TobpOptionen::ChooseFile()
{
    if (const std::optional<QString> file = files_->ChooseFixedFile(model_.logging().fnl)) {
        model_.logging().fnl = *file;
        Label6->setText(model_.logging().showFNL());
    }
}

void TobpOptionen::ShowRecordingTimes()
{
    for (int b = 0; b < OptionsModel::BarCount; ++b)
        if (barLabels_[size_t(b)])
            barLabels_[size_t(b)]->setText(model_.recording().BarLabel(OptionsModel::Bar(b)));
}

void TobpOptionen::UpdateRecordingControls()
{
    // Each built slider follows the model's single enabled state for all bars.
    for (QSlider* s : bars_)
        if (s)
            s->setEnabled(model_.recording().BarsEnabled());
}

void TobpOptionen::keyPressEvent(QKeyEvent* event)
{
    // Key preview: the lists and bars pass Enter and Escape on to the dialog.
    if (!CloseOnEnterOrEscape(*this, event, pbOk, pbCancel))
        QDialog::keyPressEvent(event);
}

bool TobpOptionen::eventFilter(QObject* watched, QEvent* event)
{
    // Only left presses are handled; a press on a colour caption opens that colour's chooser and
    // is consumed, so the label sees no press.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int c = 0; c < OptionsModel::PrintColorCount; ++c) {
            if (watched == squareLabels_[size_t(c)]) {
                ChooseColor(OptionsModel::PrintColor(c));
                return true;
            }
        }
    }
    // Every other event gets the base handling.
    return QDialog::eventFilter(watched, event);
}

void TobpOptionen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base show handling; on a screen change ScaleLayout runs again with the new
    // scale.
    RelayoutOnScreenChange(*this, screenHooked_, [this](double scale) { ScaleLayout(scale); });
}
