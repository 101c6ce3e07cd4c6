// Makes and inspects regulation library files (".obl").
//
//   obl-tool encrypt IN.ini OUT.obl [--passphrase TEXT]
//   obl-tool decrypt IN.obl OUT.ini [--passphrase TEXT]   (OUT "-" writes to stdout)
//
// The INI bytes are enciphered as they stand, so their encoding (Windows-1252, or
// UTF-8/UTF-16 with a byte-order mark) is what the program reads back. Encrypt
// refuses an input that is not an INI text; decrypt refuses output that does not
// read as one (a damaged file or another pass phrase).

#include "foundation/IniFile.h"
#include "foundation/PresetLibrary.h"
#include "platform/fs/FileReplace.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr,
        "usage: obl-tool encrypt IN.ini OUT.obl [--passphrase TEXT]\n"
        "       obl-tool decrypt IN.obl OUT.ini|- [--passphrase TEXT]\n");
    return 2;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "obl-tool: %s\n", qPrintable(message));
    return 1;
}

bool readAll(const QString& path, QByteArray* out, QString* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    *out = f.readAll();
    return true;
}

bool writeAll(const QString& path, const QByteArray& data, QString* error)
{
    if (path == QLatin1String("-")) {
        std::fwrite(data.constData(), 1, static_cast<size_t>(data.size()), stdout);
        return std::fflush(stdout) == 0;
    }
    QString why;
    if (!ReplaceFile(path, data, &why)) {
        *error = path + QStringLiteral(": ") + why;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString passphrase = DefaultLibraryPassphrase();
    const qsizetype p = args.indexOf(QStringLiteral("--passphrase"));
    if (p >= 0) {
        if (p + 1 >= args.size())
            return usage();
        passphrase = args.at(p + 1);
        args.remove(p, 2);
    }
    if (args.size() != 3)
        return usage();
    const QString mode = args.at(0);
    QByteArray in;
    QString error;
    if (!readAll(args.at(1), &in, &error))
        return fail(error);

    if (mode == QLatin1String("encrypt")) {
        IniFile check;
        check.setBytes(in);
        if (check.sections().isEmpty())
            return fail(args.at(1) + QStringLiteral(": no INI section found"));
        bool ok = false;
        const QByteArray out = EncryptPresetLibrary(in, passphrase, &ok);
        if (!ok)
            return fail(QStringLiteral("the cipher is not available"));
        IniFile roundTrip;
        if (!ReadPresetLibrary(out, passphrase, &roundTrip, &error))
            return fail(args.at(1) + QStringLiteral(": the program would refuse it; every line must be blank, "
                                                    "a comment, a [section] or a key=value line, without control characters"));
        if (!writeAll(args.at(2), out, &error))
            return fail(error);
        return 0;
    }
    if (mode == QLatin1String("decrypt")) {
        IniFile ini;
        if (!ReadPresetLibrary(in, passphrase, &ini, &error))
            return fail(args.at(1) + QStringLiteral(": ") + error);
        bool ok = false;
        const QByteArray plain = DecryptPresetLibrary(in, passphrase, &ok);
        if (!ok || !writeAll(args.at(2), plain, &error))
            return fail(error);
        return 0;
    }
    return usage();
}
