#pragma once

#include "MeasurementProtocolSide.h"

#include "calibration/CalibrationServices.h"
#include "calibration/ICalibrationHost.h"
#include "calibration/ICalibrationOptions.h"
#include "calibration/ICalibrationProgram.h"
#include "calibration/ICalibrationReports.h"
#include "calibration/ICalibrationRunHost.h"
#include "calibration/ICorrectionControlHost.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "engine/IAudioDeviceProgram.h"
#include "engine/IAudioPathProgram.h"
#include "engine/IAudioServicesHost.h"
#include "engine/IAudioSetupHost.h"
#include "engine/IEngineProgram.h"
#include "engine/IMeasurementRun.h"
#include "engine/RecordingControl.h"
#include "foundation/TOBPresetHandler.h"
#include "support/MockEngineView.h"

#include <QDir>
#include <QStringList>

#include <atomic>
#include <stdexcept>

// The program's side of the engine and the calibration as a measurement's run meets
// them without the program around them: the engine's settings as set here, the data
// objects and the regulation of the real protocol services, and the operator's
// messages kept to be read. No sound card is opened.
struct MeasurementServicesSide : IEngineProgram, IAudioDeviceProgram, IAudioServicesHost, IAudioPathProgram,
                                 IRecordingHost, ICalibrationProgram, ICalibrationOptions, ICalibrationReports,
                                 ICalibrationRunHost, ICalibrationHost {
    MeasurementServicesSide(ProtocolServices& protocol, MeasurementProtocolSide& protocolSide, std::atomic<bool>& running)
        : protocol_(protocol), protocolSide_(protocolSide), running_(running)
    {
    }

    // The engine's settings: one microphone unless a test says otherwise.
    EngineOptions options;
    // What the calibration told the operator.
    QStringList calibrationMessages;
    // Where the calibration's calls on this side are told in their order; none when null.
    QStringList* trail = nullptr;
    // The engine whose calculation the calibration restarts.
    EngineServices* engine = nullptr;

    // IEngineProgram
    EngineOptions engineOptions() const override { return options; }
    EngineData engineData() const override
    {
        return {protocol_.defaultData(), protocol_.runningData(), protocol_.displayData()};
    }
    std::optional<TOBPreset> currentRegulation() const override
    {
        if (const TOBPresetHandler* presets = protocol_.presets())
            return presets->GetPreset(TOBPresetHandler::kCurrentId);
        return std::nullopt;
    }
    RegistryStore* settingsStore() const override { return &protocolSide_.store; }
    void freeRunningMeasurement() override {}

    // IAudioDeviceProgram
    void showReadiness(int) override {}
    int showMessage(const QString& text, int, int, int, int) override
    {
        calibrationMessages << text;
        return 1;
    }
    void resetCalibration() override {}
    void clearCorrections() override {}
    void storeInputAssignment(int assignment) override { options.audio.inputAssign = assignment; }
    std::unique_ptr<IAudioSetupHost> makeAudioSetupHost() override { return nullptr; }

    // IAudioServicesHost
    int StatusMessung() const override { return running_ ? 2 : 0; }
    void SetStatusMessung(int) override {}

    // IAudioPathProgram
    bool ShowMonoInputNotice() override { return false; }
    void FallBackToWave() override {}

    // IRecordingHost
    RecordingOptions RecordingSettings() const override { return {}; }
    int CheckFileSpace(const QString&, int) override { return 0; }
    QString RunningProtocolFile() const override
    {
        return protocol_.runningData() ? protocol_.runningData()->techTexts().GetSaveName() : QString();
    }
    bool IsMeasuring() const override { return running_; }

    // ICalibrationProgram
    std::optional<QString> userDataFolder() const override { return std::nullopt; }
    int activeAddresses() const override { return 0; }
    int listedAddresses() const override { return 0; }

    // ICalibrationOptions
    bool checkCorrectionsAtStart() const override { return false; }
    CalibrationReminderOptions reminderOptions() const override { return {}; }

    // ICalibrationReports
    void reportFileProblem(const QString& text, int) override { calibrationMessages << text; }

    // ICalibrationRunHost (showMessage above)
    void setMeasurementStatus(int) override {}
    void resetMeasurementStatus() override {}
    void setForegroundAllowed(bool allowed) override
    {
        // The check of the stored calibration holds the window in the background.
        if (trail && !allowed)
            *trail << QStringLiteral("calibration: check");
    }
    void setShowNoValues(bool) override {}
    void setCorrectionOn(bool) override {}

    // ICalibrationHost
    double referenceLevel() override { return 94.0; }
    CalibrationChoices calibrationChoices() const override { return {}; }
    void keepWizardPosition(QPoint) override {}
    qint32 rememberCalibrationInput(const StatusSnapshot&) override { return kNoCaptureVolume; }
    void setCalibrationOn(bool) override {}

private:
    ProtocolServices& protocol_;
    MeasurementProtocolSide& protocolSide_;
    std::atomic<bool>& running_;
};

// The correction's side: the input assignment of the engine's settings.
struct MeasurementCorrectionSide : ICorrectionControlHost {
    explicit MeasurementCorrectionSide(const EngineOptions& options) : options_(options) {}
    int readiness() const override { return 1; }
    int inputAssignment() const override { return options_.audio.inputAssign; }
    QString userDataFolder() const override { return QString(); }
    ICorrectionHost& wizardHost() override { throw std::logic_error("no correction wizard in a measurement's run"); }
    void showLimitsPanel(bool) override {}

private:
    const EngineOptions& options_;
};

// The real protocol, engine and calibration services a measurement's run calls, over
// a folder of the test's own: the data objects and the regulation store made, the
// rings and the recording control allocated, the engine's threads off (a test drives
// them step by step) and the calibration's procedures made.
struct MeasurementServices {
    MeasurementServices(const QString& folder, IMeasurementRun& run, std::atomic<bool>& running)
        : protocolSide(folder), protocol{protocolSide, protocolSide, protocolSide, protocolSide, protocolSide, running},
          side(protocol, protocolSide, running),
          engine(EngineServices::Program{side, side, side, side, side, run}, running, view.Parts()),
          calibration(engine, protocol, side, side, side, side, side, correction)
    {
        side.engine = &engine;
        protocol.CreateDefaultData();
        protocol.CreateRunningData();
        protocol.CreateDisplayCopy();
        protocol.CreateRegulationStore(QDir(folder).filePath(QStringLiteral("library")),
                                       QDir(folder).filePath(QStringLiteral("user")));
        engine.AllocateSampleRings();
        engine.SetEngineThreadsEnabled(false);
        engine.SyncEngine();
        calibration.CreateProcedures();
    }

    // The regulation made current, in the store and in the engine.
    void SetRegulation(const TOBPreset& regulation)
    {
        protocol.presets()->SetPreset(TOBPresetHandler::kCurrentId, regulation);
        engine.engine().SetRegulation(regulation);
    }

    TDaten& defaults() { return *protocol.defaultData(); }
    TDaten& runningData() { return *protocol.runningData(); }
    TDaten& display() { return *protocol.displayData(); }

    MeasurementProtocolSide protocolSide;
    ProtocolServices protocol;
    MeasurementServicesSide side;
    MeasurementCorrectionSide correction{side.options};
    MockEngineView view;
    EngineServices engine;
    CalibrationServices calibration;
};
