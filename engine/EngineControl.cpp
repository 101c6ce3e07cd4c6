#include "engine/EngineControl.h"

#include "engine/EngineGlobals.h"
#include "engine/IEngineNotices.h"
#include "engine/IEngineRunHost.h"
#include "engine/IEngineStatusView.h"
#include "engine/TCalcer.h"
#include "engine/TVuThread.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace {

using Guard = std::lock_guard<std::mutex>;

// Command codes posted to the main window.
constexpr int kCmdBringToFront = 4;
constexpr int kCmdRepaintGraph = 2;
constexpr int kCmdMaxValuesMemo = 11;
constexpr int kCmdEvaluateStatus = 15;
constexpr int kCmdTestNoise = 18;
constexpr int kCmdBlockSummary = 42;
constexpr int kCmdRefreshValues = 45;
constexpr int kCmdBackup = 258;

constexpr int kRoleLimit = 2;

// Texts.
constexpr int kTxtStartColon = 40;        // ": Start "
constexpr int kTxtMeasuringSinceStart = 41; // "Measuring, started: "
constexpr int kTxtNextPeriodStatus = 61;  // "Next Period: "
constexpr int kTxtEndOfMeasurement = 64;  // ": End of Measurement"
constexpr int kTxtMeasuring = 73;    // "Measuring, Started: "
constexpr int kTxtNextPeriod = 74;   // ", Next Period: "
constexpr int kTxtMeasuringSince = 75;
constexpr int kTxtProgram = 101;     // "Orbalen 2025"
constexpr int kTxtMax = 117;         // " max: "
constexpr int kTxtStart = 425;
constexpr int kTxtEnd = 426;
constexpr int kTxtStartingAt = 575;
constexpr int kTxtSpecialEvents = 861;
constexpr int kTxtExceed = 896;
constexpr int kTxtFallBelow = 897;
constexpr int kTxtOkay = 1054;
constexpr int kTxtHintInfo = 1118;
constexpr int kTxtHintResetMax = 1119;

const QString kDb = QStringLiteral(" dB");
const QString kNone = GetNoValueText();

// Events must never stop a measurement: a failing handler is logged and dropped.
template <typename F>
void Guarded(const char* what, F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning().noquote() << what << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << what << "failed";
    }
}

} // namespace

EngineControl::EngineControl(const std::atomic<bool>& measuring, View view)
    : measuring_(measuring)
    , view_(view)
    , values_(std::make_unique<EngineValues>())
{
}

EngineControl::~EngineControl()
{
    StopCalcer();
    StopVuThread();
}

void EngineControl::SetData(TDaten* defaults, TDaten* running, TDaten* display)
{
    defaults_ = defaults;
    running_ = running;
    display_ = display;
}

TDateTime EngineControl::Now() const
{
    return now_ ? now_() : NowCorrected();
}

int EngineControl::Decimals() const
{
    return defaults_ ? std::clamp(defaults_->limits().GetNKS(), 0, 3) : 1;
}

QString EngineControl::FormatLevel(double dB) const
{
    return FormatFixed(dB, Decimals());
}

qint32 EngineControl::ReadClips() const
{
    return ClipCounter.load();
}

// ---------------------------------------------------------------- set-up

void EngineControl::SetFullScale(int measure, double dB)
{
    if (measure < 0 || measure > 2)
        return;
    Guard lock(DisplayValuesLock);
    dv_.fullScale[measure] = dB;
}

CalcerSetup EngineControl::BuildSetup() const
{
    CalcerSetupSource s;
    s.regulation = &regulation_;
    s.defaults = defaults_;
    s.fullScale = dv_.fullScale;
    s.inputAssignment = inputAssignment_;
    s.returnTime = returnTime_;
    s.isFindPeak = isFindPeak_;
    s.useRefForLLF = useRefForLLF_;
    return BuildCalcerSetup(s);
}

void EngineControl::PublishSetup()
{
    host_.Publish(BuildSetup());
}

void EngineControl::ResetCalculation()
{
    PublishSetup();
    if (calcer_)
        calcer_->ResetCalculation(GetTimeOffset(), ++setupGeneration_);
}

void EngineControl::NewOffset(qint32 offsetMs)
{
    if (calcer_)
        calcer_->NewOffset(offsetMs);
}

// ---------------------------------------------------------------- threads

