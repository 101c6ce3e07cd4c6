/*
 * Builds the options dialog: a tab widget with one page per model page, each page filled by small
 * helpers that create a control, bind it to `model_` and record its design rectangle. Pages are
 * added before the `Build*Page` calls, which fetch them by index. The dialog is laid out last by
 * `ScaleLayout`, which sets fonts and geometry from those records for the current DPI factor.
 * `showEvent` hands `ScaleLayout` on for later screen changes. Lists, boxes, sliders, colour
 * squares and choosers write into `model_` as soon as they change.
 */
#include "app/ui/TobpOptionen.h"

#include "app/MainGraph.h"
#include "app/ui/DialogColorChooser.h"
#include "foundation/ButtonLook.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/DialogKeys.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// Text table ids passed to `GetTextById` for the two close buttons, the logging page's chooser
// buttons and the folder dialog's caption.
constexpr int kTextCancel = 403;
constexpr int kTextApply = 427;
constexpr int kTextSelectDir = 369;
constexpr int kTextSelectFile = 371;

// Design sizes at 96 pixels per inch.
constexpr int kDesignWidth = 590;
// Height of the page area below the tabs; `ScaleLayout` adds the tab bar's own height on top.
constexpr int kDesignPageHeight = 320;
// Height of the bottom strip that holds the Cancel and Apply buttons.
constexpr int kDesignBarHeight = 57;
// Edge of each print-colour square; the squares are placed 28 apart, leaving 3 design pixels
// between them.
constexpr int kColorSquare = 25;

// The page tabs in the scheme's colours; the open page's caption in bold, pages
// not offered yet dimmed.
class OptionsTabBar : public QTabBar {
public:
    // No scroll buttons and no eliding, because `FitTo` makes every caption fit in one row; no
    // base line, because `paintEvent` paints the whole bar itself.
    explicit OptionsTabBar(QWidget* parent) : QTabBar(parent)
    {
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setDrawBase(false);
    }

    // All tabs in one row across the given width: the captions in the largest
    // program font up to 9 points that fits, the room left shared out evenly.
    void FitTo(int width, double scale)
    {
        // Kept so `tabSizeHint` can share out the room the captions leave.
        width_ = width;
        // Tries 9, 8.5, 8 … 6 points and keeps the first size where the bold captions plus 8
        // scaled pixels per tab fit. For example, six tabs at scale 1 need a caption sum of at
        // most 590 - 48 = 542. If none fit, the font stays at 6 points.
        for (double points = 9; points >= 6; points -= 0.5) {
            setFont(ProgramFontPt(points, scale));
            if (CaptionsWidth() + count() * ScaledPx(8, scale) <= width)
                break;
        }
        // Size hints change with the font, so the layout must ask again.
        updateGeometry();
        update();
    }

protected:
    // Each tab is its bold caption plus an equal share of what is left of `width_`. For example,
    // width 590 with captions totalling 350 over 6 tabs gives 40 extra each. Before the first
    // `FitTo` (`width_` still 0) the toolkit's own hint is used.
    QSize tabSizeHint(int index) const override
    {
        const QSize base = QTabBar::tabSizeHint(index);
        if (width_ <= 0 || count() == 0)
            return base;
        // Clamped at zero so captions wider than the bar never shrink a tab below its caption.
        const int extra = std::max(0, (width_ - CaptionsWidth()) / count());
        return {Bold().horizontalAdvance(tabText(index)) + extra, base.height()};
    }

