/*
 * A dialog that edits an AudioSetupModel. Three mode buttons switch a stacked widget between three
 * pages of combo boxes and check boxes. Refresh fills every control from the model, and
 * TakeChoices writes them back; refreshing_ keeps Refresh's own index changes from being taken as
 * choices. Beside page 1, a press held on a picture swaps it for a details panel. TakeAfter starts
 * a count-down that accepts the dialog by itself unless a click or key inside it comes first.
 */
#include "engine/ui/TIOSelect.h"

#include "foundation/TextTable.h"
#include "foundation/ui/UiStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// "... the stored input is taken in %s s and the measurement starts."
constexpr int kTextTakeStoredIn = 1800;

// How a mode button looks: the chosen one in the text colour with the form's colour
// as its text, the others in the edit colour; the two differ as black and white do,
// in either layout.
QString ModeButtonSheet(bool chosen)
{
    const TColorScheme& s = ColorScheme();
    const auto hex = [](TWinColor c) { return QWinColor(c).name(); };
    const TWinColor face = chosen ? s.textColor : s.editColor;
    const TWinColor text = chosen ? s.formColor : s.editTextColor;
    // The border always uses the text colour, so a chosen button (face in the text colour) shows
    // no separate border.
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; padding: 5px 12px; }")
        .arg(hex(face), hex(text), hex(s.textColor));
}

// The picture beside the JACK page.
QPixmap DriverPicture(const QPalette& palette)
{
    // Drawn with the window text colour of the given palette, so it follows light or dark styling.
    QPixmap pixmap(120, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.color(QPalette::WindowText), 2));
    p.drawRoundedRect(QRectF(2, 2, 116, 68), 8, 8);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(24);
    p.setFont(f);
    p.drawText(QRectF(2, 2, 116, 68), Qt::AlignCenter, QStringLiteral("JACK"));
    return pixmap;
}

} // namespace