void EngineControl::StartCalcer()
{
    StopCalcer();
    if (!rings_)
        return;
    try {
        werte_ = std::make_unique<TWertCreate>(*values_);
        if (utcToLocal_)
            werte_->SetUtcToLocal(utcToLocal_);
        calcer_ = std::make_unique<TCalcer>(*rings_, *values_, recordRing_);
        calcer_->SetHost(&host_);
        calcer_->SetValueLayer(werte_.get());
        if (utcToLocal_)
            calcer_->SetUtcToLocal(utcToLocal_);
        // The new engine sets itself up at its first turn, with today's clock offset;
        // its generations go on from the last engine's.
        PublishSetup();
        calcer_->ResetCalculation(GetTimeOffset(), ++setupGeneration_);
        if (threadsEnabled_)
            calcer_->Start();
    } catch (const std::exception& e) {
        qWarning().noquote() << "the calculation thread could not be started:" << e.what();
        calcer_.reset();
        werte_.reset();
    }
}

void EngineControl::StopCalcer()
{
    try {
        if (calcer_) {
            calcer_->Terminate();
            calcer_->WaitFor();
        }
    } catch (...) {
        qWarning() << "the calculation thread did not stop cleanly";
    }
    calcer_.reset();
    werte_.reset();
}

void EngineControl::StartVuThread()
{
    StopVuThread();
    if (!rings_)
        return;
    try {
        vu_ = std::make_unique<TVuThread>(*rings_);
        vu_->SetHost(&host_);
        if (threadsEnabled_)
            vu_->Start();
    } catch (const std::exception& e) {
        qWarning().noquote() << "the level-meter thread could not be started:" << e.what();
        vu_.reset();
    }
}

void EngineControl::StopVuThread()
{
    try {
        if (vu_) {
            vu_->Terminate();
            vu_->WaitFor();
        }
    } catch (...) {
        qWarning() << "the level-meter thread did not stop cleanly";
    }
    vu_.reset();
}

// ---------------------------------------------------------------- live values

void EngineControl::FetchLeq()
{
    double leq = 0.0;
    {
        Guard lock(DisplayValuesLock);
        if (werte_)
            werte_->GetLeq(dv_.leq, dv_.leqProgress);
        else
            dv_.leq = 0.0;
        leq = dv_.leq;
    }
    LimitApproach(0, (defaults_ ? defaults_->limits().GetRealLeqLimit() : 0.0) - leq);
}

void EngineControl::FetchLeqK()
{
    double leqK = 0.0;
    {
        Guard lock(DisplayValuesLock);
        qint32 steps = 0;
        if (werte_)
            werte_->GetLeqk(dv_.leqKApproach, steps);
        else
            dv_.leqKApproach = 0.0;
        leqK = dv_.leqKApproach;
    }
    LimitApproach(1, (defaults_ ? defaults_->limits().GetRealLeqKLimit() : 0.0) - leqK);
}

void EngineControl::FetchPeak()
{
    if (!werte_)
        return;
    double level = 0.0;
    {
        Guard lock(DisplayValuesLock);
        werte_->GetPeak(dv_.peak1, dv_.peak2);
        if (dv_.peak1 > 0.0)
            level = 20.0 * std::log10(dv_.peak1) + dv_.fullScale[2];
    }
    LimitApproach(2, (defaults_ ? defaults_->limits().GetRealPeakLimit() : 0.0) - level);
}

void EngineControl::FetchLeqKElapsed()
{
    Guard lock(DisplayValuesLock);
    qint32 steps = 0;
    if (werte_) {
        werte_->GetLeqk(dv_.leqK, steps);
        dv_.leqKSeconds = static_cast<int>(std::trunc(steps * 0.125));
    } else {
        dv_.leqK = 0.0;
        dv_.leqKSeconds = 0;
    }
}

void EngineControl::FetchLeq120()
{
    Guard lock(DisplayValuesLock);
    dv_.leq120 = werte_ ? werte_->GetLeq120() : 0.0;
}

void EngineControl::FetchLeqFull()
{
    Guard lock(DisplayValuesLock);
    dv_.leqFull = werte_ ? werte_->GetLeqFull() : 0.0;
}

void EngineControl::FetchDisplayValues()
{
    FetchLeq();
    FetchPeak();
    FetchLeqK();
    FetchLeqKElapsed();
    FetchLeq120();
    FetchLeqFull();
}