    // Paints the bar flat in the form colour with only the captions, skipping hidden tabs; the
    // current caption is bold and disabled ones use the dim text colour.
    void paintEvent(QPaintEvent*) override
    {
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
    // Sums over every tab, hidden ones included, each measured in bold.
    int CaptionsWidth() const
    {
        int sum = 0;
        for (int i = 0; i < count(); ++i)
            sum += Bold().horizontalAdvance(tabText(i));
        return sum;
    }

    // Zero until `FitTo` runs; `tabSizeHint` then falls back to the base hint.
    int width_ = 0;
};

// A tab widget whose bar is an `OptionsTabBar`. `ScaleLayout` casts `pcOptions` to this type to
// reach `Bar()`, so `pcOptions` must be created as one.
class OptionsPages : public QTabWidget {
public:
    explicit OptionsPages(QWidget* parent) : QTabWidget(parent), bar_(new OptionsTabBar(this)) { setTabBar(bar_); }
    OptionsTabBar* Bar() const { return bar_; }

private:
    OptionsTabBar* bar_;
};

// The toolkit's dialogs (the program's own, the same on every desktop).
class DialogFileChooser : public IOptionsFileChooser {
public:
    // The parent is only used as the dialogs' parent.
    explicit DialogFileChooser(QWidget* parent) : parent_(parent) {}
    // The dialog returns an empty string on cancel, which becomes `nullopt`; a chosen folder comes
    // back with native separators.
    std::optional<QString> ChooseFolder(const QString& start, const QString& caption) override
    {
        const QString dir = QFileDialog::getExistingDirectory(parent_, caption, start,
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        if (dir.isEmpty())
            return std::nullopt;
        return QDir::toNativeSeparators(dir);
    }
    // Save mode lets a file that does not exist yet be named. The default suffix is appended when
    // none is typed, and the current file is preselected when there is one.
    std::optional<QString> ChooseFixedFile(const QString& current) override
    {
        QFileDialog d(parent_, QStringLiteral("Datei für die Aufzeichnung wählen"), current,
            QStringLiteral("Orbalen Messung (*.OBM *.obm)"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix(QStringLiteral("OBM"));
        d.setFileMode(QFileDialog::AnyFile);
        if (!current.isEmpty())
            d.selectFile(current);
        // Cancelling, or accepting with nothing selected, yields `nullopt` so the caller keeps its
        // current file.
        if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
            return std::nullopt;
        return QDir::toNativeSeparators(d.selectedFiles().constFirst());
    }

private:
    QWidget* parent_;
};

// Rounds a pixel value to an integer through `ScaledPx` with factor 1, so row borders round the
// same way as scaled sizes.
int Round(double v)
{
    return ScaledPx(v, 1.0);
}

} // namespace

// A null colour or file chooser is replaced by the dialog-based default, parented to this dialog.
TobpOptionen::TobpOptionen(OptionsModel& model, QWidget* owner, std::unique_ptr<IColorChooser> colors,
    std::unique_ptr<IOptionsFileChooser> files)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , model_(model)
    , colors_(colors ? std::move(colors) : std::make_unique<DialogColorChooser>(this))
    , files_(files ? std::move(files) : std::make_unique<DialogFileChooser>(this))
{
    setModal(true);
    // The caption is the same in every language.
    setWindowTitle(QStringLiteral("Optionen Orbalen PRO"));
    StyleFormColors(this);

    // Every page is added before any `Build*Page` runs, so `widget(page)` returns the page for
    // each model index. Tabs are disabled only after all pages are built.
    pcOptions = new OptionsPages(this);
    for (int page = 0; page < OptionsModel::PageCount; ++page)
        AddPage(page);
    BuildDisplayPage();
    BuildLoggingPage();
    BuildIndicationPage();
    BuildRecordingPage();
    BuildVerificationPage();
    BuildOptionsPage();
    for (int page = 0; page < OptionsModel::PageCount; ++page)
        pcOptions->setTabEnabled(page, OptionsModel::PageEnabled(page));
    // Tells the model the new page and repaints the bar so the bold caption moves. Entering the
    // recording page refreshes which sliders are enabled.
    connect(pcOptions, &QTabWidget::currentChanged, this, [this](int page) {
        model_.Select_Window(page);
        pcOptions->tabBar()->update();
        if (page == OptionsModel::PageRecording)
            UpdateRecordingControls();
    });

    // Bottom strip; its buttons close the dialog with Rejected and Accepted.
    Panel1 = new QWidget(this);
    StyleFormColors(Panel1);
    pbCancel = MakeCloseButton(Panel1, *this, kTextCancel, Rejected);
    pbOk = MakeCloseButton(Panel1, *this, kTextApply, Accepted);

    // Labels and slider states are filled once here, after `BuildLoggingPage` and
    // `BuildRecordingPage` have created the controls they use.
    ShowRecordingTimes();
    UpdateRecordingControls();
    Label5->setText(model_.showDNL());
    Label6->setText(model_.showFNL());
    // The stored page is reopened only if it is enabled, otherwise the display page opens.
    const int page = model_.GetSelectedWindowID();
    pcOptions->setCurrentIndex(OptionsModel::PageEnabled(page) ? page : OptionsModel::PageDisplay);
    // `setCurrentIndex` emits no `currentChanged` when the index does not change, so the model is
    // told the resulting page directly.
    model_.Select_Window(pcOptions->currentIndex());

    // Runs last because it lays out every recorded widget and the four buttons.
    ScaleLayout(DpiFactorOf(this));
}

TobpOptionen::~TobpOptionen() = default;

// A blank page in the form colours; the tab widget takes ownership, and the caption comes from the
// model.
QWidget* TobpOptionen::AddPage(int page)
{
    auto* w = new QWidget;
    StyleFormColors(w);
    pcOptions->addTab(w, OptionsModel::PageCaption(page));
    return w;
}

// Only records the widget and its design rectangle; nothing moves until `ScaleLayout`. An entry
// with `scaled` false keeps its design rectangle unchanged at every scale.
void TobpOptionen::Place(QWidget* w, QRect design, bool scaled)
{
    placed_.push_back({w, design, scaled});
}

// Registered in `groups_` so `ScaleLayout` can set its font.
QGroupBox* TobpOptionen::Group(QWidget* page, int textId, QRect design)
{
    auto* g = new QGroupBox(GetTextById(textId), page);
    StyleFormColors(g);
    groups_.push_back(g);
    Place(g, design);
    return g;
}

// Labels paint no background, so the page or group colour shows through; registered for the font
// in `ScaleLayout`.
QLabel* TobpOptionen::Label(QWidget* parent, const QString& text, QRect design)
{
    auto* l = new QLabel(text, parent);
    StyleFormColors(l);
    l->setAutoFillBackground(false);
    labels_.push_back(l);
    Place(l, design);
    return l;
}

// One model box drawn at the current scale. A click toggles it through `ClickBox`. The view is
// stored in the box's `views_` slot and in `boxViews_` for repaints and fonts.
PaintBox* TobpOptionen::SingleBox(QWidget* parent, OptionsModel::Box b, QRect design)
{
    auto* view = new PaintBox(parent);
    view->setAccessibleName(model_.box(b).GetLabel());
    view->onPaintBuffer = [this, b](PaintBox&, QImage& image) { PaintSelBox(model_.box(b), image, localSf); };
    connect(view, &PaintBox::clicked, this, [this, b] { ClickBox(b); });
    views_[size_t(b)] = view;
    boxViews_.push_back(view);
    Place(view, design);
    return view;
}

// Several model boxes stacked in one view. Row i spans from h*i/n to h*(i+1)/n, each border
// rounded once, so one row's bottom is the next row's top and the last row ends at h. For example,
// h = 50 with 2 rows gives 0–25 and 25–50.
PaintBox* TobpOptionen::RowBoxes(QWidget* parent, OptionsModel::RowBox rows, QRect design)
{
    auto* view = new PaintBox(parent);
    const QList<OptionsModel::Box> boxes = OptionsModel::BoxesOf(rows);
    view->onPaintBuffer = [this, boxes](PaintBox& pb, QImage& image) {
        image.fill(QColor32(ColorScheme().formColor32));
        const int n = int(boxes.size());
        const int h = pb.height();
        for (int i = 0; i < n; ++i) {
            const int top = Round(double(h) * i / n);
            const int bottom = Round(double(h) * (i + 1) / n);
            PaintSelBox(model_.box(boxes[i]), image, QRect(0, top, pb.width(), bottom - top), localSf);
        }
    };
    // Only a left press counts; the model maps the y position and view height to the box under it.
    connect(view, &PaintBox::mouseDown, this, [this, rows, view](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::LeftButton)
            ClickBox(OptionsModel::BoxAt(rows, pos.y(), view->height()));
    });
    // All boxes of the row share this one view in `views_`.
    for (OptionsModel::Box b : boxes)
        views_[size_t(b)] = view;
    boxViews_.push_back(view);
    Place(view, design);
    return view;
}

// Fills the list from the model, each item carrying its value, then selects the model's index. The
// change handler is connected afterwards so filling and the initial selection are not written
// back. Later changes go straight to the model.
QComboBox* TobpOptionen::Combo(QWidget* parent, OptionsModel::Combo c, QRect design, int visibleItems)
{
    auto* combo = new QComboBox(parent);
    for (const OptionsModel::Item& item : model_.Items(c))
        combo->addItem(item.text, item.value);
    combo->setMaxVisibleItems(visibleItems);
    StyleEditColors(combo);
    combo->setCurrentIndex(model_.ItemIndex(c));
    connect(combo, &QComboBox::currentIndexChanged, this, [this, c](int index) { model_.SetItemIndex(c, index); });
    combos_[size_t(c)] = combo;
    Place(combo, design);
    return combo;
}

// A painted button whose caption is looked up from the text table on every paint.
PaintBox* TobpOptionen::Button(QWidget* parent, int textId, QRect design)
{
    auto* b = new PaintBox(parent);
    b->setAccessibleName(GetTextById(textId));
    b->onPaintBuffer = [textId](PaintBox& box, QImage& image) { PaintButton(box, image, GetTextById(textId), true, false); };
    WireButtonHandlersA(*b);
    Place(b, design);
    return b;
}

// Four groups in a 2×2 grid, each holding one list, and a full-width group with one box below.
// Child rectangles are relative to their group.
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
        QGroupBox* g = Group(page, f.textId, f.rect);
        // The list is inset 12 on both sides: 275 - 2*12 = 251.
        Combo(g, f.combo, {12, 26, 251, 24}, 15);
    }
    QGroupBox* info = Group(page, 443, {10, 154, 560, 62});
    SingleBox(info, OptionsModel::sAInfo, {12, 26, 536, 24});
}

