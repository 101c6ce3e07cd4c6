/*
 * Packs the build's version numbers into one 64-bit id and turns such an id back into dotted text.
 * It gives the build day as milliseconds at UTC midnight. It also fills the product-version text
 * for a language.
 */
#include "foundation/Version.h"

#include "foundation/TextTable.h"
#include "foundation/BuildDay.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace {

constexpr int kTextProduct = 101;        // "Orbalen 2025"
constexpr int kTextProductVersion = 1403; // "%s, Version: %s"

} // namespace

quint64 ProgramVersionId()
{
    return PackVersion(ORBALEN_VERSION_MAJOR, ORBALEN_VERSION_MINOR, ORBALEN_VERSION_RELEASE, ORBALEN_VERSION_BUILD);
}

qint64 ProgramBuiltMs()
{
    const QDate day = QDate::fromString(QStringLiteral(ORBALEN_BUILD_DAY), Qt::ISODate);
    return QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

QString MakeVersionString(quint64 version)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((version >> 48) & 0xFFFF)
        .arg((version >> 32) & 0xFFFF)
        .arg((version >> 16) & 0xFFFF)
        .arg(version & 0xFFFF);
}

QString ProductVersionText(const QString& version, int language)
{
    // The product name fills the first placeholder and the version the second.
    return FormatText(GetTextByIdLang(kTextProductVersion, language), {GetTextByIdLang(kTextProduct, language), version});
}
