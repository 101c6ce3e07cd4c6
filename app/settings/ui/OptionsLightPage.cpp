/*
 * Builds the options dialog's light page and passes every edit on to OptionsNetPages, which holds
 * the light node's address and the mode boxes. The scene buttons bracket the sceneEditor call with
 * BeginEditScene and EndEditScene. Switching the light on starts a one-second single-shot timer,
 * after which FinishPortSearch fills the port list from net_. Edits to the address fields are
 * applied to net_ and then reselect the matching port in that list. Copy writes a listed port's
 * address back into the fields.
 */
#include "app/settings/ui/OptionsLightPage.h"

#include "app/settings/OptionsModel.h"
#include "app/settings/ui/OptionsLayout.h"
#include "foundation/ButtonLook.h"
#include "foundation/Labels.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"
#include "remote/ui/TDMXSetup.h"

#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

OptionsLightPage::OptionsLightPage(QWidget& pageWidget, QWidget& dialog, OptionsModel& model, OptionsNetPages& net,
    OptionsLayout& layout, const double& scale)
    : QObject(&dialog)
    , dialog_(dialog)
    , model_(model)
    , net_(net)
    , scale_(scale)
{
    // Without a light object this answers false, so EditScene ends the edit as not accepted.
    sceneEditor = [this](int mode, QPoint at) {
        if (!net_.Light())
            return false;
        TDMXSetup d(*net_.Light(), &dialog_);
        d.Init(mode);
        // The dialog opens at `at`, fitted into the work area.
        d.move(FitRectToWorkArea(QRect(at, d.size())));
        return d.exec() == QDialog::Accepted;
    };

    // The scene buttons in a column at the left, the mode box right of them, the
    // node address in two rows below, the port list and its Copy button under it,
    // the notice at the bottom.
    QWidget* page = &pageWidget;
    // The two arrays pair by index: button i opens the scene editor with modes[i].
    const int sceneTexts[] = {899, 900, 901, 892};
    const int modes[] = {16, 17, 18, 20};
    for (int i = 0; i < 4; ++i) {
        // Buttons of height 33 at steps of 36, so their tops lie at 16, 52, 88 and 124.
        PaintBox* b = layout.Button(page, sceneTexts[i], {16, 16 + 36 * i, 150, 33});
        const int mode = modes[i];
        connect(b, &PaintBox::clicked, this, [this, mode] { EditScene(mode); });
        sceneButtons_[size_t(i)] = b;
    }

    pbDmxMode = new PaintBox(page);
    pbDmxMode->setObjectName(QStringLiteral("pbDmxMode"));
    pbDmxMode->setAccessibleName(model_.box(OptionsModel::sDmxUse).GetLabel());
    pbDmxMode->onPaintBuffer = [this](PaintBox& pb, QImage& image) {
        image.fill(QColor32(ColorScheme().formColor32));
        const OptionsModel::Box rows[] = {
            OptionsModel::sDmxUse, OptionsModel::sDmxLeq, OptionsModel::sDmxLeqK, OptionsModel::sDmxPeak};
        // Four rows of equal, rounded height: a box 141 high gives rows of 35.
        const int h = int(std::nearbyint(pb.height() / 4.0));
        for (int i = 0; i < 4; ++i)
            PaintSelBox(model_.box(rows[i]), image, QRect(0, i * h, pb.width(), h), scale_);
    };
    connect(pbDmxMode, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, QPoint pos) {
        if (button != Qt::LeftButton)
            return;
        // The row is the click's quarter of the box: y 100 in a box 141 high gives floor(400 /
        // 141) = 2. std::max keeps a zero height from dividing by zero. Only row 0, the sDmxUse
        // box, refreshes the light controls.
        const int row = int(std::floor(pos.y() * 4.0 / std::max(1, pbDmxMode->height())));
        net_.PressMode(row);
        if (row == 0)
            UpdateLightControls();
        pbDmxMode->update();
    });
    layout.boxViews.push_back(pbDmxMode);
    layout.Place(pbDmxMode, {166, 16, 408, 141});

    // Each label ends just left of its field.
    auto field = [this, page, &layout](int textId, int labelLeft, QWidget* w, QRect rect) {
        // The label runs from labelLeft to 3 units left of the field: 16 to a field at 92 gives
        // width 73.
        QLabel* label = layout.Label(page, GetTextById(textId), {labelLeft, rect.y(), rect.x() - 3 - labelLeft, rect.height()});
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Label and field go into lightFields_ together, so UpdateLightControls shows or hides
        // them as a pair.
        lightFields_.push_back(label);
        lightFields_.push_back(w);
        layout.Place(w, rect);
    };
    edDMXIP = new QLineEdit(page);
    edDMXIP->setObjectName(QStringLiteral("edDMXIP"));
    StyleEditColors(edDMXIP);
    field(902, 16, edDMXIP, {92, 173, 130, 26});
    seDMXNode = new QSpinBox(page);
    seDMXNode->setObjectName(QStringLiteral("seDMXNode"));
    seDMXNode->setRange(0, OptionsNetPages::kNetMax);
    field(906, 238, seDMXNode, {325, 173, 56, 26});
    seSubNode = new QSpinBox(page);
    seSubNode->setObjectName(QStringLiteral("seSubNode"));
    seSubNode->setRange(0, OptionsNetPages::kSubNetMax);
    field(903, 397, seSubNode, {514, 173, 56, 26});
    seDMXUni = new QSpinBox(page);
    seDMXUni->setObjectName(QStringLiteral("seDMXUni"));
    seDMXUni->setRange(0, OptionsNetPages::kUniverseMax);
    field(907, 340, seDMXUni, {514, 215, 56, 26});
    for (QSpinBox* s : {seDMXNode, seSubNode, seDMXUni})
        StyleEditColors(s);

    cbArtNetDevice = new QComboBox(page);
    StyleEditColors(cbArtNetDevice);
    layout.Place(cbArtNetDevice, {16, 257, 455, 26});
    pbDMXFromCB = layout.Button(page, 1167, {474, 257, 100, 26});
    connect(pbDMXFromCB, &PaintBox::clicked, this, [this] {
        // With no current item (index -1) nothing is copied.
        if (cbArtNetDevice->currentIndex() >= 0)
            TakeNodeFromList(cbArtNetDevice->currentIndex());
    });
    QLabel* notice = layout.Label(page, GetArtNetNotice(), {16, 288, 558, 30});
    notice->setWordWrap(true);

    tArtPoll = new QTimer(this);
    tArtPoll->setSingleShot(true);
    // FinishPortSearch runs once, one second after the last start.
    tArtPoll->setInterval(1000);
    connect(tArtPoll, &QTimer::timeout, this, &OptionsLightPage::FinishPortSearch);
    // The list and its Copy button stay hidden until a search finds ports.
    cbArtNetDevice->setVisible(false);
    pbDMXFromCB->setVisible(false);

    // The fields are filled before their change handlers are connected below, so these initial
    // values are not applied back to net_. Without a light object the whole page is disabled and
    // the fields stay empty.
    if (net_.HasLight()) {
        const OptionsNetPages::NodeAddress n = net_.CurrentNode();
        edDMXIP->setText(n.ip);
        seDMXNode->setValue(n.net);
        seSubNode->setValue(n.subNet);
        seDMXUni->setValue(n.universe);
    } else {
        page->setEnabled(false);
    }
    connect(edDMXIP, &QLineEdit::textChanged, this, [this] { ApplyNodeIp(); });
    // Popups of the fields: the default and the value from when the dialog opened.
    auto popup = [this](QWidget* field, std::function<OptionsNetPages::Popup()> make,
                     std::function<void(const QString&)> take) {
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(field, &QWidget::customContextMenuRequested, this, [this, field, make, take](QPoint pos) {
            // The popup is built when it opens, from the field's value at that moment.
            const OptionsNetPages::Popup p = make();
            QMenu menu(&dialog_);
            QAction* header = menu.addAction(GetTextById(p.headerId));
            QFont bold = header->font();
            bold.setBold(true);
            header->setFont(bold);
            // The bold header is disabled, so it serves only as the menu's title.
            header->setEnabled(false);
            const QString def = p.defaultValue;
            connect(menu.addAction(p.defaultText), &QAction::triggered, this, [take, def] { take(def); });
            menu.addSeparator();
            // The default entry is always shown; the last-value entry only when the popup asks for
            // it.
            if (p.lastVisible) {
                const QString last = p.lastValue;
                connect(menu.addAction(p.lastText), &QAction::triggered, this, [take, last] { take(last); });
            }
            menu.exec(field->mapToGlobal(pos));
        });
    };
    popup(edDMXIP, [this] { return net_.AddressPopup(edDMXIP->text()); },
        [this](const QString& v) { edDMXIP->setText(v); });
    popup(seDMXNode, [this] { return net_.NodePopup(seDMXNode->value()); },
        [this](const QString& v) { seDMXNode->setValue(v.toInt()); });
    // The sub-net field offers the universe popup as well.
    for (QSpinBox* s : {seDMXUni, seSubNode})
        popup(s, [this] { return net_.UniversePopup(seDMXUni->value()); },
            [this](const QString& v) { seDMXUni->setValue(v.toInt()); });
    // Each change is applied to net_ first, then the port list's selection follows it.
    connect(seDMXNode, &QSpinBox::valueChanged, this, [this](int v) {
        net_.ApplyNode(v);
        SelectNodeInList();
    });
    connect(seSubNode, &QSpinBox::valueChanged, this, [this](int v) {
        net_.ApplySubNode(v);
        SelectNodeInList();
    });
    connect(seDMXUni, &QSpinBox::valueChanged, this, [this](int v) {
        net_.ApplyUniverse(v);
        SelectNodeInList();
    });
    // Sets the fields' first visibility and, with the light on, starts the first port search.
    UpdateLightControls();
}

