/*
 * Runs a node script as a child process and serves as the other end of a line protocol with it.
 * Lines it prints that start with "@@ " go to act, and the answer is written back to its input.
 * Its other lines are echoed to the test's error stream. The run ends when the process finishes,
 * or when the guard time runs out and the process is killed. The result says which, and whether it
 * exited with code 0.
 */
#include "support/BrowserScript.h"

#include "support/WaitUntil.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>

#include <cstdio>

BrowserScriptEnd RunBrowserScript(const QString& folder, const QString& script, const QProcessEnvironment& env,
    const std::function<QString(const QString&)>& act, int guardMs, bool* ended)
{
    BrowserScriptEnd end;
    QProcess node;
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    // insert lets env's variables replace system ones of the same name.
    all.insert(env);
    node.setProcessEnvironment(all);
    node.setWorkingDirectory(folder);
    node.setProcessChannelMode(QProcess::SeparateChannels);
    node.start(QStringLiteral("node"), {script + QStringLiteral(".js")});
    if (!node.waitForStarted()) {
        end.errors = QStringLiteral("node did not start");
        return end;
    }
    QByteArray out, err;
    bool finished = false;
    if (ended)
        *ended = false;
    QObject::connect(&node, &QProcess::finished, [&] {
        finished = true;
        if (ended)
            *ended = true;
    });
    end.ended = WaitUntil([&] {
        err += node.readAllStandardError();
        out += node.readAllStandardOutput();
        qsizetype nl;
        // Only complete lines are handled; a partial line stays in out until its newline arrives.
        while ((nl = out.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(out.left(nl));
            out.remove(0, nl + 1);
            if (line.startsWith(QLatin1String("@@ "))) {
                const QString answer = act ? act(line.mid(3)) : QStringLiteral("fail: no step expected");
                node.write((answer + QLatin1Char('\n')).toUtf8());
            } else {
                std::fprintf(stderr, "[%s] %s\n", qPrintable(script), qPrintable(line));
            }
        }
        return finished;
    }, guardMs);
    if (!end.ended) {
        node.kill();
        node.waitForFinished();
    }
    err += node.readAllStandardError();
    end.errors = QString::fromUtf8(err);
    // A killed script never passes, whatever it exited with.
    end.passed = end.ended && node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0;
    return end;
}

bool BrowserDriverInstalled(const QString& folder)
{
    return QFileInfo::exists(folder + QStringLiteral("/node_modules/playwright-core"));
}
