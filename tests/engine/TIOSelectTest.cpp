#include "engine/ui/TIOSelect.h"

#include <QComboBox>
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
