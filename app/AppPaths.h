#pragma once

#include <QString>

// The program's folders. The release folder names stay those of the stored
// data ("Orbalen_2025", "Orbalen_2023"), so files move between releases.
struct AppPaths {
    QString appDataRoot; // per-user application data (XDG data home)
    QString basisPfad;   // appDataRoot + "/Orbalen_2025": backups, default data, location list
    QString previousBasisPfad; // appDataRoot + "/Orbalen_2023"
    QString userRoot;    // the Documents folder
    QString userPfad;    // userRoot + "/Orbalen_2025"
    QString progDir;     // the folder of the program file
    QString defaultDatenDatei; // basisPfad + "/Default.obm"
    // The emergency copy's last resort: the user's state folder (XDG_STATE_HOME,
    // ~/.local/state) + "/Orbalen_2025/Emergency", which survives a reboot; made
    // only when a copy goes there.
    QString emergencyPfad;

    QString presetLibraryDir() const; // progDir + "/Presets"
    QString userPresetDir() const;    // userPfad + "/OB_PRESETS"
};

// Determines and creates the folders. Roots that cannot be determined fall back to
// the program folder; a folder that cannot be created is left for the later file
// operations to report. Empty arguments mean the system's folders.
AppPaths InitPaths(const QString& progDir, const QString& appDataRoot = QString(), const QString& documentsRoot = QString());
