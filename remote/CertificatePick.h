#pragma once

#include <QString>

// The certificate dialog's file choice, without its widgets.

// Where the choice starts: the file chosen last when it is still there, else the
// folder it was chosen in when that is, else the documents folder, else the home
// folder (never the folder the program happened to be started from).
QString CertificatePickStart(const QString& lastChosen, const QString& documents, const QString& home);
// The file dialog's filter: the kind's name with both extensions a PKCS#12 file
// carries, "Certificate (*.pfx *.p12)".
QString CertificateNameFilter(const QString& kindName);
