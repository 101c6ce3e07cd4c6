#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// How many streams of that kind the PulseAudio daemon of the test has now
// ("sink-inputs": playing, "source-outputs": recording); -1 when pactl fails.
inline int PulseStreams(const QString& kind)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), kind});
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return -1;
    return int(QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}
