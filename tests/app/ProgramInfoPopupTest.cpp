// The real program: a click on the interval list of a running measurement opens the
// information popup with the measurement's information lines, at the position the
// settings remember, which survives the end of the session.
#include "foundation/TOBPresetHandler.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/ProgramTest.h"

#include <QJsonArray>

#include <gtest/gtest.h>

class ProgramInfoPopup : public ProgramTest {};

TEST_F(ProgramInfoPopup, TheIntervalListOpensTheMeasurementInfosWhereTheyWereLeft)
{
    // Intervals of a minute, the shortest a regulation has: the interval list shows its
    // first block at the next whole minute.
    TOBPreset regulation = TOBPresetHandler::DinPreset();
    regulation.messungen[0].Dauer = 60;
    ASSERT_TRUE(p.setCurrentRegulation(regulation));
    p.prepareMeasurementSettings();
    p.settings().writeBool("AutoStart", true);
    p.settings().writeInteger("zoomWindowX", 300);
    p.settings().writeInteger("zoomWindowY", 250);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("panels").toObject().value("intervals").toInt() > 0;
    }, 120000)) << "no interval block";
    EXPECT_TRUE(p.view().value("zoom").isNull());

    // Left in the interval list, away from its scroll strip.
    const QJsonArray list = p.view().value("boxes").toObject().value("MInfo").toArray();
    ASSERT_EQ(list.size(), 4);
    p.send(QStringLiteral("click MInfo 10 %1").arg(list[3].toInt() / 2));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("zoom").isObject(); }))
        << "no information popup";
    const QJsonObject zoom = p.view().value("zoom").toObject();
    EXPECT_EQ(zoom.value("id").toInt(), 1);
    EXPECT_EQ(zoom.value("header").toString(), "Measurement Info");
    const QStringList lines = zoom.value("text").toString().split("\r\n");
    EXPECT_GT(lines.size(), 1);
    EXPECT_TRUE(lines.contains("***")) << zoom.value("text").toString().toStdString();
    const QJsonArray centre = zoom.value("centre").toArray();
    EXPECT_NEAR(centre[0].toInt(), 300, 1);
    EXPECT_NEAR(centre[1].toInt(), 250, 1);
    // No notice opens for the list any more.
    EXPECT_TRUE(p.view().value("notice").isNull());

    ASSERT_TRUE(p.terminate());
    IniRegistryStore stored(p.iniPath());
    stored.load();
    EXPECT_EQ(stored.readInteger("zoomWindowX"), 300);
    EXPECT_EQ(stored.readInteger("zoomWindowY"), 250);
}
