#pragma once

#include "protocol/IProtocolData.h"
#include "protocol/IProtocolFileHost.h"
#include "protocol/ISaveNameDialog.h"

#include <memory>

class ProtocolFileKeeper;

class AppServices;

// The program's data objects and protocol files as the hub calls them: the regulation
// store, the default, running and display data, the backup sets and the objects
// freed last.
class AppProtocolData : public IProtocolData, public IProtocolFileHost {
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

    // The life of the protocol file: folders, data objects and settings as they are now.
    ProtocolFileKeeper& protocolFiles();
    // The window's protocol save dialog; without one every save question is cancelled.
    void SetSaveNameDialog(std::unique_ptr<ISaveNameDialog> dialog);

    // What the protocol files ask of the program: whether anyone answers now, a
    // message, a notice while measuring.
    bool CanAsk() const override;
    void Tell(const QString& text, int headerId) override;
    void Warn(const QString& text, int headerId) override;

private:
    AppServices& s_;
};
