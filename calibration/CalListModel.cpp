/*
 * Keeps the calibration list window's state over a TCalLog. DoFilter rebuilds filtered_, a vector
 * of log indices in log order, from a kind mask and an optional device, then scrolls to the newest
 * entry and re-selects. A list position indexes filtered_, and the highest position, the newest
 * entry, sits on the top row. startId_ counts how many rows the list is scrolled down from there.
 * Keys, clicks and scrolling convert between rows, positions and log indices through count() and
 * startId_. Deleting and clearing change the log and then call DoFilter again, so filtered_
 * matches the log afterwards.
 */
#include "calibration/CalListModel.h"

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"


#include <algorithm>
#include <cmath>

namespace {

constexpr int kTextCalLetter = 1010;
constexpr int kTextVerLetter = 1011;
constexpr int kTextRemoveQuestion = 1014;
constexpr int kTextCalibration = 736;
constexpr int kTextVerification = 1087;
constexpr int kTextNoDeviceInfo = 1162;
constexpr int kTextDeviceUsed = 1163;
constexpr int kTextOnlyDevice = 1164;
constexpr int kTextOnlyNoDevice = 1166;

// A device name equal to this, in any letter case, gets the no-device texts in DeviceLine instead
// of its own name.
const QString kNoDevice = QStringLiteral("---");

bool IsCalibration(qint32 mode)
{
    // Any bit inside kCalMaskCalibrations makes a calibration, so mode 0, which is used when there
    // is no log, reads as a verification.
    return (mode & kCalMaskCalibrations) != 0;
}

} // namespace

CalListModel::CalListModel(TCalLog* log) : log_(log)
{
    // devices_ is filled only here, so deletions do not shift the indices that devFilter_ refers
    // to.
    if (log_)
        devices_ = log_->GetDevicesList();
}

void CalListModel::DoFilter(qint32 mask)
{
    if (!log_)
        return;
    filter_ = mask;
    filtered_.clear();
    const bool byDevice = DeviceFilterActive();
    // DeviceFilterActive has already checked that devFilter_ is in range, so at() cannot fail
    // here.
    const QString device = byDevice ? devices_.at(devFilter_) : QString();
    const qint32 n = log_->NumEntries();
    for (qint32 i = 0; i < n; ++i) {
        // An entry is listed when its mode shares any bit with the mask, so mask 0 lists nothing.
        if ((log_->GetEntryMode(i) & mask) == 0)
            continue;
        if (byDevice && log_->GetEntryDevice(i).compare(device, Qt::CaseInsensitive) != 0)
            continue;
        filtered_.push_back(i);
    }
    // Scrolling resets to the newest entry. The selection is kept only when its log index is still
    // listed; otherwise selId_ stays as it was.
    startId_ = 0;
    Reselect();
}

bool CalListModel::SetDeviceFilter(int index)
{
    // -1 clears the filter. An index of 0 or more is refused while there is only one device. An
    // unchanged index returns false without a rebuild.
    if (index < -1 || index >= devices_.size() || (index >= 0 && !OffersDeviceFilter()))
        return false;
    if (index == devFilter_)
        return false;
    devFilter_ = index;
    DoFilter(filter_);
    return true;
}

std::vector<int> CalListModel::VisiblePositions() const
{
    std::vector<int> out;
    // This walks from the top row's position downward. For example, count 20 with startId_ 3 gives
    // positions 16 down to 5.
    for (int p = count() - 1 - startId_; p >= 0 && int(out.size()) < kRows; --p)
        out.push_back(p);
    return out;
}

int CalListModel::PositionOf(qint32 logId) const
{
    const auto it = std::find(filtered_.begin(), filtered_.end(), logId);
    return it == filtered_.end() ? -1 : int(it - filtered_.begin());
}

int CalListModel::PositionAtRow(int row) const
{
    if (row < kHeaderRows || filtered_.empty() || row >= kHeaderRows + kRows)
        return -1;
    // Row 2 is the top list row. With count 5 and startId_ 0, row 2 gives 4, row 6 gives 0 and row
    // 7 gives -1.
    const int p = count() - row + 1 - startId_;
    return p >= 0 && p < count() ? p : -1;
}

int CalListModel::ListHeight(double rowHeight) const
{
    // The extra 2.5 rows cover the two header rows plus half a row. For example, 5 entries at row
    // height 20 give 150.
    return RoundToInt((std::min(count(), kRows) + 2.5) * rowHeight);
}

bool CalListModel::HasSelection() const
{
    return log_ && log_->IsIdValid(selId_);
}

bool CalListModel::Select(int position, bool forced)
{
    if (position < 0 || position >= count())
        return false;
    // An unforced repeat returns false, so the caller can skip re-measuring and repainting.
    if (!forced && filtered_[position] == selId_)
        return false;
    selId_ = filtered_[position];
    return true;
}

