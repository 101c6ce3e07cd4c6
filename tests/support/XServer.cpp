/*
 * Starts an Xvfb server, reads from its standard output the number of the display it picked, and
 * keeps that display as ":N" for display(); kill() ends it with SIGKILL and waits, and the
 * destructor calls kill().
 */
#include "support/XServer.h"

#include <QElapsedTimer>
#include <QStandardPaths>

XServer::~XServer()
{
    kill();
}

QString XServer::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        return QStringLiteral("Xvfb is not installed");
    // The server writes the number of the free display it took on its standard output.
    proc_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!proc_.waitForStarted(30000))
        return QStringLiteral("Xvfb did not start: ") + proc_.errorString();
    QByteArray out;
    QElapsedTimer guard;
    guard.start();
    // Reads until a whole line has come, 30 s have passed, or the server has exited.
    while (!out.contains('\n') && guard.elapsed() < 30000 && proc_.state() == QProcess::Running) {
        proc_.waitForReadyRead(200);
        out += proc_.readAllStandardOutput();
    }
    bool ok = false;
    // Output "99\n" trims to 99 and gives ":99"; output that is not a number fails, with the
    // server's standard error added.
    const int number = out.trimmed().toInt(&ok);
    if (!ok)
        return QStringLiteral("Xvfb named no display: ") + QString::fromLocal8Bit(out + proc_.readAllStandardError());
    display_ = QStringLiteral(":%1").arg(number);
    return {};
}

bool XServer::kill()
{
    // False when no server runs, as before start() or after an earlier kill().
    if (proc_.state() == QProcess::NotRunning)
        return false;
    proc_.kill();
    return proc_.waitForFinished(30000);
}
