#include "engine/ui/TIOSelect.h"
#include "foundation/TColorScheme.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"


#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

TEST(TIOSelect, OkFollowsTheSecondInputChoice)
{
    AudioSetupModel model;
    model.SetInputAssign(3);
    model.SetAsioDrivers({{QStringLiteral("jack"), QUuid::createUuid()}});
    model.SetAsioChannels({QStringLiteral("capture_1"), QStringLiteral("capture_2")}, {QStringLiteral("p1")});
    model.SetAudioMode(1);
    TIOSelect dialog(model, true);
    EXPECT_FALSE(dialog.OkShown());
    // Pick capture_2 in whichever of the two input lists is the second one.
    QList<QComboBox*> boxes = dialog.findChildren<QComboBox*>();
    for (QComboBox* b : boxes)
        if (b->count() == 2 && b->itemText(1) == QStringLiteral("capture_2")) {
            b->setCurrentIndex(1);
            if (dialog.OkShown())
                break;
            b->setCurrentIndex(0);
        }
    EXPECT_TRUE(dialog.OkShown());
    EXPECT_NE(model.selAsioIn, model.selAsioInV);
}

namespace {

void Mouse(QWidget* w, QEvent::Type type)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

// The driver picture shows beside the JACK page only; holding the button on it
// reveals the details, letting go earlier does not.
TEST(TIOSelect, HoldingThePictureRevealsTheDriverDetails)
{
    AudioSetupModel model;
    model.SetAsioDrivers({{QStringLiteral("jack"), QUuid::createUuid()}});
    model.SetAudioMode(0);
    TIOSelect dialog(model, true);
    dialog.show();
    auto* picture = dialog.findChild<QWidget*>(QStringLiteral("asioPicture"));
    auto* timer = dialog.findChild<QTimer*>(QStringLiteral("asioDetailsTimer"));
    ASSERT_TRUE(picture && timer);
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_FALSE(picture->isVisible()); // beside the ALSA page: no JACK picture
    dialog.findChild<QPushButton*>(QStringLiteral("mode2"))->click();
    EXPECT_FALSE(picture->isVisible());
    dialog.findChild<QPushButton*>(QStringLiteral("mode1"))->click();
    EXPECT_EQ(model.GetAudioMode(), 1);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(dialog.IsAsioDetails());

    Mouse(picture, QEvent::MouseButtonPress);
    EXPECT_TRUE(timer->isActive());
    Mouse(picture, QEvent::MouseButtonRelease); // released early
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(dialog.IsAsioDetails());

    Mouse(picture, QEvent::MouseButtonPress);
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(dialog.IsAsioDetails());

    // The panel belongs to the driver mode only.
    dialog.findChildren<QPushButton*>().front()->click(); // the wave mode button
    EXPECT_EQ(model.GetAudioMode(), 0);
    EXPECT_FALSE(dialog.IsAsioDetails());
    EXPECT_FALSE(picture->isVisible());
}

// Which audio path is chosen shows at a glance on the screen: the chosen mode button
// and the others differ as strongly as a text from its ground, in either layout, and
// each caption reads on its own face.
TEST(TIOSelect, TheChosenModeStandsOutFromTheOthers)
{
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        AudioSetupModel model;
        model.SetAsioDrivers({{QStringLiteral("jack"), QUuid::createUuid()}});
        model.SetWaveDevices({{QStringLiteral("hw:0"), 0}}, {{QStringLiteral("out"), 0}}, 0, 0);
        for (int chosen : {0, 1}) {
            model.SetAudioMode(chosen);
            TIOSelect dialog(model, true);
            dialog.show();
            const QImage shot = dialog.grab().toImage();
            TWinColor face[3] = {};
            for (int m = 0; m < 3; ++m) {
                auto* b = dialog.findChild<QPushButton*>(QStringLiteral("mode%1").arg(m));
                ASSERT_NE(b, nullptr);
                const QRect r(b->mapTo(&dialog, QPoint(0, 0)) * shot.devicePixelRatio(), b->size() * shot.devicePixelRatio());
                face[m] = uitest::MostCommonColour(shot, r.adjusted(2, 2, -2, -2));
                // The caption: the strongest ink on the face.
                double ink = 1.0;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        ink = std::max(ink, ContrastRatio(TWinColor(shot.pixel(x, y) & 0xFFFFFF), face[m]));
                EXPECT_GE(ink, kMinTextContrast) << "layout " << layout << " button " << m;
            }
            for (int m = 0; m < 3; ++m)
                if (m != chosen)
                    EXPECT_GE(ContrastRatio(face[chosen], face[m]), kMinTextContrast)
                        << "layout " << layout << " chosen " << chosen << " other " << m << std::hex << " "
                        << face[chosen] << " " << face[m];
        }
    }
    SetColorScheme(kLayoutDark);
}

