/*
 * Answers the browser client's command requests. The path names a command word, and Answer matches
 * it against fixed words in a set order. A match either returns a text or posts actions to the
 * main program and the wizards through the effects object. StatusText packs the measuring status
 * into one length-prefixed, semicolon-separated line. HandleWebCommand wraps the answer into a
 * reply, with "---" for an empty answer and the compression that GetCompressionMode picks.
 */
#include "remote/WebCommands.h"

#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"

#include <QCollator>
#include <QLocale>

#include <cmath>

namespace {

// Command words compare like the system's own case-blind text comparison: by the
// user's locale, letter case ignored.
class WordMatcher {
public:
    // Holds a reference to the command, so a matcher must not outlive the string it was made from.
    explicit WordMatcher(const QString& command) : command_(command), collator_(QLocale())
    {
        collator_.setCaseSensitivity(Qt::CaseInsensitive);
    }
    // At least as many characters as the word, and those first characters equal it.
    bool BeginsWith(QStringView word) const
    {
        // Compares only the first word.size() characters, so "GETWERT3" begins with "GETWERT"; a
        // shorter command never matches.
        return command_.size() >= word.size() && collator_.compare(QStringView(command_).left(word.size()), word) == 0;
    }
    bool Equals(QStringView word) const { return collator_.compare(command_, word) == 0; }

private:
    const QString& command_;
    QCollator collator_;
};

// The last character as a decimal digit; anything else counts as 0.
int LastDigit(const QString& command)
{
    if (command.isEmpty())
        return 0;
    const QChar c = command.back();
    // For example, "GETWERT3" gives 3 and "GETWERTX" gives 0.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

// Characters 8 and 9 (as far as they exist) read as a decimal number.
std::optional<int> AbsVolNumber(const QString& command)
{
    // Takes the characters at indices 7 and 8: "ABSVOL 25" gives "25", and a bare "ABSVOL" gives
    // no number.
    const QString digits = command.mid(7, 2);
    int start = 0;
    if (!digits.isEmpty() && (digits[0] == QLatin1Char('-') || digits[0] == QLatin1Char('+')))
        start = 1;
    // A sign alone, or nothing at all, is no number.
    if (start >= digits.size())
        return std::nullopt;
    for (int i = start; i < digits.size(); ++i) {
        if (digits[i] < QLatin1Char('0') || digits[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    return digits.toInt();
}

// A reading that is no number shows as 0 rather than as an undefined conversion.
qint64 Rounded(double v)
{
    return std::isfinite(v) ? RoundHalfEven(v) : 0;
}

qint64 Truncated(double v)
{
    return std::isfinite(v) ? static_cast<qint64>(std::trunc(v)) : 0;
}

QString Field(const std::array<QString, WebStatus::kFields>& entries, int index, const char* invalid)
{
    // An index outside the fields answers with the invalid text followed by the index.
    if (index >= 0 && index < WebStatus::kFields)
        return entries[size_t(index)];
    return QLatin1String(invalid) + QString::number(index);
}

struct WizardWord {
    const char16_t* word;
    int code;
    int arg;
};

// Each tested by itself.
constexpr WizardWord kCalibrationWords[] = {{u"KALNEXT", 267, 0}, {u"KALCANCEL", 262, 0}, {u"KALREPEAT", 263, 0}};
constexpr WizardWord kCorrectionWords[] = {{u"KORVPLUS", 306, 1}, {u"KORVMINUS", 306, 0}, {u"INOISEON", 307, 1},
                                           {u"INOISEOFF", 307, 0}, {u"KORREPEAT", 302, 0}};

// The remote wizard words; false when an "ABSVOL" number is malformed.
bool WizardWords(const WordMatcher& m, const QString& command, const WebStatus& st, IWebEffects& effects)
{
    // Calibration words reach the wizard only while it is open and accepts remote control. Every
    // word is tested, not only the first one that matches.
    if (st.cal.open && st.cal.ipEnabled) {
        for (const WizardWord& w : kCalibrationWords) {
            if (m.BeginsWith(w.word))
                effects.PostToCalibrationWizard(w.code, w.arg);
        }
    }
    // Without an open correction wizard that accepts remote control, nothing more is posted, and
    // the command still counts as handled.
    if (!st.korr.open || !st.korr.ipEnabled)
        return true;
    if (m.BeginsWith(u"KORNEXT"))
        effects.PostToCorrectionWizard(303, 1);
    else if (m.BeginsWith(u"KORCANCEL"))
        effects.PostToCorrectionWizard(305, 0);
    for (const WizardWord& w : kCorrectionWords) {
        if (m.BeginsWith(w.word))
            effects.PostToCorrectionWizard(w.code, w.arg);
    }
    if (m.BeginsWith(u"ABSVOL")) {
        const std::optional<int> level = AbsVolNumber(command);
        if (!level)
            return false;
        // Reached only for ABSVOL commands that do not begin with ABSVOL10, 20, 30, 40 or 50,
        // since SetCorrectionVolume answered those first under the same conditions.
        effects.PostToCorrectionWizard(306, *level);
    }
    return true;
}

} // namespace

QString WebCommands::CommandWord(const QString& documentPath)
{
    // Drops the first character and then a leading "js/" in any case: "/js/GETSTATUS" gives
    // "GETSTATUS".
    QString command = documentPath.mid(1);
    if (command.startsWith(QLatin1String("js/"), Qt::CaseInsensitive))
        command.remove(0, 3);
    return command;
}

bool WebCommands::SetCorrectionVolume(const QString& command, const WebStatus& status) const
{
    // Like every other wizard word: only while the operator allows remote control.
    if (!status.korr.open || !status.korr.ipEnabled)
        return false;
    const WordMatcher m(command);
    // The first matching level wins and posts its negated value: "ABSVOL30" posts 19 with -30.
    for (int level : {10, 20, 30, 40, 50}) {
        if (m.BeginsWith(QString(QLatin1String("ABSVOL")) + QString::number(level))) {
            effects_.PostToCorrectionWizard(19, -level);
            return true;
        }
    }
    return false;
}

std::optional<QString> WebCommands::Answer(const QString& command, const WebStatus& st) const
{
    const WordMatcher m(command);
    // The order of the tests decides which word a command matches first; GETSTATUS alone must
    // match exactly.
    if (m.BeginsWith(u"GETWERT"))
        return Field(st.aFeldWert, LastDigit(command), "Invalid Wert Request: ");
    if (m.BeginsWith(u"GETLABEL"))
        return Field(st.aFeldLabel, LastDigit(command), "Invalid Label Request: ");
    if (SetCorrectionVolume(command, st))
        return QString();
    if (m.BeginsWith(u"STARTPINK")) {
        // Pink noise starts only in measuring status 1 and stops only in status 4; the word is
        // answered either way.
        if (st.statusMessung == 1) {
            effects_.PostMainCommand(MainCmd::TestNoise, 1);
            effects_.PostMainCommand(MainCmd::RefreshValues, 7);
        }
        return QString();
    }
    if (m.BeginsWith(u"STOPPINK")) {
        if (st.statusMessung == 4) {
            effects_.PostMainCommand(MainCmd::TestNoise, 0);
            effects_.PostMainCommand(MainCmd::RefreshValues, 7);
        }
        return QString();
    }
    if (m.BeginsWith(u"PEAKRESET")) {
        if (st.statusMessung == 1 || st.statusMessung == 4)
            effects_.ResetPeakHold();
        return QString();
    }
    if (m.BeginsWith(u"GETHEADER"))
        return st.veranstaltung;
    if (m.Equals(u"GETSTATUS"))
        return StatusText(st);

    if (!WizardWords(m, command, st, effects_))
        return std::nullopt;
    // An unknown word also ends here with an empty answer, which the reply shows as "---".
    return QString();
}


QString WebCommands::StatusText(const WebStatus& st)
{
    QString r;
    r.reserve(128);
    // Every number is followed by a semicolon; statusInfo, added last, is not.
    const auto add = [&r](qint64 v) {
        r += QString::number(v);
        r += QLatin1Char(';');
    };
    for (quint32 v : st.aStatusWert)
        add(v);
    add(st.statusMessung);
    for (quint32 v : st.aStatusColor)
        add(v);
    for (quint32 v : st.aStatusLabel)
        add(v);
    add(st.numBlocks);
    r += QString::number(st.statusInfo);

    const auto tail = [&r](const QString& item) {
        r += QLatin1Char(';');
        r += item;
    };
    // Extra fields follow only in status 3, with calibration values or the calibration log, and in
    // status 5, with the correction wizard's text.
    if (st.statusMessung == 3) {
        tail(QString::number(st.kalStatus));
        if (st.cal.open) {
            tail(QString::number(Rounded(st.cal.crest * 10.0)));
            tail(QString::number(Truncated(st.cal.maxDb)));
            tail(QString::number(st.cal.seconds));
            tail(QString::number(st.cal.micId));
            if (st.kalStatus == 4)
                tail(st.cal.infoText);
        } else if (st.hasCalLog) {
            tail(QString::number(Rounded(st.calLogAverage)));
            tail(QString::number(st.warnPeak));
            tail(QString::number(st.werteAnzahl));
            tail(QString::number(Rounded(st.offDif * 100.0)));
        }
    }
    if (st.statusMessung == 5 && st.korr.open && st.korr.useIp)
        tail(st.korr.webString);

    // The prefix counts the UTF-16 characters of the rest: "1;2" becomes "3;1;2".
    return QString::number(r.size()) + QLatin1Char(';') + r;
}

WebReply WebCommands::HandleWebCommand(const QString& documentPath, const QString& acceptEncoding,
                                       const WebStatus& status) const
{
    WebReply reply;
    const std::optional<QString> answer = Answer(CommandWord(documentPath), status);
    // Only a malformed ABSVOL number yields no answer, and then the reply has no body.
    if (!answer) {
        reply.hasBody = false;
        return reply;
    }
    reply.text = answer->isEmpty() ? QStringLiteral("---") : *answer;
    // The mode is chosen from the text's character count, not from its UTF-8 byte count.
    const WebCompression mode = GetCompressionMode(reply.text.size(), acceptEncoding);
    const QByteArray utf8 = reply.text.toUtf8();
    reply.body = mode == WebCompression::None ? utf8 : CompressBytes(utf8, mode);
    reply.contentEncoding = ContentEncodingName(mode);
    return reply;
}
