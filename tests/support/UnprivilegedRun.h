#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

// Root ignores file permissions, so checks about read-only files and unwritable
// folders run in this test binary again as user nobody, filtered to the child's tests,
// with a folder that nobody owns named in ORBALEN_UNPRIVILEGED_DIR. The child must
// pass expectedPassed tests. Skipped unless the tests run as root.
inline void RunAsUnprivilegedUser(const QString& filter, int expectedPassed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    ASSERT_TRUE(nobody && nogroup);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), nobody->pw_uid, nogroup->gr_gid), 0);

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORBALEN_UNPRIVILEGED_DIR", dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                            QCoreApplication::applicationFilePath(), "--gtest_filter=" + filter});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    const QString passed = expectedPassed == 1 ? QStringLiteral("[  PASSED  ] 1 test.")
                                               : QStringLiteral("[  PASSED  ] %1 tests.").arg(expectedPassed);
    EXPECT_TRUE(out.contains(passed)) << out.toStdString();
}

// The child's folder; empty when the test does not run as such a child.
inline QString UnprivilegedDir()
{
    return qEnvironmentVariable("ORBALEN_UNPRIVILEGED_DIR");
}
