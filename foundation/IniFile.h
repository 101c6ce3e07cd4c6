#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A small INI document in the shape the program's text files use ("[Section]",
// "Key=Value" lines). Section and key names compare without regard to letter
// case; the first of several equal names wins. Values are the text after the
// first '=' with surrounding blanks removed; quotes have no meaning. Writing a
// value changes only its own line, so comments, unknown sections and unknown
// keys stay as they were.
//
// Numbers are written with '.' and read with '.' or ',' as decimal separator,
// so a file moves between machines with different locales.
//
// 8-bit files are Windows-1252; a byte-order mark selects UTF-8 or UTF-16. A
// document keeps the encoding it was read in; text that Windows-1252 cannot
// hold is saved as UTF-8 with a byte-order mark rather than losing characters.
class IniFile {
public:
    enum class Encoding { Windows1252, Utf8Bom, Utf16LeBom, Utf16BeBom };

    IniFile() = default;

    // Replaces the document by the file's content. A missing file gives an empty
    // document and true; false (with a reason) when the file cannot be read.
    bool load(const QString& path, QString* error = nullptr);
    // Saves the whole document through a temporary file, so a failed save leaves
    // the previous file as it was.
    bool save(const QString& path, QString* error = nullptr) const;

    void setBytes(const QByteArray& bytes);
    QByteArray toBytes() const;
    void setText(const QString& text);
    QString text() const;

    // Decodes file bytes as described above; `encoding` receives what was found.
    // `clean` is false when UTF-8 or UTF-16 bytes were malformed.
    static QString decode(const QByteArray& bytes, Encoding* encoding = nullptr, bool* clean = nullptr);

    Encoding encoding() const { return encoding_; }
    void setEncoding(Encoding e) { encoding_ = e; }

    QStringList sections() const;
    QStringList keys(const QString& section) const;
    bool hasSection(const QString& section) const;
    bool hasKey(const QString& section, const QString& key) const;

    std::optional<QString> value(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& def) const;
    // Decimal integer; the default for a missing, empty or malformed value.
    int readInteger(const QString& section, const QString& key, int def) const;
    // Any integer other than 0 is true; the default when it is not an integer.
    bool readBool(const QString& section, const QString& key, bool def) const;
    double readFloat(const QString& section, const QString& key, double def) const;

    // Line breaks in a value become blanks: a value is always one line.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // The shortest text that reads back as the same double, with '.'.
    void writeFloat(const QString& section, const QString& key, double value);

    bool deleteKey(const QString& section, const QString& key);
    bool eraseSection(const QString& section);

private:
    int findSection(const QString& section) const;
    int sectionEnd(int headerLine) const;
    int findKey(const QString& section, const QString& key) const;

    QStringList lines_;
    Encoding encoding_ = Encoding::Windows1252;
    QString eol_ = QStringLiteral("\r\n");
};
