#pragma once

#include "foundation/TBlockDaten7.h"
#include "foundation/TSMS.h"
#include "foundation/TSaveData13.h"
#include "foundation/TSaveIT6.h"

#include <QList>
#include <QString>

// What a protocol file reader found wrong with a file. The program writes every
// protocol whole, with times from its clock and levels from its measurement, so a
// file that breaks one of these rules was damaged after it was written (or is no
// protocol at all) and is never read as a good one.
enum class ProtocolProblem {
    None,
    Unreadable,  // the file cannot be read from its disk
    Damaged,     // header or texts cannot be read: damaged, or not a protocol
    Unsupported, // a version no release wrote
    Cut,         // it ends before what it announces (a text, the records), or a count below zero
    Time,        // a time no calendar date can be
    Level,       // a level no measurement can give
    Text,        // a text whose stored length cannot be right
    Setting,     // a setting of the header no release writes (a weighting, a mode, a role, a limit)
    NoEndMark,   // every record is there, the end mark behind them is not
};

// The problem as the reason of a failed open, one line in the current language
// ("the file is damaged: ..."); empty for None.
QString ProtocolProblemText(ProtocolProblem problem);

// A time of a protocol: a moment of the TDateTime range (the stored markers of a time
// not taken, 0 and -1, are such moments). Anything else cannot come from a clock.
bool PlausibleProtocolTime(TDateTime t);
// A level of a protocol: any level the measurement's arithmetic can give, the
// infinities of a silent input and NaN included, but no finite number beyond what
// the logarithm of any double gives (a few thousand dB).
bool PlausibleProtocolLevel(double dB);

// The format's own repairs of a header record, made after every load: a limit, the
// graph's range or top, a Leq duration or the peak's sample count beyond what a
// setting can be goes back to its default; a calibration or verification whose time
// or value is no number (or its time no date) is taken as not done, time and value 0.
void RepairProtocolHeader(TSaveData13& header);
// The first implausible time, level or setting of a header that was repaired (what a
// repair covers is not looked at again); None when all can be.
ProtocolProblem CheckProtocolHeader(const TSaveData13& header);
// The same for one record: a stored value, an interval block (its remark's length
// byte is checked where the record is read), an event message.
ProtocolProblem CheckValueRecord(const TSaveIT6& value);
ProtocolProblem CheckBlockRecord(const TBlockDaten7& block);
ProtocolProblem CheckMessageRecord(const TSMS& message);
// The same for the records of a protocol.
ProtocolProblem CheckProtocolRecords(const QList<TBlockDaten7>& blocks, const QList<TSaveIT6>& values,
                                     const QList<TSMS>& messages);
