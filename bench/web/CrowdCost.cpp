// What a held crowd costs the program's web server, by how many addresses it comes
// from: starts Orbalen (the virtual input, a measurement that starts by itself, the
// web server over HTTPS on 127.0.0.1 only), then for each crowd of 4,000
// connections that send a TLS hello and wait, from 10, 100, 1,000 and 4,000
// loopback addresses and from an address never used before for every connection,
// lets it settle and measures for the seconds given: the CPU time of the server's
// event thread (web-io, which admits the waiting connections to the pool) and of
// all its threads, and the connections the server closed meanwhile (each one a
// place in the pool given to a newcomer), and prints the CPU per connection turned
// over. With the places given by standing instead of a walk over the waiting
// addresses, the event thread's figure stays the same from 10 addresses to 4,000.
// Usage: web-crowd-cost [seconds per crowd, default 20] [--program PATH] (another
// build's binary, beside its Presets/ and htmlDocs/)

#include "support/BrowserPolls.h"
#include "support/HeldCrowd.h"
#include "support/LoopbackWebServer.h"
#include "support/ProcessCpu.h"
#include "support/ReservedPort.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 20;
    QString program;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--program" && i + 1 < argc)
            program = QString::fromLocal8Bit(argv[++i]);
        else
            seconds = std::max(1, a.toInt());
    }
    ProgramHarness h;
    ReservedPort reserved;
    const int port = reserved.number();
    if (!StartMeasuringOverHttps(h, port, program))
        return 2;
    const qint64 pid = h.process().processId();
    constexpr int kHeld = 4000;
    constexpr int kSettleSeconds = 10;
    std::printf("| hellos that wait, 4,000 held, from | connections turned over per s | web-io CPU per connection "
                "| all web threads' CPU per connection |\n|---|---|---|---|\n");
    int net = 100;
    for (const int addresses : {10, 100, 1000, 4000, int(HeldCrowd::kEveryOneNew)}) {
        if (!h.running())
            break;
        auto crowd = std::make_unique<HeldCrowd>(port, addresses, kHeld, HeldCrowd::Mode::Hello, net);
        net += 2;
        QThread::sleep(kSettleSeconds);
        const int closed = crowd->closed();
        const double io = ThreadsCpuMs(pid, "web-io");
        const double web = ThreadsCpuMs(pid, "web-");
        QThread::sleep(ulong(seconds));
        const int turned = crowd->closed() - closed;
        const double ioMs = ThreadsCpuMs(pid, "web-io") - io;
        const double webMs = ThreadsCpuMs(pid, "web-") - web;
        const QString from = addresses == HeldCrowd::kEveryOneNew ? QStringLiteral("a new address each")
                                                                  : QStringLiteral("%1 addresses").arg(addresses);
        std::printf("| %s | %.1f | %.1f us | %.1f us |\n", qPrintable(from), double(turned) / seconds,
            turned ? 1000.0 * ioMs / turned : 0.0, turned ? 1000.0 * webMs / turned : 0.0);
        std::fflush(stdout);
        crowd.reset();
        QThread::sleep(5); // the crowd's connections close
    }
    h.terminate(30000);
    return 0;
}
