/*
 * Builds the audio set-up dialog over the owner, or none while nobodyChooses_ returns true.
 */
#include "engine/ui/AudioDialogs.h"

#include "engine/ui/WidgetAudioSetupDialog.h"

std::unique_ptr<IAudioSetupDialog> AudioDialogs::MakeAudioSetupDialog()
{
    if (nobodyChooses_())
        return nullptr;
    return std::make_unique<WidgetAudioSetupDialog>(&owner_, limitsPanelShown_);
}
