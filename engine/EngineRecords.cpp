/*
 * Moves the engine's per-step records and finished blocks into the running measurement's lists and
 * the display copy, and builds a measurement's memo lines and status texts. lastStoredValue_,
 * series_ and lastBlockEnde_ remember what was already taken, so a late or repeated announcement
 * adds nothing twice. Two clip latches turn the shared ClipCounter into counts per record and per
 * block. Earlier records of a set-up older than the one current at the start are not stored.
 * StopValueRecording asks the engine to stop, waits for its answer and hands over to
 * TakeStopValues, which takes the last records and block and saves the running data. New data is
 * followed by a backup command posted to the main window.
 */
#include "engine/EngineRecords.h"

#include "engine/EngineCore.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineLiveValues.h"
#include "engine/IEngineRunHost.h"
#include "engine/IEventLine.h"
#include "engine/EngineStatusSignals.h"
#include "engine/TCalcer.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

namespace {

using EngineRecordsGuard = std::lock_guard<std::mutex>;

// Command codes posted to the main window.

// Texts.
constexpr int kTxtStartColon = 40;        // ": Start "
constexpr int kTxtMeasuringSinceStart = 41; // "Measuring, started: "
constexpr int kTxtNextPeriodStatus = 61;  // "Next Period: "
constexpr int kTxtEndOfMeasurement = 64;  // ": End of Measurement"
constexpr int kTxtMeasuring = 73;    // "Measuring, Started: "
constexpr int kTxtNextPeriod = 74;   // ", Next Period: "
constexpr int kTxtMeasuringSince = 75;
constexpr int kTxtRecordProgram = 101;     // "Orbalen 2025"
constexpr int kTxtMax = 117;         // " max: "
constexpr int kTxtStart = 425;
constexpr int kTxtEnd = 426;
constexpr int kTxtRecordStartingAt = 575;
constexpr int kTxtRecordsLost = 1577;

const QString kRecordDb = QStringLiteral(" dB");
const QString kNone = GetNoValueText();

qint32 ReadClips()
{
    return ClipCounter.load();
}

} // namespace

bool EngineRecords::IsCurrentEvent(quint32 generation) const
{
    // firstCurrentGeneration is set at each measurement start, so only set-ups from that one on
    // count.
    return generation >= core_.firstCurrentGeneration;
}

void EngineRecords::ResetRecordLatches()
{
    // -1 means nothing has been taken, so TakeRecords starts at id 0. ClipCounter goes to 0
    // together with both latches, so the first counts start from nothing.
    lastStoredValue_ = -1;
    lastBlockEnde_ = 0.0;
    werteClipLatch_ = 0;
    blockClipLatch_ = 0;
    ClipCounter.store(0);
}

void EngineRecords::StoreNewValues(qint32 upToId)
{
    if (!core_.werte)
        return;
    // The records TakeEarlier returns are drained before the current series is looked at.
    const bool earlier = TakeEarlierRecords();
    // A new set-up numbers its records from 1 again.
    if (const quint32 series = core_.werte->Generation(); series != series_) {
        series_ = series;
        // A series change sets a positive mark to 0, so the new series is taken from id 1 on; a
        // mark of -1 stays as it is.
        if (lastStoredValue_ > 0)
            lastStoredValue_ = 0;
    }
    const qint32 newest = core_.werte->GetSaveData(-1).id;
    // An announcement of an earlier set-up names an id of its own series.
    const qint32 upTo = upToId < 0 ? newest : std::min(upToId, std::max(newest, 0));
    // The stop's final take-over (-1) comes when the measurement has already been
    // marked as ended: every record the engine made up to its last belongs to it.
    if (core_.running && upTo >= 0 && (upToId < 0 || core_.Measuring()))
        TakeRecords(upTo);
    else if (earlier)
        RequestBackup();
    // The value layer keeps every record until it is taken here, however late that
    // is; what no measurement stores is needed by nobody after this.
    core_.werte->Taken(upTo);
    TellLosses();
}

