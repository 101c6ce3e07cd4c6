#include "support/LanguageGuard.h"
#include "support/TreePaths.h"
#include "foundation/ButtonLook.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/NavGlyphs.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ProtocolTestTools.h"
#include "protocol/SingleValueFixture.h"
#include "protocol/ui/TSingleValueView.h"
#include "protocol/ui/TTimeSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>

using namespace uitest;

namespace {

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void SingleValueViewKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

void Wheel(QWidget* w, int delta)
{
    const QPointF pos(10, 10);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void DragMove(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Pixels of exactly this colour in a rectangle of the image.
int CountColor(const QImage& image, const QRect& r, TColor32 color)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (x >= 0 && y >= 0 && x < image.width() && y < image.height() && Pixel(image, x, y) == color)
                ++n;
    return n;
}

// Pixels that differ from the background in a rectangle.
int SingleValueViewInk(const QImage& image, const QRect& r, TColor32 background)
{
    int all = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++all;
    return all - CountColor(image, r, background);
}

// A protocol written to disk with TDaten and loaded back from the file, shown in the
// view as the viewer shows it.
class SingleValueViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        SetUserFormatSettings(FormatSettings{'.'});
    }
    void TearDown() override
    {
        view.reset();
        QLocale::setDefault(QLocale::c());
    }