void EngineControl::FetchMaxPeak()
{
    if (!Measuring() || !werte_)
        return;
    maxPeak_ = werte_->GetMaxPeak();
    maxPeakTime_ = werte_->GetMaxPeakTime();
}

void EngineControl::FetchMaxLeq()
{
    if (!werte_ || !Measuring())
        return;
    {
        Guard lock(DisplayValuesLock);
        dv_.maxLeq = werte_->GetMaxLeq();
        dv_.maxLeqTime = werte_->GetMaxLeqTime();
        dv_.maxLeqK = werte_->GetMaxLeqK();
        dv_.maxLeqKTime = werte_->GetMaxLeqKTime();
    }
    PostMainCommand(kCmdMaxValuesMemo, 0);
}

void EngineControl::ResetLeqDisplayValues()
{
    Guard lock(DisplayValuesLock);
    dv_.leqK = 0.0;
    dv_.maxLeq = 0.0;
    dv_.maxLeqK = 0.0;
    dv_.peakDisplayMax = 0.0;
    maxPeak_ = 0.0;
}

void EngineControl::ResetVuPeakLatch()
{
    Guard lock(DisplayValuesLock);
    if (vu_)
        vu_->resetPeakLatch();
}

DisplayValues EngineControl::Display() const
{
    Guard lock(DisplayValuesLock);
    return dv_;
}

double EngineControl::GetCPeak() const
{
    Guard lock(DisplayValuesLock);
    return dv_.peak1;
}

double EngineControl::GetCPeakV() const
{
    Guard lock(DisplayValuesLock);
    return dv_.peak2;
}

double EngineControl::GetLEQCal(bool isSecondChannel) const
{
    if (!werte_)
        return 0.0;
    return isSecondChannel ? werte_->GetCalLeqK2() : werte_->GetCalLeqK1();
}

double EngineControl::GetRMSSlow(bool isSecondChannel) const
{
    return werte_ ? werte_->GetRmsSlow(isSecondChannel) : 0.0;
}

double EngineControl::GetKalDiv() const
{
    return defaults_ ? defaults_->calibration().GetVMicCalVal() - defaults_->calibration().GetCalVal() : 0.0;
}

void EngineControl::LimitApproach(int index, double distance)
{
    if (index < 0 || index > 2 || regulation_.messungen[index].Status != kRoleLimit)
        return;
    const int bit = 1 << index;
    if (Measuring() && distance < aeLimit_) {
        if (limitOverLatch_ == 0) {
            PostMainCommand(kCmdBringToFront, 0);
            limitOverLatch_ |= bit;
        }
    } else {
        limitOverLatch_ &= ~bit;
    }
}

QString EngineControl::FormatHMS(qint64 seconds)
{
    const qint64 s = std::max<qint64>(seconds, 0);
    const qint64 hours = s / 3600;
    const qint64 minutes = s / 60 - 60 * hours;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(s % 60);
}

namespace {

// Whole seconds from a to b, 0 when b lies before a.
qint64 ElapsedSeconds(TDateTime a, TDateTime b)
{
    return std::max<qint64>(0, (TDateTimeToMs(b) - TDateTimeToMs(a)) / 1000);
}

} // namespace

QString EngineControl::GetRunTimeText() const
{
    if (!Measuring() || !running_)
        return FormatHMS(0);
    return FormatHMS(ElapsedSeconds(running_->run().GetStartTime(), Now()));
}

QString EngineControl::GetRemainingTimeText() const
{
    const qint64 duration = defaults_ ? static_cast<qint64>(defaults_->measures().GetMessDauer()) * 60 : 0;
    if (duration <= 0)
        return kNone;
    if (!Measuring() || !running_)
        return FormatHMS(duration);
    return FormatHMS(duration - ElapsedSeconds(running_->run().GetStartTime(), Now()));
}

// ---------------------------------------------------------------- records and blocks

void EngineControl::ResetRecordLatches()
{
    lastStoredValue_ = -1;
    lastBlockEnde_ = 0.0;
    werteClipLatch_ = 0;
    blockClipLatch_ = 0;
    ClipCounter.store(0);
}

