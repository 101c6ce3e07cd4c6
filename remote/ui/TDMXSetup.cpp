/*
 * A modal dialog for setting the DMX channel values of one scene. A painted grid shows one page of
 * channels, a scroll bar moves between pages, an inverted slider sets the selected channel's
 * value, and a context menu offers fixed levels and clearing. The selection, scroll position and
 * values all live in editor_; the widgets only turn mouse, key and slider input into editor calls
 * and then call Changed to bring the slider and grid back in line. Init sets the editor's mode and
 * the title.
 */
#include "remote/ui/TDMXSetup.h"

#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/DialogKeys.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/UiStyle.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>

namespace {

constexpr int kTextCaption = 905;
constexpr int kTextClear = 920;
constexpr int kTextChannel = 921;
constexpr int kTextApply = 427;
constexpr int kTextCancel = 403;

// The title's scene name: modes 17, 18 and 20 have their own text ids, and every other mode shares
// the default one.
int SceneNameId(int mode)
{
    switch (mode) {
    case 17: return 900;
    case 18: return 901;
    case 20: return 892;
    default: return 899;
    }
}

// Zero-pads to at least three digits, so 7 gives "007" and 255 stays "255".
QString ThreeDigits(int v)
{
    return QStringLiteral("%1").arg(v, 3, 10, QLatin1Char('0'));
}

} // namespace

