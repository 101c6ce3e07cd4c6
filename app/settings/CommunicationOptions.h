#pragma once

#include "app/settings/OptionsIds.h"

#include <QString>

class OptionsModel;
class OptionsNetPages;

// The options of the communication page: the web server's ports, HTTPS with its
// certificate, and the logo after a measurement.
class CommunicationOptions : public OptionsIds {
public:
    explicit CommunicationOptions(OptionsModel& model) : m_(model) {}
    CommunicationOptions(const CommunicationOptions&) = delete;
    // Takes the other's values; stays a part of its own model.
    CommunicationOptions& operator=(const CommunicationOptions& other);

    int port = 80;     // HTTP port
    int sslPort = 443; // HTTPS port
    // The live addresses and light store the communication and light pages edit;
    // without it those pages show nothing of them.
    OptionsNetPages* net = nullptr;

    void SetUseSSL(bool on);
    bool GetShowSSL() const;
    void SetLogoOnStop(bool on);
    bool GetLogoOnStop() const;

    void SetCertFile(const QString& file) { certFile_ = file; }
    QString GetCertFile() const { return certFile_; }
    QString GetSSLPW() const { return sslPassword_; }
    // The certificate dialog was confirmed: its file and password replace the
    // current ones, the password whatever its length.
    void TakeCertificate(const QString& file, const QString& password)
    {
        certFile_ = file;
        sslPassword_ = password;
        sslPasswordTaken_ = true;
    }
    bool SSLPasswordTaken() const { return sslPasswordTaken_; }

private:
    OptionsModel& m_;
    QString certFile_;
    QString sslPassword_;
    bool sslPasswordTaken_ = false;
};
