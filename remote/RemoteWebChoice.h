#pragma once

#include <QString>

// The web server's choices as the options keep them; the certificate password
// stays encrypted until a start needs it.
struct RemoteWebChoice {
    QString certFile;
    bool doSSL = false;
    int ipPort = 80;
    int sslPort = 443;
    QString keyName;       // the certificate password as stored, encrypted
    QString keyPassPhrase; // what it is encrypted with
};
