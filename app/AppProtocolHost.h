/*
 * Declares one adapter that gives the protocol code five interfaces onto the program, each method
 * forwarding to the AppServices it holds by reference, so those services must outlive it.
 */
#pragma once

#include "protocol/IProtocolFileHost.h"
#include "protocol/IProtocolOptions.h"
#include "protocol/IProtocolProgram.h"
#include "protocol/IProtocolReports.h"
#include "protocol/IRegulationProgram.h"

class AppServices;

// The protocol's view of the program: the hub's state and settings store, the
// engine that reads the data objects, the calibration's location list, the settings
// and the operator's messages.
class AppProtocolHost : public IProtocolProgram,
                        public IProtocolOptions,
                        public IProtocolReports,
                        public IProtocolFileHost,
                        public IRegulationProgram {
public:
    // Only the reference is stored; nothing is created or owned.
    explicit AppProtocolHost(AppServices& services)
        : services_(services)
    {
    }

    // IProtocolProgram
    RegistryStore* settingsStore() const override;
    // Empty when the hub has no main state yet.
    std::optional<ProtocolFolders> folders() const override;
    void backupsArchivedTo(const QString& folder) override;
    ProtocolBackupValues backupValues() const override;
    void dataObjectsChanged() override;
    void createLocationList(const QString& folder) override;
    void clearLocations() override;
    void applySettings() override;
    void freeProgramObjects() override;
    // Zero means no stop; a positive count ends the process during archiving in test runs.
    int testArchiveStopAfter() const override;
    int testRenameStopAfter() const override;

    // IProtocolOptions
    ProtocolOptions protocolOptions() const override;
    void takeMeasurementChecks(const MeasurementChecks& checks) override;
    void writeOptions() override;

    // IProtocolReports
    void tellOperator(const QString& text, int headerId) override;
    void tellOperatorAtOnce(const QString& text, int headerId) override;
    void reportFileNotSaved(const QString& file, const QString& why) override;

    // IProtocolFileHost
    bool CanAsk() const override;
    // Shows the message at once with a single button.
    void Tell(const QString& text, int headerId) override;

    // IRegulationProgram
    void stopFindPeak() override;

private:
    AppServices& services_;
};