// Two rows, each a box with a chooser button beside it and a label below showing the chosen folder
// or file. Then two boxes, a caption and the interval list.
void TobpOptionen::BuildLoggingPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageLogging);
    SingleBox(page, OptionsModel::sAutoFn, {12, 16, 400, 25});
    pbSelDir = Button(page, kTextSelectDir, {430, 12, 130, 33});
    connect(pbSelDir, &PaintBox::clicked, this, &TobpOptionen::ChooseFolder);
    Label5 = Label(page, {}, {12, 52, 548, 20});
    SingleBox(page, OptionsModel::sUseFn, {12, 90, 400, 25});
    pbSelFile = Button(page, kTextSelectFile, {430, 86, 130, 33});
    connect(pbSelFile, &PaintBox::clicked, this, &TobpOptionen::ChooseFile);
    Label6 = Label(page, {}, {12, 126, 548, 20});
    SingleBox(page, OptionsModel::sAutoStart, {12, 170, 548, 25});
    SingleBox(page, OptionsModel::sReadOnly, {12, 205, 548, 25});
    Label(page, GetTextById(373), {12, 250, 548, 20});
    Combo(page, OptionsModel::cbIntervall, {12, 274, 250, 24}, 9);
}

void TobpOptionen::BuildIndicationPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageIndication);
    QGroupBox* blink = Group(page, 455, {10, 10, 560, 62});
    Combo(blink, OptionsModel::cbBlink, {12, 26, 290, 24}, 9);
    // The flash box takes the rest of the row after the list.
    SingleBox(blink, OptionsModel::sFlashRed, {302 + 16, 26, 560 - 318 - 1, 24});
    QGroupBox* front = Group(page, 456, {10, 82, 560, 96});
    Combo(front, OptionsModel::cbAEMode, {12, 26, 290, 24}, 9);
    Label(front, GetTextById(457), {12, 62, 120, 20});
    Combo(front, OptionsModel::cbAELimit, {140, 60, 162, 24}, 9);
    QGroupBox* hold = Group(page, 442, {10, 188, 560, 62});
    Combo(hold, OptionsModel::cbRLZ, {12, 26, 290, 24}, 9);
    QGroupBox* bar = Group(page, 445, {10, 260, 560, 62});
    SingleBox(bar, OptionsModel::sLeqBar, {12, 26, 536, 24});
}

