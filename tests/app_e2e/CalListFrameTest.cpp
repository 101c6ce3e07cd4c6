// The real program on an X server with a window manager (the script starts both): the
// calibration list window opens with its whole frame inside the screen's work area,
// also when the window manager's frame is added after the window was placed.
#include "calibration/TCalLog.h"
#include "support/ProgramTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRect>

#include <gtest/gtest.h>

namespace {

QRect RectOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

} // namespace

class CalListFrame : public ProgramTest {};

TEST_F(CalListFrame, TheFrameLiesInsideTheWorkArea)
{
    const QString display = qEnvironmentVariable("ORBALEN_TEST_X_DISPLAY");
    ASSERT_FALSE(display.isEmpty()) << "run through callist_frame_test.sh";
    p.environment().insert("DISPLAY", display);
    p.environment().insert("QT_QPA_PLATFORM", "xcb");

    // Thirteen entries: the list shows its twelve rows and the strip.
    TCalLog log;
    for (int i = 0; i < 13; ++i)
        log.AddOff(124.5 - i, QStringLiteral("CA-%1").arg(i), "", "hw:0", kCalKindCalibration, 65551, 46000.5 + i);
    const QString file = QDir(p.home()).filePath("Documents/Orbalen_2025/CalLog.OBL");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(log.SaveData(file));
    p.prepareMeasurementSettings();
    p.settings().writeBool("ShowMenu", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));

    p.send("menu miShowCalList");
    QRect frame;
    QRect area;
    // Once framed and fitted; the guard only ends a failing wait.
    const bool inside = p.waitForView([&](const QJsonObject& v) {
        const QJsonObject list = v.value("calList").toObject();
        frame = RectOf(list.value("frame"));
        area = RectOf(list.value("workArea"));
        return !frame.isEmpty() && !area.isEmpty() && area.contains(frame);
    }, 20000);
    EXPECT_TRUE(inside) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height()
                        << " work area " << area.x() << "," << area.y() << " " << area.width() << "x"
                        << area.height();
    p.terminate();
}
