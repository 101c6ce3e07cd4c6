#pragma once

#include "platform/registry/MemoryRegistryStore.h"

#include <QString>

#include <functional>

// The program's registry key kept in a typed INI file under the XDG config folder:
//   <config>/Vard Soft/Orbalen2025.ini  ~  HKEY_CURRENT_USER\Software\Vard Soft\Orbalen2025
//
// File form (UTF-8, one key per file, one value per line):
//   [HKEY_CURRENT_USER\Software\Vard Soft\Orbalen2025]
//   "Name"=dword:0000001e      REG_DWORD, 8 hex digits of the 32-bit pattern
//   "Name"="text"              REG_SZ; escapes \\ \" \n \r \t \uXXXX
//   "Name"=hex:00,00,f0,3f     REG_BINARY (doubles are their 8 little-endian bytes)
// Lines starting with ';' or '#' are comments. Anything else makes the file damaged.
//
// Writes stay in memory until flush(); the settings passes flush when they end,
// the destructor flushes what is left, and the names given to setFlushAtOnce (the
// crash markers, which must survive a crash that follows them) are flushed at once. The file is replaced whole
// (ReplaceFile: a failed save keeps the old file) and is readable by its owner only.
class IniRegistryStore : public MemoryRegistryStore {
public:
    static constexpr const char* kCompanyFolder = "Vard Soft";
    static constexpr const char* kKeyName = "Orbalen2025";
    static constexpr const char* kOlderKeyName = "Orbalen2023";

    enum class LoadStatus {
        Loaded, // the file was read
        Missing, // no file: the key does not exist yet, every value is absent
        Damaged, // the file could not be parsed; it was moved aside to keptFilePath()
        Unreadable, // the file could not be opened or read; moved aside when possible
    };

    // filePath: the settings file. keyName: the key named in the file's header line.
    explicit IniRegistryStore(QString filePath, QString keyName = QString::fromLatin1(kKeyName));
    ~IniRegistryStore() override;

    IniRegistryStore(const IniRegistryStore&) = delete;
    IniRegistryStore& operator=(const IniRegistryStore&) = delete;

    // <XDG config home>/Vard Soft (QStandardPaths, so XDG_CONFIG_HOME moves it).
    static QString ConfigFolder();
    // folder/<keyName>.ini
    static QString FilePathForKey(const QString& keyName, const QString& folder = ConfigFolder());
    // True when the older release's file exists in folder and this release's does not:
    // the one moment the start-up offers to import the older settings.
    static bool OnlyOlderKeyExists(const QString& folder = ConfigFolder());

    // Replaces the values in memory with the file's. A damaged or unreadable file
    // leaves the store empty (every value takes its default) and is kept beside
    // the new one under a name of its own (keptFilePath(), "<file>.<time>.bad",
    // never replacing an earlier one); lastError() says what went wrong.
    LoadStatus load();

    // Copies every value of another key's file into this key and saves it at once;
    // the other file stays. False when that file cannot be read or parsed, or the
    // save fails; nothing changes then.
    bool importFrom(const QString& olderFilePath);

    QString filePath() const { return filePath_; }
    // Where the last load kept a damaged file; empty when it kept none. And why it
    // could not be read (without the file's name).
    QString keptFilePath() const { return keptFilePath_; }
    QString loadProblem() const { return loadProblem_; }
    bool fileExists() const;
    QString lastError() const { return lastError_; }
    bool hasUnsavedChanges() const { return dirty_; }

    void writeInteger(const QString& name, qint32 value) override;
    void writeString(const QString& name, const QString& value) override;
    void writeBinary(const QString& name, const QByteArray& value) override;
    bool deleteValue(const QString& name) override;
    bool flush() override;

    // Told after every save of the file: whether it worked and, when not, why (the
    // reason without the file's name; the old file stays as it was).
    void setFlushListener(std::function<void(bool ok, const QString& error)> listener)
    {
        flushListener_ = std::move(listener);
    }

    // The file text for the values in memory.
    QByteArray serialize() const;

private:
    static bool Parse(const QByteArray& data, QMap<QString, Entry>& out, QString& error);
    void changed(const QString& name);
    void keepBadFile(const QString& why);

    QString filePath_;
    QString keyName_;
    QString lastError_;
    QString keptFilePath_;
    QString loadProblem_;
    bool dirty_ = false;
    std::function<void(bool, const QString&)> flushListener_;
};
