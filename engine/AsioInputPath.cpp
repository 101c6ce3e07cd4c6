/*
 * Adapts AsioPath to the input-path interface. start hands the stored settings to the path, stop
 * marks the input halted through the host before stopping the driver, and the text queries depend
 * on whether the path holds a driver.
 */
#include "engine/AsioInputPath.h"

#include "engine/IAudioPathHost.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"

AsioInputPath::AsioInputPath(SampleRings& rings, IAudioPathHost& host, ITestNoise& noise,
                             const std::atomic<bool>& measuring)
    : host_(host), path_(rings, host, noise, measuring)
{
}

bool AsioInputPath::start(bool withOutput)
{
    // settings_ is only read here, so a SetSettings call takes effect at the next start.
    return path_.StartAsio(settings_, withOutput);
}

void AsioInputPath::stop(bool reportErrors)
{
    // Halted from here until the next start of any path clears it.
    host_.SetInputHalted(true);
    // With no driver only the halted flag is set.
    if (path_.HasDriver())
        path_.StopAsio(reportErrors);
}

bool AsioInputPath::isRunning() const
{
    return path_.HasDriver() && IsInputRunning();
}

std::optional<AudioPathText> AsioInputPath::deviceText() const
{
    // No driver means no texts at all.
    if (!path_.HasDriver())
        return std::nullopt;
    const QString& device = path_.Settings().deviceName;
    AudioPathText t;
    t.soundCardText = device + GetTextById(4) + path_.KanalLabel() + QStringLiteral(" (") + GetTextById(332)
                      + QStringLiteral(")");
    t.label = GetTextById(715) + QStringLiteral(" ") + device + GetTextById(4) + path_.KanalLabel();
    // The reference channel's label is added only while a second input is delivered.
    if (HasSecondInput())
        t.label += GetTextById(5) + path_.RefKanalLabel();
    t.label += QStringLiteral(".");
    t.deviceName = device;
    return t;
}
