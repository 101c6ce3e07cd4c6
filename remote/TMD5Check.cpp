/*
 * Checks web files against a table of names and MD5 digests. Released builds the table from the
 * digests generated at build time. CheckMD5 looks up a name and compares the hex digest of the
 * given bytes with the listed one.
 */
#include "remote/TMD5Check.h"

#include <QCryptographicHash>

// Generated at build time from remote/htmlDocs (WebFileDigests.cmake).
QStringList ReleasedWebFileDigests();

const QStringList& TMD5Check::FileNames()
{
    static const QStringList names = {
        QStringLiteral("favicon.ico"), QStringLiteral("index.html"), QStringLiteral("obStyle.css"),
        QStringLiteral("beschriftung.js"), QStringLiteral("buttonTools.js"), QStringLiteral("definitions.js"),
        QStringLiteral("display.js"), QStringLiteral("drawFullPic.js"), QStringLiteral("drawTools.js"),
        QStringLiteral("handlers.js"), QStringLiteral("interfacing.js"), QStringLiteral("kalControl.js"),
        QStringLiteral("korControl.js"), QStringLiteral("korrConst.js"), QStringLiteral("obMenu.js"),
        QStringLiteral("obSizer.js"), QStringLiteral("obTextEdit.js"), QStringLiteral("dayLogo.svg"),
        QStringLiteral("nightLogo.svg"),
    };
    return names;
}

TMD5Check TMD5Check::Released()
{
    return TMD5Check(ReleasedWebFileDigests());
}

TMD5Check::TMD5Check(QStringList list) : myMDList(std::move(list)) {}

bool TMD5Check::CheckMD5(const QString& name, const QByteArray& bytes) const
{
    // Steps through name-digest pairs, so a trailing name without a digest is never read. Only the
    // first entry with a matching name decides.
    for (qsizetype i = 0; i + 1 < myMDList.size(); i += 2) {
        if (myMDList[i].compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        // toHex gives lower-case hex and this comparison regards case, so a listed upper-case
        // digest never matches.
        return QString::fromLatin1(digest) == myMDList[i + 1];
    }
    return false;
}