    void Show(TDateTime start, int interval, const std::vector<SvValue>& values, QSize size = QSize(900, 600))
    {
        TDaten written;
        FillSv(written, start, interval, values);
        const QString fn = dir.filePath(QStringLiteral("protocol.obm"));
        ASSERT_TRUE(written.file().SaveToFile(fn));
        ASSERT_EQ(loaded.file().LoadFromFile(fn, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        view = std::make_unique<TSingleValueView>(loaded);
        view->resize(size);
        view->ApplyDpi(1.0);
        view->SetColumns(true, true, true);
        view->show();
        view->BuildMarksAndOverview();
        view->EnterView();
        Settle();
        table(); // the first paint sets the row height and the rows that fit
    }

    QImage table() { return view->Table()->renderBuffer().copy(); }
    int rowY(int visibleRow) const { return (2 + visibleRow) * view->MoveStep(); }

    const EnglishTexts english;
    QTemporaryDir dir;
    TDaten loaded;
    std::unique_ptr<TSingleValueView> view;
};

const TDateTime kLate = EncodeDateTime(2024, 3, 9, 23, 50, 0);

} // namespace

TEST_F(SingleValueViewTest, RowsMarksAndTheDateLine)
{
    // Value i at 23:50 + (i + 1) min: value 9 is the first after midnight; value 2
    // over the monitored Leq limit.
    std::vector<SvValue> v(30);
    v[2].leq = 101.0;
    Show(kLate, 60, v);
    const TColorScheme& s = ColorScheme();
    const QImage img = table();
    const int W = img.width();
    const int ms = view->MoveStep();
    const TableColumns& c = view->Columns();

    // Even rows on the form colour, odd rows inverted (right margin, beyond the text).
    EXPECT_EQ(Pixel(img, W - 2, rowY(0) + 1), s.formColor32);
    EXPECT_EQ(Pixel(img, W - 2, rowY(1) + 1), s.textColor32);
    EXPECT_EQ(Pixel(img, W - 2, rowY(3) + 1), s.textColor32);

    // The marked row: the red mark at x 0..4 and its Leq in red; its short Leq (not
    // over) and the quiet rows without red.
    EXPECT_EQ(Pixel(img, 0, rowY(2) + 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 4, rowY(2) + ms - 1), 0xFFFF0000u);
    EXPECT_NE(Pixel(img, 6, rowY(2) + 1), 0xFFFF0000u);
    const QRect leq2(c.xLeq, rowY(2), c.xLeqK - c.xLeq, ms);
    EXPECT_GT(CountColor(img, leq2, 0xFFFF0000u), 10);
    EXPECT_EQ(CountColor(img, QRect(c.xLeqK, rowY(2), c.xPeak - c.xLeqK, ms), 0xFFFF0000u), 0);
    EXPECT_EQ(CountColor(img, QRect(0, rowY(0), W, ms), 0xFFFF0000u), 0);
    EXPECT_NE(Pixel(img, 0, rowY(1) + 1), 0xFFFF0000u);

    // Rows 0..8, then the date line of the new day (not inverted), then row 9.
    const int dateY = rowY(9);
    EXPECT_EQ(Pixel(img, W - 2, dateY + 1), s.formColor32);
    EXPECT_EQ(Pixel(img, W - 2, dateY + ms + 1), s.textColor32); // row 9 is odd
    EXPECT_EQ(SingleValueViewInk(img, QRect(0, dateY, c.xTime, ms), s.formColor32), 0);
    // The new day's date in bold: heavier than the first row's date above the rows.
    const int bold = SingleValueViewInk(img, QRect(c.xTime, dateY, c.xValues - c.xTime, ms), s.formColor32);
    const int normal = SingleValueViewInk(img, QRect(c.xTime, ms, c.xValues - c.xTime, ms), s.formColor32);
    EXPECT_GT(normal, 20);
    EXPECT_GT(bold, normal * 11 / 10);
}

TEST_F(SingleValueViewTest, ArrowFollowsTheFirstRow)
{
    Show(kLate, 60, std::vector<SvValue>(300));
    view->PostListStart(150);
    Settle();
    EXPECT_EQ(view->ListStart(), 150);
    const QImage arrow = view->ArrowStrip()->renderBuffer().copy();
    const TColorScheme& s = ColorScheme();
    const double x = 150 * view->Model().Adx() + view->Overview()->x();
    EXPECT_DOUBLE_EQ(view->Model().Adx(), double(view->Overview()->width()) / 300);
    EXPECT_EQ(Pixel(arrow, int(x), 8), s.textColor32);
    EXPECT_EQ(Pixel(arrow, int(x) - 8, 8), s.formColor32);
    EXPECT_EQ(Pixel(arrow, int(x) + 8, 8), s.formColor32);
    EXPECT_TRUE(view->ArrowStrip()->isVisible());

    // A press on the overview moves the table to the value under it.
    Press(view->Overview(), QPoint(int(std::round(40 * view->Model().Adx())), 50));
    Settle();
    EXPECT_NEAR(view->ListStart(), 40, 1);
    // Dragging the arrow: the row under the pointer while the button is held.
    Press(view->ArrowStrip(), QPoint(view->Overview()->x() + int(std::round(200 * view->Model().Adx())), 5));
    Settle();
    EXPECT_NEAR(view->ListStart(), 200, 1);
}

TEST_F(SingleValueViewTest, ButtonsKeysWheelAndDrag)
{
    Show(kLate, 60, SvMarkedRows(300, {120, 121, 250}));
    const int n = 300;
    const int listSize = view->ListSize();
    ASSERT_GT(listSize, 5);

    auto click = [&](PaintBox* b) {
        Click(b);
        Settle();
        table();
        return view->ListStart();
    };
    using G = NaviPanelLayout;
    EXPECT_EQ(click(view->GlyphButton(G::GoRight)), 1);
    EXPECT_EQ(click(view->GlyphButton(G::JumpRight)), 1 + listSize - 1);
    EXPECT_EQ(click(view->GlyphButton(G::GoEnd)), n - listSize + 1);
    // Page forward at the end stops with the last value as the first row.
    SingleValueViewKey(view.get(), Qt::Key_PageDown);
    Settle();
    SingleValueViewKey(view.get(), Qt::Key_PageDown);
    Settle();
    EXPECT_EQ(view->ListStart(), n - 1);
    SingleValueViewKey(view.get(), Qt::Key_Home);
    Settle();
    EXPECT_EQ(view->ListStart(), 0);
    EXPECT_EQ(click(view->GlyphButton(G::GoLeft)), 0);
    SingleValueViewKey(view.get(), Qt::Key_Down);
    Settle();
    EXPECT_EQ(view->ListStart(), 1);
    SingleValueViewKey(view.get(), Qt::Key_Down, Qt::ControlModifier); // with a modifier: not ours
    Settle();
    EXPECT_EQ(view->ListStart(), 1);

    // Marks and hours (one value a minute).
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::NextMark)), 120);
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::NextMark)), 250);
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::PreviousMark)), 120);
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::HourLater)), 180);
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::StartOfThisHour)), 129); // 02:00
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::StartOfThisHour)), 69);  // a full hour back
    EXPECT_EQ(click(view->TextButtonBox(TSingleValueView::StartOfNextHour)), 129);

    // The wheel turned towards the user shows later rows.
    Wheel(view->Table(), -240);
    Settle();
    EXPECT_EQ(view->ListStart(), 131);
    Wheel(view->Table(), 120);
    Settle();
    EXPECT_EQ(view->ListStart(), 130);

    // Dragging the table upwards by three rows shows three later rows.
    const int ms = view->MoveStep();
    Press(view->Table(), QPoint(100, 10 * ms + 2));
    DragMove(view->Table(), QPoint(100, 7 * ms + 2));
    Settle();
    EXPECT_EQ(view->ListStart(), 133);
    Release(view->Table(), QPoint(100, 7 * ms + 2));
    DragMove(view->Table(), QPoint(100, 2)); // released: no drag
    Settle();
    EXPECT_EQ(view->ListStart(), 133);
}

