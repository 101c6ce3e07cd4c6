/*
 * Handles choosing a regulation, editing the user's free-measurement definition and clicks on the
 * limits panel. It goes through a chooser and an editor dialog that are replaced by cancelling
 * ones when none is given. While MeasurementRunning is set, the regulation and the definitions
 * stay as they are, and only the protocol view and the display refresh are reached. After any
 * change of the current preset, its corrections are reported to the operator.
 */
#include "app/AppRegulation.h"

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "engine/EngineControl.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"

namespace {

constexpr int kAppRegulationTextWarning = 900;

} // namespace

void AppRegulation::TellRegulationCorrections(int presetId)
{
    // No message appears when there is no preset handler or the correction text is empty.
    const QString text = s_.presets_ ? s_.presets_->TakeCorrections(presetId) : QString();
    if (!text.isEmpty())
        s_.TellOperator(text, kAppRegulationTextWarning);
}

void AppRegulation::SetRegulationDialogs(std::unique_ptr<IRegulationChooserDialog> chooser,
                                         std::unique_ptr<IDefinitionEditorDialog> editor)
{
    // Null dialogs become the Cancel types, so chooser_ and editor_ are always callable.
    chooser_ = chooser ? std::move(chooser) : std::make_unique<CancelRegulationChooserDialog>();
    editor_ = editor ? std::move(editor) : std::make_unique<CancelDefinitionEditorDialog>();
}

void AppRegulation::SelectRegulation()
{
    // The regulation of a running measurement never changes under it.
    if (!s_.presets_ || MeasurementRunning)
        return;
    const QString current = RegulationDescription(s_.presets_->GetPreset(TOBPresetHandler::kCurrentId));
    // An empty result means the choice was cancelled, and nothing changes.
    const std::optional<int> chosen = chooser_->Choose(*s_.presets_, s_.settings_.lastPresetId, current);
    if (!chosen)
        return;
    s_.presets_->SetCurrent(*chosen);
    TellRegulationCorrections(TOBPresetHandler::kCurrentId);
    s_.programSettings().ApplySettingsNow();
    s_.infoPanels().RepaintInfoPanel();
}

void AppRegulation::ShowFreeMeasurementDialog()
{
    // The peak search stops even when no presets exist or a measurement runs.
    s_.engine().spotSearch().StopFindPeak();
    if (!s_.presets_)
        return;
    if (!MeasurementRunning) {
        // The user preset is copied before editing so a cancelled edit can put it back.
        const TOBPreset before = s_.presets_->GetPreset(TOBPresetHandler::kUserId);
        const std::optional<DefinitionEditorResult> edited = editor_->Edit(*s_.presets_, before);
        if (edited) {
            if (s_.default_)
                s_.default_->limits().SetNKS(edited->decimals);
            s_.valueDisplays().UpdateBigValueFont();
            s_.settings_.checkCal = edited->kalStart;
            s_.settings_.checkMax = edited->maxHeadroom;
            s_.settings_.calStop = edited->kalEnde;
            s_.SaveDefaultDataNow();
            // After the edited values are saved, the current preset is set back to the last chosen
            // id.
            s_.presets_->SetCurrent(s_.settings_.lastPresetId);
            s_.programSettings().ApplySettingsNow();
            s_.programSettings().WriteOptionsToRegistry();
        } else {
            s_.presets_->SetPreset(TOBPresetHandler::kUserId, before);
        }
        // The internal presets are saved after either outcome.
        s_.protocolData().SavePresetIntern();
    }
    // The display copy is refreshed even while measuring, so edits or restored values show at
    // once.
    s_.protocolData().PrepareDisplayData();
    s_.infoPanels().RepaintInfoPanel();
}

void AppRegulation::LimitsPanelClicked(int area)
{
    // While measuring, only area 2 reacts, by opening the last protocol; when idle, area 1 opens
    // data entry and area 2 opens regulation choice, and any other area does nothing.
    if (MeasurementRunning) {
        if (area == 2)
            s_.protocolWindows().ShowProt(s_.settings_.lastProt);
        return;
    }
    if (area == 1)
        s_.protocolWindows().EnterProtocolData();
    else if (area == 2)
        s_.protocolWindows().SelectRegulation();
}
