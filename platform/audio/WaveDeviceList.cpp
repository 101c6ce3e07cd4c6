/*
 * Builds the input and output device lists from the ALSA PCM name hints. Each hint becomes a
 * device named by its ALSA name and labelled by its description. The input list puts the virtual
 * generator first when the environment defines a valid one.
 */
#include "platform/audio/WaveDeviceList.h"

#include "platform/audio/VirtualSignal.h"

#include <alsa/asoundlib.h>

#include <cstdlib>

namespace {

// ALSA allocates the hint string; it is copied into a QString and freed here, and a missing hint
// gives an empty string.
QString takeHint(const void* hint, const char* id)
{
    char* value = snd_device_name_get_hint(hint, id);
    if (!value)
        return {};
    QString s = QString::fromLocal8Bit(value);
    std::free(value);
    return s;
}

QList<WaveDeviceInfo> listDevices(bool capture)
{
    QList<WaveDeviceInfo> result;
    void** hints = nullptr;
    // Card -1 asks for the hints of all cards; if that fails, the list is empty.
    if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints)
        return result;
    const QString wanted = capture ? QStringLiteral("Input") : QStringLiteral("Output");
    for (void** h = hints; *h; ++h) {
        const QString name = takeHint(*h, "NAME");
        const QString ioid = takeHint(*h, "IOID");
        // A hint without IOID serves both directions, so it appears in both lists; nameless hints
        // are skipped.
        if (name.isEmpty() || (!ioid.isEmpty() && ioid != wanted))
            continue;
        // Descriptions come as "card, device" on one line and the use on the next.
        QString description = takeHint(*h, "DESC").split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .join(QStringLiteral(", "))
                                  .trimmed();
        if (description.isEmpty())
            description = name;
        // System devices are never virtual and carry no details.
        result.append({name, description, false, QString()});
    }
    snd_device_name_free_hint(hints);
    return result;
}

} // namespace

QList<WaveDeviceInfo> WaveInDevices()
{
    QList<WaveDeviceInfo> result;
    // Appending the virtual device before the system devices gives it id 0 in the input list.
    if (const auto spec = VirtualAudioFromEnvironment())
        result.append({QString::fromLatin1(kVirtualWaveDeviceName), QString::fromLatin1(kVirtualWaveDeviceLabel), true,
                       spec->signal()});
    result.append(listDevices(true));
    return result;
}

QList<WaveDeviceInfo> WaveOutDevices()
{
    return listDevices(false);
}