void EngineControl::StoreNewValues(qint32 upToId)
{
    if (!running_ || !werte_)
        return;
    qint32 upTo = upToId;
    if (upToId < 0) {
        // The stop's final take-over: the measurement has already been marked as
        // ended, and every record the engine made up to its last belongs to it.
        upTo = werte_->GetSaveData(-1).id;
        if (upTo < 0)
            return;
    } else if (!Measuring()) {
        return;
    }
    if (upTo < lastStoredValue_) {
        // The engine numbers its records anew after each set-up: a lower id starts
        // a new series, whose records must not be taken for ones already stored.
        lastStoredValue_ = 0;
    }
    if (upTo <= lastStoredValue_)
        return;
    // Older records have left the value layer's ring; asking for them is useless.
    const qint32 from = std::max(lastStoredValue_ + 1, upTo - TWertCreate::kRingSize + 1);
    for (qint32 id = from; id <= upTo; ++id)
        StoreRecord(id);
    lastStoredValue_ = upTo;
    PostMainCommand(kCmdBackup, 0);
    StoreRecordDisplay(upTo);
}

void EngineControl::StoreRecord(qint32 id)
{
    TSaveIT6 r = werte_->GetSaveData(id);
    // A record gone from the ring comes back with id -1; its level says nothing
    // (an uncalibrated level may well lie below -1 dB).
    if (r.id < 0)
        return;
    const qint32 clips = ReadClips();
    r.clipCount = clips - werteClipLatch_;
    werteClipLatch_ = clips;
    running_->lists().AddWert(r);
}

void EngineControl::StoreRecordDisplay(qint32 id)
{
    if (!display_ || !werte_)
        return;
    const TSaveIT6 r = werte_->GetSaveData(id);
    if (r.id < 0)
        return;
    display_->lists().AddWert(r);
    PostMainCommand(kCmdRepaintGraph, 0);
}

void EngineControl::LeqBlockFinished()
{
    if (!Measuring())
        return;
    StoreBlock();
    ShowNextBlockTime();
}

void EngineControl::StoreBlock()
{
    qint32 index = -1;
    TBlockDaten7 b;
    {
        Guard lock(DisplayValuesLock);
        if (!werte_)
            return;
        b = werte_->GetBlockData();
        if (b.ende == lastBlockEnde_)
            return; // this block was taken over already
        lastBlockEnde_ = b.ende;
        const qint32 clips = ReadClips();
        b.clipCount = clips - blockClipLatch_;
        blockClipLatch_ = clips;
        if (running_)
            index = running_->lists().AddBlock(b);
        if (display_)
            display_->lists().AddBlock(b);
        view_.status.ShowNewestInterval();
    }
    ShowMeasuringStatus(index, b);
}

void EngineControl::ShowNextBlockTime()
{
    if (werte_ && Measuring()) {
        const TDateTime next = werte_->GetNextBlockTimeLocal();
        view_.status.SetStatusInfo(0, GetTextById(kTxtNextPeriodStatus) + DateText(next) + QLatin1Char(' ') + TimeText(next));
    } else {
        view_.status.SetStatusInfo(0, GetTextById(kTxtProgram));
    }
}

void EngineControl::ShowMeasuringStatusText()
{
    if (!Measuring())
        return;
    if (regulation_.messungen[0].Dauer <= 0) {
        const TDateTime start = running_ ? running_->run().GetStartTime() : Now();
        view_.status.SetStatusInfo(0, GetTextById(kTxtMeasuringSinceStart) + DateTimeText(start));
    } else if (werte_) {
        const TDateTime next = werte_->GetNextBlockTimeLocal();
        view_.status.SetStatusInfo(0, GetTextById(kTxtNextPeriodStatus) + DateText(next) + QStringLiteral(", ") + TimeText(next));
    }
}

void EngineControl::ShowMeasuringStatus(qint32 index, const TBlockDaten7& block)
{
    const TDateTime start = running_ ? running_->run().GetStartTime() : Now();
    QString text;
    if (defaults_ && defaults_->measures().GetIsInterval())
        text = GetTextById(kTxtMeasuring) + DateTimeText(start) + GetTextById(kTxtNextPeriod)
             + DateTimeText(block.next);
    else
        text = GetTextById(kTxtMeasuringSince) + DateTimeText(start);
    view_.status.SetStatusInfo(0, text);
    if (index >= 0)
        PostMainCommand(kCmdBlockSummary, index);
    view_.status.ResetIntervalMaxDisplay();
}

