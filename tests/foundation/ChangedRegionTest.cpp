// What a paint box sends the window: only the pixels that differ from what it shows.
#include "foundation/ui/ChangedRegion.h"
#include "foundation/ui/PaintBox.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fills a premultiplied ARGB picture with one opaque colour, 40 by 30 unless another size is
// given, so that any rectangle painted later shows up as changed pixels.
QImage Picture(QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(10, 20, 30));
    return image;
}

// The image is taken by value, so the caller's picture stays as it was. Each rectangle is filled
// with a colour that differs from Picture's fill, and an empty list returns an unchanged copy.
QImage With(QImage image, const std::vector<QRect>& changes)
{
    QPainter p(&image);
    for (const QRect& r : changes)
        p.fillRect(r, QColor(200, 100, 0));
    return image;
}

} // namespace

TEST(ChangedRegion, IsWhereThePicturesDifferAndNothingMore)
{
    // Each case gives the rectangles painted, the part compared and the rectangles the changed
    // region must cover exactly.
    struct Case {
        const char* name;
        std::vector<QRect> changes;
        QRect within;
        std::vector<QRect> expected;
    };
    // In "neighbouring rows join", rows 5 and 6 change at x 2..4 and x 10..11, yet one 10 by 2
    // rectangle from x 2 is expected. In "cut to the part compared", a 10 by 10 block at 15,15 is
    // cut at 20 to 5 by 5.
    const std::vector<Case> cases{
        {"nothing changed", {}, QRect(0, 0, 40, 30), {}},
        {"one pixel", {QRect(7, 9, 1, 1)}, QRect(0, 0, 40, 30), {QRect(7, 9, 1, 1)}},
        {"a block", {QRect(3, 4, 10, 5)}, QRect(0, 0, 40, 30), {QRect(3, 4, 10, 5)}},
        {"two bands apart", {QRect(2, 1, 3, 2), QRect(20, 10, 4, 1)}, QRect(0, 0, 40, 30),
            {QRect(2, 1, 3, 2), QRect(20, 10, 4, 1)}},
        {"neighbouring rows join", {QRect(2, 5, 3, 1), QRect(10, 6, 2, 1)}, QRect(0, 0, 40, 30), {QRect(2, 5, 10, 2)}},
        {"outside the part compared", {QRect(30, 20, 5, 5)}, QRect(0, 0, 20, 20), {}},
        {"cut to the part compared", {QRect(15, 15, 10, 10)}, QRect(0, 0, 20, 20), {QRect(15, 15, 5, 5)}},
    };
    const QImage before = Picture();
    for (const Case& c : cases) {
        const QRegion changed = ChangedRegion(before, With(before, c.changes), c.within);
        // The expected region is built from rectangles, so that two rectangles apart stay as two
        // parts of one QRegion.
        QRegion expected;
        for (const QRect& r : c.expected)
            expected += r;
        // The case name is streamed so that a failure says which row broke.
        EXPECT_EQ(changed, expected) << c.name;
    }
}

TEST(ChangedRegion, PicturesOfAnotherSizeDifferEverywhere)
{
    // Widths of 40 and 41 differ, and every pixel of the part compared is expected to count as
    // changed, not just a column.
    EXPECT_EQ(ChangedRegion(Picture(QSize(40, 30)), Picture(QSize(41, 30)), QRect(0, 0, 40, 30)),
        QRegion(0, 0, 40, 30));
}

TEST(ChangedRegion, CopyRegionTakesOnlyThatPart)
{
    // Every pixel of from is repainted, so it differs from a fresh Picture everywhere.
    const QImage from = With(Picture(), {QRect(0, 0, 40, 30)});
    QImage into = Picture();
    CopyRegion(into, from, QRegion(5, 6, 7, 8));
    // Outside 5,6,7,8 into must still equal a fresh picture; inside that rectangle it must equal
    // from.
    EXPECT_EQ(ChangedRegion(Picture(), into, QRect(0, 0, 40, 30)), QRegion(5, 6, 7, 8));
    EXPECT_TRUE(ChangedRegion(from, into, QRect(5, 6, 7, 8)).isEmpty());
}

// A box showing its owner's picture sends what the owner changed, only that, and
// nothing when the owner painted the same again.
TEST(PaintBoxUpdates, PresentSendsOnlyChangedPixels)
{
    PaintBox box;
    box.resize(40, 30);
    QImage picture = Picture();
    box.showImage(&picture);
    // This first present sets what the window shows before the watcher is installed, so it is not
    // recorded.
    box.present();
    std::vector<QRegion> sent;
    // The watcher is static, so it is cleared again below, before any assertion can return early,
    // and leaves no callback pointing at this local vector.
    PaintBox::SetUpdateWatcher([&](PaintBox&, const QRegion& r) { sent.push_back(r); });
    box.present(); // nothing painted since
    // Repainting with no rectangles yields identical pixels, so even a present over the whole box
    // must send nothing.
    picture = With(picture, {});
    box.present(QRect(0, 0, 40, 30)); // the same painted again
    EXPECT_TRUE(sent.empty());
    picture = With(picture, {QRect(4, 4, 2, 3)});
    // The change at 4,4 of 2 by 3 lies wholly inside 0,0,20,20, so exactly that rectangle is
    // expected.
    box.present(QRect(0, 0, 20, 20));
    PaintBox::SetUpdateWatcher({});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QRegion(4, 4, 2, 3));
    // Detaches the local picture, which is destroyed before box because box was declared first.
    box.showImage(nullptr);
}

// A box with a cache key renders again only when the key changes, and then sends
// the pixels that differ.
TEST(PaintBoxUpdates, RefreshRendersOnlyForANewKey)
{
    PaintBox box;
    box.resize(40, 30);
    box.show();
    int key = 0;
    int renders = 0;
    // The key is read from the local variable, so changing key is what makes the next refresh
    // render.
    box.cacheKey = [&] { return quint64(key); };
    // Each render paints white and, for key above 0, a black line key pixels long on row 10
    // starting at x 10.
    box.onPaintBuffer = [&](PaintBox&, QImage& image) {
        ++renders;
        image.fill(Qt::white);
        if (key > 0)
            QPainter(&image).fillRect(QRect(10, 10, key, 1), Qt::black);
    };
    // This refresh renders for key 0 and sets what is shown before the watcher records anything.
    box.refresh();
    std::vector<QRegion> sent;
    PaintBox::SetUpdateWatcher([&](PaintBox&, const QRegion& r) { sent.push_back(r); });
    // Renders are counted from here on, so however many the earlier refresh took does not matter.
    const int first = renders;
    box.refresh();
    EXPECT_EQ(renders, first) << "rendered again for the same key";
    EXPECT_TRUE(sent.empty());
    // Key 3 draws a 3 by 1 line at 10,10, the only pixels that differ from the all-white render
    // for key 0.
    key = 3;
    box.refresh();
    PaintBox::SetUpdateWatcher({});
    EXPECT_EQ(renders, first + 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], QRegion(10, 10, 3, 1));
}
