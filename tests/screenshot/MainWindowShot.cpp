// Starts the real main window on an X server (Xvfb) at 1280 x 800 in one colour
// layout, with a running data object holding event messages and interval blocks,
// captures the screen, checks that the information panels show something, and
// saves the capture. Network time is off and pointed at loopback.
//   MainWindowShot LAYOUT(0|1) OUTPUT.png
#include "foundation/SettingNames.h"
#include "app/SettingsStore.h"
#include "app/TestModePrompt.h"
#include "app/ui/MainFace.h"
#include "app/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"

#include <QApplication>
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
    if (TDaten* def = services.defaultData()) {
        def->SetVeranstaltung(QStringLiteral("Open Air Festival 2026"));
        def->SetLocationText(QStringLiteral("Main stage, FOH"));
    }
    if (TDaten* run = services.runningData()) {
        run->SetPeakWerte(2); // a peak measure, as the regulation in force has it
        for (int i = 0; i < 12; ++i)
            run->AddSmsAt(QStringLiteral("Event message %1").arg(i + 1), start + i * 7 / 1440.0);
        for (int i = 0; i < 9; ++i) {
            TBlockDaten7 b;
            b.id = i;
            b.start = start + i / 48.0;
            b.ende = start + (i + 1) / 48.0;
            b.leq = 92.0 + i * 0.9;
            b.leqK = 94.0 + i * 0.5;
            b.dBCMax = 118.0 + i;
            run->AddBlock(b);
        }
    }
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

    const QString folder = IniRegistryStore::ConfigFolder();
    OpenedSettingsStore opened = OpenSettingsStore(folder);
    opened.store->writeBool(QString::fromLatin1(SettingName::SyncWebTime), false);
    opened.store->writeString(QString::fromLatin1(SettingName::SntpServer), QStringLiteral("127.0.0.1"));
    opened.store->writeInteger(QString::fromLatin1(SettingName::DisplayLayout), layout);
    opened.store->writeInteger(QString::fromLatin1(SettingName::Lang), kLangEnglish);
    // No menu bar yet: the top bar carries the buttons.
    opened.store->writeBool(QString::fromLatin1(SettingName::ShowMenu), false);
    SetCurrentLanguage(kLangEnglish);
    TestModePrompt prompt;
    SetMessagePrompt(&prompt);

    TOBProMaster window(*opened.store, folder, nullptr);
    MainController::StartOptions options;
    options.progDir = QApplication::applicationDirPath();
    options.displayLayout = layout;
    options.testMode = true;
    options.systemBackends = false;
    window.FormCreate(options);
    window.setGeometry(0, 0, 1280, 800);
    window.show();
    bool ok = QTest::qWaitForWindowExposed(&window);
    // After the start-up's own queued commands (they reset the default data).
    QApplication::processEvents();
    FillMeasurement(window.services());
    window.services().RepaintInfoPanel();
    QApplication::processEvents();

    const QImage shot = window.screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    ok = ok && shot.width() >= 1280 && shot.height() >= 800;
    MainFace* face = window.panels().face();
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
    if (!shot.save(file)) {
        std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
        ok = false;
    }
    window.FormDestroy();
    return ok ? 0 : 1;
}