TIOSelect::TIOSelect(AudioSetupModel& model, bool coreAudioShown, QWidget* parent) : QDialog(parent), model_(model)
{
    // Every box made below signals currentIndexChanged while it is filled; with the flag set,
    // TakeChoices ignores those signals.
    refreshing_ = true; // no choices are taken while the controls are being made
    setWindowTitle(GetTextById(330));
    StyleDialogColors(this);
    auto* root = new QVBoxLayout(this);
    // The count-down of a dialog nobody is expected to answer, above everything else.
    countdown_ = new QLabel(this);
    countdown_->setObjectName(QStringLiteral("countdown"));
    countdown_->setWordWrap(true);
    QFont countdownFont = countdown_->font();
    countdownFont.setBold(true);
    countdown_->setFont(countdownFont);
    countdown_->hide();
    root->addWidget(countdown_);
    countdownTimer_ = new QTimer(this);
    countdownTimer_->setObjectName(QStringLiteral("countdownTimer"));
    countdownTimer_->setInterval(1000);
    connect(countdownTimer_, &QTimer::timeout, this, [this] { CountDown(); });
    auto* modes = new QHBoxLayout;
    // Buttons 0..2 match pages 0..2 of pages_ and the model's audio mode.
    const int modeTexts[3] = {331, 332, 851};
    for (int m = 0; m < 3; ++m) {
        modeButtons_[m] = new QPushButton(GetTextById(modeTexts[m]), this);
        modeButtons_[m]->setCheckable(true);
        modes->addWidget(modeButtons_[m]);
        connect(modeButtons_[m], &QPushButton::clicked, this, [this, m] { SetMode(m); });
    }
    // Hidden, not left out: the third page still exists, and SetMode can still select it.
    modeButtons_[2]->setVisible(coreAudioShown);
    for (int m = 0; m < 3; ++m)
        modeButtons_[m]->setObjectName(QStringLiteral("mode%1").arg(m));
    root->addLayout(modes);

    pages_ = new QStackedWidget(this);
    // Each box calls TakeChoices on a change, so any choice is written into the model at once and
    // the OK button is updated.
    auto makeBox = [this] {
        auto* b = new QComboBox(this);
        // Device names are long: the box and its list grow to the longest.
        b->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(b, &QComboBox::currentIndexChanged, this, [this, b] {
            ShowChosenToolTip(b);
            TakeChoices();
        });
        return b;
    };
    auto* wave = new QWidget;
    auto* wf = new QFormLayout(wave);
    // A row with only a label, used as the page's heading.
    wf->addRow(GetTextById(329), static_cast<QWidget*>(nullptr));
    wf->addRow(GetTextById(324), waveIn_ = makeBox());
    wf->addRow(GetTextById(325), waveAssign_ = makeBox());
    wf->addRow(GetTextById(326), waveOut_ = makeBox());
    pages_->addWidget(wave);

    auto* asio = new QWidget;
    auto* af = asioForm_ = new QFormLayout(asio);
    af->addRow(GetTextById(334), static_cast<QWidget*>(nullptr));
    // Not made by makeBox: a driver change goes to its own handler below, which refills the other
    // lists instead of calling TakeChoices.
    af->addRow(GetTextById(335), driver_ = new QComboBox(this));
    driver_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    driver_->setToolTip(GetTextById(339) + QLatin1Char('\n') + GetTextById(340) + QLatin1Char('\n') + GetTextById(341));
    // The label is chosen once, from InputAssign() at construction; Refresh later changes only the
    // visibility of the asioInV_ row.
    af->addRow(GetTextById(model_.InputAssign() == 3 ? 336 : 342), asioIn_ = makeBox());
    af->addRow(GetTextById(337), asioInV_ = makeBox());
    af->addRow(GetTextById(326), asioOut_ = makeBox());
    af->addRow(asio96_ = new QCheckBox(GetTextById(1140), this));
    auto* panel = new QPushButton(GetTextById(338), this);
    af->addRow(panel);
    connect(panel, &QPushButton::clicked, this, [this] {
        if (controlPanelRequested && model_.selDriver >= 0)
            controlPanelRequested(model_.selDriver);
    });
    // Built for the side stack, not for the page, so it shows only in place of the picture.
    details_ = new QWidget;
    auto* df = new QFormLayout(details_);
    df->addRow(cbm1_ = new QCheckBox(GetTextById(1129), this));
    df->addRow(arar_ = new QCheckBox(GetTextById(1130), this));
    df->addRow(GetTextById(1128), bufferLimit_ = makeBox());
    // model_.selBufferLimit is an index into this list, 0 for 128 through 5 for 4096.
    for (int size : {128, 256, 512, 1024, 2048, 4096})
        bufferLimit_->addItem(QStringLiteral("%1 Bytes").arg(size));
    pages_->addWidget(asio);

    // The details panel lies over the picture once revealed.
    side_ = new QStackedWidget(this);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("asioPicture"));
    picture_->setPixmap(DriverPicture(palette()));
    picture_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The dialog filters the picture's mouse events to detect a held press; see eventFilter.
    picture_->installEventFilter(this);
    side_->addWidget(picture_);
    side_->addWidget(details_);
    revealTimer_ = new QTimer(this);
    revealTimer_->setObjectName(QStringLiteral("asioDetailsTimer"));
    revealTimer_->setSingleShot(true);
    revealTimer_->setInterval(kRevealDetailsMs);
    connect(revealTimer_, &QTimer::timeout, this, [this] { ShowAsioDetails(true); });
    // A new driver changes which lists the model holds, so the handler stores it, tells
    // driverChanged and refills every control.
    connect(driver_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (refreshing_)
            return;
        model_.selDriver = i;
        if (driverChanged)
            driverChanged(i);
        Refresh();
    });

    auto* was = new QWidget;
    auto* cf = new QFormLayout(was);
    cf->addRow(GetTextById(851), static_cast<QWidget*>(nullptr));
    cf->addRow(GetTextById(324), wasIn_ = makeBox());
    cf->addRow(wasInfo_ = new QLabel(this));
    wasAssignLabel_ = new QLabel(GetTextById(325), this);
    cf->addRow(wasAssignLabel_, wasAssign_ = makeBox());
    cf->addRow(GetTextById(326), wasOut_ = makeBox());
    auto* rescan = new QPushButton(GetTextById(891), this);
    cf->addRow(rescan);
    // rescanRequested may change the model's lists; Refresh then shows them.
    connect(rescan, &QPushButton::clicked, this, [this] {
        if (rescanRequested)
            rescanRequested();
        Refresh();
    });
    pages_->addWidget(was);
    auto* middle = new QHBoxLayout;
    middle->addWidget(pages_, 1);
    middle->addWidget(side_);
    root->addLayout(middle);

    for (QCheckBox* b : {asio96_, cbm1_, arar_})
        connect(b, &QCheckBox::toggled, this, [this] { TakeChoices(); });

    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton(GetTextById(427), this);
    ok_->setDefault(true);
    auto* cancel = new QPushButton(GetTextById(403), this);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Names to find the controls by (tests, accessibility tools).
    const std::pair<QWidget*, const char*> names[] = {
        {waveIn_, "waveIn"}, {waveAssign_, "waveAssign"}, {waveOut_, "waveOut"}, {driver_, "driver"},
        {asioIn_, "asioIn"}, {asioInV_, "asioInV"}, {asioOut_, "asioOut"}, {bufferLimit_, "bufferLimit"},
        {wasIn_, "wasIn"}, {wasAssign_, "wasAssign"}, {wasOut_, "wasOut"}, {asio96_, "asio96"},
        {cbm1_, "cbm1"}, {arar_, "arar"}, {rescan, "rescan"}, {ok_, "ok"}, {cancel, "cancel"},
    };
    for (const auto& [w, name] : names)
        w->setObjectName(QLatin1String(name));
    // Cleared before Refresh, which sets and clears the flag itself and ends with SetMode, so the
    // first page and the OK button follow the model.
    refreshing_ = false;
    Refresh();
}

