// Every curve and legend of the graphs stands out from what it is drawn on, in both
// layouts: the main window's graph on its panel, the viewer's graph on the form colour,
// the printed graph on paper; with the stored default colours and with colours a
// user may pick. So does every other line and text they draw (the grid, the axis
// labels), each on what lies under it, and the cursor line and the warning texts of
// the windows. The curves' names and the limit line are read as texts are (4.5:1),
// and the limit line is twice as wide as the grid, so it stands out from it.
#include "app/display/MainGraph.h"
#include "app/settings/Settings.h"
#include "foundation/AntiAliasedGraphLayout.h"
#include "foundation/FakeTextMeasurer.h"
#include "foundation/GraphFixture.h"
#include "foundation/GraphTestTools.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TColorScheme.h"
#include "protocol/GraphPage.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <variant>

namespace {

using namespace graphtest;

// Colours a user may pick in the colour dialog: the basic ones of both ends.
const TWinColor kPicked[] = {0x0000FF, 0x000080, 0xFFFFFF, 0x000000, 0x00FF00, 0x008000, 0xFFFF00, 0x808080, 0xC0C0C0,
    0x1F1F1F, 0xD3D3D3, 0xE6E6E6, 0xFF00FF, 0x800000};

struct Drawn {
    QList<TColor32> curves;  // pens of every curve
    QList<TColor32> legend;  // legend lines and texts
};

Drawn Colours(const GraphDisplayList& list, double legendRow)
{
    Drawn d;
    for (const GraphPolyline& p : ItemsOf<GraphPolyline>(list))
        d.curves << p.pen.color;
    for (const GraphLine& l : ItemsOf<GraphLine>(list))
        if (l.from.y() == legendRow && l.to.y() == legendRow && l.to.x() - l.from.x() <= 30 * 4.0)
            d.legend << l.pen.color;
    return d;
}

void SetCurves(TLeqGrafik& g, TWinColor leq, TWinColor leqK, TWinColor peak, TWinColor leqP)
{
    g.style().setLEQcolor(leq);
    g.style().setLEQKurzColor(leqK);
    g.style().setPeakColor(peak);
    g.style().setLeqPColor(leqP);
}

// What lies under a point: the last filled rectangle drawn before the item that holds
// it, else the surface the drawing lies on.
TWinColor GroundAt(const GraphDisplayList& list, qsizetype before, QPointF at, TWinColor surface)
{
    TWinColor ground = surface;
    for (qsizetype i = 0; i < before; ++i) {
        if (const auto* f = std::get_if<GraphFill>(&list.items[i]); f && f->rect.contains(at))
            ground = ShownOn(f->color, ground);
        else if (const auto* r = std::get_if<GraphRoundRect>(&list.items[i]); r && r->rect.contains(at))
            ground = ShownOn(r->fill, ground);
    }
    return ground;
}

// An axis label (a level or a clock time) is read; a curve's name is told apart by
// its colour, the curve's, as the curve itself.
bool IsAxisLabel(const QString& text)
{
    static const QRegularExpression axis(QStringLiteral("^(-?[0-9]+dB|[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?)$"));
    return axis.match(text).hasMatch();
}

QRectF TextBox(const GraphText& t, const ITextMeasurer& m)
{
    const QSizeF size(m.TextWidth(t.text, false), m.TextHeight(t.text, false));
    const double x = t.hAlign == GraphText::Left ? t.anchor.x()
        : t.hAlign == GraphText::HCenter         ? t.anchor.x() - size.width() / 2
                                                 : t.anchor.x() - size.width();
    const double y = t.vAlign == GraphText::Top ? t.anchor.y()
        : t.vAlign == GraphText::VCenter        ? t.anchor.y() - size.height() / 2
                                                : t.anchor.y() - size.height();
    return QRectF(QPointF(x, y), size);
}

class GraphContrast : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { SetColorScheme(GetParam()); }
    void TearDown() override { SetColorScheme(kLayoutDark); }

    void ExpectReadable(const Drawn& d, TWinColor ground, const char* where)
    {
        EXPECT_EQ(d.curves.size(), expectedCurves) << where;
        EXPECT_EQ(d.legend.size(), expectedCurves) << where;
        for (const QList<TColor32>* l : {&d.curves, &d.legend})
            for (TColor32 c : *l)
                EXPECT_GE(ContrastRatio(ToWinColor(c), ground), kMinGraphContrast)
                    << where << " colour " << std::hex << ToWinColor(c) << " on " << ground << " layout " << GetParam();
    }

