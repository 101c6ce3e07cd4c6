/*
 * Keeps one process-wide translator for Qt's own texts and swaps it on each language change. A
 * flag records whether it is currently installed.
 */
#include "app/ui/QtTranslations.h"

#include "foundation/TextTable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

QTranslator& Translator()
{
    static QTranslator translator;
    return translator;
}

bool& Installed()
{
    static bool installed = false;
    return installed;
}

} // namespace

bool UseQtTranslations(int language)
{
    QTranslator& t = Translator();
    // The earlier translation is removed first, so a switch to English leaves Qt's built-in texts.
    if (Installed()) {
        QCoreApplication::removeTranslator(&t);
        Installed() = false;
    }
    if (language != kLangGerman)
        return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t.load(QStringLiteral("qtbase_de"), folder)) {
        qWarning().noquote() << "Qt's German texts (qtbase_de) are not installed in" << folder;
        return false;
    }
    // The flag records only a successful install, so a failed install is not removed on the next
    // call.
    Installed() = QCoreApplication::installTranslator(&t);
    return Installed();
}
