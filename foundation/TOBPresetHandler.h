#pragma once

#include "foundation/TOBPreset.h"

#include <QList>
#include <QString>
#include <QStringList>

class RegistryStore;

// The program's single store of measurement regulations. Ids: -3 the built-in
// DIN 15905-5 default (read-only), -2 the user regulation, -1 the current
// regulation, 0..count-1 the regulation files found by ScanForData (library
// files ".obl" first, then user files ".oup", each group sorted by name).
// Main thread only.
//
// Every regulation read from a file or from the settings passes ConformRegulation:
// its list values are those the editor offers. What had to be replaced is kept with
// the regulation until the program says it (TakeCorrections).
class TOBPresetHandler {
public:
    static constexpr int kDinId = -3;
    static constexpr int kUserId = -2;
    static constexpr int kCurrentId = -1;

    // seachDir: the library folder (program folder + "Presets"); userFileDir: the
    // user's regulation folder. Scans both at once.
    TOBPresetHandler(const QString& seachDir, const QString& userFileDir, const QString& libraryPassphrase);

    // The built-in DIN 15905-5 default.
    static TOBPreset DinPreset();

    // The current and the user regulation from / to their copies in the settings
    // store (value names with the prefixes "Current" and "User").
    void GetPresetIntern(const RegistryStore& store);
    bool SavePresetIntern(RegistryStore& store) const;

    // Rebuilds the list from both folders; true when any regulation file was found.
    // Without files the list holds one copy of the built-in default.
    bool ScanForData();
    int GetPresetCount() const;
    bool IsValidPresetId(int presetId) const;

    // A copy; an invalid id gives the built-in default.
    TOBPreset GetPreset(int presetId) const;
    // Ignored for -3 and invalid ids.
    void SetPreset(int presetId, const TOBPreset& newData);
    void SetDinPreset(int presetId);
    void SetCurrent(int presetId);

    QString GetPresetText(int presetId, int laId) const;
    QString GetVorschrift(int presetId) const;
    // One line describing measurement definition entryId (0, 1 or 2) in the
    // current language.
    static QString GetInfo(const TOBPreset& preset, int entryId);
    QString GetInfoById(int presetId, int entryId) const;
    bool IsUserPreset(int presetId) const;

    // Reads one regulation file; a missing file or another extension gives the
    // built-in default. Missing keys take their defaults. A damaged file (see
    // ReadRegulationText) gives the built-in default with the file's name. error (when
    // given) receives why a file could not be read, and is cleared otherwise;
    // corrections (when given) the values that had to be replaced.
    TOBPreset LoadPreset(const QString& fn, QString* error = nullptr, QStringList* corrections = nullptr) const;
    // Loads the file as the user regulation when it can be read; false (the user
    // regulation as it was, error set) for a missing or damaged file.
    bool LoadUserPreset(const QString& fn, QString* error = nullptr);
    // Why list entry presetId could not be read at the last scan; empty when it was.
    QString GetLoadError(int presetId) const;
    // The message about the values of regulation presetId that were replaced when
    // it was read, once: empty afterwards, and when nothing was replaced. SetCurrent
    // passes the corrections on with the regulation.
    QString TakeCorrections(int presetId);
    QString GetPresetDir() const;
    // Writes regulation presetId as a plain user regulation file; keys of the file
    // that the regulation does not use stay as they are. False for an invalid id
    // or when the file cannot be written.
    bool SavePresetToFile(const QString& fn, int presetId, QString* error = nullptr) const;

private:
    TOBPreset* presetFor(int presetId);
    const TOBPreset* presetFor(int presetId) const;

    QStringList* correctionsFor(int presetId);

    QList<TOBPreset> aPreset;
    QStringList loadErrors_;
    QList<QStringList> corrections_;
    QStringList currentCorrections_;
    QStringList userCorrections_;
    QString dirLa;
    QString dirLaU;
    QString passphrase_;
    TOBPreset currentPreset;
    TOBPreset userPreset;
    TOBPreset dinPreset;
};
