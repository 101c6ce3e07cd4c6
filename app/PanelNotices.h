#pragma once

#include "app/InfoWindowModel.h"

#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The notices the information panels open, as requests for ShowInfoWindow.

// Display types that stand for the four fields during the loudest-spot search.
constexpr std::array<int, 4> kSpotSearchFieldTypes{14, 20, 102, 103};

// Explanation of value field 1..4 at the clicked screen point: nothing for another
// field or while the "show info" option is off. fieldTypes: the fields' display
// types; helpText: the help text of a display type.
std::optional<NoticeRequest> FieldInfoNotice(int field, QPoint screen, bool showInfo, bool spotSearch,
    const std::array<int, 4>& fieldTypes, const std::function<QString(int)>& helpText);

// The block summaries and maxima, from the interval list: bottom-right corner at the
// panel's top-right corner. Nothing when there are no lines.
std::optional<NoticeRequest> IntervalMemoNotice(const QStringList& memoLines, const QString& eventName,
    QPoint panelTopRight);

// "Current Settings" with its top-left corner at the menu item's bottom-right corner.
NoticeRequest CurrentSettingsNotice(const QString& text, QPoint itemBottomRight);
