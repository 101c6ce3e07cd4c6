#pragma once

#include <QString>

#include <optional>

class QWidget;

// The file dialogs of the regulation dialogs, both starting in the user regulation
// folder. "Load Preset": user regulations and libraries; the chosen file, nothing on
// Cancel.
std::optional<QString> AskRegulationFileToOpen(QWidget* owner, const QString& folder);
// "Save Preset": user regulations, proposing fileName, asking before a file is replaced.
std::optional<QString> AskRegulationFileToSave(QWidget* owner, const QString& folder, const QString& fileName);
