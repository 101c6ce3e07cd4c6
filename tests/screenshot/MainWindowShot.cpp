// Starts the real main window on an X server (Xvfb) at 1280 x 800 in one colour
// layout, captures the screen, checks what it shows and saves the capture. Network
// time is off and pointed at loopback.
//   MainWindowShot LAYOUT(0|1) OUTPUT.png
//     a running data object holding event messages and interval blocks, and two
//     hours of values in the graph's display copy: the panels and the graph show them;
//   MainWindowShot LAYOUT(0|1) OUTPUT.png run
//     a measurement that starts by itself with the virtual input (ORBALEN_VIRTUAL_AUDIO)
//     and one stored value per second: after 20 values the graph shows its curves.
#include "foundation/SettingNames.h"
#include "app/display/MainGraph.h"
#include "app/hub/MainState.h"
#include "foundation/GraphFixture.h"
#include "platform/audio/VirtualSignal.h"
#include "support/MeasurementSetup.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "app/settings/SettingsStore.h"
#include "app/TestModePrompt.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QScreen>
#include <QSet>
#include <QTest>

#include <cstdio>

namespace {

int DistinctColours(const QImage& img)
{
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

void FillMeasurement(AppServices& services)
{
    const TDateTime start = EncodeDateTime(2026, 12, 13, 20, 0, 0);
    if (TDaten* def = services.protocolServices().defaultData()) {
        def->eventTexts().SetVeranstaltung(QStringLiteral("Open Air Festival 2026"));
        def->eventTexts().SetLocationText(QStringLiteral("Main stage, FOH"));
    }
    if (TDaten* run = services.protocolServices().runningData()) {
        run->measures().SetPeakWerte(2); // a peak measure, as the regulation in force has it
        for (int i = 0; i < 12; ++i)
            run->lists().AddSmsAt(QStringLiteral("Event message %1").arg(i + 1), start + i * 7 / 1440.0);
        for (int i = 0; i < 9; ++i) {
            TBlockDaten7 b;
            b.id = i;
            b.start = start + i / 48.0;
            b.ende = start + (i + 1) / 48.0;
            b.leq = 92.0 + i * 0.9;
            b.leqK = 94.0 + i * 0.5;
            b.dBCMax = 118.0 + i;
            run->lists().AddBlock(b);
        }
    }
}

// Two hours of values, one per second, in the display copy the graph draws.
void FillGraph(AppServices& services)
{
    if (TDaten* shown = services.protocolServices().displayData()) {
        const std::unique_ptr<TDaten> fixture = graphtest::SawToothData(7200);
        fixture->CopyTo(*shown);
    }
}

// Pixels of the graph's curve colours right of its dB axis, in the screen capture.
int CurvePixels(const QImage& shot, TOBProMaster& window)
{
    const MainGraph* graph = window.services().graph();
    if (!graph)
        return 0;
    const TLeqGrafik& g = graph->graph();
    // As drawn: each colour made to stand out from the panel.
    const TWinColor panel = ToWinColor(ColorScheme().panelColor32);
    const TColor32 curves[] = {ToColor32(ReadableOn(g.style().getLEQColor(), panel)),
        ToColor32(ReadableOn(g.style().getLEQKurzColor(), panel)), ToColor32(ReadableOn(g.style().getPEAKColor(), panel))};
    MainFace* face = window.panels().face();
    PaintBox* box = face->box(MainFace::Grafik);
    const int axis = face->metrics().marginUnit + g.view().GetDeltaL();
    const QRect r(box->mapToGlobal(QPoint(axis + 1, g.view().GetDeltaT())),
        QSize(box->width() - axis - face->metrics().marginUnit - 1, box->height() - g.view().GetDeltaT()));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            for (TColor32 c : curves)
                n += (shot.pixel(x, y) | 0xFF000000u) == c ? 1 : 0;
    return n;
}

// Settings for a measurement that starts by itself with the virtual input, and a
// default protocol calibrated an hour ago at 120 dB full scale.
bool PrepareRun(RegistryStore& store)
{
    const QString spec = qEnvironmentVariable("ORBALEN_VIRTUAL_AUDIO");
    const std::optional<VirtualAudioSpec> parsed = ParseVirtualAudioSpec(spec);
    if (!parsed) {
        std::fprintf(stderr, "run: ORBALEN_VIRTUAL_AUDIO is not a virtual input: %s\n", qPrintable(spec));
        return false;
    }
    const QString protocols = QDir(QDir::homePath()).filePath("protocols");
    QDir().mkpath(protocols);
    WriteMeasurementSettings(store, protocols, spec);
    store.writeBool(QString::fromLatin1(SettingName::AutoStart), true);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return WriteCalibratedDefaults(QDir(data).filePath("Orbalen_2025"));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s LAYOUT OUTPUT.png\n", argv[0]);
        return 2;
    }
    const int layout = QString::fromLocal8Bit(argv[1]).toInt();
    const QString file = QString::fromLocal8Bit(argv[2]);
    const bool run = argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("run");

    const QString folder = IniRegistryStore::ConfigFolder();
    OpenedSettingsStore opened = OpenSettingsStore(folder);
    opened.store->writeBool(QString::fromLatin1(SettingName::SyncWebTime), false);
    opened.store->writeString(QString::fromLatin1(SettingName::SntpServer), QStringLiteral("127.0.0.1"));
    opened.store->writeInteger(QString::fromLatin1(SettingName::DisplayLayout), layout);
    opened.store->writeInteger(QString::fromLatin1(SettingName::Lang), kLangEnglish);
    // No menu bar yet: the top bar carries the buttons.
    opened.store->writeBool(QString::fromLatin1(SettingName::ShowMenu), false);
    if (run && !PrepareRun(*opened.store))
        return 1;
    SetCurrentLanguage(kLangEnglish);
    TestModePrompt prompt;
    SetMessagePrompt(&prompt);

    TOBProMaster window(*opened.store, folder, nullptr);
    MainController::StartOptions options;
    // The regulation library lies beside the program.
    options.progDir = QFileInfo(ProgramBinary()).absolutePath();
    options.displayLayout = layout;
    options.testMode = true;
    // A run measures with the engine threads, as the program does.
    options.systemBackends = run;
    window.FormCreate(options);
    window.setGeometry(0, 0, 1280, 800);
    window.show();
    bool ok = QTest::qWaitForWindowExposed(&window);
    // After the start-up's own queued commands (they reset the default data).
    QApplication::processEvents();
    if (run) {
        // Failure guard only: the wait ends when 20 values are stored.
        const auto stored = [&] {
            const TDaten* shown = window.services().protocolServices().displayData();
            return MeasurementRunning.load() && shown && shown->lists().GetWerteAnzahl() >= 20;
        };
        if (!WaitUntil(stored, 60000)) {
            std::fprintf(stderr, "run: the measurement stored no 20 values\n");
            ok = false;
        }
        // The window shows what is stored now, not what its next redraw would.
        emit window.services().displays().repaintInfoPanel();
        emit window.services().displays().redrawGraph();
        QApplication::processEvents();
    } else {
        FillMeasurement(window.services());
        FillGraph(window.services());
        emit window.services().displays().repaintInfoPanel();
        emit window.services().displays().redrawGraph();
        QApplication::processEvents();
    }

    const QImage shot = window.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ok = ok && shot.width() >= 1280 && shot.height() >= 800;
    MainFace* face = window.panels().face();
    if (!run) {
        for (MainFace::Box b : {MainFace::TopBar, MainFace::InfoMessung, MainFace::Logo, MainFace::Runten,
                 MainFace::MInfo, MainFace::IpInfo}) {
            PaintBox* pb = face->box(b);
            const QRect r(pb->mapToGlobal(QPoint(0, 0)), pb->size());
            const int colours = DistinctColours(shot.copy(r));
            if (colours <= 2) {
                std::fprintf(stderr, "layout %d: panel %d is blank (%d colours)\n", layout, int(b), colours);
                ok = false;
            }
        }
    }
    // Two hours fill the plot; twenty seconds are a short stretch at its left edge.
    const int curves = CurvePixels(shot, window);
    const int expected = run ? 10 : 1000;
    if (curves < expected) {
        std::fprintf(stderr, "layout %d: the graph shows %d curve pixels, expected %d or more\n", layout, curves,
            expected);
        ok = false;
    }
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
        ok = false;
    }
    if (MeasurementRunning)
        window.services().measurementRun().StopMessung(2);
    window.FormDestroy();
    return ok ? 0 : 1;
}
