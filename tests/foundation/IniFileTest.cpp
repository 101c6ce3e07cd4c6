/*
 * Checks IniFile's parsing, typed reads, in-place writes, float round trips, file encodings and
 * failures. Each test either fills an IniFile from text with setText or loads it from a temporary
 * file, and then compares the values read back or the exact text or bytes written. The helpers
 * readBytes and writeBytes move raw bytes to and from disk, so the encoding is checked at byte
 * level.
 */
#include "foundation/IniFile.h"
#include "foundation/NumberFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file yields empty bytes, so the comparison that follows fails instead of the
    // test stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // An ASSERT inside a void helper leaves only the helper; the calling test carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(IniFile, NamesIgnoreCaseValuesAreRawText)
{
    IniFile ini;
    // Section and key names match without regard to case. The value keeps its quotes and its
    // semicolon but loses the trailing space. The later [info] section does not replace the first:
    // the read returns the first value, and sections() lists "Info" once.
    ini.setText(QStringLiteral("; note\n[Info]\n  Vorschrift = \"Quoted; text\" \nEmpty=\n[info]\nVorschrift=second\n"));
    EXPECT_EQ(ini.readString(QStringLiteral("INFO"), QStringLiteral("vorschrift"), QString()), QStringLiteral("\"Quoted; text\""));
    // A key that is present but empty reads as empty, not as the default; only a missing key gives
    // the default.
    EXPECT_EQ(ini.readString(QStringLiteral("Info"), QStringLiteral("Empty"), QStringLiteral("x")), QString());
    EXPECT_EQ(ini.readString(QStringLiteral("Info"), QStringLiteral("Missing"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ini.sections(), QStringList{QStringLiteral("Info")});
    // A line starting with ';' is a comment and never becomes a key.
    EXPECT_FALSE(ini.hasKey(QStringLiteral("Info"), QStringLiteral("; note")));
}

TEST(IniFile, TypedReadsFallBackToDefault)
{
    IniFile ini;
    // Integer reads reject "abc", "1.5" and an empty value. Float reads accept a comma as the
    // decimal mark (E gives 95.25) but reject "95.5.1". Bool reads treat 0 as false and 7 as true,
    // and "abc" returns whatever default is passed.
    ini.setText(QStringLiteral("[S]\nA=12\nB=-3\nC=abc\nD=1.5\nE=95,25\nF=0\nG=7\nH=95.5.1\nI=\n"));
    const QString s = QStringLiteral("S");
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("A"), 0), 12);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("B"), 0), -3);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("C"), 42), 42);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("D"), 42), 42);
    EXPECT_EQ(ini.readInteger(s, QStringLiteral("I"), 42), 42);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("D"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("E"), 0), 95.25);
    EXPECT_DOUBLE_EQ(ini.readFloat(s, QStringLiteral("H"), -1), -1);
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("F"), true));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("G"), false));
    EXPECT_TRUE(ini.readBool(s, QStringLiteral("C"), true));
    EXPECT_FALSE(ini.readBool(s, QStringLiteral("C"), false));
}

TEST(IniFile, WritingKeepsEverythingElse)
{
    IniFile ini;
    ini.setText(QStringLiteral("; keep me\r\n[A]\r\nx=1\r\nother=keep\r\n\r\n[B]\r\ny=2\r\n"));
    // The key is matched without case but written with the new spelling "X". The new key goes
    // after A's last key, before the blank line. The new section is appended after a blank line
    // with CRLF endings, and the value's line breaks become spaces.
    ini.writeInteger(QStringLiteral("a"), QStringLiteral("X"), 5);    // replaced in place
    ini.writeString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("n")); // into A, before the blank line
    ini.writeString(QStringLiteral("C"), QStringLiteral("z"), QStringLiteral("line1\r\nline2\nline3")); // new section
    EXPECT_EQ(ini.text(), QStringLiteral("; keep me\r\n[A]\r\nX=5\r\nother=keep\r\nnew=n\r\n\r\n[B]\r\ny=2\r\n\r\n[C]\r\nz=line1 line2 line3\r\n"));
    // A value cannot smuggle in a key of its own.
    IniFile again;
    again.setText(ini.text());
    EXPECT_EQ(again.keys(QStringLiteral("C")), QStringList{QStringLiteral("z")});
}

