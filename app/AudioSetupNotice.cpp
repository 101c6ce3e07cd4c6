/*
 * Builds the audio set-up notice. AudioSetupInfoText turns an AudioSetupInfo into CR LF separated
 * lines, choosing which lines to write by ioMode. AudioSetupNotice wraps that text in a
 * NoticeRequest that has a timeout and buttons. The request carries a recaption closure holding
 * its own copy of the info, which refills header, text and captions from the text table. It runs
 * once before the request is returned, and each later call reads the table again.
 */
#include "app/AudioSetupNotice.h"

#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kTimeoutMs = 15000;

} // namespace

QString AudioSetupInfoText(const AudioSetupInfo& in)
{
    // The device text always comes first, followed by an empty line; an ioMode outside 0..2
    // returns only these.
    QString t = in.deviceText + kCrLf + kCrLf;
    switch (in.ioMode) {
    case 0:
        // Mode 0 writes two lines, each picking one of two texts: the first by soundExt, the
        // second by highRes.
        t += GetTextById(in.soundExt ? 7 : 8) + kCrLf + GetTextById(in.highRes ? 9 : 10) + kCrLf;
        break;
    case 1:
        t += GetTextById(715) + QLatin1Char(' ') + in.asioDeviceName + kCrLf;
        // The rate is divided by 1000, so 44100 is passed as 44.1; without a known rate the line
        // is left out.
        if (in.asioSampleRate)
            t += FormatText(GetTextById(1436), {FormatShortest(*in.asioSampleRate / 1000.0)}) + kCrLf;
        // The mic label has no line end of its own: the reference line, written only with
        // twoInputs, starts with one, and the two CR LF that follow close whichever line came
        // last.
        t += GetTextById(264) + in.asioMicLabel;
        if (in.twoInputs)
            t += kCrLf + GetTextById(265) + in.asioRefLabel;
        t += kCrLf + kCrLf;
        // While measuring, an extra empty line precedes the single text; otherwise two text lines
        // follow at once.
        if (in.measuring)
            t += kCrLf + GetTextById(12) + kCrLf;
        else
            t += GetTextById(13) + kCrLf + GetTextById(14) + kCrLf;
        break;
    case 2:
        t += GetTextById(851) + kCrLf;
        if (in.layerPresent) {
            t += in.captureName + (in.captureMono ? QStringLiteral(" (Mono)") : QString()) + kCrLf;
            // The volume is held in tenths, so 235 shows as 23.5 with one decimal; without a
            // volume the line is skipped.
            if (in.captureVolumeTenths)
                t += FormatText(GetTextById(1437), {FormatFixed(*in.captureVolumeTenths / 10.0, 1)}) + kCrLf;
            t += FormatText(GetTextById(1438), {QString::number(in.captureBits)})
               + (in.captureExclusive ? GetTextById(1439) : QString()) + kCrLf;
            // The render lines exist only with an output and, like all capture lines, only when
            // layerPresent is set.
            if (in.outputAvailable) {
                t += kCrLf + GetTextById(326) + kCrLf + in.renderName + kCrLf;
                t += FormatText(GetTextById(1440), {QString::number(in.renderBits), QString::number(in.renderBufferFrames)})
                   + kCrLf;
            }
        }
        break;
    default:
        break;
    }
    return t;
}

NoticeRequest AudioSetupNotice(const AudioSetupInfo& info)
{
    NoticeRequest r; // no anchor point: centred
    r.timeoutMs = kTimeoutMs;
    // Running out of time and the right button give the same answer, so a notice that closes
    // itself counts as closed.
    r.timeoutAnswer = kAnswerClose;
    r.rightAnswer = kAnswerClose;
    if (!info.measuring)
        r.leftAnswer = kAnswerAudioDialog;
    r.recaption = [info](NoticeRequest& n) {
        n.info = AudioSetupInfoText(info);
        n.header = GetTextById(18);
        n.rightCaption = GetTextById(19);
        // The empty left caption while measuring matches the left answer that was not set above.
        n.leftCaption = info.measuring ? QString() : GetTextById(20);
    };
    r.recaption(r);
    return r;
}
