#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// How many streams of that kind the test's PulseAudio daemon has for its clients now
// ("sink-inputs": playing, "source-outputs": recording), without those of its own
// modules (the remapped test source records the sink's monitor); -1 when pactl fails.
inline int PulseStreams(const QString& kind)
{
    QProcess pactl;
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("short"), kind});
    if (!pactl.waitForFinished(10000) || pactl.exitStatus() != QProcess::NormalExit || pactl.exitCode() != 0)
        return -1;
    int streams = 0;
    for (const QString& line : QString::fromUtf8(pactl.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("protocol-native")))
            ++streams;
    return streams;
}
