/*
 * Picks where the certificate dialog starts and builds its name filter from plain paths and text,
 * so both can be tested without widgets.
 */
#include "remote/CertificatePick.h"

#include <QDir>
#include <QFileInfo>

QString CertificatePickStart(const QString& lastChosen, const QString& documents, const QString& home)
{
    const QFileInfo chosen(lastChosen);
    // A name without its folder would be looked for in the working folder.
    if (!lastChosen.isEmpty() && chosen.isAbsolute()) {
        if (chosen.isFile())
            return chosen.absoluteFilePath();
        // When the file is gone but its folder remains, the dialog starts in that folder.
        if (chosen.absoluteDir().exists())
            return chosen.absolutePath();
    }
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return home;
}

QString CertificateNameFilter(const QString& kindName)
{
    return kindName + QStringLiteral(" (*.pfx *.p12)");
}
