#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The web files' integrity table: a file is delivered only when its name is listed
// and the MD5 digest of its bytes equals the listed one, so a changed or foreign
// file in "htmlDocs" never reaches a browser.
class TMD5Check {
public:
    // The 19 names of the browser client, in the table's order.
    static const QStringList& FileNames();
    // The digests of the files in remote/htmlDocs as they were at build time; a
    // name whose file was missing there has no entry (its file is never served).
    static TMD5Check Released();

    // myMDList alternates name and digest (32 lower-case hexadecimal characters).
    explicit TMD5Check(QStringList myMDList);

    // name: without folder, compared without regard to case; bytes: the whole file.
    bool CheckMD5(const QString& name, const QByteArray& bytes) const;

private:
    QStringList myMDList;
};
