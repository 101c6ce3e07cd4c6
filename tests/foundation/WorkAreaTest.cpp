/*
 * Checks where a rectangle is moved to fit inside an area: FitRectToArea returns the new top-left
 * corner for a given area, and FitRectToWorkArea does the same against the primary screen's
 * available geometry.
 */
#include "foundation/WorkArea.h"
#include "foundation/ui/FitRectToWorkArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(WorkArea, FitTable)
{
    // The pushed-back case ends at 1280 - 300 = 980 and 760 - 200 = 560, so the rectangle's right
    // and bottom edges meet the area's.
    const QRect area(0, 0, 1280, 760);
    struct Case {
        QRect rect;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 300, 200), QPoint(100, 100)},  // inside: unchanged
        {QRect(-50, -20, 300, 200), QPoint(0, 0)},      // pulled to the top-left
        {QRect(1200, 700, 300, 200), QPoint(980, 560)}, // pushed back inside
        {QRect(300, 300, 2000, 1000), QPoint(0, 0)},    // larger than the area
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitRectToArea(c.rect, area), c.expected);
    // An area not at the origin: the corner lands on the area's top-left, (100, 50).
    EXPECT_EQ(FitRectToArea(QRect(0, 0, 10, 10), QRect(100, 50, 400, 300)), QPoint(100, 50));
}

TEST(WorkArea, UsesTheScreenWorkArea)
{
    QScreen* s = QGuiApplication::primaryScreen();
    ASSERT_NE(s, nullptr);
    const QRect area = s->availableGeometry();
    EXPECT_EQ(FitRectToWorkArea(QRect(area.topLeft() + QPoint(-10, -10), QSize(50, 50))), area.topLeft());
}