TEST_F(SingleValueViewTest, EveryTextButtonShowsThePressedLook)
{
    Show(kLate, 60, std::vector<SvValue>(10));
    for (auto b : {TSingleValueView::PreviousMark, TSingleValueView::NextMark, TSingleValueView::StartOfThisHour,
             TSingleValueView::StartOfNextHour, TSingleValueView::HourEarlier, TSingleValueView::HourLater}) {
        PaintBox* box = view->TextButtonBox(b);
        Press(box, QPoint(5, 5));
        EXPECT_EQ(box->tag(), kButtonHot) << b; // pressed look of the handler set
        Release(box, QPoint(5, 5));
        EXPECT_EQ(box->tag(), kButtonHotB) << b;
    }
}

TEST_F(SingleValueViewTest, HeldButtonRepeatsFasterAndStopsOnRelease)
{
    Show(kLate, 60, std::vector<SvValue>(500));
    PaintBox* forward = view->GlyphButton(NaviPanelLayout::GoRight);
    QTimer* timer = view->RepeatTimer();
    Press(forward, QPoint(5, 5));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    std::vector<int> intervals;
    for (int i = 0; i < 17; ++i) {
        view->OnRepeatTimer(); // the timer's tick, without waiting for it
        Settle();
        intervals.push_back(timer->interval());
    }
    EXPECT_EQ(intervals[0], 125);
    EXPECT_EQ(intervals[14], 125);
    EXPECT_EQ(intervals[15], 65);
    EXPECT_EQ(view->ListStart(), 17);
    Release(forward, QPoint(5, 5)); // the click on release makes one more step
    Settle();
    EXPECT_FALSE(timer->isActive());
    EXPECT_FALSE(view->Repeat().Active());
    EXPECT_EQ(view->ListStart(), 18);
}

TEST_F(SingleValueViewTest, TimeSearch)
{
    // 22:00 to 01:30 the next day, a value every 10 s.
    const TDateTime start = EncodeDateTime(2024, 3, 9, 22, 0, 0);
    Show(start, 10, std::vector<SvValue>(1260));
    ASSERT_EQ(TDateTimeToMs(loaded.run().GetStopTime()), TDateTimeToMs(EncodeDateTime(2024, 3, 10, 1, 30, 0)));

    view->PostListStart(50);
    Settle();
    // Cancel: the table stays.
    view->runTimeSelect = [](TTimeSelect& d) {
        d.TimePicker()->setTime(QTime(23, 0));
        Click(d.CancelButton());
        return d.result();
    };
    EXPECT_FALSE(view->LookForTimestamp());
    Settle();
    EXPECT_EQ(view->ListStart(), 50);

    // Search without a change: the start, row 0.
    view->runTimeSelect = [](TTimeSelect& d) {
        Click(d.SearchButton());
        return d.result();
    };
    EXPECT_TRUE(view->LookForTimestamp());
    Settle();
    EXPECT_EQ(view->ListStart(), 0);

    // The second day at 00:15: 2 h 15 min after the start.
    view->runTimeSelect = [](TTimeSelect& d) {
        d.DayList()->setCurrentIndex(1);
        d.TimePicker()->setTime(QTime(0, 15));
        Click(d.SearchButton());
        return d.result();
    };
    EXPECT_TRUE(view->LookForTimestamp());
    Settle();
    EXPECT_EQ(view->ListStart(), 810);

    // The real modal dialog, answered by a click once it shows.
    view->runTimeSelect = nullptr;
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TTimeSelect*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->TimePicker()->setTime(QTime(23, 0));
        Click(d->SearchButton());
    });
    EXPECT_TRUE(view->LookForTimestamp());
    Settle();
    EXPECT_EQ(view->ListStart(), 360);
}

