// The command interface of the remote display: command words, their order, their
// effects and the exact replies, with a recorder in place of the main window and
// the wizards' windows.

#include "remote/WebCommands.h"
#include "remote/WebCompression.h"
#include "support/Inflate.h"

#include <QBuffer>
#include <QStringList>
#include <gtest/gtest.h>

#include <mutex>
#include <optional>

namespace {

// Records each effect as one text line, so a table row can give all its expected effects as a
// single joined string. The two wizard posts are recorded, and report success, only while their
// target flag is true.
class RecordingEffects : public IWebEffects {
public:
    // Effect lines in call order, such as "main 18/1". The tests read this list only after the
    // command has returned.
    QStringList posts;
    // When false, calibration posts are dropped and report failure, as when the wizard's window
    // has closed since the status was read.
    bool calTarget = true;
    // The same for the correction wizard. AWizardGoneMeanwhilePostsNothing sets it to false.
    bool korrTarget = true;

    void PostMainCommand(int code, qint64 arg) override { add(QStringLiteral("main %1/%2").arg(code).arg(arg)); }
    void ResetPeakHold() override { add(QStringLiteral("peak")); }
    bool PostToCalibrationWizard(int code, qint64 arg) override
    {
        // Only a post that reaches a target is recorded. The returned flag tells WebCommands
        // whether it did.
        if (calTarget)
            add(QStringLiteral("cal %1/%2").arg(code).arg(arg));
        return calTarget;
    }
    bool PostToCorrectionWizard(int code, qint64 arg) override
    {
        if (korrTarget)
            add(QStringLiteral("kor %1/%2").arg(code).arg(arg));
        return korrTarget;
    }

private:
    // Appends under the mutex, so effects posted from more than one thread cannot interleave
    // inside the list.
    void add(const QString& s)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        posts << s;
    }
    std::mutex mutex_;
};

// Fills the first four display fields with "value; unit" texts and their labels, and leaves fields
// 4 to 7 empty. The rows below expect these texts word for word.
WebStatus Fields()
{
    WebStatus st;
    st.aFeldWert = {"99.3; dB", "96.0; dB", "101.2; dB", "88.0; dB", "", "", "", ""};
    st.aFeldLabel = {"LAeq 5 min", "LAeq 30 min", "LCpeak", "LAF", "", "", "", ""};
    st.veranstaltung = QStringLiteral("Open Air am Fluss");
    return st;
}

// One case of the command table: the path, the measurement status, the open and remote-control
// flags of both wizards, the expected reply and the expected effect lines.
struct Row {
    const char* path;
    int statusMessung;
    bool calOpen, calIp, korrOpen, korrIp;
    std::optional<const char*> reply; // nothing: no body
    const char* posts;                // joined by "; "
};

} // namespace

