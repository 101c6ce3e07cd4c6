#include "engine/CoreAudioOutputPath.h"

#include "engine/CoreAudioInputPath.h"
#include "foundation/SharedTools.h"

bool CoreAudioOutputPath::start()
{
    // A second render stream would be opened under the thread still playing the first.
    if (isRunning())
        return true;
    input_.path().StartWasapiOutput(input_.settings().wasOut);
    return isRunning();
}

void CoreAudioOutputPath::stop()
{
    input_.path().StopWasapiOutput();
}

bool CoreAudioOutputPath::deviceChosen() const
{
    return !input_.settings().wasOut.isEmpty();
}

bool CoreAudioOutputPath::isRunning() const
{
    return input_.path().OutputRunning() && HasOutput();
}