void EngineControl::MarkMeasurementStarted(const QString& name, TDateTime start)
{
    // Records and blocks of a set-up made before the start's last one belong to no
    // measurement: their events are dropped from here on.
    firstCurrentGeneration_ = setupGeneration_;
    mMemoLines_ << DateTimeText(start) + GetTextById(kTxtStartColon) << QString() << name
                << QStringLiteral("***");
    const TDateTime shownStart = running_ ? running_->run().GetStartTime() : start;
    QString status = GetTextById(kTxtMeasuringSinceStart) + DateTimeText(shownStart);
    startLineIndex_ = 0;
    if (defaults_ && defaults_->measures().GetIsInterval()) {
        mMemoLines_ << DateText(start) + QStringLiteral(", ") + TimeText(start) + QLatin1Char(' ') + GetTextById(kTxtStart);
        startLineIndex_ = static_cast<int>(mMemoLines_.size()) - 1;
        if (werte_) {
            const TDateTime next = werte_->GetNextBlockTimeLocal();
            // Two statements on one line: without the comma they run together.
            status += QStringLiteral(", ") + GetTextById(kTxtNextPeriodStatus) + DateText(next) + QStringLiteral(", ")
                      + TimeText(next);
        }
    }
    view_.status.SetStatusInfo(0, status);
    view_.status.SetStatusInfo(2, name);
    if (running_) {
        Guard lock(DisplayValuesLock);
        dv_.refEnergyType3 = DisplayValues::RefEnergyOfLimit(running_->limits().GetRealLeqLimit());
    }
}

void EngineControl::AddEndMemoLine()
{
    const TDateTime stop = running_ ? running_->run().GetStopTime() : Now();
    mMemoLines_ << DateTimeText(stop) + GetTextById(kTxtEndOfMeasurement);
}

void EngineControl::ClearMemo()
{
    mMemoLines_.clear();
    startLineIndex_ = 0;
}

void EngineControl::AddBlockSummary(qint32 index)
{
    if (!defaults_ || !defaults_->measures().GetIsInterval() || !running_)
        return;
    if (index < 0 || index >= running_->lists().GetNumBlocks()) {
        view_.status.RepaintIntervalList();
        return;
    }
    TBlockDaten7 b;
    running_->lists().GetBlock(index, b);
    if (startLineIndex_ > 0) {
        while (mMemoLines_.size() > startLineIndex_)
            mMemoLines_.removeLast();
    }
    const int lang = CurrentLanguage();
    const QString startingAt = GetTextById(kTxtStartingAt);
    mMemoLines_ << GetTextById(kTxtStart) + QStringLiteral(": ") + DateTimeText(b.start);
    if (running_->measures().InsProtokoll(0)) {
        const QString label = running_->measures().GetLEQLabel(lang);
        mMemoLines_ << label + QStringLiteral(": ") + (b.leq > 0.0 ? FormatLevel(b.leq) + kDb : kNone);
        if (b.LeqHighTime > 0.0 && running_->measures().ForceProt(0))
            mMemoLines_ << label + QStringLiteral(" > ") + QString::number(running_->limits().GetMaxLEQ()) + kDb + QLatin1Char(' ')
                               + startingAt + QLatin1Char(' ') + DateTimeText(b.LeqHighTime);
    }
    if (running_->measures().InsProtokoll(1)) {
        const QString label = running_->measures().GetLEQKLabel(lang);
        mMemoLines_ << label + QStringLiteral(": ") + (b.leqK > 0.0 ? FormatLevel(b.leqK) + kDb : kNone);
        // The block knows only when its short Leq was highest; that moment lies in
        // the exceedance, so it is shown when the highest value was over the limit.
        if (running_->measures().ForceProt(1) && b.LeqKHighTime > 0.0 && b.leqK > running_->limits().GetRealLeqKLimit())
            mMemoLines_ << label + QStringLiteral(" > ") + QString::number(running_->limits().GetMaxLeqK()) + QStringLiteral("dB ")
                               + startingAt + QLatin1Char(' ') + DateTimeText(b.LeqKHighTime);
    }
    if (running_->measures().InsProtokoll(2)) {
        const QString label = running_->measures().GetPeakLabel();
        if (b.dBCMax > 0.0) {
            QString line = label + QStringLiteral(": ") + FormatLevel(b.dBCMax) + kDb + QStringLiteral(", ")
                         + DateTimeText(b.PeakHighTime);
            if (b.dBCMax > running_->limits().GetMaxPeak() && running_->measures().ForceProt(2))
                line += QStringLiteral(" > ") + QString::number(running_->limits().GetMaxPeak()) + kDb;
            mMemoLines_ << line;
        } else {
            mMemoLines_ << label + QStringLiteral(": ") + kNone;
        }
    }
    mMemoLines_ << GetTextById(kTxtEnd) + QStringLiteral(": ") + DateTimeText(b.ende);
    mMemoLines_ << QStringLiteral("***");
    if (Measuring()) {
        mMemoLines_ << DateText(b.ende) + QStringLiteral(", ") + TimeText(b.ende) + QLatin1Char(' ') + GetTextById(kTxtStart);
        startLineIndex_ = static_cast<int>(mMemoLines_.size()) - 1;
    }
    view_.status.RepaintIntervalList();
}