// The endpoint page shows the format line of the selected input, and the channel
// assignment only for a stereo input.
TEST(TIOSelect, EndpointInfoAndAssignmentFollowTheSelectedInput)
{
    AudioSetupModel model;
    model.SetInputAssign(1);
    model.SetWasDevices({{QStringLiteral("stereo"), 0, QStringLiteral("st"), true, QStringLiteral("32 bits")},
                         {QStringLiteral("mono"), 1, QStringLiteral("mo"), false, QStringLiteral("16 bits, mono")}},
                        {}, QStringLiteral("st"), {}, {}, true);
    model.SetAudioMode(2);
    TIOSelect dialog(model, true);
    dialog.show();
    QComboBox* input = nullptr;
    for (QComboBox* b : dialog.findChildren<QComboBox*>())
        if (b->count() == 2 && b->itemText(1) == QStringLiteral("mono"))
            input = b;
    ASSERT_NE(input, nullptr);
    // Below the input: the format line, then the assignment row.
    auto* form = qobject_cast<QFormLayout*>(input->parentWidget()->layout());
    ASSERT_NE(form, nullptr);
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(input, &row, &role);
    auto* info = qobject_cast<QLabel*>(form->itemAt(row + 1, QFormLayout::SpanningRole)->widget());
    ASSERT_NE(info, nullptr);
    QWidget* assignLabel = form->itemAt(row + 2, QFormLayout::LabelRole)->widget();
    QWidget* assign = form->itemAt(row + 2, QFormLayout::FieldRole)->widget();
    EXPECT_EQ(info->text(), QStringLiteral("32 bits"));
    EXPECT_TRUE(assign->isVisible() && assignLabel->isVisible());
    input->setCurrentIndex(1);
    EXPECT_EQ(model.selWasIn, 1);
    EXPECT_EQ(info->text(), QStringLiteral("16 bits, mono"));
    EXPECT_FALSE(assign->isVisible() || assignLabel->isVisible());
}

// The dialog follows the colour layout, and a long device name shows whole in its box
// and its open list.
TEST(TIOSelect, FollowsTheLayoutAndShowsLongDeviceNamesWhole)
{
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        // As long as a device name gets (32 characters).
        const QString longName = QStringLiteral("Virtual input (sine 1000 Hz, -20");
        AudioSetupModel model;
        model.SetWaveDevices({{longName, 0}, {QStringLiteral("hw:1"), 1}}, {{QStringLiteral("out"), 0}}, 0, 0);
        model.SetAudioMode(0);
        TIOSelect dialog(model, true);
        dialog.adjustSize();
        EXPECT_EQ(dialog.palette().color(QPalette::Window), QWinColor(ColorScheme().formColor));
        EXPECT_EQ(dialog.palette().color(QPalette::WindowText), QWinColor(ColorScheme().textColor));
        bool found = false;
        for (QComboBox* b : dialog.findChildren<QComboBox*>()) {
            if (b->findText(longName) < 0)
                continue;
            found = true;
            EXPECT_EQ(b->palette().color(QPalette::Base), QWinColor(ColorScheme().editColor));
            const int room = TextRoom(b->font(), longName);
            EXPECT_GE(b->sizeHint().width(), room) << "layout " << layout;
            EXPECT_GE(b->width(), room); // the open list is at least as wide as its box
        }
        EXPECT_TRUE(found);
    }
    SetColorScheme(kLayoutDark);
}

// Device names show whole in the lists, the box as wide as the longest; each entry's
// tool tip gives the whole name and its details (the virtual input's signal), and the
// closed box the chosen entry's.
TEST(TIOSelect, DeviceNamesWholeWithTheirDetailsAsToolTips)
{
    const QString longName = QStringLiteral("Discard all samples (playback) or generate zero samples (capture)");
    AudioSetupModel model;
    model.SetWaveDevices({{QStringLiteral("Virtual input"), 0, {}, true, QStringLiteral("sine 1000 Hz -20 dBFS")},
                             {QStringLiteral("HDA Intel PCH, ALC3246 Analog"), 1, {}, true, QStringLiteral("hw:CARD=PCH,DEV=0")}},
        {{longName, 3, {}, true, QStringLiteral("null")}}, 0, 3);
    TIOSelect dialog(model, true);
    dialog.show();
    QCoreApplication::processEvents();
    auto* in = dialog.findChild<QComboBox*>(QStringLiteral("waveIn"));
    auto* out = dialog.findChild<QComboBox*>(QStringLiteral("waveOut"));
    ASSERT_TRUE(in && out);

    EXPECT_EQ(in->itemData(0, Qt::ToolTipRole).toString(), QStringLiteral("Virtual input\nsine 1000 Hz -20 dBFS"));
    EXPECT_EQ(in->toolTip(), in->itemData(0, Qt::ToolTipRole).toString());
    ASSERT_EQ(out->currentText(), longName);
    EXPECT_EQ(out->toolTip(), longName + QStringLiteral("\nnull"));
    // The box shows the whole name.
    EXPECT_GE(out->width(), out->fontMetrics().horizontalAdvance(longName));
    // The entry without details ("no noise") names itself.
    EXPECT_EQ(out->itemData(0, Qt::ToolTipRole).toString(), out->itemText(0));

    in->setCurrentIndex(1);
    EXPECT_EQ(in->toolTip(), QStringLiteral("HDA Intel PCH, ALC3246 Analog\nhw:CARD=PCH,DEV=0"));
}
