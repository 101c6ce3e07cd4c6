/*
 * Shows a dialog in which a time inside a run's span is picked, with a time edit, a day list or a
 * date label, and labels for the span's start and end. The model holds the span and the time
 * latch; setZeiten fills the day list and chooses between the list and the label, and SetTimeLatch
 * and setZeiten both end by showing the model's texts. Every edit, arrow step or day change goes
 * through ReadPickedTime, which asks the model for the resulting time and writes it back to the
 * edit with its signals blocked. "Search" first takes in half-typed text, then accepts.
 */
#include "protocol/ui/TTimeSelect.h"

#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimeEdit>

namespace {

constexpr int kTimeSelectTextCaption = 683; // "Look for timestamp"
constexpr int kTimeSelectTextCancel = 403;
constexpr int kTextSearch = 684;

} // namespace

TTimeSelect::TTimeSelect(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint)
{
    setWindowTitle(GetTextById(kTimeSelectTextCaption));
    StyleForm(this);

    cbDate = new QComboBox(this);
    Label1 = new QLabel(this);
    timeSel = new QTimeEdit(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    pbCancel = new PaintBox(this);
    pbOk = new PaintBox(this);

    const TColorScheme& s = ColorScheme();
    QPalette editPal = timeSel->palette();
    editPal.setColor(QPalette::Base, QWinColor(s.editColor));
    editPal.setColor(QPalette::Text, QWinColor(s.editTextColor));
    editPal.setColor(QPalette::Button, QWinColor(s.editColor));
    editPal.setColor(QPalette::ButtonText, QWinColor(s.editTextColor));
    timeSel->setPalette(editPal);
    cbDate->setPalette(editPal);
    // The time edit's display format follows the current language.
    timeSel->setDisplayFormat(TimeFormat(CurrentLanguage()));

    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTimeSelectTextCancel), true, false); };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextSearch), true, false); };
    for (PaintBox* b : {pbCancel, pbOk})
        WireButtonHandlersA(*b);
    connect(pbCancel, &PaintBox::clicked, this, &QDialog::reject);
    connect(pbOk, &PaintBox::clicked, this, [this] {
        // A time still being typed counts, clamped like one that was confirmed.
        timeSel->interpretText();
        ReadPickedTime();
        // ReadPickedTime runs before accept, so the latch a caller reads after Accepted holds the
        // final time.
        accept();
    });

    // While a time is typed it is not clamped (a half-typed hour would jump to the
    // span's edge): the arrows step at once, typing counts when the field is left or
    // confirmed with Enter.
    timeSel->setKeyboardTracking(false);
    // timeChanged fires on arrow steps; editingFinished fires when typing is left or confirmed;
    // both read the time back through the model.
    connect(timeSel, &QTimeEdit::timeChanged, this, [this] { ReadPickedTime(); });
    connect(timeSel, &QTimeEdit::editingFinished, this, [this] { ReadPickedTime(); });
    // Choosing another day reads the time again for that day.
    connect(cbDate, &QComboBox::currentIndexChanged, this, [this] { ReadPickedTime(); });

    // Hidden until setZeiten decides whether the day list or Label1 shows.
    cbDate->hide();
    // The owner's scale is used when there is one, so the dialog matches the window that opens it.
    LayoutForScale(DpiFactorOf(owner ? owner : this));
}

TTimeSelect::~TTimeSelect()
{
    // The picker loses the focus while the dialog's children are deleted and reports
    // the end of an edit then: this dialog's own fields are gone by that time.
    timeSel->disconnect(this);
    cbDate->disconnect(this);
}

void TTimeSelect::LayoutForScale(double scale)
{
    const QFont font = ProgramFontPt(9, scale);
    setFont(font);
    StyleComboBox(cbDate, scale);
    timeSel->setFont(font);
    for (QLabel* l : {Label1, Label2, Label3})
        l->setFont(font);
    for (PaintBox* b : {pbCancel, pbOk}) {
        InitButton(*b, false, scale);
        b->resize(ScaledPx(133, scale), ScaledPx(33, scale));
    }
    const int m = ScaledPx(8, scale);
    const int w = ScaledPx(284, scale);
    const int h = ScaledPx(126, scale);
    const int line = ScaledPx(24, scale);
    // At scale 1: w = 284 and m = 8 give half = (284 − 24) / 2 = 130, so the date slot spans x
    // 8–138 and the time edit starts at x 146.
    const int half = (w - 3 * m) / 2;
    cbDate->setGeometry(m, m, half, line);
    Label1->setGeometry(m, m, half, line);
    timeSel->setGeometry(w - m - half, m, half, line);
    Label2->setGeometry(m, m + line + ScaledPx(4, scale), w - 2 * m, ScaledPx(17, scale));
    Label3->setGeometry(m, Label2->geometry().bottom() + 1, w - 2 * m, ScaledPx(17, scale));
    pbCancel->move(m, h - m - pbCancel->height());
    pbOk->move(w - m - pbOk->width(), h - m - pbOk->height());
    setFixedSize(w, h);
}

void TTimeSelect::SetTimeLatch(TDateTime newTime)
{
    model_.SetTimeLatch(newTime);
    ShowTimes();
}

void TTimeSelect::setZeiten(TDateTime startZeit, TDateTime endZeit)
{
    model_.SetZeiten(startZeit, endZeit);
    {
        // Signals are blocked so clearing and refilling the list, and selecting day 0, trigger no
        // ReadPickedTime on a half-built list.
        const QSignalBlocker block(cbDate);
        cbDate->clear();
        for (const TimeSpanModel::Day& d : model_.Days())
            cbDate->addItem(d.text, d.offset);
        if (cbDate->count() > 0)
            cbDate->setCurrentIndex(0);
    }
    // The day list and Label1 share one slot, and exactly one of them is visible.
    cbDate->setVisible(model_.ShowsDayList());
    Label1->setVisible(!model_.ShowsDayList());
    ShowTimes();
}

void TTimeSelect::ShowTimes()
{
    {
        // Blocked so that showing the latch is not read back as a new pick.
        const QSignalBlocker block(timeSel);
        timeSel->setTime(FromTDateTime(model_.TimeLatch()).time());
    }
    Label1->setText(model_.DateText());
    Label2->setText(model_.StartText());
    Label3->setText(model_.EndText());
}

void TTimeSelect::ReadPickedTime()
{
    // The edit's milliseconds since midnight are divided by kMsPerDay and given to the model
    // together with the chosen day index.
    const double timeOfDay = timeSel->time().msecsSinceStartOfDay() / kMsPerDay;
    const TDateTime picked = model_.ReadPickedTime(timeOfDay, cbDate->currentIndex());
    // The result is written back with signals blocked, so the edit shows it without calling this
    // method again.
    const QSignalBlocker block(timeSel);
    timeSel->setTime(FromTDateTime(picked).time());
}
