// The real program measuring with the virtual input, seen through its view file and
// a picture of its window: the level graph fills with the measurement, takes the
// cursor from a click, shows the first values when the thumb is dragged to the
// left and follows the newest values again on a double click of the slider bar.

#include "support/ProgramHarness.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <iostream>

namespace {

QRect RectOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

QJsonObject Graph(const QJsonObject& view)
{
    return view.value("graph").toObject();
}

// Pixels of the stored curve colours (Leq green, short Leq blue) inside r.
int CurvePixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const bool green = c.green() > 200 && c.red() < 60 && c.blue() < 60;
            const bool blue = c.blue() > 200 && c.red() < 60 && c.green() < 60;
            n += green || blue ? 1 : 0;
        }
    return n;
}

class ProgramGraph : public ::testing::Test {
protected:
    ProgramHarness p;
    QTemporaryDir shots;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        ASSERT_TRUE(shots.isValid());
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl
                      << QJsonDocument(p.view()).toJson().toStdString() << std::endl;
    }

    QString shotPath(const QString& name) const
    {
        const QString dir = qEnvironmentVariable("ORBALEN_SHOT_DIR");
        return QDir(dir.isEmpty() ? shots.path() : dir).filePath(name);
    }
};

} // namespace

TEST_F(ProgramGraph, MeasurementFillsTheGraphAndAClickSetsTheCursor)
{
    p.setVirtualInput("sine:1000:-20");
    p.prepareMeasurementSettings();
    p.settings().writeBool("AutoStart", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    ASSERT_TRUE(p.start());

    // One stored value per second: a few seconds of curve, drawn while measuring.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonObject g = Graph(v);
        return v.value("measuring").toBool() && g.value("drawn").toBool() && g.value("values").toInt() >= 5
            && g.value("status").toObject().value("total").toInt() >= 5;
    }, 40000));
    QJsonObject g = Graph(p.view());
    const QJsonObject st = g.value("status").toObject();
    EXPECT_EQ(st.value("status").toInt(), 0); // follows the newest values
    EXPECT_EQ(g.value("antPos").toInt(), -1);
    EXPECT_FALSE(RectOf(g.value("thumb")).isEmpty());
    EXPECT_EQ(g.value("errorsShown").toInt(), 0);
    EXPECT_LE(g.value("cursorTime").toDouble(), 0.0);

    const QRect box = RectOf(p.view().value("boxes").toObject().value("Grafik"));
    ASSERT_FALSE(box.isEmpty());
    const int bmSize = st.value("bmSize").toInt();
    const int bmLeft = st.value("bmLeft").toInt();
    const int margin = (box.width() - bmSize) / 2;
    ASSERT_GT(bmLeft, 0);

    const QString shot = shotPath("graph-measuring.png");
    ASSERT_TRUE(p.grab(shot));
    QImage img(shot);
    ASSERT_FALSE(img.isNull());
    const QRect plot(box.x() + margin + bmLeft + 1, box.y(), box.width() - 2 * margin - bmLeft - 1, box.height());
    EXPECT_GT(CurvePixels(img, plot), 5);

    // A press on the second value sets the cursor there; a press on the dB labels
    // (before the time axis) or right of the bitmap (past its end) takes it away; a
    // press left of the bitmap changes nothing.
    const auto cursorAt = [&](int x) {
        p.send(QStringLiteral("click Grafik %1 20").arg(x));
        EXPECT_TRUE(p.waitForLog(QStringLiteral("test input: click Grafik %1 20").arg(x)));
    };
    cursorAt(margin + bmLeft + 2);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return Graph(v).value("cursorX").toInt() >= 0; }));
    const double cursor = Graph(p.view()).value("cursorTime").toDouble();
    EXPECT_GT(cursor, 40000.0);
    cursorAt(margin / 2);
    cursorAt(margin + bmLeft / 2);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return Graph(v).value("cursorTime").toDouble() == 0.0; }));
    EXPECT_EQ(Graph(p.view()).value("cursorX").toInt(), -1);
    cursorAt(margin + bmLeft + 2);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return Graph(v).value("cursorX").toInt() >= 0; }));
    cursorAt(box.width() - 2);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return Graph(v).value("cursorTime").toDouble() == 0.0; }));

    // The thumb dragged to the far left shows the first values (position 0, a circle
    // now); a double click of the bar follows the newest values again.
    const QRect thumb = RectOf(Graph(p.view()).value("thumb"));
    ASSERT_FALSE(thumb.isEmpty());
    p.send(QStringLiteral("drag SliderG %1 %2 0 %2").arg(thumb.center().x()).arg(thumb.center().y()));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return Graph(v).value("antPos").toInt() == 0 && Graph(v).value("status").toObject().value("status").toInt() == 2;
    }));
    p.send(QStringLiteral("click SliderG %1 %2 double").arg(thumb.center().x()).arg(thumb.center().y()));
    EXPECT_TRUE(p.waitForView([](const QJsonObject& v) {
        return Graph(v).value("antPos").toInt() == -1 && Graph(v).value("status").toObject().value("status").toInt() == 0;
    }));
    EXPECT_TRUE(p.grab(shotPath("graph-after-navigation.png")));

    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
}
