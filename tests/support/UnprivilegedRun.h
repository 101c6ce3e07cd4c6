#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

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

// Names the child's folder; set only in a child.
inline const char kUnprivilegedDirVariable[] = "ORBALEN_UNPRIVILEGED_DIR";

// Root ignores file permissions, so checks about read-only files and unwritable
// folders run in this test binary again as user nobody, filtered to the child's tests
// (UNPRIVILEGED_TEST), with a folder that nobody owns named in
// ORBALEN_UNPRIVILEGED_DIR. A normal user is unprivileged already: the child runs
// as that user. The child must pass expectedPassed tests.
inline void RunAsUnprivilegedUser(const QString& filter, int expectedPassed)
{
    const bool root = ::geteuid() == 0;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (root) {
        ASSERT_TRUE(GiveToUnprivilegedUser(dir.path()));
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kUnprivilegedDirVariable, dir.path());
    // The parent may run as one shard of its binary; the child runs just its filter.
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString self = QCoreApplication::applicationFilePath();
    const QStringList args {"--gtest_filter=" + filter};
    if (root)
        child.start("setpriv", UnprivilegedArguments(self, args));
    else
        child.start(self, args);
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
    return qEnvironmentVariable(kUnprivilegedDirVariable);
}

// Registers a test of a child only in such a child, so that a normal run neither
// lists nor skips it.
template <class Factory>
bool RegisterUnprivilegedTest(const char* suite, const char* name, const char* file, int line, Factory factory)
{
    if (!std::getenv(kUnprivilegedDirVariable))
        return false;
    ::testing::RegisterTest(suite, name, nullptr, nullptr, file, line, factory);
    return true;
}

// UNPRIVILEGED_TEST(Suite, Name) and UNPRIVILEGED_TEST_F(Fixture, Name) are written
// as TEST and TEST_F are; the parent runs them with RunAsUnprivilegedUser("Suite.Name").
#define ORBALEN_UNPRIVILEGED_TEST_(suite, name, fixture)                                                      \
    class suite##_##name##_AsUser : public fixture {                                                           \
    public:                                                                                                    \
        void TestBody() override;                                                                              \
    };                                                                                                         \
    [[maybe_unused]] static const bool suite##_##name##_asUser = RegisterUnprivilegedTest(                     \
        #suite, #name, __FILE__, __LINE__, []() -> fixture* { return new suite##_##name##_AsUser; });            \
    void suite##_##name##_AsUser::TestBody()
#define UNPRIVILEGED_TEST(suite, name) ORBALEN_UNPRIVILEGED_TEST_(suite, name, ::testing::Test)
#define UNPRIVILEGED_TEST_F(fixture, name) ORBALEN_UNPRIVILEGED_TEST_(fixture, name, fixture)
