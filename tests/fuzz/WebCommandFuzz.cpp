// Feeds arbitrary request paths to the web server's readers of a path: the command
// interface (POST) and the web files' folder (GET). Besides crashes and sanitizer
// findings it checks that a reply body is its text (compressed as it says), that
// no wizard or measurement is stepped unless the program's state allows it from a
// browser, and that a resolved web file lies inside its folder.
//
// The input: byte 0 is the program's state (bits 0-2 the measurement status, 3-4
// the calibration wizard open and remote-controlled, 5-6 the same for the
// correction wizard, 7 its web string shown); byte 1 bit 0 a calibration log
// present, bits 1-3 the calibration wizard's last report; then the percent-decoded
// path, and after a line feed the Accept-Encoding header.

#include "remote/WebCommands.h"
#include "remote/WebDocumentPath.h"
#include "support/Inflate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

class CheckedEffects : public IWebEffects {
public:
    explicit CheckedEffects(const WebStatus& st) : st_(st) {}

    void PostMainCommand(int, qint64) override
    {
        if (st_.statusMessung != 1 && st_.statusMessung != 4)
            std::abort();
    }
    void ResetPeakHold() override
    {
        if (st_.statusMessung != 1 && st_.statusMessung != 4)
            std::abort();
    }
    bool PostToCalibrationWizard(int, qint64) override
    {
        if (!st_.cal.open || !st_.cal.ipEnabled)
            std::abort();
        return true;
    }
    bool PostToCorrectionWizard(int, qint64) override
    {
        if (!st_.korr.open || !st_.korr.ipEnabled)
            std::abort();
        return true;
    }

private:
    const WebStatus& st_;
};

// A web files' folder with a sub-folder, and links that lead out of it.
const QString& Documents()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orbalen-fuzz-XXXXXX"));
    static const QString folder = [] {
        const QDir base(dir.path());
        base.mkpath(QStringLiteral("htmlDocs/js"));
        const auto write = [&base](const QString& name) {
            QFile f(base.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write("x") != 1)
                std::abort();
        };
        write(QStringLiteral("htmlDocs/index.html"));
        write(QStringLiteral("htmlDocs/js/display.js"));
        write(QStringLiteral("secret.txt"));
        QFile::link(base.filePath(QStringLiteral("secret.txt")), base.filePath(QStringLiteral("htmlDocs/js/out.js")));
        QFile::link(base.path(), base.filePath(QStringLiteral("htmlDocs/up")));
        return base.filePath(QStringLiteral("htmlDocs"));
    }();
    return folder;
}

WebStatus StatusOf(std::uint8_t a, std::uint8_t b)
{
    WebStatus st;
    st.aFeldWert = {QStringLiteral("99.3; dB"), QStringLiteral("96.0; dB"), QStringLiteral("101.2; dB"),
        QStringLiteral("88.0; dB"), {}, {}, {}, {}};
    st.aFeldLabel = {QStringLiteral("LAeq 5 min"), QStringLiteral("LAeq 30 min"), QStringLiteral("LCpeak"),
        QStringLiteral("LAF"), {}, {}, {}, {}};
    // Long enough that a reply of it goes compressed.
    st.veranstaltung = QStringLiteral("Open Air am Fluss, Bühne 2 – ").repeated(8);
    st.statusMessung = a & 7;
    st.cal.open = a & 8;
    st.cal.ipEnabled = a & 16;
    st.korr.open = a & 32;
    st.korr.ipEnabled = a & 64;
    st.korr.useIp = a & 128;
    st.korr.webString = QStringLiteral("NONE");
    st.hasCalLog = b & 1;
    st.kalStatus = (b >> 1) & 7;
    st.cal.crest = 14.25;
    st.cal.maxDb = 94.0;
    st.cal.infoText = QStringLiteral("Kalibrator 1 kHz");
    return st;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const WebStatus st = StatusOf(data[0], data[1]);
    const QByteArray rest(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
    const qsizetype nl = rest.indexOf('\n');
    const QByteArray path = nl < 0 ? rest : rest.left(nl);
    const QString acceptEncoding = nl < 0 ? QString() : QString::fromLatin1(rest.mid(nl + 1));

    // As the web server hands a POST to the command interface.
    CheckedEffects effects(st);
    const WebReply reply = WebCommands(effects).HandleWebCommand(QString::fromUtf8(path), acceptEncoding, st);
    if (reply.hasBody) {
        const QByteArray utf8 = reply.text.toUtf8();
        if (reply.text.isEmpty())
            std::abort();
        const QByteArray& encoding = reply.contentEncoding;
        if (encoding.isEmpty() && reply.body != utf8)
            std::abort();
        if (!encoding.isEmpty() && ((encoding != "gzip" && encoding != "deflate") || Inflate(reply.body) != utf8))
            std::abort();
    } else if (!reply.body.isEmpty()) {
        std::abort();
    }

    // As the web server looks up a GET.
    const std::optional<WebDocument> doc = ResolveWebDocument(Documents(), path);
    if (doc) {
        const QFileInfo info(doc->localPath);
        if (!info.isFile()
            || !info.canonicalFilePath().startsWith(QFileInfo(Documents()).canonicalFilePath() + QLatin1Char('/')))
            std::abort();
    }
    return 0;
}
