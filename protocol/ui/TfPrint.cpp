/*
 * Shows the print options dialog as a view over a PrintOptionsModel it holds by reference. Each of
 * the three painted boxes draws and hit-tests one model group through Places and Click, and the
 * language list carries each language's value as item data. ApplyScale lays the form out at the
 * design width, measures what the report group's two columns need, and lays it out again wider if
 * they do not fit. A language shortcut key switches the whole program's language and reloads every
 * text. WidgetPrintOptionsDialog::Execute runs the dialog modally, with the caption and language
 * passed in and the chosen language passed back.
 */
#include "protocol/ui/TfPrint.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"

#include <algorithm>

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {

// Ids into the text table; each text is fetched again in SetTexts when the language changes.
constexpr int kTfPrintTextCaption = 699;
constexpr int kTextMeasurement = 700;
constexpr int kTfPrintTextReport = 701;
constexpr int kTfPrintTextSingleValues = 702;
constexpr int kTextGraph = 703;
constexpr int kTextLanguage = 780;
constexpr int kTfPrintTextCancel = 403;
constexpr int kTfPrintTextPrint = 698;

// The form at 96 pixels per inch.
constexpr int kTfPrintClientWidth = 395;
constexpr int kTfPrintClientHeight = 577;
// Room of a group box's caption above its paint box.
constexpr int kCaptionHeight = 18;

} // namespace

// Keeps only a reference to the model, so the model must outlive the dialog; the print job reads
// the choices from it afterwards.
TfPrint::TfPrint(QWidget* owner, PrintOptionsModel& model)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , model_(model)
{
    setModal(true);
    const TColorScheme& s = ColorScheme();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QWinColor(s.formColor));
    pal.setColor(QPalette::WindowText, QWinColor(s.textColor));
    setPalette(pal);
    setAutoFillBackground(true);

    GroupBox4 = new QGroupBox(this);
    GroupBox3 = new QGroupBox(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox2 = new QGroupBox(this);
    gbSprache = new QGroupBox(this);
    lMessung = new QLabel(GroupBox4);
    cbSprache = new QComboBox(gbSprache);
    pbProt = new PaintBox(GroupBox3);
    pbEinzel = new PaintBox(GroupBox1);
    pbGrafik = new PaintBox(GroupBox2);
    pbProt->setObjectName(QStringLiteral("pbProt"));
    pbEinzel->setObjectName(QStringLiteral("pbEinzel"));
    pbGrafik->setObjectName(QStringLiteral("pbGrafik"));
    pbCancel = new PaintBox(this);
    pbPrint = new PaintBox(this);

    QPalette editPal = cbSprache->palette();
    editPal.setColor(QPalette::Base, QWinColor(s.editColor));
    editPal.setColor(QPalette::Button, QWinColor(s.editColor));
    editPal.setColor(QPalette::Text, QWinColor(s.editTextColor));
    editPal.setColor(QPalette::ButtonText, QWinColor(s.editTextColor));
    cbSprache->setPalette(editPal);
    // The filter lets a language shortcut pressed while the list has focus reach HandleKey before
    // the combo box uses the key.
    cbSprache->installEventFilter(this);

    // Each box paints and answers clicks for its own group, so one model serves all three boxes.
    pbProt->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintGroup(PrintOptionsModel::ReportGroup, image); };
    pbEinzel->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintGroup(PrintOptionsModel::SingleGroup, image); };
    pbGrafik->onPaintBuffer = [this](PaintBox&, QImage& image) { PaintGroup(PrintOptionsModel::GraphGroup, image); };
    connect(pbProt, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint p) {
        ClickGroup(PrintOptionsModel::ReportGroup, pbProt, p);
    });
    connect(pbEinzel, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint p) {
        ClickGroup(PrintOptionsModel::SingleGroup, pbEinzel, p);
    });
    connect(pbGrafik, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint p) {
        ClickGroup(PrintOptionsModel::GraphGroup, pbGrafik, p);
    });

    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTfPrintTextCancel), true, false); };
    pbPrint->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTfPrintTextPrint), true, false); };
    for (PaintBox* b : {pbCancel, pbPrint})
        WireButtonHandlersA(*b);
    connect(pbCancel, &PaintBox::clicked, this, [this] { reject(); });
    // Print accepts without asking the model again; UpdatePrintButton decides whether the button
    // is shown at all.
    connect(pbPrint, &PaintBox::clicked, this, [this] { accept(); });

    // SetTexts lays the form out again with mySf once the model's texts are set, so the scale must
    // already be stored here.
    ApplyScale(DpiFactorOf(this));
    SetTexts();
    UpdatePrintButton();
}

