/*
 * Runs the operator's regulation commands against the store and default data held by
 * ProtocolServices, telling the operator through the reports host and repainting through the
 * signals. The store is fetched at each call, so commands that need it return quietly before it is
 * made or after it is freed. The chooser and editor dialogs can be replaced by the window's own.
 */
#include "protocol/RegulationControl.h"

#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/IProtocolOptions.h"
#include "protocol/IProtocolProgram.h"
#include "protocol/IProtocolReports.h"
#include "protocol/IProtocolWindows.h"
#include "protocol/IRegulationProgram.h"
#include "protocol/RegulationSignals.h"
#include "protocol/ProtocolServices.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kRegulationTextWarning = 900;
constexpr int kTextDamagedRegulations = 1637;
constexpr int kTextDamagedRegulationChosen = 1638;
} // namespace

RegulationControl::RegulationControl(ProtocolServices& protocol, IProtocolProgram& program, IProtocolOptions& options,
                                     IProtocolReports& reports, IRegulationProgram& regulationProgram,
                                     RegulationSignals& shown)
    : protocol_(protocol)
    , program_(program)
    , options_(options)
    , reports_(reports)
    , regulationProgram_(regulationProgram)
    , shown_(shown)
{
}

void RegulationControl::TellRegulationCorrections(int presetId)
{
    TOBPresetHandler* presets = protocol_.presets();
    // Without a store there is nothing to tell, and an empty text tells nothing.
    const QString text = presets ? presets->TakeCorrections(presetId) : QString();
    if (!text.isEmpty())
        reports_.tellOperator(text, kRegulationTextWarning);
}

void RegulationControl::TellDamagedRegulationFiles()
{
    const TOBPresetHandler* presets = protocol_.presets();
    if (!presets)
        return;
    QStringList files;
    for (int id = 0; id < presets->GetPresetCount(); ++id) {
        const QString why = presets->GetLoadError(id);
        if (why.isEmpty())
            continue;
        // Each reason goes to the log, and all damaged files go into one message, one native path
        // per line.
        qWarning().noquote() << why;
        files << QDir::toNativeSeparators(presets->GetPreset(id).fn);
    }
    if (!files.isEmpty())
        reports_.tellOperator(FormatText(GetTextById(kTextDamagedRegulations), {files.join(QStringLiteral("\r\n"))}),
                              kRegulationTextWarning);
}

void RegulationControl::SetRegulationDialogs(std::unique_ptr<IRegulationChooserDialog> chooser,
                                             std::unique_ptr<IDefinitionEditorDialog> editor)
{
    // A null dialog is replaced by the cancelling one, so chooser_ and editor_ are never null when
    // called.
    chooser_ = chooser ? std::move(chooser) : std::make_unique<CancelRegulationChooserDialog>();
    editor_ = editor ? std::move(editor) : std::make_unique<CancelDefinitionEditorDialog>();
}

void RegulationControl::SelectRegulation()
{
    TOBPresetHandler* presets = protocol_.presets();
    // The regulation of a running measurement never changes under it.
    if (!presets || protocol_.MeasurementRunning())
        return;
    const QString current = RegulationDescription(presets->GetPreset(TOBPresetHandler::kCurrentId));
    // The chooser preselects the last chosen id and shows the current regulation's description.
    const std::optional<int> chosen = chooser_->Choose(*presets, options_.protocolOptions().lastPresetId, current);
    if (!chosen)
        return;
    presets->SetCurrent(*chosen);
    // The choice is taken even from a damaged file, whose built-in defaults then stand in; the
    // operator is told which file.
    if (!presets->GetLoadError(*chosen).isEmpty())
        reports_.tellOperator(FormatText(GetTextById(kTextDamagedRegulationChosen),
                                         {QFileInfo(presets->GetPreset(*chosen).fn).fileName()}),
                              kRegulationTextWarning);
    // Asked after SetCurrent and for the current id, not for the chosen one.
    TellRegulationCorrections(TOBPresetHandler::kCurrentId);
    program_.applySettings();
    emit shown_.repaintInfoPanel();
}

void RegulationControl::ShowFreeMeasurementDialog()
{
    // The peak search stops before anything else, also while measuring or without a store.
    regulationProgram_.stopFindPeak();
    TOBPresetHandler* presets = protocol_.presets();
    if (!presets)
        return;
    if (!protocol_.MeasurementRunning()) {
        // A copy of the user regulation before editing, so that Cancel leaves the store's user
        // regulation as it was.
        const TOBPreset before = presets->GetPreset(TOBPresetHandler::kUserId);
        const std::optional<DefinitionEditorResult> edited = editor_->Edit(*presets, before);
        if (edited) {
            if (TDaten* d = protocol_.defaultData())
                d->limits().SetNKS(edited->decimals);
            emit shown_.updateBigValueFont();
            options_.takeMeasurementChecks({edited->kalStart, edited->maxHeadroom, edited->kalEnde});
            // The default data is saved after its decimals changed, so the file holds the new
            // value.
            protocol_.SaveDefaultDataNow();
            // The regulation of lastPresetId becomes current again before the settings apply and
            // the options are written.
            presets->SetCurrent(options_.protocolOptions().lastPresetId);
            program_.applySettings();
            options_.writeOptions();
        } else {
            presets->SetPreset(TOBPresetHandler::kUserId, before);
        }
        // Reached on OK and on Cancel alike, but only while no measurement runs.
        protocol_.SavePresetIntern();
    }
    // The display data and the info panel refresh in every case once the store exists, even while
    // measuring.
    protocol_.PrepareDisplayData();
    emit shown_.repaintInfoPanel();
}

void RegulationControl::LimitsPanelClicked(int area)
{
    IProtocolWindows* windows = protocol_.windows();
    // While measuring only area 2 acts, opening the viewer on the last protocol. Otherwise area 1
    // enters the protocol data and area 2 opens the chooser; any other area does nothing, as does
    // a missing window.
    if (protocol_.MeasurementRunning()) {
        if (area == 2 && windows)
            windows->ShowProt(options_.protocolOptions().lastProtocol);
        return;
    }
    if (area == 1) {
        if (windows)
            windows->EnterProtocolData();
    } else if (area == 2) {
        SelectRegulation();
    }
}