bool EngineRecords::TakeEarlierRecords()
{
    bool stored = false;
    // Every earlier record is drained; only those of a current set-up during a measurement are
    // stored, and the rest are gone.
    for (const TWertCreate::Earlier& e : core_.werte->TakeEarlier()) {
        if (core_.running && core_.Measuring() && IsCurrentEvent(e.generation)) {
            StoreTaken(e.record);
            stored = true;
        }
    }
    return stored;
}

void EngineRecords::TellLosses()
{
    const TWertCreate::Losses lost = core_.werte->TakeLosses();
    // The loss is logged and, where an event line is set, written as a special event with showIcon
    // set.
    if (lost.count <= 0)
        return;
    const QString text = FormatText(GetTextById(kTxtRecordsLost),
        {QString::number(lost.count), DateTimeText(lost.first), DateTimeText(lost.last)});
    qWarning().noquote() << text;
    if (eventLine_)
        eventLine_->SpecialEvent(text, true, false);
}

void EngineRecords::TakeRecords(qint32 upTo)
{
    // A lower id is no new series (the value layer's generation tells that): it was
    // announced before records already taken.
    if (upTo <= lastStoredValue_)
        return;
    // The ids after the last taken one, up to upTo, are stored: a mark of 4 and an upTo of 7 store
    // 5, 6 and 7.
    for (qint32 id = lastStoredValue_ + 1; id <= upTo; ++id)
        StoreRecord(id);
    lastStoredValue_ = upTo;
    RequestBackup();
    StoreRecordDisplay(upTo);
}

void EngineRecords::RequestBackup()
{
    PostMainCommand(MainCmd::Backup, 0);
}

void EngineRecords::StoreRecord(qint32 id)
{
    const TSaveIT6 r = core_.werte->GetSaveData(id);
    // A record gone from the ring comes back with id -1 (the value layer counts it
    // as given up); its level says nothing (an uncalibrated level may well lie
    // below -1 dB).
    if (r.id >= 0)
        StoreTaken(r);
}

void EngineRecords::StoreTaken(TSaveIT6 r)
{
    const qint32 clips = ReadClips();
    // The clips since the last taken record: a counter of 130 after a latch of 120 gives 10.
    // core_.running is used here without a check; every caller tests it first.
    r.clipCount = clips - werteClipLatch_;
    werteClipLatch_ = clips;
    core_.running->lists().AddWert(r);
}

void EngineRecords::StoreRecordDisplay(qint32 id)
{
    if (!core_.display || !core_.werte)
        return;
    const TSaveIT6 r = core_.werte->GetSaveData(id);
    if (r.id < 0)
        return;
    // Only the newest record reaches the display, followed by a redraw.
    core_.display->lists().AddWert(r);
    PostMainCommand(MainCmd::RedrawGraph, 0);
}

void EngineRecords::LeqBlockFinished()
{
    // Blocks that finish outside a measurement are not taken here.
    if (!core_.Measuring())
        return;
    StoreBlock();
    ShowNextBlockTime();
}

void EngineRecords::StoreBlock()
{
    qint32 index = -1;
    TBlockDaten7 b;
    {
        EngineRecordsGuard lock(DisplayValuesLock);
        if (!core_.werte)
            return;
        b = core_.werte->GetBlockData();
        if (b.ende == lastBlockEnde_)
            return; // this block was taken over already
        lastBlockEnde_ = b.ende;
        const qint32 clips = ReadClips();
        // Blocks keep their own clip latch, separate from the records', so each block counts the
        // clips since the previous block.
        b.clipCount = clips - blockClipLatch_;
        blockClipLatch_ = clips;
        // index stays -1 without running data; in that case no backup is requested and no summary
        // is posted.
        if (core_.running)
            index = core_.running->lists().AddBlock(b);
        if (core_.display)
            core_.display->lists().AddBlock(b);
        emit core_.status.showNewestInterval();
    }
    if (index >= 0)
        RequestBackup();
    ShowMeasuringStatus(index, b);
}

