// Where the certificate dialog's file choice starts, and which files it offers.
#include "remote/CertificatePick.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every case runs in one temporary tree. Only the Documents folder changes between cases, and each
// case creates or removes it itself.
TEST(CertificatePick, StartsAtTheLastFileItsFolderTheDocumentsOrTheHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // "certs" and "home" exist throughout, "Documents" is set per case, and "gone" never exists.
    const QString certs = root.filePath("certs");
    const QString documents = root.filePath("Documents");
    const QString home = root.filePath("home");
    ASSERT_TRUE(QDir().mkpath(certs));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString pfx = certs + "/venue.p12";
    {
        // An empty file is enough: the start depends on whether the path exists, not on its
        // contents.
        QFile f(pfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* what;
        QString lastChosen;
        bool documentsThere;
        QString start;
    };
    const Case cases[] = {
        {"the file chosen last", pfx, true, pfx},
        {"its folder once the file is gone", certs + "/gone.pfx", true, certs},
        {"the documents once the folder is gone too", root.filePath("gone/old.pfx"), true, documents},
        {"the documents when nothing was chosen", QString(), true, documents},
        // Resolved against the working folder it could name any file there.
        {"never a name without its folder", QStringLiteral("venue.p12"), true, documents},
        {"the home without a documents folder", QString(), false, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.documentsThere)
            ASSERT_TRUE(QDir().mkpath(documents));
        else
            ASSERT_TRUE(QDir(documents).removeRecursively());
        // Both sides pass through cleanPath, so a trailing or doubled separator in the returned
        // folder does not fail the comparison.
        EXPECT_EQ(QDir::cleanPath(CertificatePickStart(c.lastChosen, documents, home)), QDir::cleanPath(c.start));
    }
}

TEST(CertificatePick, OffersBothExtensionsOfAPkcs12File)
{
    // The given label is kept as is, and both PKCS#12 extensions follow it in parentheses.
    EXPECT_EQ(CertificateNameFilter("Zertifikat"), "Zertifikat (*.pfx *.p12)");
}