void TIOSelect::Fill(QComboBox* box, const std::vector<AudioListItem>& items, int sel)
{
    // clear() and addItem signal index changes; Fill runs only inside Refresh, so TakeChoices
    // ignores them.
    box->clear();
    for (const AudioListItem& i : items) {
        box->addItem(i.name, i.id);
        box->setItemData(box->count() - 1, DeviceToolTip(i), Qt::ToolTipRole);
    }
    // Each item's data holds its id and its tooltip; a sel of -1 leaves no entry chosen.
    box->setCurrentIndex(sel);
    ShowChosenToolTip(box);
    // As wide as its longest entry, which the form's column would otherwise cut.
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    // The longest text plus one average character, given to the style, which adds the frame and
    // the arrow to make the minimum width.
    const QSize room(widest + box->fontMetrics().averageCharWidth(), box->fontMetrics().height());
    box->setMinimumWidth(box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, room, box).width());
}

QString TIOSelect::DeviceToolTip(const AudioListItem& item)
{
    return item.info.isEmpty() ? item.name : item.name + QLatin1Char('\n') + item.info;
}

void TIOSelect::ShowChosenToolTip(QComboBox* box)
{
    // The closed box tells the same about its entry as the open list.
    box->setToolTip(box->currentData(Qt::ToolTipRole).toString());
}

void TIOSelect::Refresh()
{
    refreshing_ = true;
    Fill(waveIn_, model_.waveIn, model_.selWaveIn);
    Fill(waveOut_, model_.waveOut, model_.selWaveOut);
    // A value of 3 selects the second pair of assignment texts and shows the extra input row.
    const bool two = model_.InputAssign() == 3;
    waveAssign_->clear();
    wasAssign_->clear();
    const int assignTexts[2] = {two ? 42 : 44, two ? 43 : 45};
    for (int id : assignTexts) {
        waveAssign_->addItem(GetTextById(id));
        wasAssign_->addItem(GetTextById(id));
    }
    // Both assignment boxes always hold exactly two entries, so the model's index must be 0 or 1.
    waveAssign_->setCurrentIndex(model_.selWaveAssign);
    wasAssign_->setCurrentIndex(model_.selWasAssign);
    driver_->clear();
    for (const AsioDriverItem& d : model_.drivers)
        driver_->addItem(d.name);
    driver_->setCurrentIndex(model_.selDriver);
    Fill(asioIn_, model_.asioIn, model_.selAsioIn);
    Fill(asioInV_, model_.asioInV, model_.selAsioInV);
    asioForm_->setRowVisible(asioInV_, two);
    Fill(asioOut_, model_.asioOut, model_.selAsioOut);
    Fill(wasIn_, model_.wasIn, model_.selWasIn);
    Fill(wasOut_, model_.wasOut, model_.selWasOut);
    bufferLimit_->setCurrentIndex(model_.selBufferLimit);
    asio96_->setChecked(model_.asio96);
    asio96_->setEnabled(model_.asio96Usable);
    cbm1_->setChecked(model_.cbm1);
    arar_->setChecked(model_.arar);
    refreshing_ = false;
    // Called after the flag is cleared because it reads only the model and changes no model value.
    ShowEndpointInfo();
    SetMode(model_.GetAudioMode());
}

void TIOSelect::ShowEndpointInfo()
{
    const int sel = model_.selWasIn;
    const bool valid = sel >= 0 && sel < static_cast<int>(model_.wasIn.size());
    // An out-of-range or -1 selection shows no info and hides the assignment row.
    wasInfo_->setText(valid ? model_.wasIn[sel].info : QString());
    // Only a stereo input has a channel to assign.
    const bool stereo = valid && model_.wasIn[sel].stereo;
    wasAssignLabel_->setVisible(stereo);
    wasAssign_->setVisible(stereo);
}