void OptionsLightPage::UpdateLightControls()
{
    // Calling start on the running timer starts the one-second wait again.
    const bool on = net_.LightOn();
    for (QWidget* w : lightFields_)
        w->setVisible(on);
    if (on) {
        tArtPoll->start();
    } else {
        tArtPoll->stop();
        cbArtNetDevice->setVisible(false);
        pbDMXFromCB->setVisible(false);
    }
}

void OptionsLightPage::FinishPortSearch()
{
    tArtPoll->stop();
    const QStringList items = net_.PortItems();
    cbArtNetDevice->clear();
    // The item data is the port's index, which TakeNodeFromList hands to NodeOfPort.
    for (int i = 0; i < items.size(); ++i)
        cbArtNetDevice->addItem(items[i], i);
    if (!items.isEmpty()) {
        cbArtNetDevice->setCurrentIndex(0);
        SelectNodeInList();
    }
    // The list is shown only with ports found and the light still on. A single port is shown but
    // its box is disabled; Copy still takes it.
    const bool found = !items.isEmpty() && net_.LightOn();
    cbArtNetDevice->setVisible(found);
    pbDMXFromCB->setVisible(found);
    cbArtNetDevice->setEnabled(items.size() >= 2);
}

void OptionsLightPage::SelectNodeInList()
{
    // When net_ gives no item, the current selection stays.
    if (const std::optional<int> item = net_.SelectNodeInList(cbArtNetDevice->count()))
        cbArtNetDevice->setCurrentIndex(*item);
}