void EngineRecords::ShowNextBlockTime()
{
    if (core_.werte && core_.Measuring()) {
        // Before the engine's set-up has published its grid there is no next block
        // yet: its announcement comes when there is.
        TDateTime next = 0.0;
        if (NextBlockLocal(next))
            emit core_.status.setStatusInfo(0, GetTextById(kTxtNextPeriodStatus) + DateText(next) + QLatin1Char(' ') + TimeText(next));
    } else {
        emit core_.status.setStatusInfo(0, GetTextById(kTxtRecordProgram));
    }
}

bool EngineRecords::NextBlockLocal(TDateTime& next) const
{
    // A UTC time of 0 or less means there is no block grid yet; next is then left unchanged.
    if (!core_.werte || core_.werte->GetNextBlockTimeUTC() <= 0)
        return false;
    next = core_.werte->GetNextBlockTimeLocal();
    return true;
}

void EngineRecords::ShowMeasuringStatusText()
{
    if (!core_.Measuring())
        return;
    // With no Leq duration the status names the start time; otherwise it names the next period
    // once that is known.
    if (core_.regulation.messungen[0].Dauer <= 0) {
        const TDateTime start = core_.running ? core_.running->run().GetStartTime() : core_.Now();
        emit core_.status.setStatusInfo(0, GetTextById(kTxtMeasuringSinceStart) + DateTimeText(start));
    } else if (core_.werte) {
        TDateTime next = 0.0;
        if (NextBlockLocal(next))
            emit core_.status.setStatusInfo(0, GetTextById(kTxtNextPeriodStatus) + DateText(next) + QStringLiteral(", ") + TimeText(next));
    }
}

void EngineRecords::ShowMeasuringStatus(qint32 index, const TBlockDaten7& block)
{
    const TDateTime start = core_.running ? core_.running->run().GetStartTime() : core_.Now();
    QString text;
    // Interval measurements name the next period from the block's next time; other measurements
    // name only the start.
    if (core_.defaults && core_.defaults->measures().GetIsInterval())
        text = GetTextById(kTxtMeasuring) + DateTimeText(start) + GetTextById(kTxtNextPeriod)
             + DateTimeText(block.next);
    else
        text = GetTextById(kTxtMeasuringSince) + DateTimeText(start);
    emit core_.status.setStatusInfo(0, text);
    if (index >= 0)
        PostMainCommand(MainCmd::AddBlockSummary, index);
    emit core_.status.resetIntervalMaxDisplay();
}

void EngineRecords::MarkMeasurementStarted(const QString& name, TDateTime start)
{
    // Records and blocks of a set-up made before the start's last one belong to no
    // measurement: their events are dropped from here on.
    core_.firstCurrentGeneration = core_.setupGeneration;
    // The memo header: a start line, an empty line, the measurement's name and a separator.
    mMemoLines_ << DateTimeText(start) + GetTextById(kTxtStartColon) << QString() << name
                << QStringLiteral("***");
    const TDateTime shownStart = core_.running ? core_.running->run().GetStartTime() : start;
    QString status = GetTextById(kTxtMeasuringSinceStart) + DateTimeText(shownStart);
    startLineIndex_ = 0;
    if (core_.defaults && core_.defaults->measures().GetIsInterval()) {
        mMemoLines_ << DateText(start) + QStringLiteral(", ") + TimeText(start) + QLatin1Char(' ') + GetTextById(kTxtStart);
        // The index of this pending start line lets AddBlockSummary replace it with the block's
        // summary.
        startLineIndex_ = static_cast<int>(mMemoLines_.size()) - 1;
        TDateTime next = 0.0;
        if (NextBlockLocal(next)) {
            // Two statements on one line: without the comma they run together.
            status += QStringLiteral(", ") + GetTextById(kTxtNextPeriodStatus) + DateText(next) + QStringLiteral(", ")
                      + TimeText(next);
        }
    }
    emit core_.status.setStatusInfo(0, status);
    emit core_.status.setStatusInfo(2, name);
    if (core_.running)
        live_.SetRefEnergyOfLimit(core_.running->limits().GetRealLeqLimit());
}

