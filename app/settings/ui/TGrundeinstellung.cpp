/*
 * Builds, scales and lays out the modal basic-settings dialog over a BasicSettingsModel. The
 * constructor creates one painted view per model box, the header and day labels, two interval spin
 * boxes and the painted Cancel and Apply buttons, and wires each control straight into the model.
 * ScaleLayout sets the fonts for a scale and measures the texts, the spin boxes and the OK button.
 * It hands those sizes to BasicSettingsLayout, whose geometry places every widget and fixes the
 * dialog's size. showEvent hooks a relayout for screen changes, and keyPressEvent turns Enter and
 * Escape into the two buttons.
 */
#include "app/settings/ui/TGrundeinstellung.h"

#include "foundation/ButtonLook.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/DialogKeys.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>

namespace {

// Ids into the program's text table, read through GetTextById; both day labels share one id.
constexpr int kTextCaption = 210;
constexpr int kTextMicHeader = 479;
constexpr int kTextVuHeader = 480;
constexpr int kTextPasswordHeader = 1086;
constexpr int kTextPrecisionHeader = 1076;
constexpr int kTextCalibrationHeader = 430;
constexpr int kTextVerificationHeader = 1087;
constexpr int kTextKalInterval = 1083;
constexpr int kTextOffInterval = 1084;
constexpr int kTextDays = 1085;
constexpr int kTextCancel = 403;
constexpr int kTextApply = 427;

} // namespace

