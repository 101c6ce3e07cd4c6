// The browser client's start page as it is shipped: its one inline script, the
// loader of the others, runs only when the page's content security policy names its
// digest, and a loader changed without it would leave every browser without values.

#include "remote/TMD5Check.h"
#include "support/TreePaths.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString StartPage()
{
    QFile f(TreeSourceDir() + QStringLiteral("/remote/htmlDocs/index.html"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
}

TEST(WebStartPage, ThePolicyAllowsTheLoaderWhichBringsEveryScriptPreloaded)
{
    const QString page = StartPage();
    const QRegularExpression inlineScript(QStringLiteral("<script>(.*?)</script>"),
        QRegularExpression::DotMatchesEverythingOption);
    QStringList scripts;
    for (auto m = inlineScript.globalMatch(page); m.hasNext();)
        scripts << m.next().captured(1);
    ASSERT_EQ(scripts.size(), 1);
    EXPECT_FALSE(page.contains(QStringLiteral("<script src"))) << "a script outside the loader is not asked again";

    const QString policy = QRegularExpression(QStringLiteral("Content-Security-Policy\" content=\"([^\"]*)\""))
                               .match(page)
                               .captured(1);
    const QByteArray digest = QCryptographicHash::hash(scripts[0].toUtf8(), QCryptographicHash::Sha256).toBase64();
    EXPECT_TRUE(policy.contains(QStringLiteral("script-src 'self' 'sha256-%1'").arg(QString::fromLatin1(digest))))
        << "the policy does not name the loader's digest " << digest.data() << ": " << policy.toStdString();

    // Every script of the client, each once, in the loader and among the preloads.
    QStringList loaded;
    const QRegularExpression name(QStringLiteral("'([A-Za-z]+\\.js)'"));
    for (auto m = name.globalMatch(scripts[0]); m.hasNext();)
        loaded << m.next().captured(1);
    QStringList shipped;
    for (const QString& f : TMD5Check::FileNames())
        if (f.endsWith(QLatin1String(".js")))
            shipped << f;
    QStringList sortedLoaded = loaded;
    sortedLoaded.sort();
    shipped.sort();
    EXPECT_EQ(sortedLoaded, shipped);
    for (const QString& f : loaded)
        EXPECT_TRUE(page.contains(QStringLiteral("<link rel=\"preload\" href=\"%1\" as=\"script\">").arg(f)))
            << f.toStdString();
}

} // namespace
