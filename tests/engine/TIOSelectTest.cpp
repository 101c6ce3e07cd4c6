#include "engine/ui/TIOSelect.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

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

// Holding the button on the driver picture in the driver mode reveals the details;
// letting go earlier does not, and a click on the picture chooses the driver mode.
TEST(TIOSelect, HoldingThePictureRevealsTheDriverDetails)
{
    AudioSetupModel model;
    model.SetAsioDrivers({{QStringLiteral("jack"), QUuid::createUuid()}});
    model.SetAudioMode(0);
    TIOSelect dialog(model, true);
    auto* picture = dialog.findChild<QWidget*>(QStringLiteral("asioPicture"));
    auto* timer = dialog.findChild<QTimer*>(QStringLiteral("asioDetailsTimer"));
    ASSERT_TRUE(picture && timer);
    EXPECT_EQ(timer->interval(), 3000);

    Mouse(picture, QEvent::MouseButtonPress);
    EXPECT_FALSE(timer->isActive()); // not in the driver mode yet
    Mouse(picture, QEvent::MouseButtonRelease);
    EXPECT_EQ(model.GetAudioMode(), 1);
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
}