TEST(WebCommands, RowsInTheirOrder)
{
    // Each row gets a fresh status and a fresh recorder, so no row sees another's posts. The
    // expected replies show the rules: /GETWERT12 answers field 2, and 9 lies beyond the eight
    // fields. A missing or non-digit index reads field 0, and the empty field 5 answers "---" like
    // an unknown word. The test noise starts only at status 1 and stops only at 4, and the peak
    // reset works at 1 and 4. A wizard command posts only while that wizard is open with remote
    // control.
    const Row rows[] = {
        {"/GETWERT0", 0, false, false, false, false, "99.3; dB", ""},
        {"/js/getwert0", 0, false, false, false, false, "99.3; dB", ""},
        {"/JS/GetWert1", 0, false, false, false, false, "96.0; dB", ""},
        {"/GETWERT12", 0, false, false, false, false, "101.2; dB", ""},
        {"/GETWERT9", 0, false, false, false, false, "Invalid Wert Request: 9", ""},
        {"/GETWERT", 0, false, false, false, false, "99.3; dB", ""},
        {"/GETWERTx", 0, false, false, false, false, "99.3; dB", ""},
        {"/GETWERT5", 0, false, false, false, false, "---", ""},
        {"/GETWERT\u0663", 0, false, false, false, false, "99.3; dB", ""}, // only 0-9 are digits
        {"/GETLABEL3", 0, false, false, false, false, "LAF", ""},
        {"/getlabel8", 0, false, false, false, false, "Invalid Label Request: 8", ""},
        {"/GETHEADER", 0, false, false, false, false, "Open Air am Fluss", ""},
        {"/GETHEADERS?x=1", 0, false, false, false, false, "Open Air am Fluss", ""},
        {"/GETSTATUSX", 0, false, false, false, false, "---", ""},
        {"/GETSTATU", 0, false, false, false, false, "---", ""},
        {"", 0, false, false, false, false, "---", ""},
        {"/", 0, false, false, false, false, "---", ""},
        {"/js/", 0, false, false, false, false, "---", ""},
        {"/UNKNOWN", 0, false, false, false, false, "---", ""},
        // The test noise and the peak hold of the loudest-spot search.
        {"/STARTPINK", 2, false, false, false, false, "---", ""},
        {"/STARTPINK", 4, false, false, false, false, "---", ""},
        {"/STARTPINK", 1, false, false, false, false, "---", "main 18/1; main 45/7"},
        {"/startpinkNOW", 1, false, false, false, false, "---", "main 18/1; main 45/7"},
        {"/STOPPINK", 4, false, false, false, false, "---", "main 18/0; main 45/7"},
        {"/STOPPINK", 1, false, false, false, false, "---", ""},
        {"/PEAKRESET", 1, false, false, false, false, "---", "peak"},
        {"/PEAKRESET", 4, false, false, false, false, "---", "peak"},
        {"/PEAKRESET", 2, false, false, false, false, "---", ""},
        // The calibration wizard.
        {"/KAL", 3, true, true, false, false, "---", ""},
        {"/KALNEXT", 3, true, true, false, false, "---", "cal 267/0"},
        {"/kalcancel", 3, true, true, false, false, "---", "cal 262/0"},
        {"/KALREPEAT?t=1", 3, true, true, false, false, "---", "cal 263/0"},
        {"/KALNEXT", 6, true, false, false, false, "---", ""},
        {"/KALNEXT", 0, false, false, false, false, "---", ""},
        {"/KORNEXT", 3, true, true, false, false, "---", ""},
        // The correction wizard.
        {"/KORNEXT", 5, false, false, true, true, "---", "kor 303/1"},
        {"/KORCANCEL", 5, false, false, true, true, "---", "kor 305/0"},
        {"/KORVPLUS", 5, false, false, true, true, "---", "kor 306/1"},
        {"/KORVMINUS", 5, false, false, true, true, "---", "kor 306/0"},
        {"/INOISEON", 5, false, false, true, true, "---", "kor 307/1"},
        {"/INOISEOFF", 5, false, false, true, true, "---", "kor 307/0"},
        {"/KORREPEAT", 5, false, false, true, true, "---", "kor 302/0"},
        {"/KORNEXT", 5, false, false, true, false, "---", ""},
        {"/KORNEXT", 0, false, false, false, false, "---", ""},
        {"/KALNEXT", 5, false, false, true, true, "---", ""},
        {"/ABSVOL-25", 5, false, false, true, true, "---", "kor 306/25"},
        {"/absvol_07", 5, false, false, true, true, "---", "kor 306/7"},
        {"/ABSVOL35", 5, false, false, true, true, "---", "kor 306/5"}, // characters 8 and 9: "5"
        {"/ABSVOL-x5", 5, false, false, true, true, std::nullopt, ""},
        {"/ABSVOL", 5, false, false, true, true, std::nullopt, ""},
        {"/ABSVOL-x5", 5, false, false, true, false, "---", ""}, // no remote control: not read at all
        {"/ABSVOL-x5", 0, false, false, false, false, "---", ""},
        {"/ABSVOL30", 5, false, false, true, true, "---", "kor 19/-30"},
        {"/absvol50xyz", 5, false, false, true, true, "---", "kor 19/-50"},
        {"/ABSVOL30", 5, false, false, true, false, "---", ""},
        {"/ABSVOL30", 0, false, false, false, false, "---", ""},
        {"/ABSVOL60", 5, false, false, true, true, "---", "kor 306/0"}, // characters 8 and 9: "0"
        // The first matching row ends the search, even with a wizard open.
        {"/GETWERT0", 5, false, false, true, true, "99.3; dB", ""},
    };
    // SCOPED_TRACE puts the path into every failure message from this pass.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        WebStatus st = Fields();
        st.statusMessung = r.statusMessung;
        st.cal.open = r.calOpen;
        st.cal.ipEnabled = r.calIp;
        st.korr.open = r.korrOpen;
        st.korr.ipEnabled = r.korrIp;
        RecordingEffects effects;
        // "gzip" is offered, yet every expected body is plain. Each reply here is far below the
        // 201 characters from which CompressionChoice starts to compress.
        const WebReply reply = WebCommands(effects).HandleWebCommand(QString::fromUtf8(r.path), "gzip", st);
        if (r.reply) {
            EXPECT_TRUE(reply.hasBody);
            EXPECT_EQ(reply.text, QString::fromUtf8(*r.reply));
            // The body must be the UTF-8 bytes of the text, with no compression applied.
            EXPECT_EQ(reply.body, QString::fromUtf8(*r.reply).toUtf8());
            EXPECT_EQ(reply.contentEncoding, QByteArray());
            EXPECT_EQ(reply.status, 200);
            EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
            EXPECT_EQ(reply.cacheControl, "no-cache");
        } else {
            // A missing reply means no body at all, which is not the same as the "---" reply. In
            // this table it comes only from a malformed ABSVOL while remote control is on.
            EXPECT_FALSE(reply.hasBody);
            EXPECT_TRUE(reply.body.isEmpty());
        }
        // Rows with no effects expect "", which is what joining an empty list gives.
        EXPECT_EQ(effects.posts.join("; "), QString::fromUtf8(r.posts));
    }
}

