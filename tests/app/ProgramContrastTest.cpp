// What the operator sees of the graphs and warnings, measured on the pixels of the
// program's own windows in-process, in both colour layouts: the main window measuring
// the virtual input with its graph and limit line, the pre-start window's warning about
// an old calibration, and the protocol viewer's graph of the running measurement. Each
// line and text stands out at least 3:1 from what lies behind it on the screen, and the
// limit lines, two pixels wide, as much as a text (4.5:1).
#include "InProcessProgram.h"
#include "Operator.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/MessagePrompt.h"
#include "foundation/ScreenGraphLayout.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/ProtocolWindows.h"
#include "protocol/ui/TProtokoll.h"
#include "protocol/ui/TiKal.h"
#include "support/LanguageGuard.h"
#include "support/MeasurementSetup.h"
#include "support/ModalDialogActor.h"
#include "support/WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

constexpr int kProgramContrastGuardMs = 90000; // failure guard only: the waits end on their condition
constexpr char kProgramContrastSignal[] = "sine:1000:-47.99";

TWinColor ProgramContrastAt(const QImage& img, int x, int y)
{
    return TWinColor(img.pixel(x, y) & 0xFFFFFF);
}

// The ink of what is drawn in r on its ground: how many pixels stand out at least
// 3:1, and the strongest contrast there.
struct Ink {
    TWinColor ground = 0;
    int standingOut = 0;
    double strongest = 1.0;
};

Ink InkIn(const QImage& img, const QRect& r)
{
    Ink ink;
    ink.ground = uitest::MostCommonColour(img, r);
    const QRect in = r.intersected(img.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x) {
            const double c = ContrastRatio(ProgramContrastAt(img, x, y), ink.ground);
            ink.strongest = std::max(ink.strongest, c);
            ink.standingOut += c >= kMinGraphContrast ? 1 : 0;
        }
    return ink;
}

// Where a pixel lies on the way from the ground to the line's colour (0 ground, 1
// the line), or -1 when it is off that way (another line, a curve, a text).
double Towards(TWinColor pixel, TWinColor ground, TWinColor line)
{
    double along = 0.0;
    double length = 0.0;
    double off = 0.0;
    double t[3];
    for (int shift = 0, i = 0; shift <= 16; shift += 8, ++i) {
        const double g = (ground >> shift) & 0xFF;
        const double l = (line >> shift) & 0xFF;
        const double p = (pixel >> shift) & 0xFF;
        along += (p - g) * (l - g);
        length += (l - g) * (l - g);
        t[i] = p - g;
    }
    if (length <= 0.0)
        return -1.0;
    const double k = along / length;
    for (int shift = 0, i = 0; shift <= 16; shift += 8, ++i) {
        const double d = t[i] - k * (((line >> shift) & 0xFF) - double((ground >> shift) & 0xFF));
        off += d * d;
    }
    return std::sqrt(off) <= 24.0 ? k : -1.0;
}

// A horizontal line drawn in (or blended towards) the colour line across most of the
// width of r: its rows, its extent and, per column, the pixel that stands out most
// from the ground just above and below it.
struct FoundLine {
    int top = -1;
    int bottom = -1;
    int left = -1;
    int right = -1;
    int columns = 0;           // columns measured
    int weakColumns = 0;       // of them, below the limit lines' contrast against their own ground
    double weakest = 1e9;      // the lowest contrast among the measured columns
    int rows() const { return bottom - top + 1; }
};

std::optional<FoundLine> FindLine(const QImage& img, const QRect& r, TWinColor line)
{
    const QRect in = r.intersected(img.rect());
    const TWinColor ground = uitest::MostCommonColour(img, in);
    FoundLine f;
    for (int y = in.top(); y <= in.bottom(); ++y) {
        int on = 0;
        int left = -1;
        int right = -1;
        for (int x = in.left(); x <= in.right(); ++x)
            if (Towards(ProgramContrastAt(img, x, y), ground, line) >= 0.25) {
                ++on;
                left = left < 0 ? x : left;
                right = x;
            }
        if (on < in.width() / 2)
            continue;
        if (f.top < 0) {
            f.top = y;
            f.left = left;
            f.right = right;
        } else if (y != f.bottom + 1) {
            break; // the first line only
        }
        f.bottom = y;
        f.left = std::min(f.left, left);
        f.right = std::max(f.right, right);
    }
    if (f.top < 0 || f.top - 2 < in.top() || f.bottom + 2 > in.bottom())
        return std::nullopt;
    for (int x = f.left; x <= f.right; ++x) {
        // The ground of this column: just above and below the line, where no other
        // line or curve crosses.
        const TWinColor above = ProgramContrastAt(img, x, f.top - 2);
        const TWinColor below = ProgramContrastAt(img, x, f.bottom + 2);
        if (above != ground || below != ground)
            continue;
        double best = 1.0;
        bool onLine = false;
        for (int y = f.top; y <= f.bottom; ++y)
            if (Towards(ProgramContrastAt(img, x, y), ground, line) >= 0.25) {
                onLine = true;
                best = std::max(best, ContrastRatio(ProgramContrastAt(img, x, y), above));
            }
        if (!onLine)
            continue; // a curve crosses the line here
        ++f.columns;
        f.weakColumns += best < kMinTextContrast ? 1 : 0;
        f.weakest = std::min(f.weakest, best);
    }
    return f;
}

