/*
 * Turns the audio session's notifications into main-window commands: with a target set, volume and
 * state changes post subCode_ with 1, 2 or 3, and a disconnection posts AudioDeviceLost with 2.
 * Every handler returns kSOk.
 */
#include "engine/TEvents.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"

namespace {
}

// Name, icon and grouping changes post nothing.
HResult TEvents::OnDisplayNameChanged(const QString&)
{
    return kSOk;
}

HResult TEvents::OnIconPathChanged(const QString&)
{
    return kSOk;
}

HResult TEvents::OnSimpleVolumeChanged(float, bool)
{
    if (hasTarget_)
        PostMainCommand(subCode_, 1);
    return kSOk;
}

HResult TEvents::OnChannelVolumeChanged(int, const float*, int)
{
    if (hasTarget_)
        PostMainCommand(subCode_, 2);
    return kSOk;
}

HResult TEvents::OnGroupingParamChanged()
{
    return kSOk;
}

HResult TEvents::OnStateChanged(int)
{
    if (hasTarget_)
        PostMainCommand(subCode_, 3);
    return kSOk;
}

HResult TEvents::OnSessionDisconnected(int)
{
    if (hasTarget_)
        PostMainCommand(MainCmd::AudioDeviceLost, 2);
    return kSOk;
}