void EngineRecords::AddEndMemoLine()
{
    const TDateTime stop = core_.running ? core_.running->run().GetStopTime() : core_.Now();
    mMemoLines_ << DateTimeText(stop) + GetTextById(kTxtEndOfMeasurement);
}

// A startLineIndex_ of 0 means there is no pending start line, so AddBlockSummary trims nothing.
void EngineRecords::ClearMemo()
{
    mMemoLines_.clear();
    startLineIndex_ = 0;
}

void EngineRecords::AddBlockSummary(qint32 index)
{
    if (!core_.defaults || !core_.defaults->measures().GetIsInterval() || !core_.running)
        return;
    // An index outside the running block list only repaints the interval list.
    if (index < 0 || index >= core_.running->lists().GetNumBlocks()) {
        emit core_.status.repaintIntervalList();
        return;
    }
    TBlockDaten7 b;
    core_.running->lists().GetBlock(index, b);
    // The memo is cut back to startLineIndex_ lines, which drops the pending start line. On an
    // empty memo with the four header lines first, the start line sits at index 4, so the memo
    // goes back to four lines before the summary is added.
    if (startLineIndex_ > 0) {
        while (mMemoLines_.size() > startLineIndex_)
            mMemoLines_.removeLast();
    }
    const int lang = CurrentLanguage();
    const QString startingAt = GetTextById(kTxtRecordStartingAt);
    mMemoLines_ << GetTextById(kTxtStart) + QStringLiteral(": ") + DateTimeText(b.start);
    if (core_.running->measures().InsProtokoll(0)) {
        const QString label = core_.running->measures().GetLEQLabel(lang);
        // A level of 0 or less shows the no-value text.
        mMemoLines_ << label + QStringLiteral(": ") + (b.leq > 0.0 ? core_.FormatLevel(b.leq) + kRecordDb : kNone);
        if (b.LeqHighTime > 0.0 && core_.running->measures().ForceProt(0))
            mMemoLines_ << label + QStringLiteral(" > ") + QString::number(core_.running->limits().GetMaxLEQ()) + kRecordDb + QLatin1Char(' ')
                               + startingAt + QLatin1Char(' ') + DateTimeText(b.LeqHighTime);
    }
    if (core_.running->measures().InsProtokoll(1)) {
        const QString label = core_.running->measures().GetLEQKLabel(lang);
        mMemoLines_ << label + QStringLiteral(": ") + (b.leqK > 0.0 ? core_.FormatLevel(b.leqK) + kRecordDb : kNone);
        // The block knows only when its short Leq was highest; that moment lies in
        // the exceedance, so it is shown when the highest value was over the limit.
        if (core_.running->measures().ForceProt(1) && b.LeqKHighTime > 0.0 && b.leqK > core_.running->limits().GetRealLeqKLimit())
            mMemoLines_ << label + QStringLiteral(" > ") + QString::number(core_.running->limits().GetMaxLeqK()) + kRecordDb + QLatin1Char(' ')
                               + startingAt + QLatin1Char(' ') + DateTimeText(b.LeqKHighTime);
    }
    if (core_.running->measures().InsProtokoll(2)) {
        const QString label = core_.running->measures().GetPeakLabel();
        if (b.dBCMax > 0.0) {
            QString line = label + QStringLiteral(": ") + core_.FormatLevel(b.dBCMax) + kRecordDb + QStringLiteral(", ")
                         + DateTimeText(b.PeakHighTime);
            // The peak line gains the limit only when the maximum lies above it and ForceProt(2)
            // is set.
            if (b.dBCMax > core_.running->limits().GetMaxPeak() && core_.running->measures().ForceProt(2))
                line += QStringLiteral(" > ") + QString::number(core_.running->limits().GetMaxPeak()) + kRecordDb;
            mMemoLines_ << line;
        } else {
            mMemoLines_ << label + QStringLiteral(": ") + kNone;
        }
    }
    mMemoLines_ << GetTextById(kTxtEnd) + QStringLiteral(": ") + DateTimeText(b.ende);
    mMemoLines_ << QStringLiteral("***");
    // While measuring, a new pending start line at the block's end follows the summary; after the
    // end none is added.
    if (core_.Measuring()) {
        mMemoLines_ << DateText(b.ende) + QStringLiteral(", ") + TimeText(b.ende) + QLatin1Char(' ') + GetTextById(kTxtStart);
        startLineIndex_ = static_cast<int>(mMemoLines_.size()) - 1;
    }
    emit core_.status.repaintIntervalList();
}

