#pragma once

#include "protocol/IProtocolData.h"

class AppServices;

// The program's data objects and protocol files as the hub calls them: the regulation
// store, the default, running and display data, the backup sets and the objects
// freed last.
class AppProtocolData : public IProtocolData {
public:
    explicit AppProtocolData(AppServices& services) : s_(services) {}

    void BackupRunningData() override;
    void CreateLocationList(const QString& folder) override;
    void CreateDisplayCopy() override;
    void CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir) override;
    void CreateDefaultData() override;
    bool LoadDefaultData(const QString& file) override;
    void CreateRunningData() override;
    void ArchiveBackups() override;
    bool HasUnfinishedArchive() override;
    void PrepareDisplayData() override;
    void ResetDataValues() override;
    void SavePresetIntern() override;
    void SaveDefaultData(const QString& file) override;
    void FreeDisplayObjects() override;
    void FreeRemainingObjects() override;

private:
    AppServices& s_;
};
