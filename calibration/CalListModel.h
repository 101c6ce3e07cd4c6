#pragma once

#include "calibration/TCalLog.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the calibration list window shows of the log, without a screen: the entries
// of a kind mask and an optional device, newest at the top, twelve rows at a time,
// the selected entry, the scroll offset and the texts of the rows, the details panel
// and the device line. The window paints it and hands it keys and clicks.
//
// A list position p (0 <= p < count()) names filtered()[p], a log index; position 0
// is the oldest listed entry. The top visible row shows count() - 1 - startId().
class CalListModel {
public:
    static constexpr int kRows = 12;
    // Rows 0 and 1 of the list are its header.
    static constexpr int kHeaderRows = 2;

    explicit CalListModel(TCalLog* log = nullptr);

    TCalLog* log() const { return log_; }

    // ---- Filters ------------------------------------------------------------------
    // Rebuilds the list for a kind mask (3, 24 or 27) and the device filter, scrolls
    // to the newest entry and re-selects the selected entry when it is listed.
    void DoFilter(qint32 mask);
    qint32 filter() const { return filter_; }
    // The log's devices as the window opened; the device submenu offers them only
    // when there is more than one.
    const QStringList& devices() const { return devices_; }
    bool OffersDeviceFilter() const { return devices_.size() > 1; }
    // -1: every device. Returns whether the filter changed (the list is then rebuilt).
    bool SetDeviceFilter(int index);
    int deviceFilter() const { return devFilter_; }
    bool DeviceFilterActive() const { return devFilter_ >= 0 && devFilter_ < devices_.size() && OffersDeviceFilter(); }

    // ---- The list -----------------------------------------------------------------
    int count() const { return int(filtered_.size()); }
    const std::vector<qint32>& filtered() const { return filtered_; }
    bool canMove() const { return count() > kRows; }
    int startId() const { return startId_; }
    // The listed positions from the top row down (at most twelve).
    std::vector<int> VisiblePositions() const;
    // The position of a log index, -1 when it is not listed.
    int PositionOf(qint32 logId) const;
    // The position a click in list row r (floor(y / row height)) selects; -1 for
    // the header, an empty list and rows below the last entry.
    int PositionAtRow(int row) const;
    // The list's client height for a row height: round((min(L, 12) + 2.5) x dy).
    int ListHeight(double rowHeight) const;

    // ---- Selection ----------------------------------------------------------------
    qint32 selId() const { return selId_; }
    // The selected entry names a log entry (it may be filtered away).
    bool HasSelection() const;
    // Selects a position; unforced, selecting the selected entry again does nothing.
    // True when the selection was applied (the window then measures and repaints).
    bool Select(int position, bool forced);
    // After filtering, the remark editor or a deletion: the selected entry forced,
    // when it is listed.
    bool Reselect();
    // Up: the next newer listed entry; Down: the next older. While the selected entry
    // is not listed, either selects the newest listed entry. The selection is
    // scrolled into view. True when anything changed.
    bool KeyUp();
    bool KeyDown();

    // ---- Scrolling (Page Up / Page Down and the strip's squares) --------------------
    bool CanScrollUp() const { return canMove() && startId_ > 0; }
    bool CanScrollDown() const { return canMove() && startId_ < count() - kRows; }
    // One row towards the newest / oldest; marks its button held. False when it
    // cannot move.
    bool ScrollUp();
    bool ScrollDown();
    bool upHeld() const { return bUp_; }
    bool downHeld() const { return bDown_; }
    void ReleaseHeld() { bUp_ = bDown_ = false; }

    // ---- Changes of the log -----------------------------------------------------------
    // Removes the selected entry and lists again with the current filters; the
    // entry after it takes its log index and is selected when listed. False without
    // a selection.
    bool DeleteSelected();
    void ClearLog();

    // ---- Texts ----------------------------------------------------------------------
    // The statistics line replaces the details: no entry is selected, more than one
    // entry has a kind of the filter and the log holds at least two calibrations
    // (the mean and deviation are of the calibrations).
    bool ShowsStatistics() const;
    QString StatisticsMean() const;      // "Ø 124.57 dB"
    QString StatisticsDeviation() const; // "σ 0.12 dB"
    // "C" for a calibration, else "V".
    QString KindLetter(qint32 logId) const;
    // A calibration's value in the reference column (2 decimals), a verification's in
    // the deviation column (1 decimal); the other column is empty.
    QString ReferenceText(qint32 logId) const;
    QString DeviationText(qint32 logId) const;
    // Bold title of the details panel: "Verification" or "Calibration".
    QString KindTitle(qint32 logId) const;
    // The device line and whether it shows an active device filter (bold, red).
    QString DeviceLine() const;
    // The question before a deletion (the selected entry's date and time filled in).
    QString DeleteQuestion() const;

private:
    bool Step(int direction);
    void ScrollIntoView(int position);

    TCalLog* log_;
    QStringList devices_;
    int devFilter_ = -1;
    qint32 filter_ = kCalMaskAll;
    std::vector<qint32> filtered_;
    qint32 selId_ = 0;
    int startId_ = 0;
    bool bUp_ = false;
    bool bDown_ = false;
};