// The peak box, then one row per bar: a slider with its time label to the right, rows 50 apart.
void TobpOptionen::BuildRecordingPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageRecording);
    SingleBox(page, OptionsModel::sRecPeak, {12, 16, 548, 25});
    // Indexed by bar number, so `BarCount` may not exceed three.
    const int hints[] = {887, 888, 889};
    for (int b = 0; b < OptionsModel::BarCount; ++b) {
        const auto bar = OptionsModel::Bar(b);
        auto* slider = new QSlider(Qt::Horizontal, page);
        slider->setRange(OptionsModel::BarMin(bar), OptionsModel::BarMax(bar));
        // The maximum-time bar moves in steps of 10 (page 20); every other bar moves by 1.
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
        // Set before the handler is connected, so the initial position is not written back to the
        // model.
        slider->setValue(model_.BarPosition(bar));
        connect(slider, &QSlider::valueChanged, this, [this, bar](int v) {
            model_.SetBarPosition(bar, v);
            // Every move rewrites all bar labels, not only this bar's label.
            ShowRecordingTimes();
        });
        bars_[size_t(b)] = slider;
        Place(slider, {12, 60 + 50 * b, 300, 32});
        // The label sits 6 lower than the slider, so a 20-high label and a 32-high slider share
        // the centre line at 76 + 50*b.
        barLabels_[size_t(b)] = Label(page, {}, {320, 66 + 50 * b, 240, 20});
    }
}

