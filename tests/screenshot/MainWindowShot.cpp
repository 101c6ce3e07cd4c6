// Shows the main window's face on a real X server (Xvfb) at 1280 x 800 in both
// colour layouts, captures the screen, checks that every information panel shows
// something, and saves the captures as PNG files into the folder given as argument.
#include "app/ui/MainFace.h"
#include "app/ui/MainPanels.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "support/DemoPanelData.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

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

bool Shoot(int layout, const QString& file)
{
    SetColorScheme(layout);
    QWidget host;
    host.setWindowTitle(QStringLiteral("Orbalen"));
    MainPanels panels(&host);
    auto* box = new QVBoxLayout(&host);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(panels.face());
    panels.face()->SetMenuShown(false);
    FillDemoPanelData(*panels.face(), panels.status());
    panels.face()->data().displayLayout = layout;
    host.setGeometry(0, 0, 1280, 800);
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) {
        std::fprintf(stderr, "window not exposed\n");
        return false;
    }
    panels.face()->RepaintAll();
    QApplication::processEvents();
    QScreen* screen = host.screen();
    const QImage shot = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    bool ok = shot.width() >= 1280 && shot.height() >= 800;
    const QPoint origin = host.mapToGlobal(QPoint(0, 0));
    for (MainFace::Box b : {MainFace::TopBar, MainFace::SoundInfo, MainFace::InfoMessung, MainFace::Logo,
             MainFace::Runten, MainFace::MInfo, MainFace::IpInfo, MainFace::Status}) {
        PaintBox* pb = panels.face()->box(b);
        const QRect r(pb->mapTo(&host, QPoint(0, 0)) + origin, pb->size());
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
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    SetCurrentLanguage(kLangEnglish);
    bool ok = Shoot(kLayoutDark, out + QStringLiteral("/mainwindow-dark.png"));
    ok = Shoot(kLayoutLight, out + QStringLiteral("/mainwindow-light.png")) && ok;
    return ok ? 0 : 1;
}