bool CalListModel::Reselect()
{
    const int p = PositionOf(selId_);
    return p >= 0 && Select(p, true);
}

bool CalListModel::KeyUp()
{
    return Step(+1);
}

bool CalListModel::KeyDown()
{
    return Step(-1);
}

bool CalListModel::Step(int direction)
{
    if (filtered_.empty())
        return false;
    const int p = PositionOf(selId_);
    // An entry that is not listed has no neighbours: the walk starts at the newest.
    const int target = p < 0 ? count() - 1 : p + direction;
    // At either end of the list the step changes nothing and returns false.
    if (target < 0 || target >= count() || !Select(target, false))
        return false;
    ScrollIntoView(target);
    return true;
}

void CalListModel::ScrollIntoView(int position)
{
    // With twelve or fewer entries everything fits, and startId_ stays 0.
    if (!canMove())
        return;
    const int top = count() - 1 - startId_;
    const int bottom = top - (kRows - 1);
    // For example, with count 20 and startId_ 0 the rows show 19 to 8. Stepping to 5 sets startId_
    // to 20 - 12 - 5 = 3, so 5 becomes the bottom row.
    if (position > top)
        startId_ = count() - 1 - position;
    else if (position < bottom)
        startId_ = count() - kRows - position;
}

bool CalListModel::ScrollUp()
{
    if (!CanScrollUp())
        return false;
    --startId_;
    bUp_ = true;
    return true;
}

bool CalListModel::ScrollDown()
{
    if (!CanScrollDown())
        return false;
    ++startId_;
    bDown_ = true;
    return true;
}

bool CalListModel::DeleteSelected()
{
    if (!HasSelection())
        return false;
    // The refilter then re-selects the same log index, which now names the entry that followed.
    log_->RemoveEntry(selId_);
    DoFilter(filter_);
    return true;
}

void CalListModel::ClearLog()
{
    if (!log_)
        return;
    log_->ClearAll();
    DoFilter(filter_);
}

bool CalListModel::ShowsStatistics() const
{
    // NumEntriesF counts the entries whose kind lies in a mask.
    return log_ && !HasSelection() && log_->NumEntriesF(filter_) > 1
        && log_->NumEntriesF(kCalMaskCalibrations) > 1;
}

QString CalListModel::StatisticsMean() const
{
    return QStringLiteral("Ø ") + FormatFixed(log_ ? log_->GetAverage() : 0.0, 2) + QStringLiteral(" dB");
}

QString CalListModel::StatisticsDeviation() const
{
    return QStringLiteral("σ ") + FormatFixed(log_ ? log_->GetSD() : 0.0, 2) + QStringLiteral(" dB");
}

QString CalListModel::KindLetter(qint32 logId) const
{
    return GetTextById(IsCalibration(log_ ? log_->GetEntryMode(logId) : 0) ? kTextCalLetter : kTextVerLetter);
}

QString CalListModel::ReferenceText(qint32 logId) const
{
    if (!log_ || !IsCalibration(log_->GetEntryMode(logId)))
        return {};
    return FormatFixed(log_->GetEntryVal(logId), 2) + QStringLiteral(" dB");
}

QString CalListModel::DeviationText(qint32 logId) const
{
    if (!log_ || IsCalibration(log_->GetEntryMode(logId)))
        return {};
    return FormatFixed(log_->GetEntryVal(logId), 1) + QStringLiteral(" dB");
}

QString CalListModel::KindTitle(qint32 logId) const
{
    // The title follows the entry's off flag, not its mode bits as KindLetter does.
    return GetTextById(log_ && log_->GetEntryIsOff(logId) ? kTextVerification : kTextCalibration);
}

QString CalListModel::DeviceLine() const
{
    // An active device filter takes precedence over the selected entry's device.
    if (DeviceFilterActive()) {
        const QString name = devices_.at(devFilter_);
        if (name.compare(kNoDevice, Qt::CaseInsensitive) == 0)
            return GetTextById(kTextOnlyNoDevice);
        return FormatText(GetTextById(kTextOnlyDevice), {name});
    }
    if (!log_)
        return {};
    const QString device = log_->GetDevice(selId_);
    if (device.compare(kNoDevice, Qt::CaseInsensitive) == 0)
        return GetTextById(kTextNoDeviceInfo);
    return FormatText(GetTextById(kTextDeviceUsed), {device});
}

QString CalListModel::DeleteQuestion() const
{
    const QString when = log_ ? DateTimeText(log_->GetEntryDateTime(selId_)) : QString();
    return FormatText(GetTextById(kTextRemoveQuestion), {when});
}