void TobpOptionen::BuildVerificationPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageVerification);
    // Fixed pixel distances, as the page always had them.
    Label(page, GetTextById(1025), {24, 10, 530, 20});
    Combo(page, OptionsModel::cbCLShowPre, {24, 40, 470, 24}, 9);
    Label(page, GetTextById(1026), {24, 94, 530, 20});
    Combo(page, OptionsModel::cbClShowPost, {24, 124, 470, 24}, 9);
    // 522 wide, leaving the 24 margin on the right of a 570 width as well.
    RowBoxes(page, OptionsModel::pbClAutoFill, {24, 178, 570 - 48, 120});
}

// Two columns, at x 10 and 295, each 275 wide: two groups of rows, two single boxes, the print
// colours and the correction settings.
void TobpOptionen::BuildOptionsPage()
{
    QWidget* page = pcOptions->widget(OptionsModel::PageOptions);
    QGroupBox* display = Group(page, 428, {10, 10, 275, 76});
    RowBoxes(display, OptionsModel::pbDarstellung, {10, 22, 255, 50});
    QGroupBox* check = Group(page, 432, {295, 10, 275, 76});
    RowBoxes(check, OptionsModel::pbCheckK, {10, 22, 255, 50});
    QGroupBox* shutdown = Group(page, 927, {10, 94, 275, 56});
    SingleBox(shutdown, OptionsModel::sBlockWin, {10, 22, 255, 30});
    QGroupBox* files = Group(page, 435, {295, 94, 275, 56});
    SingleBox(files, OptionsModel::sOWPrompt, {10, 22, 255, 30});

    QGroupBox* colors = Group(page, 437, {10, 158, 275, 140});
    const int texts[] = {438, 439, 440, 441};
    // Each print colour gets a square and a label; both open the colour chooser, the label through
    // `eventFilter`. The captions are indexed by colour number, so `PrintColorCount` may not
    // exceed four.
    for (int c = 0; c < OptionsModel::PrintColorCount; ++c) {
        const auto which = OptionsModel::PrintColor(c);
        auto* square = new PaintBox(colors);
        square->setAccessibleName(GetTextById(texts[c]));
        square->onPaintBuffer = [this, which](PaintBox&, QImage& image) {
            // Fills with the model's colour and draws a one-pixel frame in the text colour; the
            // rectangle is shrunk by one so its right and bottom edges fall inside the image.
            image.fill(QWinColor(WinColorOfColorRef(model_.GetPrintColor(which))));
            QPainter p(&image);
            p.setPen(QWinColor(ColorScheme().textColor));
            p.drawRect(image.rect().adjusted(0, 0, -1, -1));
        };
        connect(square, &PaintBox::mouseDown, this, [this, which](Qt::MouseButton button, QPoint) {
            if (button == Qt::LeftButton)
                ChooseColor(which);
        });
        squares_[size_t(c)] = square;
        // Squares run 28 apart; each label starts 3 lower, so its centre (37 + 28*c) lines up with
        // the square's centre (36.5 + 28*c).
        Place(square, {14, 24 + 28 * c, kColorSquare, kColorSquare});
        QLabel* l = Label(colors, GetTextById(texts[c]), {50, 27 + 28 * c, 210, 20});
        l->installEventFilter(this);
        squareLabels_[size_t(c)] = l;
    }

    QGroupBox* korr = Group(page, 937, {295, 158, 275, 140});
    Label(korr, GetTextById(1061), {10, 22, 255, 20});
    Combo(korr, OptionsModel::cbMinKorrSpl, {10, 44, 150, 24}, 9);
    // Below the list down to just above the group's bottom.
    RowBoxes(korr, OptionsModel::pbKorr, {10, 44 + 24 + 8, 255, 140 - 76 - 4});
}

