// The certificate password's way through the program's settings to the TLS
// layer, against a real keyring on a private session bus, or with no bus at all.
// Run by cert_store_test.sh, which makes the certificate file and the bus.
#include "app/settings/Settings.h"
#include "app/SettingsTestHost.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsWriter.h"
#include "foundation/SettingNames.h"
#include "platform/net/CertificateFile.h"
#include "platform/registry/IniRegistryStore.h"
#include "platform/secret/SecretStore.h"
#include "remote/CertPassword.h"
#include "remote/CertPasswordStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

QString Env(const char* name)
{
    return QString::fromUtf8(qgetenv(name));
}

QString KName()
{
    return QString::fromLatin1(SettingName::KeyData);
}

// Keeps the password as the options' OK does, writes and re-reads the settings
// file, and gives back what the TLS layer would be handed.
struct Stored {
    QString keyData;
    bool keyDataInFile = false;
    QFileDevice::Permissions permissions;
    QString readBack;
};

Stored KeepAndReadBack(const QString& password)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orbalen2025.ini"));
    Settings s;
    // A value left from before must not survive a keyring save.
    s.theKeyName = CertPassword::Encrypt(QStringLiteral("old"), s.keyDataPassPhrase);
    SettingsTestHost host;
    {
        IniRegistryStore store(path);
        EXPECT_TRUE(WriteOptionsToRegistry(store, s, host.facts));
        s.theKeyName = CertPasswordStore::Keep(password, s.keyDataPassPhrase);
        EXPECT_TRUE(WriteOptionsToRegistry(store, s, host.facts));
    }
    Stored out;
    out.keyData = s.theKeyName;
    out.permissions = QFileInfo(path).permissions();
    IniRegistryStore again(path);
    again.load();
    out.keyDataInFile = again.valueExists(KName());
    Settings next;
    ReadOptions(again, next, host.facts, host.steps, host.apply);
    out.readBack = CertPasswordStore::Read(next.theKeyName, next.keyDataPassPhrase).value_or(QStringLiteral("<silent>"));
    return out;
}

const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

TEST(CertStoreKeyring, PasswordLivesInTheKeyringAndKeyDataIsAbsent)
{
    const QString pw = Env("ORBALEN_TEST_PFX_PW");
    const Stored st = KeepAndReadBack(pw);
    EXPECT_TRUE(st.keyData.isEmpty());
    EXPECT_FALSE(st.keyDataInFile);
    EXPECT_EQ(SecretStore::Lookup(CertPasswordStore::ItemName()).value_or(QString()), pw);
    // An empty keyring answers: no password, which is not a silent keyring.
    ASSERT_TRUE(SecretStore::Clear(CertPasswordStore::ItemName()));
    EXPECT_EQ(CertPasswordStore::Read(QString(), QString::fromLatin1(kDefaultKeyDataPassPhrase)), QString());
    EXPECT_EQ(st.readBack, pw);
    EXPECT_EQ(CertificateFile::Open(Env("ORBALEN_TEST_PFX"), st.readBack), CertificateFile::Check::Opened);

    // A shorter password replaces the kept one.
    EXPECT_EQ(KeepAndReadBack(QStringLiteral("ab")).readBack, QStringLiteral("ab"));
}

TEST(CertStoreWithoutBus, KeyDataHoldsTheCodecTextInAnOwnerOnlyFile)
{
    const QString pw = Env("ORBALEN_TEST_PFX_PW");
    const Stored st = KeepAndReadBack(pw);
    EXPECT_EQ(st.keyData, CertPassword::Encrypt(pw, QString::fromLatin1(kDefaultKeyDataPassPhrase)));
    EXPECT_TRUE(st.keyDataInFile);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(st.permissions & others, QFileDevice::Permissions());
    EXPECT_EQ(st.permissions & kOwnerOnly, kOwnerOnly);
    EXPECT_EQ(st.readBack, pw);
    EXPECT_EQ(CertificateFile::Open(Env("ORBALEN_TEST_PFX"), st.readBack), CertificateFile::Check::Opened);
}

TEST(CertStoreWithoutBus, FilesThatAreNotTheCertificateOrWrongPasswordAreRefused)
{
    const QString pfx = Env("ORBALEN_TEST_PFX");
    EXPECT_EQ(CertificateFile::Open(pfx, QStringLiteral("wrong")), CertificateFile::Check::WrongPassword);
    EXPECT_EQ(CertificateFile::Open(pfx + QStringLiteral(".missing"), QString()), CertificateFile::Check::NotReadable);
    EXPECT_EQ(CertificateFile::Open(Env("ORBALEN_TEST_NOT_PFX"), QStringLiteral("x")),
              CertificateFile::Check::NotPkcs12);
    EXPECT_EQ(CertificateFile::Open(Env("ORBALEN_TEST_PEM"), QStringLiteral("x")), CertificateFile::Check::NotPkcs12);
}

// Without a bus the keyring cannot be asked: a password kept there reads as
// nothing, not as an empty password, so the program can say why HTTPS is off.
TEST(CertStoreWithoutBus, AKeyringThatDoesNotAnswerIsToldApartFromAnEmptyOne)
{
    EXPECT_FALSE(CertPasswordStore::Read(QString(), QString::fromLatin1(kDefaultKeyDataPassPhrase)).has_value());
    bool answered = true;
    EXPECT_FALSE(SecretStore::Lookup(CertPasswordStore::ItemName(), &answered).has_value());
    EXPECT_FALSE(answered);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // --probe: exit 0 when a keyring takes a value, 77 when none does.
    if (argc > 1 && std::strcmp(argv[1], "--probe") == 0) {
        const QString name = QStringLiteral("probe");
        if (!SecretStore::Store(name, QStringLiteral("probe"), QStringLiteral("probe")))
            return 77;
        SecretStore::Clear(name);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