void TfPrint::SetCaption(const QString& caption)
{
    lMessung->setText(caption);
    lMessung->adjustSize();
}

void TfPrint::SelectLanguage(int language)
{
    cbSprache->setCurrentIndex(PrintOptionsModel::LanguageIndex(language));
}

int TfPrint::SelectedLanguage() const
{
    const QVariant v = cbSprache->currentData();
    // With no entry selected, currentData is invalid and the first language of the list is
    // returned.
    return v.isValid() ? v.toInt() : PrintOptionsModel::Languages().front().language;
}

void TfPrint::SetTexts()
{
    setWindowTitle(GetTextById(kTfPrintTextCaption));
    GroupBox4->setTitle(GetTextById(kTextMeasurement));
    GroupBox3->setTitle(GetTextById(kTfPrintTextReport));
    GroupBox1->setTitle(GetTextById(kTfPrintTextSingleValues));
    GroupBox2->setTitle(GetTextById(kTextGraph));
    gbSprache->setTitle(GetTextById(kTextLanguage));
    // The model's labels change with the language, and the report split is measured from them, so
    // the layout is redone after they are set.
    model_.SetTexts();
    ApplyScale(mySf);
    // Refilling the list moves the selection to the program's current language; Execute selects
    // the caller's language only after the constructor has run this.
    cbSprache->clear();
    for (const auto& entry : PrintOptionsModel::Languages())
        cbSprache->addItem(GetTextById(entry.textId), entry.language);
    SelectLanguage(CurrentLanguage());
    for (PaintBox* b : {pbProt, pbEinzel, pbGrafik, pbCancel, pbPrint})
        b->update();
}

void TfPrint::ApplyScale(double scale)
{
    // Lays out twice when needed. If SplitReportGroup reports a shortfall of 30, every group and
    // the window grow by 30, and the split is measured again at the new width.
    mySf = scale > 0 ? scale : 1.0;
    // The dialog grows by what the report group's two columns need beyond its width.
    extraWidth_ = 0;
    LayOut();
    const int shortfall = SplitReportGroup();
    if (shortfall > 0) {
        extraWidth_ = shortfall;
        LayOut();
        SplitReportGroup();
    }
}

void TfPrint::LayOut()
{
    auto r = [this](int x, int y, int w, int h) {
        // Every rectangle made here, and so every group box, grows by the same extraWidth_,
        // keeping the right edges in line.
        return QRect(RoundToInt(x * mySf), RoundToInt(y * mySf), RoundToInt(w * mySf) + extraWidth_, RoundToInt(h * mySf));
    };
    setFixedSize(RoundToInt(kTfPrintClientWidth * mySf) + extraWidth_, RoundToInt(kTfPrintClientHeight * mySf));
    GroupBox4->setGeometry(r(8, 8, 377, 49));
    GroupBox3->setGeometry(r(8, 63, 377, 114));
    GroupBox1->setGeometry(r(8, 183, 377, 136));
    GroupBox2->setGeometry(r(8, 325, 377, 136));
    gbSprache->setGeometry(r(8, 462, 377, 60));
    for (QGroupBox* g : {GroupBox4, GroupBox3, GroupBox1, GroupBox2, gbSprache}) {
        g->setFont(ProgramFontPt(9, mySf));
        g->setPalette(palette());
    }
    // The measurement caption uses a fixed face: bold, 13 pixels at scale 1.
    QFont captionFont(QStringLiteral("Tahoma"));
    captionFont.setPixelSize(RoundToInt(13 * mySf));
    captionFont.setBold(true);
    lMessung->setFont(captionFont);
    lMessung->move(RoundToInt(17 * mySf), RoundToInt(24 * mySf));
    lMessung->adjustSize();
    StyleComboBox(cbSprache, mySf);
    cbSprache->setGeometry(RoundToInt(17 * mySf), RoundToInt(24 * mySf), RoundToInt(344 * mySf) + extraWidth_,
        cbSprache->sizeHint().height());
    for (PaintBox* b : {pbCancel, pbPrint})
        InitButton(*b, true, mySf);
    const QRect lang = gbSprache->geometry();
    const int buttonTop = RoundToInt(535 * mySf);
    // Cancel lines up with the language group's left edge, and Print mirrors it from the right
    // edge of the possibly widened window.
    pbCancel->move(lang.left(), buttonTop);
    pbPrint->move(width() - lang.left() - pbPrint->width(), buttonTop);
    const int left = RoundToInt(10 * mySf);
    const int bottom = RoundToInt(4 * mySf);
    const int top = RoundToInt(kCaptionHeight * mySf);
    for (PaintBox* b : {pbProt, pbEinzel, pbGrafik}) {
        const QWidget* g = b->parentWidget();
        // Each paint box fills its group below the caption, with a margin of 10 on the left and
        // none on the right.
        b->setGeometry(left, top, g->width() - left, g->height() - top - bottom);
        b->update();
    }
}