TEST(IniFile, FloatsAreWrittenWithPointAndReadBackExactly)
{
    // The floats are written while the user's decimal separator is a comma and read while it is a
    // point. The expected "95" and "99.5" show that writing always uses a point and drops a
    // trailing ".0", and setBytes/toBytes reproduce each value exactly.
    SetUserFormatSettings(FormatSettings{QLatin1Char(',')});
    IniFile ini;
    const double values[] = {95.0, 99.5, 0.1, 44743.123456789, -1.0, 1e-7, 123456789012.25};
    for (int i = 0; i < 7; ++i)
        ini.writeFloat(QStringLiteral("N"), QString::number(i), values[i]);
    SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    EXPECT_EQ(ini.readString(QStringLiteral("N"), QStringLiteral("0"), QString()), QStringLiteral("95"));
    EXPECT_EQ(ini.readString(QStringLiteral("N"), QStringLiteral("1"), QString()), QStringLiteral("99.5"));
    IniFile back;
    back.setBytes(ini.toBytes());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(back.readFloat(QStringLiteral("N"), QString::number(i), 0.0), values[i]) << i;
}

TEST(IniFile, EncodingsOnDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ansi = dir.filePath(QStringLiteral("ansi.ini"));
    const QString wide = dir.filePath(QStringLiteral("wide.ini"));
    const QString utf8 = dir.filePath(QStringLiteral("utf8.ini"));

    // 8-bit files are Windows-1252 both ways.
    writeBytes(ansi, QByteArray("[Info]\r\nInfoD=\xD6sterreich \x80\r\n"));
    // Adding a key to a loaded 8-bit file leaves the existing line's bytes and the CRLF endings
    // untouched.
    IniFile a;
    ASSERT_TRUE(a.load(ansi));
    EXPECT_EQ(a.readString(QStringLiteral("Info"), QStringLiteral("InfoD"), QString()), QStringLiteral("Österreich €"));
    a.writeString(QStringLiteral("Info"), QStringLiteral("InfoE"), QStringLiteral("Austria"));
    ASSERT_TRUE(a.save(ansi));
    EXPECT_EQ(readBytes(ansi), QByteArray("[Info]\r\nInfoD=\xD6sterreich \x80\r\nInfoE=Austria\r\n"));

    // A byte-order mark selects UTF-16 and is kept.
    const QString utf16 = QString::fromUtf8("[Info]\nInfoD=Zürich\n");
    // The file is built by putting the byte-order mark FF FE before the raw UTF-16 code units of
    // the text.
    const QByteArray w = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    writeBytes(wide, w);
    IniFile b;
    ASSERT_TRUE(b.load(wide));
    EXPECT_EQ(b.encoding(), IniFile::Encoding::Utf16LeBom);
    EXPECT_EQ(b.readString(QStringLiteral("info"), QStringLiteral("infod"), QString()), QStringLiteral("Zürich"));
    ASSERT_TRUE(b.save(wide));
    // Saving without changes writes back the same bytes, mark included.
    EXPECT_EQ(readBytes(wide), w);

    // Text the code page cannot hold is not lost: the file becomes UTF-8 with a mark.
    IniFile c;
    // c was never loaded. Because the value cannot be held in the 8-bit code page, save switches
    // to UTF-8 and writes the EF BB BF mark first.
    c.writeString(QStringLiteral("Info"), QStringLiteral("InfoE"), QStringLiteral("Łódź"));
    ASSERT_TRUE(c.save(utf8));
    EXPECT_TRUE(readBytes(utf8).startsWith("\xEF\xBB\xBF"));
    IniFile d;
    ASSERT_TRUE(d.load(utf8));
    EXPECT_EQ(d.readString(QStringLiteral("Info"), QStringLiteral("InfoE"), QString()), QStringLiteral("Łódź"));
}

TEST(IniFile, MissingFileIsEmptyAndSaveReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IniFile ini;
    // Loading a file that does not exist succeeds and leaves the IniFile empty.
    EXPECT_TRUE(ini.load(dir.filePath(QStringLiteral("none.ini"))));
    EXPECT_TRUE(ini.sections().isEmpty());

    ini.writeInteger(QStringLiteral("S"), QStringLiteral("k"), 1);
    QString error;
    // Saving into a folder that does not exist returns false and fills in the error text.
    EXPECT_FALSE(ini.save(dir.filePath(QStringLiteral("no/such/folder/x.ini")), &error));
    EXPECT_FALSE(error.isEmpty());
}