void TIOSelect::TakeChoices()
{
    if (refreshing_)
        return;
    model_.selWaveIn = waveIn_->currentIndex();
    model_.selWaveOut = waveOut_->currentIndex();
    // A hidden or empty assignment box reports -1; clamping keeps the model's index at 0 or 1.
    model_.selWaveAssign = std::max(0, waveAssign_->currentIndex());
    model_.selWasAssign = std::max(0, wasAssign_->currentIndex());
    // The device boxes may report -1 when a list is empty; that value is stored as it is.
    model_.selAsioIn = asioIn_->currentIndex();
    model_.selAsioInV = asioInV_->currentIndex();
    model_.selAsioOut = asioOut_->currentIndex();
    model_.selWasIn = wasIn_->currentIndex();
    model_.selWasOut = wasOut_->currentIndex();
    model_.selBufferLimit = bufferLimit_->currentIndex();
    model_.asio96 = asio96_->isChecked();
    model_.cbm1 = cbm1_->isChecked();
    model_.arar = arar_->isChecked();
    ShowEndpointInfo();
    // Whether OK can be used depends on the choices just stored, so it is re-checked after each
    // one.
    ok_->setVisible(model_.OkVisible());
}

void TIOSelect::SetMode(int mode)
{
    // The model may adjust the requested mode, so the page and buttons follow its value read back,
    // not the argument.
    model_.SetAudioMode(mode);
    const int m = model_.GetAudioMode();
    // An out-of-range mode leaves the page as it was while every button shows unchecked.
    if (m >= 0 && m < 3)
        pages_->setCurrentIndex(m);
    for (int i = 0; i < 3; ++i) {
        // Checkable buttons toggle themselves on click, so each is set explicitly to keep exactly
        // one checked.
        modeButtons_[i]->setChecked(i == m);
        modeButtons_[i]->setStyleSheet(ModeButtonSheet(i == m));
    }
    // The picture and the details belong to the JACK page only.
    side_->setVisible(m == 1);
    // Leaving page 1 keeps detailsShown_, so coming back shows the details again once they were
    // revealed.
    side_->setCurrentWidget(m == 1 && detailsShown_ ? details_ : static_cast<QWidget*>(picture_));
    ok_->setVisible(model_.OkVisible());
}

void TIOSelect::ShowAsioDetails(bool on)
{
    detailsShown_ = on;
    // The side shows the details only when IsAsioDetails() holds, otherwise the picture.
    side_->setCurrentWidget(IsAsioDetails() ? details_ : static_cast<QWidget*>(picture_));
}

void TIOSelect::TakeAfter(int seconds)
{
    // Zero or fewer seconds starts nothing, and the dialog waits for its user.
    if (seconds <= 0)
        return;
    secondsLeft_ = seconds;
    countdown_->setText(FormatText(GetTextById(kTextTakeStoredIn), {QString::number(secondsLeft_)}));
    countdown_->show();
    countdownTimer_->start();
    // A hand in the dialog (a click or a key anywhere in it) ends the count.
    qApp->installEventFilter(this);
}

void TIOSelect::CountDown()
{
    // Example: TakeAfter(3) shows 3, then 2 and 1 a second apart; the third tick reaches 0 and
    // ends the count.
    if (--secondsLeft_ > 0) {
        countdown_->setText(FormatText(GetTextById(kTextTakeStoredIn), {QString::number(secondsLeft_)}));
        return;
    }
    StopCountDown();
    // A choice OK does not take waits for someone who completes it.
    if (!OkShown())
        return;
    // Lets the caller tell an accept by the count-down apart from one by the OK button.
    takenByItself_ = true;
    accept();
}

void TIOSelect::StopCountDown()
{
    countdownTimer_->stop();
    countdown_->hide();
    // Removed at every stop, so the application-wide filter lives only as long as the count.
    qApp->removeEventFilter(this);
}

bool TIOSelect::eventFilter(QObject* watched, QEvent* event)
{
    // The count stops on a press anywhere inside the dialog; the event itself still goes on to its
    // widget.
    if (countdownTimer_->isActive()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w)))
            StopCountDown();
    }
    if (watched == picture_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons go through unfiltered.
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            // The held press reveals details only on page 1; from another page a click just
            // switches to it on release.
            if (model_.GetAudioMode() == 1)
                revealTimer_->start();
        } else {
            revealTimer_->stop();
            // A release outside the picture cancels the click, as a push button does.
            if (picture_->rect().contains(mouse->position().toPoint()))
                SetMode(1);
        }
        // Left presses and releases on the picture are consumed here.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TIOSelect::OkShown() const
{
    // isHidden reflects only the widget's own hide(), so this holds even before the dialog is
    // shown, when isVisible() would still be false.
    return !ok_->isHidden();
}