void EngineControl::UpdateMaxValuesMemo()
{
    if (werte_ && Measuring() && defaults_ && !defaults_->measures().GetIsInterval()) {
        const TDaten& labels = running_ ? *running_ : *defaults_;
        const int lang = CurrentLanguage();
        const QString maxText = GetTextById(kTxtMax);
        auto line = [&](const QString& label, double value, TDateTime time) {
            return label + maxText + FormatFixed(value, Decimals()) + kDb + QLatin1Char(' ') + DateTimeText(time);
        };
        mMemoLines_.clear();
        mMemoLines_ << GetTextById(kTxtStart) + QStringLiteral(": ") + DateTimeText(defaults_->run().GetStartTime());
        mMemoLines_ << QString();
        const auto& m = regulation_.messungen;
        if (m[0].Status > 0)
            mMemoLines_ << line(labels.measures().GetLEQLabel(lang), werte_->GetMaxLeq(), werte_->GetMaxLeqTime());
        if (m[1].Status > 0)
            mMemoLines_ << line(labels.measures().GetLEQKLabel(lang), werte_->GetMaxLeqK(), werte_->GetMaxLeqKTime());
        if (m[2].Status > 0)
            mMemoLines_ << line(labels.measures().GetPeakLabel(), werte_->GetMaxPeak(), werte_->GetMaxPeakTime());
    }
    view_.status.RepaintLimitsPanel();
}

void EngineControl::PrepareMeasurementData(const QString& baseName, int decimals, const QString& backupFolder,
                                           const QString& defaultFile)
{
    if (baseName.isEmpty() || !running_ || !defaults_)
        return;
    ResetVuPeakLatch();
    running_->run().SetLEQmax(0.0, 0.0);
    running_->run().SetLEQKmax(0.0, 0.0);
    running_->run().SetPeakMax(0.0, 0.0);
    running_->SetDaten(*defaults_);
    {
        Guard lock(DisplayValuesLock);
        dv_.maxLeq = 0.0;
        dv_.maxLeqK = 0.0;
    }
    view_.run.CloseKorrTextEditor();
    view_.run.RegMarkMeasuring();
    running_->limits().SetNKS(decimals);
    defaults_->limits().SetNKS(decimals);
    view_.status.UpdateBigValueFont();
    if (!running_->backup().StartMessung(backupFolder)) {
        qWarning().noquote() << "the backup set could not be started in" << backupFolder;
        view_.run.BackupStartFailed(backupFolder);
    }
    defaults_->techTexts().SetSaveName(defaultFile);
    if (display_)
        running_->CopyTo(*display_);
}

void EngineControl::ApplyRegulationToData()
{
    if (defaults_) {
        const auto& m = regulation_.messungen;
        auto round = [](double v) { return static_cast<qint32>(RoundHalfEven(v)); };
        defaults_->limits().SetWarnPeak(round(m[2].Gelb));
        defaults_->limits().SetMaxPeak(round(m[2].Rot));
        defaults_->limits().SetWarnLEQ(round(m[0].Gelb));
        defaults_->limits().SetMaxLEQ(round(m[0].Rot));
        defaults_->limits().SetWarnLeqK(static_cast<quint32>(std::max(0, round(m[1].Gelb))));
        defaults_->limits().SetMaxLeqK(round(m[1].Rot));
        defaults_->measures().SetLEQDauer(m[0].Dauer);
        defaults_->measures().SetFilter(0, m[0].Filter);
        defaults_->measures().SetLEQKurzDauer(m[1].Dauer);
        defaults_->measures().SetFilter(1, m[1].Filter);
        defaults_->measures().SetPeakWerte(m[2].Dauer);
        defaults_->measures().SetFilter(2, m[2].Filter);
    }
    view_.status.RepaintTopAndMiddleAreas();
}