// The report group's right column ("LEQ of the whole measurement") begins where its
// longest label still fits, but not left of the middle's needs of the left column.
// Returns how much wider the group would have to be for both columns.
int TfPrint::SplitReportGroup()
{
    // Resets the split before measuring, so the places and middle found below do not depend on a
    // split set by an earlier layout.
    model_.SetReportSplit(0);
    const QSize area = pbProt->size();
    const auto places = model_.Places(PrintOptionsModel::ReportGroup, area);
    const int mid = model_.ReportSplit(area);
    int right = 0;
    int left = 0;
    for (const auto& place : places) {
        const int need = SelBoxWidth(*place.box, {}, mySf);
        // Boxes at or right of the middle add to the right column's need, and left boxes below the
        // top row add to how far the left column reaches.
        if (place.rect.left() >= mid)
            right = std::max(right, need);
        else if (place.rect.top() > 0)
            left = std::max(left, place.rect.left() + need);
    }
    // Example: width 300, middle 150, right need 180 and left reach 140. Then 300 - 180 = 120 is
    // clamped into [140, 150], giving 140, and the return is 140 + 180 - 300 = 20 pixels still
    // missing. The lower bound is at most the middle, so the clamp range is never reversed.
    model_.SetReportSplit(std::clamp(area.width() - right, std::min(left, mid), mid));
    return left + right - area.width();
}

void TfPrint::PaintGroup(PrintOptionsModel::Group group, QImage& image)
{
    const QSize size = image.deviceIndependentSize().toSize();
    {
        QPainter p(&image);
        // The colour the boxes paint themselves in: no empty patch beside a short row.
        p.fillRect(QRect(QPoint(0, 0), size), QColor32(ColorScheme().formColor32));
    }
    for (const auto& place : model_.Places(group, size))
        PaintSelBox(*place.box, image, place.rect, mySf);
}

void TfPrint::ClickGroup(PrintOptionsModel::Group group, PaintBox* box, QPoint pos)
{
    // Repaints only when the model reports a change, but always rechecks Print, since the choices
    // decide whether printing is possible.
    if (model_.Click(group, pos.x(), pos.y(), box->size()))
        box->update();
    UpdatePrintButton();
}

void TfPrint::UpdatePrintButton()
{
    pbPrint->setVisible(model_.PrintButtonVisible());
}

bool TfPrint::HandleKey(QKeyEvent* event)
{
    // LanguageForKey gives 0 for keys that are not language shortcuts; those go on to normal key
    // handling.
    const int language = PrintOptionsModel::LanguageForKey(event->key(), int(event->modifiers()), CurrentLanguage());
    if (language == 0)
        return false;
    // The whole program changes its language; the dialog follows once that is done.
    SendMainCommand(MainCmd::Language, language);
    SetTexts();
    return true;
}

void TfPrint::keyPressEvent(QKeyEvent* event)
{
    if (!HandleKey(event))
        QDialog::keyPressEvent(event);
}

bool TfPrint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cbSprache && event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres on the owner on the first show only. If no window handle exists yet, the flag stays
    // unset and the centring is repeated on the next show.
    if (!screenHooked_) {
        if (const QWidget* owner = parentWidget())
            move(owner->geometry().center() - rect().center());
    }
    if (!screenHooked_ && windowHandle()) {
        screenHooked_ = true;
        // Connected once. Moving to a screen with another DPI lays the dialog out again at that
        // screen's scale.
        connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen*) { ApplyScale(DpiFactorOf(this)); });
    }
}

// On cancel it returns false and leaves language untouched; only an accepted dialog writes the
// selected language back.
bool WidgetPrintOptionsDialog::Execute(PrintOptionsModel& model, const QString& caption, int& language)
{
    TfPrint dialog(owner_, model);
    dialog.SetCaption(caption);
    dialog.SelectLanguage(language);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    language = dialog.SelectedLanguage();
    return true;
}