// Can run again on a screen change because it works only from the recorded design rectangles, not
// from current geometry. A scale of zero or less is treated as 1.
void TobpOptionen::ScaleLayout(double scale)
{
    localSf = scale > 0 ? scale : 1.0;
    mySpace = ScaledPx(16, localSf);
    const QFont font = ProgramFontPt(9, localSf);
    setFont(font);
    for (QLabel* l : labels_)
        l->setFont(font);
    for (QGroupBox* g : groups_)
        g->setFont(font);
    for (PaintBox* v : boxViews_)
        v->setFont(font);
    // Slots with no list built are skipped.
    for (QComboBox* c : combos_)
        if (c)
            StyleComboBox(c, localSf);
    for (const Placed& p : placed_) {
        const QRect r = p.design;
        if (p.scaled)
            p.widget->setGeometry(ScaledPx(r.x(), localSf), ScaledPx(r.y(), localSf), ScaledPx(r.width(), localSf),
                ScaledPx(r.height(), localSf));
        else
            p.widget->setGeometry(r);
    }
    // The button moves below read `pbOk`'s width and height, so they follow these `InitButton`
    // calls.
    for (PaintBox* b : {pbSelDir, pbSelFile})
        InitButton(*b, false, localSf);
    for (PaintBox* b : {pbCancel, pbOk})
        InitButton(*b, true, localSf);

    const int width = ScaledPx(kDesignWidth, localSf);
    // The bar is fitted first because its font, and so its height hint, depends on the scale.
    static_cast<OptionsPages*>(pcOptions)->Bar()->FitTo(width, localSf);
    const int tabs = pcOptions->tabBar()->sizeHint().height();
    const int pages = tabs + ScaledPx(kDesignPageHeight, localSf);
    pcOptions->setGeometry(0, 0, width, pages);
    const int bar = ScaledPx(kDesignBarHeight, localSf);
    Panel1->setGeometry(0, pages, width, bar);
    // Apply sits flush with the right edge, vertically centred in the strip; Cancel sits `mySpace`
    // from the left at the same height.
    pbOk->move(width - pbOk->width(), (bar - pbOk->height()) / 2);
    pbCancel->move(mySpace, pbOk->y());
    setFixedSize(width, pages + bar);
    RepaintBoxes();
}

