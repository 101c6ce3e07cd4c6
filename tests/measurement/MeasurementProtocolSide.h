#pragma once

#include "foundation/SettingNames.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/IProtocolFileHost.h"
#include "protocol/IProtocolOptions.h"
#include "protocol/IProtocolProgram.h"
#include "protocol/IProtocolReports.h"
#include "protocol/IRegulationProgram.h"
#include "protocol/ProtocolServices.h"

#include <QStringList>

// The real protocol services of a measurement's run without the program around
// them: the settings store in memory, the folders in a test's own folder, and the
// operator's notices kept to be read.
struct MeasurementProtocolSide : IProtocolProgram, IProtocolOptions, IProtocolReports, IProtocolFileHost,
                                 IRegulationProgram {
    explicit MeasurementProtocolSide(const QString& folder) : folder_(folder) {}

    mutable MemoryRegistryStore store;
    // The protocol's options as the settings hold them.
    ProtocolOptions options;
    // The low-space and backup warnings the file keeper gave while measuring.
    QStringList warnings;

    // The crash marker of a running measurement as the next start reads it.
    bool MarkedRunning() const { return store.readBool(QString::fromLatin1(SettingName::Laeuft)).value_or(false); }

    // IProtocolProgram
    RegistryStore* settingsStore() const override { return &store; }
    std::optional<ProtocolFolders> folders() const override
    {
        return ProtocolFolders{folder_, folder_, folder_, folder_ + QStringLiteral("/Default.obm")};
    }
    void backupsArchivedTo(const QString&) override {}
    ProtocolBackupValues backupValues() const override { return {}; }
    void dataObjectsChanged() override {}
    void createLocationList(const QString&) override {}
    void clearLocations() override {}
    void applySettings() override {}
    void freeProgramObjects() override {}
    int testArchiveStopAfter() const override { return 0; }

    // IProtocolOptions
    ProtocolOptions protocolOptions() const override { return options; }
    void takeMeasurementChecks(const MeasurementChecks&) override {}
    void writeOptions() override {}

    // IProtocolReports
    void tellOperator(const QString& text, int) override { warnings << text; }
    void tellOperatorAtOnce(const QString& text, int) override { warnings << text; }
    void reportFileNotSaved(const QString& file, const QString&) override { warnings << file; }

    // IProtocolFileHost
    bool CanAsk() const override { return true; }
    void Tell(const QString& text, int) override { warnings << text; }

    // IRegulationProgram
    void stopFindPeak() override {}

private:
    QString folder_;
};