void ProgramContrastClick(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
}

void SaveShot(const QImage& img, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORBALEN_SHOT_DIR");
    if (!dir.isEmpty())
        img.save(QDir(dir).filePath(name));
}

struct ProgramContrastLook {
    int layout;
    int language;
};

class ProgramContrast : public ::testing::TestWithParam<ProgramContrastLook> {
protected:
    QTemporaryDir dir;
    LanguageGuard language{GetParam().language};
    Operator person;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        ::setenv("ORBALEN_VIRTUAL_AUDIO", kProgramContrastSignal, 1);
        program = std::make_unique<InProcessProgram>(dir.path());
        // Calibrated two days ago: the start warns about it in red.
        ASSERT_TRUE(WriteCalibratedDefaults(program->basis(), 145.0));
        const QString defaults = QDir(program->basis()).filePath("Default.obm");
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(defaults, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        d.calibration().SetCalTime(NowLocal() - 2.0);
        ASSERT_TRUE(d.file().SaveToFile(defaults));
        const QString protocols = dir.filePath("protocols");
        ASSERT_TRUE(QDir().mkpath(protocols));
        ASSERT_TRUE(program->Start(
            [&](IniRegistryStore& s) {
                WriteMeasurementSettings(s, protocols, QString::fromLatin1(kProgramContrastSignal));
                s.writeInteger("Lang", GetParam().language);
                s.writeBool("offErinnern", false);
                s.writeBool("kalErinnern", false);
            },
            kProgramContrastGuardMs));
        program->window().resize(1280, 800);
        program->window().show();
        // The operator picks the layout in the menu.
        QAction* layout = program->window().findChild<QAction*>(
            GetParam().layout == kLayoutLight ? QStringLiteral("mDLMod_D") : QStringLiteral("mDlMod_N"));
        ASSERT_NE(layout, nullptr);
        layout->trigger();
        ASSERT_EQ(ColorScheme().layout, GetParam().layout);
    }
    void TearDown() override
    {
        program.reset();
        SetColorScheme(kLayoutDark);
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }
    std::string Where() const
    {
        return std::string(GetParam().layout == kLayoutLight ? "light" : "dark") + " layout, language "
            + std::to_string(GetParam().language);
    }
    QString ShotName(const QString& what) const
    {
        return QStringLiteral("contrast-%1-%2-%3.png")
            .arg(what, GetParam().layout == kLayoutLight ? "light" : "dark", GetParam().language == kLangGerman ? "de" : "en");
    }
};

} // namespace