qint32 EngineControl::StopValueRecording()
{
    if (!running_)
        return -1;
    bool signalled = false;
    {
        // The engine never takes this lock, so it closes its last block meanwhile.
        Guard lock(DisplayValuesLock);
        if (calcer_) {
            RequestStop();
            signalled = CalcStopEvent.Wait(std::chrono::milliseconds(stopWaitMs_));
        }
    }
    return TakeStopValues(signalled);
}

void EngineControl::RequestStop()
{
    if (!calcer_)
        return;
    calcer_->StopIt();
    if (stopHook_)
        stopHook_();
}

qint32 EngineControl::TakeStopValues(bool engineAnswered)
{
    if (!running_)
        return -1;
    TBlockDaten7 block;
    if (werte_)
        block = werte_->GetBlockData();
    // Only a block the engine closed for this stop is new: without its signal, or
    // with a moving window, the value layer still holds a block already taken over
    // (or one of an earlier measurement).
    const bool signalled = engineAnswered && calcer_;
    const bool newBlock = signalled && defaults_ && defaults_->measures().GetIsInterval() && block.ende != lastBlockEnde_;
    running_->run().SetStopTime(newBlock ? block.ende : Now());
    view_.status.SetStatusInfo(0, GetTextById(kTxtProgram));
    StoreNewValues(-1);

    qint32 index = -1;
    if (newBlock) {
        const qint32 clips = ReadClips();
        block.clipCount = clips - blockClipLatch_;
        blockClipLatch_ = clips;
        lastBlockEnde_ = block.ende;
        index = running_->lists().AddBlock(block);
    }
    if (werte_) {
        running_->run().SetPeakMax(werte_->GetMaxPeak(), werte_->GetMaxPeakTime());
        running_->run().SetLEQmax(werte_->GetMaxLeq(), werte_->GetMaxLeqTime());
        running_->run().SetLEQKmax(werte_->GetMaxLeqK(), werte_->GetMaxLeqKTime());
        running_->run().SetLEQ120(werte_->GetLeq120());
        running_->run().SetLeqFull(werte_->GetLeqFull());
    }
    view_.run.SaveRunningData();
    if (newBlock) {
        if (display_)
            display_->lists().AddBlock(block);
        view_.status.ShowNewestInterval();
        AddBlockSummary(index);
    }
    return index;
}

// ---------------------------------------------------------------- limit states and events

void EngineControl::SetStatusLeq(int state)
{
    if (state == statusLeq_)
        return;
    if (statusLeq_ == 2)
        LeqEvent(0);
    else if (state == 2)
        LeqEvent(1);
    statusLeq_ = state;
}

void EngineControl::SetStatusLeqK(int state)
{
    if (state == statusLeqK_)
        return;
    if (statusLeqK_ == 2)
        LeqKEvent(0);
    else if (state == 2)
        LeqKEvent(1);
    statusLeqK_ = state;
}

void EngineControl::SetStatusPeak(int state)
{
    if (state == statusPeak_)
        return;
    if (statusPeak_ == 2)
        Guarded("peak limit event", [&] { view_.notices.PeakLimitEvent(0); });
    else if (state == 2)
        Guarded("peak limit event", [&] { view_.notices.PeakLimitEvent(1); });
    statusPeak_ = state;
}

void EngineControl::ResetStatusLatches()
{
    statusPeak_ = -1;
    statusLeq_ = -1;
    statusLeqK_ = -1;
}