TGrundeinstellung::TGrundeinstellung(BasicSettingsModel& model, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , model_(model)
{
    setModal(true);
    setWindowTitle(GetTextById(kTextCaption));

    const TColorScheme& s = ColorScheme();
    // The window and the plain labels take the scheme's form and text colours, so they match the
    // painted boxes and buttons.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QWinColor(s.formColor));
    pal.setColor(QPalette::WindowText, QWinColor(s.textColor));
    // The interval fields take the form's colours too, their arrows included.
    pal.setColor(QPalette::Base, QWinColor(s.formColor));
    pal.setColor(QPalette::Text, QWinColor(s.textColor));
    pal.setColor(QPalette::Button, QWinColor(s.formColor));
    pal.setColor(QPalette::ButtonText, QWinColor(s.textColor));
    setPalette(pal);
    setAutoFillBackground(true);

    // One view per model box, stored at the box's own number, so views_[b] and model_.box(b) stay
    // paired. Each view paints the model's current state at mySf, which is read at paint time, so
    // a later relayout needs no new lambdas.
    for (int i = 0; i < BasicSettingsModel::BoxCount; ++i) {
        const auto b = BasicSettingsModel::Box(i);
        PaintBox* view = new PaintBox(this);
        view->setAccessibleName(model_.box(b).GetLabel());
        view->onPaintBuffer = [this, b](PaintBox&, QImage& image) { PaintSelBox(model_.box(b), image, mySf); };
        // The model handles the click first, then every view is repainted, not only this one, so
        // whatever the model's Click changed is shown.
        connect(view, &PaintBox::clicked, this, [this, b] {
            model_.Click(b);
            RepaintBoxes();
        });
        views_[size_t(i)] = view;
    }

    // Every label is parented to the dialog, so Qt deletes it together with the dialog.
    auto label = [this](int textId) { return new QLabel(GetTextById(textId), this); };
    HeaderAuswahlOben = label(kTextMicHeader);
    HeaderAuswahlUnten = label(kTextVuHeader);
    HeaderPasswort = label(kTextPasswordHeader);
    HeaderPrecision = label(kTextPrecisionHeader);
    HeaderKal = label(kTextCalibrationHeader);
    HeaderOff = label(kTextVerificationHeader);
    KalIntervallLabel = label(kTextKalInterval);
    IntervallOff = label(kTextOffInterval);
    lDays1 = label(kTextDays);
    lDays2 = label(kTextDays);

    seKalIntervall = new QSpinBox(this);
    seKalIntervall->setObjectName(QStringLiteral("seKalIntervall"));
    seKalIntervall->setRange(BasicSettingsModel::kMinInterval, BasicSettingsModel::kMaxIntervalK);
    // The start value is set before the valueChanged connections at the end of this block, so
    // filling the field does not write back into the model.
    seKalIntervall->setValue(model_.GetIntervallK());
    seKalIntervall->setAccessibleName(KalIntervallLabel->text());
    seOffIntervall = new QSpinBox(this);
    seOffIntervall->setObjectName(QStringLiteral("seOffIntervall"));
    seOffIntervall->setRange(BasicSettingsModel::kMinInterval, BasicSettingsModel::kMaxIntervalO);
    seOffIntervall->setValue(model_.GetIntervallO());
    seOffIntervall->setAccessibleName(IntervallOff->text());
    // Every step of either field writes the day count into the model at once.
    connect(seKalIntervall, &QSpinBox::valueChanged, this, [this](int days) { model_.SetIntervallK(days); });
    connect(seOffIntervall, &QSpinBox::valueChanged, this, [this](int days) { model_.SetIntervallO(days); });

    pbCancel = MakeCloseButton(this, *this, kTextCancel, Rejected);
    pbOk = MakeCloseButton(this, *this, kTextApply, Accepted);

    // The first layout uses the dialog's own DPI factor. showEvent later relays it out if the
    // dialog moves to a screen of another resolution.
    ScaleLayout(DpiFactorOf(this));
    // Centring comes after ScaleLayout, because rect() has its final size only after setFixedSize.
    // The owner's screen is used, else the primary one; with neither, the dialog keeps the
    // position Qt gives it.
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TGrundeinstellung::ScaleLayout(double scale)
{
    // A scale of zero or below falls back to 1.0, so the dialog is laid out at its design size
    // instead of collapsing.
    mySf = scale > 0 ? scale : 1.0;
    const QFont font = ProgramFontPt(9, mySf);
    const QFont bold = ProgramFontPt(9, mySf, true);
    setFont(font);
    for (PaintBox* v : views_)
        v->setFont(font);
    for (QLabel* l : {HeaderAuswahlOben, HeaderAuswahlUnten, HeaderPasswort, HeaderPrecision, HeaderKal, HeaderOff,
             KalIntervallLabel, IntervallOff})
        l->setFont(bold);
    for (QLabel* l : {lDays1, lDays2})
        l->setFont(font);
    for (QSpinBox* e : {seKalIntervall, seOffIntervall})
        e->setFont(font);
    // The buttons are sized here, before pbOk->size() is read for the layout input below.
    for (PaintBox* b : {pbCancel, pbOk})
        InitButton(*b, true, mySf);

    // The metrics and the spin boxes' sizeHint are read after the fonts above are set, so the
    // layout measures the texts as they will be drawn.
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics metrics(font);
    BasicSettingsLayoutInput in;
    in.headerHeight = boldMetrics.height();
    in.kalIntervalLabel = boldMetrics.size(Qt::TextSingleLine, KalIntervallLabel->text());
    in.offIntervalLabel = boldMetrics.size(Qt::TextSingleLine, IntervallOff->text());
    in.daysLabel = metrics.size(Qt::TextSingleLine, lDays1->text());
    // Wide enough for the largest interval in either field.
    in.spin = seKalIntervall->sizeHint().expandedTo(seOffIntervall->sizeHint());
    in.button = pbOk->size();
    geo_ = BasicSettingsLayout::Layout(mySf, in);

    for (int i = 0; i < BasicSettingsModel::BoxCount; ++i)
        views_[size_t(i)]->setGeometry(geo_.boxes[size_t(i)]);
    HeaderAuswahlOben->setGeometry(geo_.headerMic);
    HeaderAuswahlUnten->setGeometry(geo_.headerVu);
    HeaderPasswort->setGeometry(geo_.headerPassword);
    HeaderPrecision->setGeometry(geo_.headerPrecision);
    HeaderKal->setGeometry(geo_.headerKal);
    HeaderOff->setGeometry(geo_.headerOff);
    KalIntervallLabel->setGeometry(geo_.kalIntervalLabel);
    IntervallOff->setGeometry(geo_.offIntervalLabel);
    seKalIntervall->setGeometry(geo_.kalSpin);
    seOffIntervall->setGeometry(geo_.offSpin);
    lDays1->setGeometry(geo_.kalDays);
    lDays2->setGeometry(geo_.offDays);
    pbCancel->setGeometry(geo_.cancel);
    pbOk->setGeometry(geo_.ok);
    // The dialog's size comes from the layout and cannot be changed by the user.
    setFixedSize(geo_.client);
    // The boxes paint at mySf, so they are redrawn after every scale change.
    RepaintBoxes();
    pbCancel->update();
    pbOk->update();
}

void TGrundeinstellung::RepaintBoxes()
{
    for (PaintBox* v : views_)
        v->update();
}

void TGrundeinstellung::keyPressEvent(QKeyEvent* event)
{
    // Key preview: the interval fields pass Enter and Escape on to the dialog.
    if (!CloseOnEnterOrEscape(*this, event, pbOk, pbCancel))
        QDialog::keyPressEvent(event);
}

void TGrundeinstellung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // This runs after the base show handling, when the dialog has its window and screen. On a
    // screen change ScaleLayout runs again with the new scale.
    RelayoutOnScreenChange(*this, screenHooked_, [this](double scale) { ScaleLayout(scale); });
}
