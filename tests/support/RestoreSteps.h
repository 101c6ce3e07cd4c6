#pragma once

#include "support/ProgramHarness.h"

#include <QJsonObject>
#include <QString>

// The restore the start offers for an interrupted measurement, answered as the
// operator does: "Restore Backup", the file typed into the save dialog, "Save". True
// once the program says it restored the protocol.
inline bool RestoreThroughTheStartDialog(ProgramHarness& p, const QString& file)
{
    if (!p.answerDialog(QStringLiteral("Restore Backup")))
        return false;
    if (!p.waitForView([](const QJsonObject& v) {
            return v.value(QStringLiteral("dialog")).toObject().value(QStringLiteral("title")).toString()
                == QStringLiteral("Choose where to save the restored report");
        }))
        return false;
    p.send(QStringLiteral("type fileNameEdit ") + file);
    return p.answerDialog(QStringLiteral("Save"))
        && p.waitForLog(QStringLiteral("message Orbalen - Restore Log | The report has been restored and saved as"));
}
