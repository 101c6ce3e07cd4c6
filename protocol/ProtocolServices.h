#pragma once

#include "protocol/IFileSystem.h"

#include <atomic>

#include "protocol/IProtocolData.h"
#include "protocol/ISaveNameDialog.h"
#include "protocol/RegulationControl.h"
#include "protocol/RegulationSignals.h"
#include "foundation/TOBPreset.h"

#include <memory>

class IProtocolFileHost;
class IProtocolOptions;
class IProtocolProgram;
class IProtocolReports;
class IProtocolWindows;
class IRegulationProgram;
class ProtocolFileKeeper;
class TDaten;
class TOBPresetHandler;

// The protocol as the program keeps it: the default data ("Default.obm": regulation,
// calibration, corrections, header), the data of the measurement that runs or ran
// last and the copy the main graph draws, the regulation store with its chooser and
// definition editor, and the protocol file keeper with its save dialog. The hub
// makes, saves and frees them in its order through IProtocolData.
class ProtocolServices : public IProtocolData {
public:
    // The hosts are the program's side; fileHost is what the protocol file keeper asks
    // of the window around it; measuring: the flag of a running measurement, which
    // the measurement's run sets.
    ProtocolServices(IProtocolProgram& program, IProtocolOptions& options, IProtocolReports& reports,
                     IProtocolFileHost& fileHost, IRegulationProgram& regulationProgram,
                     const std::atomic<bool>& measuring);
    // A measurement runs (the run's flag).
    bool MeasurementRunning() const { return measuring_.load(); }
    ~ProtocolServices() override;
    ProtocolServices(const ProtocolServices&) = delete;
    ProtocolServices& operator=(const ProtocolServices&) = delete;

    // IProtocolData
    void CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir) override;
    void CreateLocationList(const QString& folder) override;
    void CreateDefaultData() override;
    bool LoadDefaultData(const QString& file) override;
    void CreateRunningData() override;
    void CreateDisplayCopy() override;
    void PrepareDisplayData() override;
    void ResetDataValues() override;
    void BackupRunningData() override;
    void ArchiveBackups() override;
    bool HasCrashedSets() override;
    void SavePresetIntern() override;
    void SaveDefaultData(const QString& file) override;
    void FreeDisplayObjects() override;
    void FreeRemainingObjects() override;

    // The data objects and the regulation store; null before their creation and
    // after they were freed.
    TDaten* defaultData() const { return default_.get(); }
    TDaten* runningData() const { return running_.get(); }
    TDaten* displayData() const { return anzeige_.get(); }
    TOBPresetHandler* presets() const { return presets_.get(); }
    // The current regulation; an empty one before the store is made.
    TOBPreset CurrentRegulation() const;
    // The running measurement's data goes with the engine's objects at the end.
    void FreeRunningData();
    // Writes the default data file now; a failed write is told to the operator.
    void SaveDefaultDataNow();

    // The life of the protocol file: folders, data objects and settings as they are now.
    ProtocolFileKeeper& protocolFiles();
    // The window's protocol save dialog; null without a window, where every save
    // question counts as cancelled.
    void SetSaveNameDialog(std::unique_ptr<ISaveNameDialog> dialog);
    // The window's protocol windows (viewer, hints editor, header dialog, restore,
    // printing, end dialog); null without a window, where none opens.
    IProtocolWindows* windows() const { return windows_; }
    void UseWindows(IProtocolWindows* windows) { windows_ = windows; }

    // The regulation chooser, the definition editor and the limits panel's click.
    RegulationControl& regulation() { return regulation_; }
    // What the window shows of a changed regulation.
    RegulationSignals& regulationSignals() { return regulationSignals_; }

private:
    IProtocolProgram& program_;
    IProtocolOptions& options_;
    IProtocolReports& reports_;
    IProtocolFileHost& fileHost_;
    const std::atomic<bool>& measuring_;
    RegulationSignals regulationSignals_;
    RegulationControl regulation_;
    std::unique_ptr<TOBPresetHandler> presets_;
    std::unique_ptr<TDaten> default_; // "Default.obm": regulation, calibration, corrections, header
    std::unique_ptr<TDaten> running_; // the measurement that runs or ran last
    std::unique_ptr<TDaten> anzeige_; // what the main graph draws
    LocalFileSystem fileSystem_;
    IProtocolWindows* windows_ = nullptr;
    std::unique_ptr<ISaveNameDialog> saveDialog_;
    std::unique_ptr<ProtocolFileKeeper> protocolFiles_; // refers to the save dialog
};