TEST_P(ProgramContrast, GraphLinesLabelsAndWarningsStandOutOnTheScreen)
{
    AppServices& services = program->services();
    MainWindowParts& parts = program->windowParts();
    MainFace& face = *program->window().panels().face();
    const TColorScheme& scheme = ColorScheme();
    ASSERT_TRUE(WaitUntil([&] { return services.measurementRun().CanStartMessung(); }, kProgramContrastGuardMs));
    ASSERT_TRUE(WaitUntil([&] { return program->InputMeasured(); }, kProgramContrastGuardMs));

    // The start: the pre-start window warns that the calibration is old, in red.
    int warned = 0;
    {
        ModalDialogActor<TiKal> preStart([&](TiKal& k) {
            const QImage img = k.TextArea()->grab().toImage();
            SaveShot(img, ShotName("prestart"));
            const QRect error = k.ErrorRect();
            EXPECT_FALSE(k.ErrorBlock().isEmpty()) << Where();
            int red = 0;
            for (int y = error.top(); y <= error.bottom(); ++y)
                for (int x = error.left(); x <= error.right(); ++x)
                    red += img.rect().contains(x, y) && img.pixel(x, y) == scheme.redTextColor32 ? 1 : 0;
            const Ink ink = InkIn(img, error);
            EXPECT_GT(red, 20) << Where();
            EXPECT_GT(ink.standingOut, 40) << Where();
            EXPECT_GE(ContrastRatio(ToWinColor(scheme.redTextColor32), ink.ground), kMinGraphContrast) << Where();
            ++warned;
            ProgramContrastClick(k.ActionButton());
        });
        emit face.topBarButtonClicked(1);
    }
    ASSERT_EQ(warned, 1);
    ASSERT_TRUE(MeasurementRunning.load()) << person.asked.join(", ").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return services.protocolServices().runningData() && services.protocolServices().runningData()->lists().GetWerteAnzahl() >= 3; },
        kProgramContrastGuardMs));

    // The main window's graph: its limit line, found by the colour the layout gives it.
    PaintBox* graph = face.box(MainFace::Grafik);
    ASSERT_TRUE(graph->isVisible());
    const TWinColor limit = ToWinColor(GraphLeqLimitLineColor(scheme));
    QImage shot;
    std::optional<FoundLine> line;
    ASSERT_TRUE(WaitUntil([&] {
        shot = graph->grab().toImage();
        line = FindLine(shot, shot.rect(), limit);
        return line.has_value() && line->columns > 0;
    }, kProgramContrastGuardMs)) << Where();
    SaveShot(program->window().grab().toImage(), ShotName("main"));
    EXPECT_GT(line->columns, shot.width() / 3) << Where();
    EXPECT_EQ(line->weakColumns, 0) << Where() << " weakest " << line->weakest;
    EXPECT_GE(line->weakest, kMinTextContrast) << Where();
    EXPECT_GE(line->rows(), 2) << Where();
    // The level labels left of the plot and the clock times above it.
    const Ink levels = InkIn(shot, QRect(0, 0, line->left - 2, shot.height()));
    EXPECT_GT(levels.standingOut, 60) << Where();
    EXPECT_GE(levels.strongest, kMinTextContrast) << Where();
    // The plot's top: the first row mostly of its panel colour. Single columns can
    // mislead: a clock time's edge can take the panel's shade, and the times (so
    // where their glyphs fall) move with the clock.
    const TWinColor panel = uitest::MostCommonColour(shot, QRect(line->left, line->top - 3, line->right - line->left, 1));
    int plotTop = line->top;
    for (int y = 0; y < plotTop; ++y) {
        int ofPanel = 0;
        for (int x = line->left; x < line->right; ++x)
            ofPanel += ProgramContrastAt(shot, x, y) == panel ? 1 : 0;
        if (2 * ofPanel > line->right - line->left) {
            plotTop = y;
            break;
        }
    }
    const Ink times = InkIn(shot, QRect(line->left, 0, line->right - line->left, std::max(1, plotTop - 2)));
    EXPECT_GT(times.standingOut, 20) << Where();
    EXPECT_GE(times.strongest, kMinTextContrast) << Where();

    // The viewer's graph of the running measurement.
    parts.protocolWindows().ShowProt(QString());
    TProtokoll* viewer = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        viewer = parts.protocolWindows().ProtocolViewer();
        return viewer && viewer->isVisible();
    }, kProgramContrastGuardMs));
    viewer->SetMode(1);
    QImage seen;
    std::optional<FoundLine> viewerLine;
    const TColor32 pen = viewer->graph().style().LeqLimitPen().color;
    ASSERT_TRUE(WaitUntil([&] {
        seen = viewer->GraphBox()->grab().toImage();
        const TWinColor ground = uitest::MostCommonColour(seen, seen.rect());
        viewerLine = FindLine(seen, seen.rect(), ToWinColor(OpaqueReadableOn(pen, ground, kMinTextContrast)));
        return viewerLine.has_value() && viewerLine->columns > 0;
    }, kProgramContrastGuardMs)) << Where();
    SaveShot(viewer->grab().toImage(), ShotName("viewer"));
    EXPECT_GT(viewerLine->columns, seen.width() / 3) << Where();
    EXPECT_EQ(viewerLine->weakColumns, 0) << Where() << " weakest " << viewerLine->weakest;
    EXPECT_GE(viewerLine->weakest, kMinTextContrast) << Where();
    EXPECT_GE(viewerLine->rows(), 2) << Where();
    const Ink viewerLevels = InkIn(seen, QRect(0, 0, viewerLine->left - 2, seen.height()));
    EXPECT_GT(viewerLevels.standingOut, 60) << Where();
    EXPECT_GE(viewerLevels.strongest, kMinTextContrast) << Where();
    parts.protocolWindows().CloseProt();

    // The stop, as the operator ends it.
    emit face.topBarButtonClicked(1);
    EXPECT_FALSE(MeasurementRunning.load());
}

INSTANTIATE_TEST_SUITE_P(LayoutsAndLanguages, ProgramContrast,
    ::testing::Values(ProgramContrastLook{kLayoutLight, kLangEnglish}, ProgramContrastLook{kLayoutDark, kLangGerman}),
    [](const ::testing::TestParamInfo<ProgramContrastLook>& info) {
        return std::string(info.param.layout == kLayoutLight ? "Light" : "Dark")
            + (info.param.language == kLangGerman ? "German" : "English");
    });
