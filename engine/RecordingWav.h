#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <vector>

// The WAV file of a recording around a limit violation: mono, 16 bit, 48000 Hz,
// the samples followed by a LIST/INFO chunk with the event name, the track number
// and the program's mark.

// A ring sample (full scale 1.0) as a 16-bit value. Values beyond full scale are
// clipped rather than wrapped, so an overload never turns into its opposite sign.
qint16 RecordSample(double value);

// The whole file. eventName is already in the system's 8-bit code page; an empty
// name leaves the INAM chunk out.
QByteArray BuildRecordingWav(const std::vector<qint16>& samples, const QByteArray& eventName, int track);

// Recording file name beside the protocol: protocol name less its extension +
// "_REC_" + number + ".WAV". Without a usable protocol name the base is
// "Dummy_Save" + a random number from 0 to 6008.
QString RecordingFileName(const QString& protocolFile, int recId);
