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

// The settings store in memory that also tells the trail which crash markers a
// measurement's start and stop write, in their order.
struct MarkerStore : MemoryRegistryStore {
    QStringList* trail = nullptr;

    void writeInteger(const QString& name, qint32 value) override
    {
        MemoryRegistryStore::writeInteger(name, value);
        if (trail && (name == QLatin1String(SettingName::Laeuft) || name == QLatin1String(SettingName::Messung)))
            *trail << QStringLiteral("protocol: %1 %2").arg(name).arg(value);
    }
    void writeBinary(const QString& name, const QByteArray& value) override
    {
        MemoryRegistryStore::writeBinary(name, value);
        if (trail && name == QLatin1String(SettingName::Start))
            *trail << QStringLiteral("protocol: %1").arg(name);
    }
};

// The real protocol services of a measurement's run without the program around
// them: the settings store in memory, the folders in a test's own folder, and the
// operator's notices kept to be read.
struct MeasurementProtocolSide : IProtocolProgram, IProtocolOptions, IProtocolReports, IProtocolFileHost,
                                 IRegulationProgram {
    explicit MeasurementProtocolSide(const QString& folder) : folder_(folder) {}

    mutable MarkerStore store;
    // Where the protocol's calls on this side are told in their order; none when null.
    QStringList* trail = nullptr;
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
    int testRenameStopAfter() const override { return 0; }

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
    void stopFindPeak() override
    {
        if (trail)
            *trail << QStringLiteral("protocol: free measurement");
    }

private:
    QString folder_;
};