void EngineControl::LeqEvent(int type)
{
    Guarded("Leq event", [&] {
        const QString label = defaults_ ? defaults_->measures().GetLEQLabel(CurrentLanguage()) : QString();
        const bool forced = defaults_ && defaults_->measures().ForceProt(0);
        switch (type) {
        case 0:
            view_.notices.RetriggerRecording();
            if (defaults_ && !defaults_->measures().GetIsInterval() && Measuring() && forced)
                SpecialEvent(GetTextById(kTxtFallBelow) + QLatin1Char(' ') + label, false, false);
            break;
        case 1:
            if (forced && Measuring()) {
                SpecialEvent(GetTextById(kTxtExceed) + QLatin1Char(' ') + label, true, false);
                view_.notices.StartTriggeredRecording();
            }
            break;
        case 2:
            if (!werte_ || !Measuring())
                break;
            if (defaults_ && defaults_->measures().GetIsInterval()) {
                const qint32 limit = running_ ? running_->limits().GetMaxLEQ() : defaults_->limits().GetMaxLEQ();
                const TDateTime high = calcer_ ? calcer_->GetLeqHighTime() : 0.0;
                mMemoLines_ << label + QStringLiteral(" > ") + QString::number(limit) + kDb + QLatin1Char(' ')
                                   + GetTextById(kTxtStartingAt) + QLatin1Char(' ') + DateTimeText(high);
            } else {
                {
                    Guard lock(DisplayValuesLock);
                    dv_.maxLeq = werte_->GetMaxLeq();
                    dv_.maxLeqTime = werte_->GetMaxLeqTime();
                    dv_.maxLeqK = werte_->GetMaxLeqK();
                    dv_.maxLeqKTime = werte_->GetMaxLeqKTime();
                }
                PostMainCommand(kCmdMaxValuesMemo, 0);
            }
            break;
        default:
            break;
        }
    });
}

void EngineControl::LeqKEvent(int type)
{
    Guarded("short-Leq event", [&] {
        const QString label = defaults_ ? defaults_->measures().GetLEQKLabel(CurrentLanguage()) : QString();
        const bool forced = defaults_ && defaults_->measures().ForceProt(1);
        if (type == 0) {
            view_.notices.RetriggerRecording();
            if (Measuring() && forced)
                SpecialEvent(GetTextById(kTxtFallBelow) + QLatin1Char(' ') + label, false, false);
        } else if (type == 1 && forced && Measuring()) {
            SpecialEvent(GetTextById(kTxtExceed) + QLatin1Char(' ') + label, true, false);
            view_.notices.StartTriggeredRecording();
        }
    });
}

void EngineControl::SpecialEvent(const QString& text, bool showIcon, bool showNoRun)
{
    Guarded("special event", [&] {
        const TDateTime now = Now();
        if (Measuring() && running_) {
            running_->lists().AddSmsAt(text, now);
            view_.status.ShowNewestMessage();
        } else if (showNoRun) {
            view_.notices.ShowMessageText(text, kTxtSpecialEvents, kTxtOkay);
        }
        mEventLines_.prepend(TimeText(now) + QStringLiteral(": ") + text);
        if (showIcon && Measuring())
            view_.notices.ShowTrayNotice(GetTextById(kTxtProgram) + QStringLiteral(": ") + text,
                                 text + QLatin1Char('\n') + DateTimeText(now));
    });
}

void EngineControl::ThreadProblem(int kind)
{
    switch (kind) {
    case 0:
        SpecialEvent(GetTextById(1419), true, true);
        // What the ended engine stored is still in its value layer: take it over
        // before both are replaced.
        if (Measuring())
            StoreNewValues(-1);
        StartCalcer();
        if (Measuring()) {
            // The new engine numbers its records from 1 again.
            lastStoredValue_ = 0;
        }
        SpecialEvent(GetTextById(1420), true, true);
        break;
    case 1:
        SpecialEvent(GetTextById(1421), true, true);
        break;
    case 2:
        SpecialEvent(GetTextById(1422), true, true);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- loudest-spot search

void EngineControl::FindPeakClick(bool reference)
{
    if (!isFindPeak_ || useRefForLLF_ == reference)
        isFindPeak_ = !isFindPeak_;
    useRefForLLF_ = reference;
    PublishSetup();
    if (isFindPeak_)
        view_.run.BeginFindPeakMode();
    else
        view_.run.EndFindPeakMode();
    PostMainCommand(kCmdEvaluateStatus, 0);
    PostMainCommand(kCmdRefreshValues, 8);
}

void EngineControl::SetFindPeak(bool on)
{
    isFindPeak_ = on;
    view_.status.SetMiddleAreaHint(GetTextById(on ? kTxtHintResetMax : kTxtHintInfo));
}

void EngineControl::ResetFindPeakHold()
{
    if (!isFindPeak_ || !werte_)
        return;
    werte_->ResetRMSPeak();
    werte_->ResetRMSPeakP();
}

void EngineControl::StopFindPeak()
{
    if (!isFindPeak_)
        return;
    isFindPeak_ = false;
    PublishSetup();
    view_.run.StopFindPeakMode();
    PostMainCommand(kCmdRefreshValues, 0);
    PostMainCommand(kCmdTestNoise, 0);
}