TDMXSetup::TDMXSetup(TDMXData& store, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , editor_(store)
{
    setModal(true);
    StyleFormColors(this);

    pbMatrix = new PaintBox(this);
    pbMatrix->setAccessibleName(GetTextById(1450));
    // Each cell shows the 1-based channel number in bold in its upper half and the value in its
    // lower half, the value in bold when it is not zero. The selected cell is inverted: it is
    // filled with the text colour and drawn in the form colour. Positions where ChannelAt is
    // negative are left blank.
    pbMatrix->onPaintBuffer = [this](PaintBox& box, QImage& image) {
        const TColorScheme& s = ColorScheme();
        image.fill(QColor32(s.formColor32));
        QPainter p(&image);
        const QColor text = QWinColor(s.textColor);
        const QColor back = QWinColor(s.formColor);
        const double cw = box.width() / double(DMXSceneEditor::kColumns);
        const double ch = box.height() / double(DMXSceneEditor::kRows);
        QFont normal = box.font();
        QFont bold = normal;
        bold.setBold(true);
        for (int r = 0; r < DMXSceneEditor::kRows; ++r) {
            for (int c = 0; c < DMXSceneEditor::kColumns; ++c) {
                const int k = editor_.ChannelAt(r, c);
                if (k < 0)
                    continue;
                const QRectF cell(c * cw, r * ch, cw, ch);
                const int v = editor_.Value(k);
                const bool selected = k == editor_.Selected();
                if (selected)
                    p.fillRect(cell, text);
                else if (v != 0)
                    p.fillRect(cell, QColor32(s.barColor32));
                p.setPen(selected ? back : text);
                p.setFont(bold);
                p.drawText(cell.adjusted(0, 1, 0, -ch / 2), Qt::AlignHCenter | Qt::AlignTop, ThreeDigits(k + 1));
                p.setFont(v != 0 ? bold : normal);
                p.drawText(cell.adjusted(0, ch / 2, 0, -1), Qt::AlignHCenter | Qt::AlignBottom, ThreeDigits(v));
            }
        }
        p.setPen(text);
        const bool lastPage = editor_.StartPos() == DMXSceneEditor::kLastStart;
        for (int c = 1; c < DMXSceneEditor::kColumns; ++c) {
            // The last page's last row holds two channels only.
            const double bottom = lastPage && c > 2 ? 7 * ch : box.height();
            p.drawLine(QPointF(c * cw, 0), QPointF(c * cw, bottom));
        }
        for (int r = 1; r < DMXSceneEditor::kRows; ++r)
            p.drawLine(QPointF(0, r * ch), QPointF(box.width(), r * ch));
        p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    };
    connect(pbMatrix, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button == Qt::RightButton) {
            ShowMenu(pbMatrix->mapToGlobal(pos));
            return;
        }
        // Both sizes are held at 1 or more so the divisions cannot be by zero. With a width of
        // 460, x = 459 gives column 9, and the min keeps a click on the far edge inside the grid.
        // With StartPos 0, row 2 and column 3 select index 23, which is shown as "024"; the dialog
        // resyncs only when Select returns true.
        const int w = std::max(1, pbMatrix->width());
        const int h = std::max(1, pbMatrix->height());
        const int column = std::min(9, pos.x() * 10 / w);
        const int row = std::min(7, pos.y() * 8 / h);
        if (editor_.Select(editor_.StartPos() + 10 * row + column))
            Changed();
    });

    gbPos = new QScrollBar(Qt::Vertical, this);
    // Each scroll step is one row of ten channels, up to the start of the last page.
    gbPos->setRange(0, DMXSceneEditor::kLastStart / 10);
    connect(gbPos, &QScrollBar::valueChanged, this, [this](int v) {
        editor_.ScrollTo(v);
        pbMatrix->update();
    });

    gbDMX = new QSlider(Qt::Vertical, this);
    gbDMX->setRange(0, 255);
    gbDMX->setPageStep(25);
    gbDMX->setTickInterval(10);
    gbDMX->setTickPosition(QSlider::TicksBothSides);
    // Inverted so that 255 sits at the top; position and value are related by position = 255 -
    // value in both directions.
    gbDMX->setInvertedAppearance(true);
    gbDMX->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(gbDMX, &QWidget::customContextMenuRequested, this,
        [this](QPoint pos) { ShowMenu(gbDMX->mapToGlobal(pos)); });
    connect(gbDMX, &QSlider::valueChanged, this, [this](int position) {
        // Changed sets the slider from the editor under syncing_. Without this guard that setValue
        // would write the same value straight back into the editor.
        if (syncing_)
            return;
        const int value = 255 - position;
        if (editor_.Selected() >= 0 && value != editor_.Value(editor_.Selected())) {
            editor_.SetValue(value);
            pbMatrix->update();
        }
    });
    gbDMX->installEventFilter(this);
    pbMatrix->installEventFilter(this);

    popValues = new QMenu(this);
    header_ = popValues->addAction(QString());
    QFont bold = header_->font();
    bold.setBold(true);
    header_->setFont(bold);
    header_->setEnabled(false);
    const struct {
        const char* text;
        int value;
    } items[] = {{"0%   (DMX: 0)", 0}, {"25%  (DMX: 64)", 64}, {"50%  (DMX: 128)", 128}, {"75%   (DMX: 192)", 192},
        {"100% (DMX: 255)", 255}};
    for (const auto& item : items) {
        const int value = item.value;
        // The value is captured by copy, so each action sets its own fixed level whatever the loop
        // variable later holds.
        connect(popValues->addAction(QString::fromLatin1(item.text)), &QAction::triggered, this, [this, value] {
            if (editor_.SetValue(value))
                Changed();
        });
    }
    popValues->addSeparator();
    connect(popValues->addAction(GetTextById(kTextClear)), &QAction::triggered, this, [this] {
        editor_.ClearAll();
        Changed();
    });

    pbCancel = MakeCloseButton(this, *this, kTextCancel, Rejected);
    pbOk = MakeCloseButton(this, *this, kTextApply, Accepted);
    // Lays out for the owner's DPI at construction; showEvent lays out again on later scale
    // changes.
    ScaleLayout(DpiFactorOf(this));
}

void TDMXSetup::Init(int mode)
{
    // Init must run before the dialog is used: the title and the first sync both depend on the
    // mode set here.
    editor_.Init(mode);
    setWindowTitle(GetTextById(kTextCaption) + QStringLiteral(": ") + GetTextById(SceneNameId(mode)));
    Changed();
}

void TDMXSetup::Changed()
{
    syncing_ = true;
    // With no channel selected, the slider keeps its previous position.
    if (editor_.Selected() >= 0)
        gbDMX->setValue(255 - editor_.Value(editor_.Selected()));
    syncing_ = false;
    pbMatrix->update();
}