void OptionsLightPage::TakeNodeFromList(int index)
{
    // Setting each field runs its change handler, which applies the value to net_ and reselects
    // the list.
    const OptionsNetPages::NodeAddress n = net_.NodeOfPort(cbArtNetDevice->itemData(index).toInt());
    edDMXIP->setText(n.ip);
    seDMXNode->setValue(n.net);
    seSubNode->setValue(n.subNet);
    seDMXUni->setValue(n.universe);
}

void OptionsLightPage::ApplyNodeIp()
{
    if (!net_.HasLight())
        return;
    // A refused address turns the field red; only an accepted one reselects the port list.
    nodeIpRefused_ = !net_.ApplyNodeIp(edDMXIP->text());
    QPalette pal = edDMXIP->palette();
    pal.setColor(QPalette::Base, nodeIpRefused_ ? QColor(0xFF, 0, 0) : QWinColor(ColorScheme().editColor));
    edDMXIP->setPalette(pal);
    if (!nodeIpRefused_)
        SelectNodeInList();
}

void OptionsLightPage::EditScene(int mode)
{
    if (!net_.HasLight())
        return;
    net_.BeginEditScene(mode);
    // The editor opens at the cursor; whether it was accepted is passed on to EndEditScene.
    const bool ok = sceneEditor(mode, QCursor::pos());
    net_.EndEditScene(ok);
}

void OptionsLightPage::Scale(double scale, const QFont& font)
{
    // The scene buttons and the Copy button are reset for the scale; only the four address fields
    // take the font.
    for (PaintBox* b : sceneButtons_)
        InitButton(*b, false, scale);
    InitButton(*pbDMXFromCB, false, scale);
    for (QWidget* w : {static_cast<QWidget*>(edDMXIP), static_cast<QWidget*>(seDMXNode),
             static_cast<QWidget*>(seSubNode), static_cast<QWidget*>(seDMXUni)})
        w->setFont(font);
}