    // Every line and text of the drawing on what lies under it (its middle): lines and
    // curve names by the graph rule, axis labels as texts to read. Returns how many
    // were checked.
    int ExpectEveryLineAndTextStandsOut(const GraphDisplayList& list, TWinColor surface, const char* where)
    {
        int lines = 0;
        int labels = 0;
        auto expect = [&](TColor32 colour, QPointF at, qsizetype i, double minimum, const QString& what) {
            const TWinColor ground = GroundAt(list, i, at, surface);
            const TWinColor shown = ShownOn(colour, ground);
            EXPECT_GE(ContrastRatio(shown, ground), minimum)
                << where << " " << what.toStdString() << " colour " << std::hex << colour << " on " << ground
                << " layout " << GetParam();
        };
        for (qsizetype i = 0; i < list.items.size(); ++i) {
            const GraphItem& item = list.items[i];
            if (const auto* l = std::get_if<GraphLine>(&item)) {
                expect(l->pen.color, (l->from + l->to) / 2, i, kMinGraphContrast, QStringLiteral("line"));
                ++lines;
            } else if (const auto* p = std::get_if<GraphPolyline>(&item)) {
                expect(p->pen.color, p->points.at(p->points.size() / 2), i, kMinGraphContrast, QStringLiteral("curve"));
                ++lines;
            } else if (const auto* f = std::get_if<GraphFrame>(&item)) {
                expect(f->pen.color, f->rect.topLeft(), i, kMinGraphContrast, QStringLiteral("frame"));
                ++lines;
            } else if (const auto* t = std::get_if<GraphText>(&item)) {
                // Axis labels and the curves' names alike are read.
                expect(t->color, TextBox(*t, m).center(), i, kMinTextContrast, t->text);
                labels += IsAxisLabel(t->text) ? 1 : 0;
            }
        }
        // The drawing had its grid, its limit and its labels to check.
        EXPECT_GT(lines, 8) << where;
        EXPECT_GT(labels, 4) << where;
        return lines + labels;
    }

    // The main window's graph, every curve shown, on a plot of 700 x 200.
    void CheckScreen(TLeqGrafik& g, const char* where)
    {
        g.view().InitFontSettings(1.0, m);
        ScreenGraphOptions o;
        o.showLeqP = true;
        o.leqPercentReference = 1e9;
        expectedCurves = 4;
        const GraphDisplayList list = LayoutScreenGraph(g, data.get(), o, QRect(0, 0, 700, 200), QSize(700, 200),
            ColorScheme(), m, kStart);
        ASSERT_TRUE(list.drawn);
        ExpectReadable(Colours(list, 200 - 5), ToWinColor(ColorScheme().panelColor32), where);
        ExpectEveryLineAndTextStandsOut(list, ColorScheme().formColor, where);
        ExpectLimitLine(list, ToWinColor(ColorScheme().panelColor32), 1.0, where);
    }

    // The limit line: the widest horizontal line across the plot, read as a text is
    // and twice as wide as the grid's lines.
    void ExpectLimitLine(const GraphDisplayList& list, TWinColor ground, double gridWidth, const char* where)
    {
        const QList<GraphLine> lines = ItemsOf<GraphLine>(list); // limit points into it
        const GraphLine* limit = nullptr;
        for (const GraphLine& l : lines)
            if (l.from.y() == l.to.y() && l.to.x() - l.from.x() > 300 && (!limit || l.pen.width > limit->pen.width))
                limit = &l;
        ASSERT_NE(limit, nullptr) << where;
        EXPECT_GE(limit->pen.width, 2 * gridWidth) << where;
        EXPECT_GE(ContrastRatio(ShownOn(limit->pen.color, ground), ground), kMinTextContrast)
            << where << " limit " << std::hex << limit->pen.color << " on " << ground << " layout " << GetParam();
    }

    // The viewer's graph (white background: outline only, on the form colour) and the
    // printed one (on paper).
    void CheckAntiAliased(TLeqGrafik& g, TWinColor surface, const char* where)
    {
        g.style().SetBackgroundColor(0x00FFFFFF);
        AntiAliasedGraphOptions o;
        o.surface = surface;
        expectedCurves = 3;
        const GraphDisplayList list = LayoutAntiAliasedGraph(g, data.get(), o, QRectF(0, 0, 800, 300), m, kStart);
        ASSERT_TRUE(list.drawn);
        ExpectReadable(Colours(list, 300 - 5), surface, where);
        ExpectEveryLineAndTextStandsOut(list, surface, where);
        ExpectLimitLine(list, surface, g.style().GridPen().width, where);
    }

    FakeTextMeasurer m{7, 12};
    std::unique_ptr<TDaten> data = SawToothData(3600);
    int expectedCurves = 0;
};

} // namespace

TEST_P(GraphContrast, StoredDefaultColoursStandOut)
{
    Settings s;
    MainGraph main(s);
    CheckScreen(main.graph(), "main graph");
    TLeqGrafik viewer;
    SetCurves(viewer, main.graph().style().getLEQColor(), main.graph().style().getLEQKurzColor(), main.graph().style().getPEAKColor(),
        main.graph().style().getLeqPColor());
    viewer.style().SetLabelColor(main.graph().style().getLabelColor()); // as the viewer takes them
    CheckAntiAliased(viewer, ColorScheme().formColor, "viewer");
    TLeqGrafik print;
    SetCurves(print, FromColorRef(quint32(s.printLeq)), FromColorRef(quint32(s.printLeqK)),
        FromColorRef(quint32(s.printPeak)), 0);
    CheckAntiAliased(print, 0xFFFFFF, "print");
    // The report's graph page as it is printed: in the printer colours, and in black.
    const TPrintColors colours{FromColorRef(quint32(s.printGrid)), FromColorRef(quint32(s.printLeq)),
        FromColorRef(quint32(s.printLeqK)), FromColorRef(quint32(s.printPeak))};
    for (bool coloured : {true, false}) {
        TLeqGrafik page;
        SetUpPrintGraph(page, coloured, colours);
        CheckAntiAliased(page, 0xFFFFFF, coloured ? "printed in colour" : "printed in black");
    }
}

