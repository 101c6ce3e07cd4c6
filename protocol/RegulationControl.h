#pragma once

#include "protocol/DefinitionEditorModel.h"
#include "protocol/RegulationChooserModel.h"

#include <memory>

class IProtocolOptions;
class IProtocolProgram;
class IProtocolReports;
class IRegulationProgram;
class ProtocolServices;
class RegulationSignals;

// The regulation as the operator chooses and edits it: the chooser, the
// measurement definition editor on the user regulation, the limits panel's click,
// and the notice of values replaced when a regulation was read.
class RegulationControl {
public:
    // protocol: the regulation store and the default data this works on.
    RegulationControl(ProtocolServices& protocol, IProtocolProgram& program, IProtocolOptions& options,
                      IProtocolReports& reports, IRegulationProgram& regulationProgram, RegulationSignals& shown);

    // The window's regulation chooser and measurement definition editor; without them
    // both count as cancelled.
    void SetRegulationDialogs(std::unique_ptr<IRegulationChooserDialog> chooser,
                              std::unique_ptr<IDefinitionEditorDialog> editor);
    // The chooser: the chosen regulation becomes current ("LastPresetId" stays).
    void SelectRegulation();
    // The editor on the user regulation; OK takes its decimals and checks and makes
    // the regulation of "LastPresetId" current, Cancel puts the user regulation back.
    void ShowFreeMeasurementDialog();
    // A click on the limits panel: area 1 its upper quarter, 2 the rest.
    void LimitsPanelClicked(int area);
    // Says once which values of a regulation were replaced when it was read.
    void TellRegulationCorrections(int presetId);
    // Names the regulation files the store could not read, with what stands in for
    // them; nothing when every file was read.
    void TellDamagedRegulationFiles();

private:
    ProtocolServices& protocol_;
    IProtocolProgram& program_;
    IProtocolOptions& options_;
    IProtocolReports& reports_;
    IRegulationProgram& regulationProgram_;
    RegulationSignals& shown_;
    std::unique_ptr<IRegulationChooserDialog> chooser_ = std::make_unique<CancelRegulationChooserDialog>();
    std::unique_ptr<IDefinitionEditorDialog> editor_ = std::make_unique<CancelDefinitionEditorDialog>();
};