// A click can change other boxes than the one clicked, so every box view and colour square is
// repainted.
void TobpOptionen::RepaintBoxes()
{
    for (PaintBox* v : boxViews_)
        v->update();
    for (PaintBox* s : squares_)
        s->update();
}

// When the model reports no change, nothing is repainted; a change to the peak box also changes
// which sliders are enabled.
void TobpOptionen::ClickBox(OptionsModel::Box b)
{
    if (!model_.Click(b))
        return;
    RepaintBoxes();
    if (b == OptionsModel::sRecPeak)
        UpdateRecordingControls();
}

// Cancelling the chooser returns the colour it was given.
TWinColor TobpOptionen::PickColor(TWinColor color)
{
    const std::optional<TWinColor> chosen = colors_->Choose(color, GetTextById(437));
    return chosen ? *chosen : color;
}

// The model keeps colour references and the chooser works on window colours, so the value is
// converted both ways. After a cancel the unchanged colour is stored again.
void TobpOptionen::ChooseColor(OptionsModel::PrintColor c)
{
    const TWinColor now = WinColorOfColorRef(model_.GetPrintColor(c));
    model_.SetPrintColor(c, ColorRefOfWinColor(PickColor(now)));
    squares_[size_t(c)]->update();
}

// The chooser starts in the current folder only if it still exists as a directory; otherwise it
// starts at the file system root.
void TobpOptionen::ChooseFolder()
{
    const QString start = !model_.dnl.isEmpty() && QFileInfo(model_.dnl).isDir() ? model_.dnl : QDir::rootPath();
    if (const std::optional<QString> dir = files_->ChooseFolder(start, GetTextById(kTextSelectDir))) {
        model_.dnl = *dir;
        Label5->setText(model_.showDNL());
    }
}

// The current file is the chooser's starting point; a cancel leaves the model and label as they
// are.
void TobpOptionen::ChooseFile()
{
    if (const std::optional<QString> file = files_->ChooseFixedFile(model_.fnl)) {
        model_.fnl = *file;
        Label6->setText(model_.showFNL());
    }
}

// Skips label slots that were never created.
void TobpOptionen::ShowRecordingTimes()
{
    for (int b = 0; b < OptionsModel::BarCount; ++b)
        if (barLabels_[size_t(b)])
            barLabels_[size_t(b)]->setText(model_.BarLabel(OptionsModel::Bar(b)));
}

// All sliders share one enabled state from the model.
void TobpOptionen::UpdateRecordingControls()
{
    for (QSlider* s : bars_)
        if (s)
            s->setEnabled(model_.BarsEnabled());
}

void TobpOptionen::keyPressEvent(QKeyEvent* event)
{
    // Key preview: the lists and bars pass Enter and Escape on to the dialog.
    if (!CloseOnEnterOrEscape(*this, event, pbOk, pbCancel))
        QDialog::keyPressEvent(event);
}

// A left press on a colour label opens that colour's chooser and is consumed; every other event
// goes on to the base filter.
bool TobpOptionen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (int c = 0; c < OptionsModel::PrintColorCount; ++c) {
            if (watched == squareLabels_[size_t(c)]) {
                ChooseColor(OptionsModel::PrintColor(c));
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TobpOptionen::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base show handling and passes `ScaleLayout` as the callback, together with
    // the `screenHooked_` flag.
    RelayoutOnScreenChange(*this, screenHooked_, [this](double scale) { ScaleLayout(scale); });
}
