#include "foundation/TSelBox.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/TextPictures.h"
#include "foundation/ui/UiStyle.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Texts whose advance has a fraction in the program font (addresses, labels of both
// languages).
const QStringList kTexts = {QStringLiteral("127.0.0.1"), QStringLiteral("192.0.2.15"), QStringLiteral("Use SSL"),
    QStringLiteral("Monitor SPL during long correction measurements"), QStringLiteral("Überschreiben vorhandener Dateien")};

struct Recorded {
    QList<PaintedText> texts;
    Recorded() { SetPaintedTextSink([this](const PaintedText& t) { texts << t; }); }
    ~Recorded() { SetPaintedTextSink({}); }
};

} // namespace

TEST(TextFit, RoomIsTheAdvanceRoundedUp)
{
    for (double scale : {1.0, 1.25, 1.5}) {
        const QFont font = ProgramFontPt(9, scale);
        for (const QString& t : kTexts) {
            const double advance = QFontMetricsF(font).horizontalAdvance(t);
            EXPECT_GE(TextRoom(font, t), advance) << t.toStdString();
            EXPECT_LT(TextRoom(font, t), advance + 1) << t.toStdString();
        }
    }
}

TEST(TextFit, ATextKeepsItsRoomAndIsShortenedOneLess)
{
    const QFont font = ProgramFontPt(9, 1.0);
    for (const QString& t : kTexts) {
        EXPECT_EQ(FitLine(font, TextRoom(font, t), t), t);
        const QString cut = FitLine(font, TextRoom(font, t) - 1, t);
        EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
        EXPECT_LE(TextRoom(font, cut), TextRoom(font, t) - 1);
    }
    EXPECT_EQ(FitLine(font, 1000, QStringLiteral("two\nlines")), QStringLiteral("two lines"));
}

// A check box as wide as SelBoxWidth says paints its label whole at every scale.
TEST(TextFit, CheckBoxSizedByItsWidthShowsItsWholeLabel)
{
    for (double scale : {1.0, 1.25, 1.5, 2.0}) {
        for (const QString& t : kTexts) {
            TSelBox box;
            box.SetLabel(t);
            const int w = SelBoxWidth(box, {}, scale);
            QImage image(w, ScaledPx(30, scale), QImage::Format_ARGB32_Premultiplied);
            Recorded rec;
            PaintSelBox(box, image, scale);
            ASSERT_EQ(rec.texts.size(), 1);
            EXPECT_EQ(rec.texts[0].shown, t) << "scale " << scale;
            EXPECT_LE(rec.texts[0].ink.right(), rec.texts[0].box.right());
        }
    }
}

TEST(TextFit, ButtonSizedForItsCaptionShowsItWhole)
{
    for (double scale : {1.0, 1.5}) {
        for (const QString& t : kTexts) {
            PaintBox box;
            InitButton(box, true, scale);
            SizeButton(box, 0, t, scale);
            QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
            Recorded rec;
            PaintButton(box, image, t, true, false);
            ASSERT_FALSE(rec.texts.isEmpty());
            EXPECT_EQ(rec.texts.last().shown, t) << "scale " << scale;
            EXPECT_EQ(rec.texts.last().widget, nullptr); // painted outside the box's own paint
        }
    }
}

TEST(TextFit, APaintBoxReportsItsTextsAsItsOwn)
{
    PaintBox box;
    box.resize(200, 30);
    box.onPaintBuffer = [](PaintBox& b, QImage& image) {
        QPainter p(&image);
        p.setFont(ProgramFontPt(9, 1.0));
        DrawTextLine(p, b.rect(), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("A rather long caption for a small box"),
            TextFitKind::MayShorten);
    };
    box.resize(60, 30);
    Recorded rec;
    box.renderBuffer();
    ASSERT_EQ(rec.texts.size(), 1);
    EXPECT_EQ(rec.texts[0].widget, &box);
    EXPECT_EQ(rec.texts[0].kind, TextFitKind::MayShorten);
    EXPECT_NE(rec.texts[0].shown, rec.texts[0].text);
    EXPECT_LE(rec.texts[0].ink.right(), rec.texts[0].box.right());
}

// The pictures of drawn texts are kept for the texts drawn again, but a display whose
// texts change every moment (a clock, a level) over hours keeps no more than the cache
// holds: texts with ink and texts without it (blanks) alike.
TEST(TextFit, ThePicturesOfDrawnTextsStayWithinTheirCache)
{
    constexpr qsizetype kCap = 8 * 1024 * 1024;
    // Large texts, each a picture of a few hundred kilobytes: a few hundred of them
    // draw many times what the cache may keep.
    QImage image(1200, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setFont(ProgramFontPt(72, 1.0));
    qsizetype drawn = 0;
    for (int i = 0; i < 400; ++i) {
        DrawTextLine(p, QRect(0, 0, 1200, 160), Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("%1:%2:%3 %4 dB").arg(i / 3600).arg(i / 60 % 60).arg(i % 60).arg(80 + i % 400 / 10.0));
        drawn = std::max(drawn, TextPicturesHeld());
    }
    EXPECT_GT(TextPicturesHeld(), kCap / 2);
    EXPECT_LE(drawn, kCap);
    // Long blanks in ever other boxes: no ink, but each its own key of kilobytes to keep.
    p.setFont(ProgramFontPt(8, 1.0));
    const QString blanks(4000, QLatin1Char(' '));
    for (int i = 0; i < 1500; ++i) {
        DrawTextLine(p, QRect(i % 200, i / 200, 100, 20), Qt::AlignLeft, blanks);
        drawn = std::max(drawn, TextPicturesHeld());
    }
    EXPECT_LE(drawn, kCap);
}