// GETSTATUS is matched as a whole word in any letter case, with or without /js/. The table rows
// show that GETSTATUSX and GETSTATU answer "---" instead.
TEST(WebCommands, StatusAsAWholeWordInAnyCase)
{
    WebStatus st;
    st.numBlocks = 3;
    st.statusInfo = 2;
    // One recorder serves all three runs, so the final check proves that none of them posted.
    RecordingEffects effects;
    // 27 fields: eight values, the measurement status, eight colors, eight labels, then numBlocks
    // 3 and statusInfo 2.
    const QString expected = "53;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;3;2";
    for (const char* path : {"/GETSTATUS", "/js/getstatus", "/GetStatus"})
        EXPECT_EQ(WebCommands(effects).HandleWebCommand(path, "", st).text, expected) << path;
    // 25 times "0;" make 50 characters and "3;2" adds three more, so the body has 53. The whole
    // text adds the 3 characters of "53;".
    EXPECT_EQ(expected.size(), 53 + 3);
    EXPECT_TRUE(effects.posts.isEmpty());
}

TEST(WebCommands, StatusFieldsInTheirPlaces)
{
    WebStatus st;
    // Every array gets distinct values, so a field moved to another place would show up in the
    // expected text.
    for (int i = 0; i < 8; ++i) {
        st.aStatusWert[size_t(i)] = quint32(10 + i);
        // Colors cycle from 0 to 5 and wrap, giving 0;1;2;3;4;5;0;1.
        st.aStatusColor[size_t(i)] = quint32(i % 6);
        st.aStatusLabel[size_t(i)] = quint32(20 + i);
    }
    st.aStatusWert[0] = 4294967295u; // a counter that ran a long time stays unsigned
    st.statusMessung = 2;
    st.numBlocks = 117;
    st.statusInfo = 41;
    const QString body = "4294967295;11;12;13;14;15;16;17;2;0;1;2;3;4;5;0;1;20;21;22;23;24;25;26;27;117;41";
    // The prefix is the body's own length and a semicolon. It is computed from the body, so the
    // check holds for any length.
    EXPECT_EQ(WebCommands::StatusText(st), QString::number(body.size()) + ";" + body);
}