void TDMXSetup::ShowMenu(QPoint global)
{
    // The header is hidden when nothing is selected; its text is still set, from Selected() + 1.
    header_->setVisible(editor_.Selected() >= 0);
    header_->setText(FormatText(GetTextById(kTextChannel), {QString::number(editor_.Selected() + 1)}));
    popValues->popup(global);
}

void TDMXSetup::ScaleLayout(double scale)
{
    // A scale of zero or below falls back to 1. The layout puts the grid at the margin, the page
    // scroll bar 4 px to its right, the slider 8 px further, and both buttons below the grid.
    // Cancel sits left and OK is right-aligned, and the dialog size is then fixed.
    mySf = scale > 0 ? scale : 1.0;
    const int margin = ScaledPx(16, mySf);
    InitButton(*pbOk, true, mySf);
    InitButton(*pbCancel, true, mySf);
    QFont grid(QStringLiteral("Verdana"));
    // 7 × 1.375 px before scaling, and never below 1 px.
    grid.setPixelSize(std::max(1, ScaledPx(7 * 1.375, mySf)));
    pbMatrix->setFont(grid);
    const int gridWidth = ScaledPx(460, mySf);
    const int gridHeight = ScaledPx(8 * 34, mySf);
    pbMatrix->setGeometry(margin, margin, gridWidth, gridHeight);
    const int bar = ScaledPx(18, mySf);
    gbPos->setGeometry(pbMatrix->geometry().right() + 1 + ScaledPx(4, mySf), margin, bar, gridHeight);
    gbDMX->setGeometry(gbPos->geometry().right() + 1 + ScaledPx(8, mySf), margin, ScaledPx(36, mySf), gridHeight);
    const int clientWidth = gbDMX->geometry().right() + 1 + margin;
    const int top = pbMatrix->geometry().bottom() + 1 + margin;
    pbCancel->move(margin, top);
    pbOk->move(clientWidth - margin - pbOk->width(), top);
    setFixedSize(clientWidth, pbOk->geometry().bottom() + 1 + margin);
}

bool TDMXSetup::HandleKey(QKeyEvent* event)
{
    DMXSceneEditor::Modifier m;
    // Only no modifier, Shift alone or Ctrl alone reach the editor. Alt, Meta or any combination
    // return false, so the key falls through to the normal handling.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::NoModifier)
        m = DMXSceneEditor::None;
    else if (mods == Qt::ShiftModifier)
        m = DMXSceneEditor::Shift;
    else if (mods == Qt::ControlModifier)
        m = DMXSceneEditor::Ctrl;
    else
        return false;
    DMXSceneEditor::Key key;
    switch (event->key()) {
    case Qt::Key_Left: key = DMXSceneEditor::Left; break;
    case Qt::Key_Right: key = DMXSceneEditor::Right; break;
    case Qt::Key_Up: key = DMXSceneEditor::Up; break;
    case Qt::Key_Down: key = DMXSceneEditor::Down; break;
    case Qt::Key_C: key = DMXSceneEditor::C; break;
    case Qt::Key_F: key = DMXSceneEditor::F; break;
    default: return false;
    }
    // The editor decides whether the key did anything; only then is the key consumed and the view
    // resynced.
    if (!editor_.Press(key, m))
        return false;
    Changed();
    return true;
}

void TDMXSetup::keyPressEvent(QKeyEvent* event)
{
    if (HandleKey(event))
        return;
    // Keys the editor did not take may close the dialog (Enter or Escape) or go to the base class.
    if (!CloseOnEnterOrEscape(*this, event, pbOk, pbCancel))
        QDialog::keyPressEvent(event);
}

bool TDMXSetup::eventFilter(QObject* watched, QEvent* event)
{
    // The form sees the keys before its controls: the slider must not take the arrows.
    if (event->type() == QEvent::KeyPress && HandleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TDMXSetup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The slider starts with focus, so the value keys act at once. The relayout hook is given
    // ScaleLayout to run with the new scale factor.
    gbDMX->setFocus();
    RelayoutOnScreenChange(*this, screenHooked_, [this](double s) { ScaleLayout(s); });
}