void EngineRecords::UpdateMaxValuesMemo()
{
    // Only non-interval measurements rebuild the memo. It is cleared and then holds the start, an
    // empty line and one maximum line for each measure with a status above 0. The limits panel is
    // repainted in every case.
    if (core_.werte && core_.Measuring() && core_.defaults && !core_.defaults->measures().GetIsInterval()) {
        // Labels come from the running data when it is present, else from the defaults.
        const TDaten& labels = core_.running ? *core_.running : *core_.defaults;
        const int lang = CurrentLanguage();
        const QString maxText = GetTextById(kTxtMax);
        auto line = [&](const QString& label, double value, TDateTime time) {
            return label + maxText + FormatFixed(value, core_.Decimals()) + kRecordDb + QLatin1Char(' ') + DateTimeText(time);
        };
        mMemoLines_.clear();
        mMemoLines_ << GetTextById(kTxtStart) + QStringLiteral(": ") + DateTimeText(core_.defaults->run().GetStartTime());
        mMemoLines_ << QString();
        const auto& m = core_.regulation.messungen;
        if (m[0].Status > 0)
            mMemoLines_ << line(labels.measures().GetLEQLabel(lang), core_.werte->GetMaxLeq(), core_.werte->GetMaxLeqTime());
        if (m[1].Status > 0)
            mMemoLines_ << line(labels.measures().GetLEQKLabel(lang), core_.werte->GetMaxLeqK(), core_.werte->GetMaxLeqKTime());
        if (m[2].Status > 0)
            mMemoLines_ << line(labels.measures().GetPeakLabel(), core_.werte->GetMaxPeak(), core_.werte->GetMaxPeakTime());
    }
    emit core_.status.repaintLimitsPanel();
}

bool EngineRecords::PrepareMeasurementData(const QString& baseName, int decimals, const QString& defaultFile)
{
    // An empty base name or missing data changes nothing and returns false.
    if (baseName.isEmpty() || !core_.running || !core_.defaults)
        return false;
    live_.ResetVuPeakLatch();
    core_.running->run().SetLEQmax(0.0, 0.0);
    core_.running->run().SetLEQKmax(0.0, 0.0);
    core_.running->run().SetPeakMax(0.0, 0.0);
    // The running data is set from the defaults before its lists are cleared, so the measurement
    // starts with empty lists whatever that brought.
    core_.running->SetDaten(*core_.defaults);
    // The lists start empty: the header came with its counters.
    core_.running->lists().ClearWerte();
    core_.running->lists().ClearBlock();
    core_.running->lists().ClearSms();
    live_.ResetMaxLeqDisplay();
    core_.view.run.CloseKorrTextEditor();
    core_.running->limits().SetNKS(decimals);
    core_.defaults->limits().SetNKS(decimals);
    emit core_.status.updateBigValueFont();
    core_.defaults->techTexts().SetSaveName(defaultFile);
    // The display gets a copy of the running data only after all of it is set.
    if (core_.display)
        core_.running->CopyTo(*core_.display);
    return true;
}