TEST(WebCommands, CalibrationTails)
{
    // The inputs of one calibration tail, and the text expected after the 27 fixed fields.
    struct Case {
        int kalStatus;
        bool wizard;
        double crest, maxDb;
        bool log;
        double average;
        double offDif;
        const char* tail;
    };
    // Worked numbers: crest 2.25 gives 22.5, which rounds to the even 22, while 2.75 gives 28. The
    // maximum -3.7 truncates toward zero to -3. After the wizard, the log average 142.5 rounds to
    // 142 and 143.5 to 144. offDif x 100 also rounds half to even: 0.125 gives 12 and -0.375 gives
    // -38.
    const Case cases[] = {
        // With the wizard: crest x 10 rounded half to even, the maximum truncated,
        // seconds and microphone id; the info text only with status 4.
        {2, true, 2.25, 139.9, true, 0, 0, ";2;22;139;25;257"},
        {2, true, 2.75, 139.0, true, 0, 0, ";2;28;139;25;257"},
        {2, true, 2.26, -3.7, false, 0, 0, ";2;23;-3;25;257"},
        {4, true, 3.0, 120.5, true, 0, 0, ";4;30;120;25;257;SPL varies too much"},
        // After the wizard, from the log and the default data.
        {7, false, 0, 0, true, 142.5, 0.125, ";7;142;135;1800;12"},
        {7, false, 0, 0, true, 143.5, -0.375, ";7;144;135;1800;-38"},
        {7, false, 0, 0, true, 142.49, 0.0, ";7;142;135;1800;0"},
        // Neither wizard nor log.
        {1, false, 0, 0, false, 0, 0, ";1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        WebStatus st;
        // Status 3 is the one whose text carries the calibration tail.
        st.statusMessung = 3;
        st.kalStatus = c.kalStatus;
        st.cal.open = c.wizard;
        st.cal.crest = c.crest;
        st.cal.maxDb = c.maxDb;
        st.cal.seconds = 25;
        // The id goes out as the whole number 257.
        st.cal.micId = 1 + 256;
        st.cal.infoText = QStringLiteral("SPL varies too much");
        st.hasCalLog = c.log;
        st.calLogAverage = c.average;
        // warnPeak 135 and werteAnzahl 1800 appear only in the tails written after the wizard.
        st.warnPeak = 135;
        st.werteAnzahl = 1800;
        st.offDif = c.offDif;
        // The 27 fixed fields, all zero except the measurement status 3 in ninth place.
        const QString base = "0;0;0;0;0;0;0;0;3;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0";
        const QString body = base + QString::fromUtf8(c.tail);
        EXPECT_EQ(WebCommands::StatusText(st), QString::number(body.size()) + ";" + body);
    }
}

// The correction string belongs only to status 5, with the correction wizard open and remote
// control on. Other statuses never end in it, even with every flag set.
TEST(WebCommands, TailsBelongToTheirStatus)
{
    WebStatus st;
    st.cal.open = true;
    st.hasCalLog = true;
    st.korr.open = true;
    st.korr.useIp = true;
    st.korr.webString = QStringLiteral("7;NONE;");
    // Status 3 is left out here because it carries the calibration tail instead.
    for (int status : {0, 1, 2, 4, 6}) {
        st.statusMessung = status;
        EXPECT_FALSE(WebCommands::StatusText(st).endsWith(";NONE;")) << status;
    }

    st.statusMessung = 5;
    // The string follows statusInfo 0 after one semicolon and is added as it stands, its own
    // semicolons included.
    EXPECT_TRUE(WebCommands::StatusText(st).endsWith(";0;7;NONE;")) << "only the correction string";
    st.korr.useIp = false;
    EXPECT_TRUE(WebCommands::StatusText(st).endsWith(";0;0")) << "no string without remote control";
    st.korr.useIp = true;
    st.korr.open = false;
    EXPECT_TRUE(WebCommands::StatusText(st).endsWith(";0;0")) << "no string after the wizard";
}

TEST(WebCommands, PrefixCountsUtf16Units)
{
    WebStatus st;
    st.statusMessung = 5;
    st.korr.open = true;
    st.korr.useIp = true;
    st.korr.webString = QStringLiteral("Lärm \U0001D11E"); // 6 characters, 7 UTF-16 units
    const QString text = WebCommands::StatusText(st);
    const qsizetype semicolon = text.indexOf(';');
    // The prefix counts UTF-16 units. 26 semicolons and 27 one-character fields make 53; a
    // semicolon and 7 units bring it to 61. UTF-8 bytes would give 64, and characters would give
    // 60.
    EXPECT_EQ(text.left(semicolon).toInt(), text.size() - semicolon - 1);
    EXPECT_EQ(text.left(semicolon), "61");
}

TEST(WebCommands, CompressionChoice)
{
    struct Case {
        qint64 size;
        const char* accept;
        WebCompression mode;
    };
    // Compression starts at 201 characters. gzip wins when both are offered, deflate serves when
    // gzip is absent, and a header naming only br leaves the reply plain.
    const Case cases[] = {
        {200, "gzip, deflate, br", WebCompression::None},
        {201, "gzip, deflate, br", WebCompression::Gzip},
        {201, "deflate", WebCompression::Deflate},
        {201, "br, deflate", WebCompression::Deflate},
        {201, "br", WebCompression::None},
        {201, "GZIP, DEFLATE", WebCompression::None}, // the exact letters
        {201, "", WebCompression::None},
        {0, "gzip", WebCompression::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCompressionMode(c.size, c.accept), c.mode) << c.size << " " << c.accept;
}

TEST(WebCommands, LongRepliesGoCompressed)
{
    RecordingEffects effects;
    const WebCommands commands(effects);
    WebStatus st;
    // 200 characters but more than 200 UTF-8 bytes: the characters count.
    st.veranstaltung = QString(199, QLatin1Char('a')) + QStringLiteral("ä");
    // 200 characters stay plain even though the ä makes the UTF-8 body 201 bytes long.
    WebReply plain = commands.HandleWebCommand("/GETHEADER", "gzip, deflate, br", st);
    EXPECT_EQ(plain.contentEncoding, QByteArray());
    EXPECT_EQ(plain.body, st.veranstaltung.toUtf8());

    // One more character makes 201, the first size that is compressed.
    st.veranstaltung += QStringLiteral("ö");
    const WebReply gz = commands.HandleWebCommand("/GETHEADER", "gzip, deflate, br", st);
    EXPECT_EQ(gz.contentEncoding, "gzip");
    ASSERT_GE(gz.body.size(), 2);
    // The bytes 1f 8b open every gzip stream.
    EXPECT_EQ(quint8(gz.body[0]), 0x1f);
    EXPECT_EQ(quint8(gz.body[1]), 0x8b);
    // Inflate has to unpack both framings and give back the original text.
    EXPECT_EQ(QString::fromUtf8(Inflate(gz.body)), st.veranstaltung);

    const WebReply df = commands.HandleWebCommand("/GETHEADER", "deflate", st);
    EXPECT_EQ(df.contentEncoding, "deflate");
    ASSERT_GE(df.body.size(), 2);
    // 78 9c is the zlib header of a deflate stream at default compression.
    EXPECT_EQ(quint8(df.body[0]), 0x78);
    EXPECT_EQ(quint8(df.body[1]), 0x9c);
    EXPECT_EQ(QString::fromUtf8(Inflate(df.body)), st.veranstaltung);

    // A long correction tail: the status goes gzip, its prefix counts the plain text.
    st.statusMessung = 5;
    st.korr.open = true;
    st.korr.useIp = true;
    // 240 characters lift the status text to 53 + 1 + 240 = 294, well over the threshold.
    st.korr.webString = QString(240, QLatin1Char('x'));
    const WebReply status = commands.HandleWebCommand("/GETSTATUS", "gzip, deflate, br", st);
    EXPECT_EQ(status.contentEncoding, "gzip");
    const QString text = QString::fromUtf8(Inflate(status.body));
    // text keeps the plain status, while body carries the packed bytes.
    EXPECT_EQ(text, status.text);
    const qsizetype semicolon = text.indexOf(';');
    EXPECT_GT(text.size(), 200);
    // The prefix counts the plain text, here 294, not the compressed length.
    EXPECT_EQ(text.left(semicolon).toInt(), text.size() - semicolon - 1);
}

TEST(WebCommands, StreamsLargerThanOneChunk)
{
    QByteArray data;
    // Builds 5 << 19 = 2,621,440 bytes, or a little more, of comma-separated numbers that still
    // compress.
    for (qint64 i = 0; data.size() < (5 << 19); ++i)
        data += QByteArray::number(i * 7919 % 100003) + ',';
    for (WebCompression mode : {WebCompression::Gzip, WebCompression::Deflate}) {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        QByteArray packed;
        QBuffer out(&packed);
        out.open(QIODevice::WriteOnly);
        // Streams from one buffer into another. The result must be smaller than the input and
        // unpack to it.
        ASSERT_TRUE(CompressStream(in, out, mode));
        EXPECT_LT(packed.size(), data.size());
        EXPECT_EQ(Inflate(packed), data);
    }
    // None passes the bytes through unchanged.
    EXPECT_EQ(CompressBytes(data, WebCompression::None), data);
    // Even empty input must give a complete gzip stream that unpacks to nothing.
    EXPECT_EQ(Inflate(CompressBytes(QByteArray(), WebCompression::Gzip)), QByteArray());
}

TEST(WebCommands, AWizardGoneMeanwhilePostsNothing)
{
    RecordingEffects effects;
    effects.korrTarget = false; // the holder lost its target after the status was read
    WebStatus st;
    st.statusMessung = 5;
    st.korr.open = true;
    st.korr.ipEnabled = true;
    // The status still says the wizard is open with remote control, so the command is read. Only
    // the failed post shows that the window is gone, and the reply stays "---".
    const WebReply reply = WebCommands(effects).HandleWebCommand("/ABSVOL20", "", st);
    EXPECT_EQ(reply.text, "---");
    EXPECT_TRUE(effects.posts.isEmpty());
}
