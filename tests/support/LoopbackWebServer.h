#pragma once

#include "app/settings/Settings.h"
#include "remote/CertPassword.h"
#include "support/BrowserPolls.h"
#include "support/LoopbackAddress.h"
#include "support/ProgramHarness.h"
#include "support/TestCertificates.h"

#include <QString>

#include <cstdio>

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

// For the tools that load the program's web server: the real program (program: another
// build's binary, beside its Presets/ and htmlDocs/) measuring by itself from its
// virtual input, with HTTPS on 127.0.0.1:tlsPort, started and serving its page; this
// process may hold as many descriptors as the system lets it, for the crowds it makes.
// False, with the reason on the error stream, when it could not be.
inline bool StartMeasuringOverHttps(ProgramHarness& h, int tlsPort, const QString& program)
{
    RaiseDescriptorLimit();
    if (!LoopbackBit()) {
        std::fprintf(stderr, "no loopback entry in the address list\n");
        return false;
    }
    if (!program.isEmpty())
        h.setProgram(program);
    if (!h.prepareAutomaticMeasurement() || !ServeWebOnLoopback(h, 0, tlsPort, true) || !h.start()) {
        std::fprintf(stderr, "the program could not be started\n%s\n", qPrintable(h.log()));
        return false;
    }
    if (!WaitUntilPageServed(tlsPort, LoopbackHttpClient::Transport::Tls, [&h] { return h.running(); }, 120000)) {
        std::fprintf(stderr, "the web server did not answer\n%s\n", qPrintable(h.log()));
        return false;
    }
    return true;
}
