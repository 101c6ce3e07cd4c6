/*
 * Keeps two process-wide atomics without a lock: a word of audio I/O bits, changed through atomic
 * or/and so that changes to different bits never overwrite each other, and a time offset in
 * milliseconds that every corrected time stamp adds. SetInputRunning(true) also posts a
 * main-thread message carrying the whole word. The rest are small text helpers for one-line
 * display, file names and line breaks.
 */
#include "foundation/SharedTools.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/StreamString.h"

#include <atomic>

namespace {

std::atomic<quint32> ioState{0};
std::atomic<qint32> timeOffsetMs{0};

// Read, change and write happen as one atomic step, so a bit set by another thread in between is
// never lost.
void setBit(quint32 bit, bool on)
{
    if (on)
        ioState.fetch_or(bit);
    else
        ioState.fetch_and(~bit);
}

} // namespace

void SetInputRunning(bool running)
{
    if (!running) {
        setBit(kIoInputRunning, false);
        return;
    }
    // fetch_or returns the word before the change; or-ing the bit again gives the word after it,
    // e.g. 0b110 before gives 0b111 as the message argument.
    const quint32 now = ioState.fetch_or(kIoInputRunning) | kIoInputRunning;
    PostMainMessage(kMsgInputStarted, MainCmd::InputStarted, now);
}

void ClearIoState() { ioState.store(0); }
bool IsInputRunning() { return ioState.load() & kIoInputRunning; }
bool HasOutput() { return ioState.load() & kIoHasOutput; }
void SetHasOutput(bool on) { setBit(kIoHasOutput, on); }
bool HasSecondInput() { return ioState.load() & kIoSecondInput; }
void SetHasSecondInput(bool on) { setBit(kIoSecondInput, on); }
quint32 IoStateFlags() { return ioState.load(); }

bool SetTimeOffset(qint32 ms)
{
    // exchange returns the previous offset, so true means a different value was stored.
    return timeOffsetMs.exchange(ms) != ms;
}

qint32 GetTimeOffset() { return timeOffsetMs.load(); }

TDateTime CorrectedTime(TDateTime local)
{
    return local + GetTimeOffset() / kMsPerDay;
}

TDateTime NowCorrected()
{
    return CorrectedTime(NowLocal());
}

QString JoinWithBullet(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral(" \u2022 ") + b;
}

QString FlattenLineBreaks(const QString& untrimmed)
{
    const QString text = TrimControl(untrimmed);
    const qsizetype e = text.size();
    QString out;
    out.reserve(e);
    for (qsizetype i = 0; i < e; ++i) {
        const QChar c = text.at(i);
        // CR LF counts as one break: "a\r\nb" becomes "a b", not "a  b".
        if (c == QLatin1Char('\r')) {
            out.append(QLatin1Char(' '));
            if (i + 1 < e && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out.append(QLatin1Char(' '));
        } else {
            out.append(c);
        }
    }
    return out;
}

QChar FilterEnterEscape(QChar key)
{
    if (key == QChar(13) || key == QChar(27))
        return QChar(0);
    return key;
}

QString CleanFileName(const QString& name)
{
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString out = name;
    for (QChar& c : out) {
        // Each control character, DEL (127) and each refused character becomes '_', e.g. "a/b:c"
        // becomes "a_b_c".
        if (c.unicode() < 32 || c.unicode() == 127 || kRefused.contains(c))
            c = QLatin1Char('_');
    }
    // A leading dot would hide the file from every folder listing.
    for (QChar& c : out) {
        if (c != QLatin1Char('.'))
            break;
        c = QLatin1Char('_');
    }
    return out;
}

QString NormalizeLineBreaks(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}
