#pragma once

#include "app/display/InfoPanels.h"
#include "foundation/TOBPreset.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

// The newest entries of a list that grows at its end, as far as a panel shows them: a
// panel is handed the few it can show and the count, never the whole list, so that
// its cost stays the same however long the list grows.
template <typename T>
struct PanelList {
    int count = 0;        // entries in all
    int first = 0;        // the index of items[0] among them
    std::vector<T> items; // oldest first

    // The entry of that index among all; null when it is not handed over.
    const T* at(int index) const
    {
        const int k = index - first;
        return k >= 0 && k < int(items.size()) ? &items[size_t(k)] : nullptr;
    }
    // The whole list (a short one, or a test's).
    void SetAll(std::vector<T> all)
    {
        count = int(all.size());
        first = 0;
        items = std::move(all);
    }
    void clear() { SetAll({}); }
};

// What a panel asks of its list: it skips the newest `skipped` entries (it is scrolled)
// and shows at most `rows` below them.
struct PanelListRoom {
    int skipped = 0;
    int rows = 0;
    bool operator==(const PanelListRoom&) const = default;
};

// The part of a list of count entries that a panel with that room shows; at(i) gives
// entry i (0 the oldest). Without a room yet, a screenful.
template <typename T, typename At>
void FillPanelList(PanelList<T>& list, int count, PanelListRoom room, At at)
{
    constexpr int kRowsBeforeLayout = 64;
    const int rows = room.rows > 0 ? room.rows : kRowsBeforeLayout;
    const int last = std::clamp(count - room.skipped, 0, count);
    list.count = count;
    list.first = std::max(0, last - rows);
    list.items.clear();
    list.items.reserve(size_t(last - list.first));
    for (int i = list.first; i < last; ++i)
        list.items.push_back(at(i));
}

// What the information panels show; the main window fills it and asks for a repaint.
struct MainPanelData {
    bool measuring = false;
    bool canStart = false;     // a measurement can be started now
    bool onBattery = false;
    bool showInfo = true;      // the "show info" option: hints and field explanations
    int displayLayout = 1;     // 0 light, 1 dark: which logo
    QString soundLabel;
    // The running measurement's event messages and interval blocks, and what the
    // message list and the interval list ask of them (their own windows set the rooms).
    PanelList<EventLine> events;
    PanelListRoom eventsRoom;
    bool useIntervals = false;     // the regulation uses fixed intervals
    PanelList<IntervalBlock> blocks;
    PanelListRoom blocksRoom;
    // Column labels of the interval list as the running measurement names them;
    // an empty label falls back to the regulation's.
    std::array<QString, 3> intervalLabels{};
    int decimals = 1;              // of the default data
    QStringList memoLines;
    TOBPreset preset;              // the current regulation
    QString eventName;
    QString locationText;
    std::array<MeasureMaximum, 3> maxima{};
    ServerAddressInfo server;
    int timeShowMode = 1;
    TDateTime now = 0.0;           // corrected time of the last clock tick
    QString runTimeText;
    QString remainingTimeText;
};