TEST_P(GraphContrast, PickedColoursStandOut)
{
    for (TWinColor c : kPicked) {
        TLeqGrafik g;
        SetCurves(g, c, c, c, c);
        g.style().SetLabelColor(c);
        CheckScreen(g, "main graph");
        CheckAntiAliased(g, ColorScheme().formColor, "viewer");
        CheckAntiAliased(g, 0xFFFFFF, "print");
    }
}

// Drawn over the graphs and on the windows' forms: the graph's cursor, and the texts
// that warn in red or yellow (a value over its limit, the pre-start warnings, the
// crest factor).
TEST_P(GraphContrast, CursorLineAndWarningTextsStandOut)
{
    const TColorScheme& s = ColorScheme();
    EXPECT_GE(ContrastRatio(ToWinColor(GraphCursorLineColor(s)), ToWinColor(s.panelColor32)), kMinGraphContrast);
    EXPECT_GE(ContrastRatio(ToWinColor(GraphLeqLimitLineColor(s)), ToWinColor(s.panelColor32)), kMinTextContrast);
    EXPECT_GE(ContrastRatio(s.redTextColor, s.formColor), kMinTextContrast);
    EXPECT_GE(ContrastRatio(ToWinColor(s.redTextColor32), s.formColor), kMinTextContrast);
    EXPECT_GE(ContrastRatio(ToWinColor(s.yellowTextColor32), s.formColor), kMinTextContrast);
    // Still the warning's hue: red stays red.
    EXPECT_GT((s.redTextColor >> 16) & 0xFF, 2 * ((s.redTextColor >> 8) & 0xFF));
}

INSTANTIATE_TEST_SUITE_P(Layouts, GraphContrast, ::testing::Values(kLayoutLight, kLayoutDark));

// The rule itself: any colour on either layout's surfaces reaches the contrast, one
// that has it stays as it is, and the hue is kept (blue stays blue).
TEST(ReadableColour, ReachesTheContrastOnEverySurfaceAndKeepsWhatHasIt)
{
    for (int layout : {kLayoutLight, kLayoutDark}) {
        SetColorScheme(layout);
        const TColorScheme& s = ColorScheme();
        for (TWinColor ground : {ToWinColor(s.panelColor32), s.formColor, TWinColor(0xFFFFFF)}) {
            for (int r = 0; r < 256; r += 51)
                for (int gr = 0; gr < 256; gr += 51)
                    for (int b = 0; b < 256; b += 51) {
                        const TWinColor c = TWinColor((r << 16) | (gr << 8) | b);
                        const TWinColor shown = ReadableOn(c, ground);
                        EXPECT_GE(ContrastRatio(shown, ground), kMinGraphContrast) << std::hex << c << " on " << ground;
                        if (ContrastRatio(c, ground) >= kMinGraphContrast) {
                            EXPECT_EQ(shown, c);
                        }
                    }
        }
    }
    SetColorScheme(kLayoutDark);
    const TWinColor blue = ReadableOn(0x0000FF, ToWinColor(ColorScheme().panelColor32));
    EXPECT_EQ(blue & 0xFF, 0xFFu);
    EXPECT_LT((blue >> 16) & 0xFF, 0xC0u);
    EXPECT_EQ(ReadableOn32(0x800000FFu, 0xFF000000u) >> 24, 0x80u);
}

// A translucent pen (the viewer's limit line) shows blended into what lies under it:
// its opaque readable form has the contrast to that, and keeps what it showed when
// that had it already.
TEST(ReadableColour, TranslucentColoursAsTheyShow)
{
    EXPECT_EQ(ShownOn(0xFFEFB118u, 0x000000), 0xEFB118u);
    EXPECT_EQ(ShownOn(0x00EFB118u, 0x123456), 0x123456u);
    EXPECT_EQ(ShownOn(0x78FF0000u, 0x000000), 0x780000u);
    for (TWinColor ground : {TWinColor(0x000000), TWinColor(0xE6E6E6), TWinColor(0xFFFFFF), TWinColor(0x1F1F1F)}) {
        const TColor32 c = OpaqueReadableOn(0x78FF0000u, ground);
        EXPECT_EQ(c >> 24, 0xFFu);
        EXPECT_GE(ContrastRatio(ToWinColor(c), ground), kMinGraphContrast) << std::hex << ground;
    }
    EXPECT_EQ(OpaqueReadableOn(0x80FFFFFFu, 0x000000), 0xFF808080u);
}