void EngineRecords::ApplyRegulationToData()
{
    if (core_.defaults) {
        const auto& m = core_.regulation.messungen;
        // Rounds half to even: 84.5 becomes 84 and 85.5 becomes 86.
        auto round = [](double v) { return static_cast<qint32>(RoundHalfEven(v)); };
        core_.defaults->limits().SetWarnPeak(round(m[2].Gelb));
        core_.defaults->limits().SetMaxPeak(round(m[2].Rot));
        core_.defaults->limits().SetWarnLEQ(round(m[0].Gelb));
        core_.defaults->limits().SetMaxLEQ(round(m[0].Rot));
        // The short-Leq warning is clamped to 0 before the unsigned cast, so -3 becomes 0.
        core_.defaults->limits().SetWarnLeqK(static_cast<quint32>(std::max(0, round(m[1].Gelb))));
        core_.defaults->limits().SetMaxLeqK(round(m[1].Rot));
        core_.defaults->measures().SetLEQDauer(m[0].Dauer);
        core_.defaults->measures().SetFilter(0, m[0].Filter);
        core_.defaults->measures().SetLEQKurzDauer(m[1].Dauer);
        core_.defaults->measures().SetFilter(1, m[1].Filter);
        core_.defaults->measures().SetPeakWerte(m[2].Dauer);
        core_.defaults->measures().SetFilter(2, m[2].Filter);
    }
    emit core_.status.repaintTopAndMiddleAreas();
}

// Returns what TakeStopValues returns: the final block's index in the running list, or -1.
qint32 EngineRecords::StopValueRecording()
{
    if (!core_.running)
        return -1;
    bool signalled = false;
    {
        // The engine never takes this lock, so it closes its last block meanwhile.
        EngineRecordsGuard lock(DisplayValuesLock);
        if (core_.calcer) {
            RequestStop();
            // signalled is false on a timeout of stopWaitMs_, and it stays false with no
            // calculator.
            signalled = CalcStopEvent.Wait(std::chrono::milliseconds(stopWaitMs_));
        }
    }
    return TakeStopValues(signalled);
}

void EngineRecords::RequestStop()
{
    if (!core_.calcer)
        return;
    core_.calcer->StopIt();
    // stopHook_ runs after StopIt, and only when it is set.
    if (stopHook_)
        stopHook_();
}

qint32 EngineRecords::TakeStopValues(bool engineAnswered)
{
    if (!core_.running)
        return -1;
    TBlockDaten7 block;
    if (core_.werte)
        block = core_.werte->GetBlockData();
    // Only a block the engine closed for this stop is new: without its signal, or
    // with a moving window, the value layer still holds a block already taken over
    // (or one of an earlier measurement).
    const bool signalled = engineAnswered && core_.calcer;
    // Example: an answered stop whose block ends where lastBlockEnde_ already does adds no block.
    const bool newBlock = signalled && core_.defaults && core_.defaults->measures().GetIsInterval() && block.ende != lastBlockEnde_;
    // The stop time is the new block's end, or now when there is no new block.
    core_.running->run().SetStopTime(newBlock ? block.ende : core_.Now());
    emit core_.status.setStatusInfo(0, GetTextById(kTxtRecordProgram));
    // With -1, StoreNewValues takes every record up to the newest even though the flag is down.
    StoreNewValues(-1);

    qint32 index = -1;
    if (newBlock) {
        const qint32 clips = ReadClips();
        // The block's clips are counted as in StoreBlock, and lastBlockEnde_ keeps StoreBlock from
        // adding the block again.
        block.clipCount = clips - blockClipLatch_;
        blockClipLatch_ = clips;
        lastBlockEnde_ = block.ende;
        index = core_.running->lists().AddBlock(block);
    }
    if (core_.werte) {
        // The maxima are copied into the run before SaveRunningData, so the saved data holds them
        // along with the last block.
        core_.running->run().SetPeakMax(core_.werte->GetMaxPeak(), core_.werte->GetMaxPeakTime());
        core_.running->run().SetLEQmax(core_.werte->GetMaxLeq(), core_.werte->GetMaxLeqTime());
        core_.running->run().SetLEQKmax(core_.werte->GetMaxLeqK(), core_.werte->GetMaxLeqKTime());
        core_.running->run().SetLEQ120(core_.werte->GetLeq120());
        core_.running->run().SetLeqFull(core_.werte->GetLeqFull());
    }
    core_.view.run.SaveRunningData();
    // The display and the memo summary get the block only after the save.
    if (newBlock) {
        if (core_.display)
            core_.display->lists().AddBlock(block);
        emit core_.status.showNewestInterval();
        AddBlockSummary(index);
    }
    return index;
}