TEST_F(SingleValueViewTest, NoValuesShowsTheHeaderOnly)
{
    Show(kLate, 60, {});
    const QImage img = table();
    const TColorScheme& s = ColorScheme();
    EXPECT_GT(SingleValueViewInk(img, QRect(0, 0, img.width(), view->MoveStep()), s.formColor32), 0);
    EXPECT_EQ(SingleValueViewInk(img, QRect(0, view->MoveStep(), img.width(), img.height() - view->MoveStep()), s.formColor32), 0);
    for (auto b : {NaviPanelLayout::GoEnd, NaviPanelLayout::GoRight, NaviPanelLayout::JumpRight})
        Click(view->GlyphButton(b));
    Click(view->TextButtonBox(TSingleValueView::NextMark));
    Click(view->TextButtonBox(TSingleValueView::HourLater));
    SingleValueViewKey(view.get(), Qt::Key_End);
    Settle();
    EXPECT_EQ(view->ListStart(), 0);
    EXPECT_FALSE(view->ArrowStrip()->isVisible());
    const QImage overview = view->Overview()->renderBuffer().copy();
    EXPECT_EQ(SingleValueViewInk(overview, overview.rect(), s.formColor32), 0);
}

TEST_F(SingleValueViewTest, ColumnsSwitchedOff)
{
    std::vector<SvValue> v(10);
    v[0].leq = 101.0;
    v[0].clip = 24;
    Show(kLate, 60, v);
    view->SetColumns(false, false, false);
    const QImage img = table();
    const TColorScheme& s = ColorScheme();
    const TableColumns& c = view->Columns();
    EXPECT_EQ(c.xLeq, -1);
    // Id, time and the clipping (in red) only; nothing between time and clipping.
    EXPECT_EQ(SingleValueViewInk(img, QRect(c.xValues, rowY(0), c.xClip - c.xValues - 1, view->MoveStep()), s.formColor32), 0);
    EXPECT_GT(CountColor(img, QRect(c.xClip, rowY(0), img.width() - c.xClip, view->MoveStep()), 0xFFFF0000u), 5);
}

TEST_F(SingleValueViewTest, OverviewCurvesAndMarks)
{
    Show(kLate, 1, SvMarkedRows(600, {300, 301, 302}));
    const QImage img = view->Overview()->renderBuffer().copy();
    const int W = img.width();
    const int H = img.height();
    // The Leq area (orange) below 150 - 90 = 60, the mark strip red around the middle.
    EXPECT_EQ(Pixel(img, W / 4, 80), 0xFFFFA500u);
    EXPECT_EQ(Pixel(img, W / 4, 50), ColorScheme().formColor32);
    EXPECT_GT(CountColor(img, QRect(W / 2 - 3, H - 2, 7, 1), 0xFFFF0000u), 0);
    EXPECT_NE(Pixel(img, W / 4, H - 2), 0xFFFF0000u);
    // The dashed Peak limit line at 150 - 135: every fourth pixel from x 1.
    EXPECT_EQ(Pixel(img, 61, 15), 0xFFFF0000u);
    EXPECT_EQ(Pixel(img, 62, 15), ColorScheme().formColor32);
}

// The names of the monitored measures (the blue peak label at the top left) and the
// limit lines read on the form as texts do, in either layout.
TEST_F(SingleValueViewTest, OverviewNamesAndLimitsReadInEitherLayout)
{
    for (int layout : {kLayoutDark, kLayoutLight}) {
        SetColorScheme(layout);
        Show(kLate, 1, SvMarkedRows(600, {300, 301, 302}));
        const QImage img = view->Overview()->renderBuffer().copy();
        const TWinColor ground = ToWinColor(ColorScheme().formColor32);
        double strongest = 1.0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < img.width() / 3; ++x)
                strongest = std::max(strongest, ContrastRatio(ToWinColor(Pixel(img, x, y)), ground));
        EXPECT_GE(strongest, kMinTextContrast) << "the peak's name, layout " << layout;
        // The dashed Peak limit line at 150 - 135.
        EXPECT_GE(ContrastRatio(ToWinColor(Pixel(img, 61, 15)), ground), kMinTextContrast) << "layout " << layout;
    }
    SetColorScheme(kLayoutDark);
}

