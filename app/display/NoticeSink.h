#pragma once

#include "app/display/InfoWindowModel.h"

#include <QtGlobal>

#include <functional>

// The way core code opens the main window's notification window: the window installs
// the shower while it exists. Main thread only.
using NoticeShower = std::function<quint32(const NoticeRequest&)>;
void SetNoticeShower(NoticeShower shower);
// The notice's id, or 0 when no window can show it.
quint32 ShowNotice(const NoticeRequest& request);
