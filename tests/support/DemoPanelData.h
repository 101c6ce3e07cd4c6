/*
 * Fills the main face's panel data and the status line with one fixed measurement in progress, so
 * a render of the face has something in every panel; call it before the face is drawn.
 */
#pragma once

#include "app/display/StatusLine.h"
#include "app/display/ui/MainFace.h"
#include "foundation/TOBPresetHandler.h"

// A measurement in progress with events, intervals and maxima in every panel, for
// render checks of the main window's face.
inline void FillDemoPanelData(MainFace& face, TStatusLine& status)
{
    MainPanelData& d = face.data();
    d.measuring = true;
    d.onBattery = true;
    d.soundLabel = QStringLiteral("Input: testmic (PulseAudio), left channel");
    const TDateTime start = EncodeDateTime(2026, 12, 13, 20, 0, 0);
    std::vector<EventLine> events;
    for (int i = 0; i < 12; ++i)
        events.push_back({start + i / 1440.0 * 7, QStringLiteral("Event message %1").arg(i + 1)});
    d.events.SetAll(events);
    d.useIntervals = true;
    d.preset = TOBPresetHandler::DinPreset();
    d.preset.messungen[0].Dauer = 1800; // fixed 30-minute intervals
    std::vector<IntervalBlock> blocks;
    for (int i = 0; i < 9; ++i)
        blocks.push_back({start + (i + 1) / 48.0, 92.0 + i * 0.9, 94.0 + i * 0.5, 118.0 + i});
    d.blocks.SetAll(blocks);
    d.decimals = 1;
    d.memoLines = {QStringLiteral("Start: 13.12.2026 20:00:00")};
    d.eventName = QStringLiteral("Open Air Festival 2026");
    d.locationText = QStringLiteral("Main stage, FOH");
    d.maxima[0] = {true, 99.7, start + 0.1};
    d.maxima[1] = {true, 97.2, start + 0.12};
    d.maxima[2] = {true, 131.4, start + 0.13};
    d.server.hasAddresses = true;
    d.server.selected = {QStringLiteral("192.168.10.20"), QStringLiteral("10.1.1.5")};
    d.server.port = 8080;
    d.timeShowMode = 2;
    d.now = start + 0.2;
    d.runTimeText = QStringLiteral("04:48:00");
    // The second argument picks the status field: 0, 1 and 2 each get one text.
    status.SetStatusInfo(QStringLiteral("Measuring, Started: 13.12.2026 20:00:00"), 0);
    status.SetStatusInfo(QStringLiteral("Correction Data LEQ: 1.5dB, Correction Data Peak: 0.5dB"), 1);
    status.SetStatusInfo(QStringLiteral("Web server running on 2 addresses"), 2);
}