// ---------------------------------------------------------------- the search dialog

namespace {

// The dialog as the view calls it: the start as the result, then the span.
std::unique_ptr<TTimeSelect> ShownTimeSelect(TDateTime start, TDateTime end)
{
    auto d = std::make_unique<TTimeSelect>(nullptr);
    d->SetTimeLatch(start);
    d->setZeiten(start, end);
    d->show();
    return d;
}

} // namespace

TEST(TimeSelectDialog, DaysAndClampedPicks)
{
    LanguageGuard german(kLangGerman);
    const TDateTime start = EncodeDateTime(2024, 3, 9, 22, 0, 0);
    const auto shown = ShownTimeSelect(start, EncodeDateTime(2024, 3, 10, 1, 30, 0));
    TTimeSelect& d = *shown;
    ASSERT_TRUE(d.DayList()->isVisible());
    EXPECT_FALSE(d.DateLabel()->isVisible());
    ASSERT_EQ(d.DayList()->count(), 2);
    EXPECT_EQ(d.DayList()->itemData(1).toInt(), 1);
    EXPECT_EQ(d.TimePicker()->time(), QTime(22, 0));

    d.TimePicker()->setTime(QTime(21, 0));
    EXPECT_EQ(d.TimePicker()->time(), QTime(22, 0));
    EXPECT_EQ(TDateTimeToMs(d.GetTimeLatch()), TDateTimeToMs(start));
    d.DayList()->setCurrentIndex(1);
    d.TimePicker()->setTime(QTime(2, 0));
    EXPECT_EQ(d.TimePicker()->time(), QTime(1, 30));
    EXPECT_EQ(TDateTimeToMs(d.GetTimeLatch()), TDateTimeToMs(EncodeDateTime(2024, 3, 10, 1, 30, 0)));
    EXPECT_TRUE(d.StartLabel()->text().startsWith("09.03.2024 22:00:00"));
    EXPECT_TRUE(d.EndLabel()->text().startsWith("10.03.2024 01:30:00"));
}

