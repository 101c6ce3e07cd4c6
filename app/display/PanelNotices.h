#pragma once

#include "app/display/InfoWindowModel.h"
#include "app/display/FieldAssignment.h"
#include "app/display/InfoPanels.h"
#include "foundation/DateTime.h"

#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The notices the information panels open, as requests for ShowInfoWindow.


// Explanation of value field 1..4 at the clicked screen point: nothing for another
// field or while the "show info" option is off. fieldTypes: the fields' display
// types; helpText: the help text of a display type.
std::optional<NoticeRequest> FieldInfoNotice(int field, QPoint screen, bool showInfo, bool spotSearch,
    const std::array<int, 4>& fieldTypes, const std::function<QString(int)>& helpText);

// The information popup's ids: the measurement's information lines, the web server's
// addresses.
constexpr int kIntervalMemoPopupId = 1;
constexpr int kServerInfoPopupId = 2;

// What the information popup shows: its id, text and header.
struct InfoPopupRequest {
    int id = 0;
    QString text;
    QString header;
};

// The measurement's information lines (start, block summaries, end) for the popup,
// from a click on the interval list: joined by line breaks under "Measurement Infos",
// popup id 1. Nothing for a single line or none.
std::optional<InfoPopupRequest> IntervalMemoPopup(const QStringList& memoLines);

// "Current Settings" with its top-left corner at the menu item's bottom-right corner.
NoticeRequest CurrentSettingsNotice(const QString& text, QPoint itemBottomRight);

struct DisplayContext;

// The peak display's notices (command 32) at the mouse position, closing themselves
// after 5 s. The current block's highest peak (0): only with a value layer, while
// measuring with fixed intervals; "---" before the block's first peak.
std::optional<NoticeRequest> BlockPeakNotice(const DisplayContext& ctx, QPoint mouse);
// The measurement's highest peak (1) with its date and time; only while measuring,
// "---" before its first peak.
std::optional<NoticeRequest> MaxPeakNotice(bool measuring, double maxPeak, TDateTime maxPeakTime, int decimals,
    QPoint mouse);

// The running measurement's event messages (oldest first), one line each, with the
// notice's top-left corner at the message list's top-left corner. Nothing without
// messages.
std::optional<NoticeRequest> EventsNotice(const std::vector<EventLine>& events, QPoint panelTopLeft);

// A special event where no tray can show it: header and text as the tray's balloon,
// in the notice corner, for as long as the balloon would stay.
NoticeRequest TrayEventNotice(const QString& balloon);
