#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// The unprivileged user of every such test.
inline const char kUnprivilegedUser[] = "nobody";
inline const char kUnprivilegedGroup[] = "nogroup";

// The command line that runs program with args as the unprivileged user, without
// root's groups: setpriv is the program, these its arguments.
inline QStringList UnprivilegedArguments(const QString& program, const QStringList& args)
{
    return QStringList {QStringLiteral("--reuid=") + kUnprivilegedUser, QStringLiteral("--regid=") + kUnprivilegedGroup,
               QStringLiteral("--clear-groups"), program}
        + args;
}

// Hands path and everything below it to the unprivileged user.
inline bool GiveToUnprivilegedUser(const QString& path)
{
    QProcess chown;
    chown.start(QStringLiteral("chown"),
        {QStringLiteral("-R"), QString::fromLatin1(kUnprivilegedUser) + ':' + kUnprivilegedGroup, path});
    return chown.waitForFinished(30000) && chown.exitStatus() == QProcess::NormalExit && chown.exitCode() == 0;
}

// Root ignores file permissions, so checks about read-only files and unwritable
// folders run in this test binary again as user nobody, filtered to the child's tests,
// with a folder that nobody owns named in ORBALEN_UNPRIVILEGED_DIR. The child must
// pass expectedPassed tests. Skipped unless the tests run as root.
inline void RunAsUnprivilegedUser(const QString& filter, int expectedPassed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(GiveToUnprivilegedUser(dir.path()));

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORBALEN_UNPRIVILEGED_DIR", dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("setpriv", UnprivilegedArguments(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter}));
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