// A time is typed digit by digit: nothing is clamped while typing (the first digit
// alone would lie outside the span), only when it is confirmed, left or searched.
TEST(TimeSelectDialog, TypedTimesAreClampedWhenConfirmed)
{
    const TDateTime start = EncodeDateTime(2024, 3, 9, 22, 0, 0);
    struct Case {
        const char* typed;
        int day;
        QTime expected;
        bool search; // confirmed by "Search" instead of Enter
    } cases[] = {
        {"231500", 0, QTime(23, 15), false},
        {"001000", 1, QTime(0, 10), false},
        {"050000", 1, QTime(1, 30), false}, // after the end: the end
        {"223000", 0, QTime(22, 30), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto shown = ShownTimeSelect(start, EncodeDateTime(2024, 3, 10, 1, 30, 0));
        TTimeSelect& d = *shown;
        d.DayList()->setCurrentIndex(c.day);
        QTimeEdit* picker = d.TimePicker();
        picker->setFocus();
        picker->setSelectedSection(QDateTimeEdit::HourSection);
        QTest::keyClicks(picker, QString::fromLatin1(c.typed));
        const QString typed = QString::fromLatin1(c.typed);
        EXPECT_EQ(picker->text(), typed.left(2) + ':' + typed.mid(2, 2) + ':' + typed.mid(4)) << "typing is not undone";
        if (c.search)
            Click(d.SearchButton());
        else
            QTest::keyClick(picker, Qt::Key_Return);
        EXPECT_EQ(picker->time(), c.expected);
        const QDateTime latch = FromTDateTime(d.GetTimeLatch());
        EXPECT_EQ(latch.time(), c.expected);
        EXPECT_EQ(latch.date(), QDate(2024, 3, 9).addDays(c.day));
    }
}

TEST(TimeSelectDialog, OneDayShowsItsDate)
{
    LanguageGuard german(kLangGerman);
    const auto shown = ShownTimeSelect(EncodeDateTime(2024, 3, 9, 14, 0, 0), EncodeDateTime(2024, 3, 9, 18, 0, 0));
    TTimeSelect& d = *shown;
    EXPECT_FALSE(d.DayList()->isVisible());
    ASSERT_TRUE(d.DateLabel()->isVisible());
    EXPECT_EQ(d.DateLabel()->text(), "09.03.2024");
    // The close box is Cancel.
    d.close();
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

// ---------------------------------------------------------------- glyph buttons

TEST(NavGlyphs, GlyphsAndFrameLooks)
{
    const TColorScheme& s = ColorScheme();
    PaintBox box;
    box.resize(56, 56);
    // The normal look: the faint accent fill; the glyph in the text colour.
    struct Case {
        void (*paint)(PaintBox&, QImage&, double);
        QPoint ink;
        QPoint clear;
    } cases[] = {
        {PaintGlyphBack, {30, 28}, {35, 28}},
        {PaintGlyphForward, {26, 28}, {21, 28}},
        {PaintGlyphFastBack, {36, 28}, {41, 28}},
        {PaintGlyphFastForward, {20, 28}, {15, 28}},
        {PaintGlyphToStart, {21, 28}, {18, 28}},
        {PaintGlyphToEnd, {35, 28}, {38, 28}},
    };
    const TColor32 faint = Blend(s.accentColor32, 40, s.formColor32);
    for (const Case& c : cases) {
        box.setTag(kButtonNormal);
        QImage img = Buffer(56, 56);
        c.paint(box, img, 1.0);
        EXPECT_EQ(Pixel(img, c.ink.x(), c.ink.y()), s.textColor32);
        EXPECT_TRUE(Near(Pixel(img, c.clear.x(), c.clear.y()), faint)) << std::hex << Pixel(img, c.clear.x(), c.clear.y());
        EXPECT_TRUE(Near(Pixel(img, 5, 5), faint));
    }
    // A positive tag: the opaque accent and a white outline.
    box.setTag(kButtonHotB);
    QImage img = Buffer(56, 56);
    PaintGlyphForward(box, img, 1.0);
    EXPECT_EQ(Pixel(img, 8, 28), s.accentColor32);
    EXPECT_EQ(Pixel(img, 1, 28), 0xFFFFFFFFu);
}

// ---------------------------------------------------------------- a whole evening

TEST_F(SingleValueViewTest, TwelveHourProtocolFromDisk)
{
    // 20:00 to 08:00, a value every second; loud from 23:00 to 23:10, a few clipped
    // values at 01:00, and the peak over its limit at 03:00 for a minute.
    const TDateTime start = EncodeDateTime(2024, 3, 9, 20, 0, 0);
    const int n = 12 * 3600;
    std::vector<SvValue> v(n);
    for (int i = 0; i < n; ++i) {
        const double wave = 6.0 * std::sin(i / 900.0);
        v[i] = SvValue{88.0 + wave, 91.0 + wave, 118.0 + wave, 0};
    }
    const int loud = 3 * 3600 - 1;
    for (int i = loud; i < loud + 600; ++i)
        v[i].leq = 100.5;
    for (int i = 5 * 3600 - 1; i < 5 * 3600 + 4; ++i)
        v[i].clip = 24 * (i % 7 + 1);
    for (int i = 7 * 3600 - 1; i < 7 * 3600 + 59; ++i)
        v[i].peak = 137.2;
    Show(start, 1, v, QSize(964, 654));
    EXPECT_EQ(view->Model().Marks().size(), n);
    EXPECT_LE(view->Model().Columns().size(), view->Overview()->width() + 1);

    Click(view->TextButtonBox(TSingleValueView::NextMark));
    Settle();
    EXPECT_EQ(view->ListStart(), loud);
    Click(view->TextButtonBox(TSingleValueView::NextMark));
    Settle();
    EXPECT_EQ(view->ListStart(), 5 * 3600 - 1);
    const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(artifacts);
    view->runTimeSelect = [&artifacts](TTimeSelect& d) {
        d.show();
        d.DayList()->setCurrentIndex(1);
        d.TimePicker()->setTime(QTime(0, 59, 57));
        EXPECT_TRUE(d.grab().save(artifacts + QStringLiteral("/time_select.png")));
        Click(d.SearchButton());
        return d.result();
    };
    ASSERT_TRUE(view->LookForTimestamp());
    Settle();
    EXPECT_EQ(view->ListStart(), 5 * 3600 - 3); // 00:59:57, two rows before the clipping
    table();
    EXPECT_TRUE(view->ArrowStrip()->isVisible());
    EXPECT_TRUE(view->grab().save(artifacts + QStringLiteral("/single_value_view.png")));
}
