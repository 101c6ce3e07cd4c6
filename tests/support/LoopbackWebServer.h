#pragma once

#include "app/settings/Settings.h"
#include "remote/CertPassword.h"
#include "support/LoopbackAddress.h"
#include "support/ProgramHarness.h"
#include "support/TestCertificates.h"

#include <QString>

// The settings of the real program's web server on 127.0.0.1 only: plain HTTP on
// httpPort, or with tls HTTPS on tlsPort with a test certificate (its password kept
// as the program keeps it without a keyring). False when the machine lists no
// loopback address or a file could not be written.
inline bool ServeWebOnLoopback(ProgramHarness& p, int httpPort, int tlsPort, bool tls)
{
    const std::optional<quint32> bit = LoopbackBit();
    if (!bit)
        return false;
    p.settings().writeInteger(QStringLiteral("UseIps"), int(*bit));
    p.settings().writeInteger(QStringLiteral("IpPort"), httpPort);
    p.settings().writeInteger(QStringLiteral("SslPort"), tlsPort);
    p.settings().writeBool(QStringLiteral("UseSSL"), tls);
    if (tls) {
        const QString password = QStringLiteral("Orbalen-Test-1");
        const QString pfx = p.home() + QStringLiteral("/server.pfx");
        if (!WriteTestPkcs12(pfx, password))
            return false;
        p.settings().writeString(QStringLiteral("Certfile"), pfx);
        p.settings().writeString(QStringLiteral("KeyData"),
            CertPassword::Encrypt(password, QString::fromLatin1(kDefaultKeyDataPassPhrase)));
    }
    return p.flushSettings();
}
