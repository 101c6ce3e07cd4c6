/*
 * Gathers one snapshot of everything the information panels show into a MainPanelData.
 * FillPanelData copies flags, texts and live maxima from the app services, the engine and the
 * protocol data. It reads the running measurement's messages and interval blocks only through the
 * FillPanelList callbacks, and reads the web-server state and address list last. The preset is
 * filled before useIntervals is derived from it. EventLinesOf copies every message of one data
 * object in index order.
 */
#include "app/display/PanelDataFeed.h"

#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "engine/AudioInputFrame.h"
#include "engine/EngineControl.h"
#include "app/display/MainPanelData.h"
#include "app/hub/MainState.h"
#include "foundation/SharedTools.h"
#include "foundation/TColorScheme.h"
#include "foundation/TBlockDaten7.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"

// Walks indices 0 to GetSmsCount()-1, so a measurement without messages yields an empty vector.
std::vector<EventLine> EventLinesOf(const TDaten& data)
{
    std::vector<EventLine> lines;
    for (qint32 i = 0; i < data.lists().GetSmsCount(); ++i) {
        const TSMS m = data.lists().GetSms(i);
        lines.push_back({m.zeitpunkt, m.meldung});
    }
    return lines;
}

void FillPanelData(MainPanelData& d, AppServices& services, const MainState& state)
{
    AppServices& s = services;
    const Settings& settings = s.settings();
    d.measuring = MeasurementRunning.load();
    d.onBattery = state.isAkku;
    d.displayLayout = ColorScheme().layout;
    d.showInfo = settings.showInfo;
    d.timeShowMode = settings.clockMode;
    d.now = NowCorrected();
    d.canStart = s.measurementRun().CanStartMessung();
    // Without an audio service the sound label is left empty.
    d.soundLabel = s.engineServices().audio() ? s.engineServices().audio()->frame().soundLabel() : QString();

    EngineControl& engine = s.engineServices().engine();
    d.memoLines = engine.records().MemoLines();
    d.runTimeText = engine.live().GetRunTimeText();
    d.remainingTimeText = engine.live().GetRemainingTimeText();
    const DisplayValues dv = engine.live().Display();
    // A maximum counts as present only when its value is above 0. For example, 0.0 gives present
    // false, but the value and time are still stored.
    const auto maximum = [](double value, TDateTime time) { return MeasureMaximum{value > 0.0, value, time}; };
    d.maxima = {maximum(dv.maxLeq, dv.maxLeqTime), maximum(dv.maxLeqK, dv.maxLeqKTime),
        maximum(engine.live().MaxPeak(), engine.live().MaxPeakTime())};

    // Without a preset handler, d.preset keeps whatever it already held.
    if (const TOBPresetHandler* presets = s.protocolServices().presets())
        d.preset = presets->GetPreset(TOBPresetHandler::kCurrentId);
    if (const TDaten* def = s.protocolServices().defaultData()) {
        d.eventName = def->eventTexts().GetVeranstaltung();
        d.locationText = def->eventTexts().GetLocationText();
        d.decimals = def->limits().GetNKS();
    }
    // This reads d.preset as set above, so its first measurement's duration decides interval mode.
    // A duration of 0 means no intervals.
    d.useIntervals = d.preset.messungen[0].Dauer > 0;

    // Cleared first so that a fill without running data leaves no labels from an earlier fill;
    // only entries 1 and 2 are set below.
    d.intervalLabels = {};
    const TDaten* run = s.protocolServices().runningData();
    if (run) {
        d.intervalLabels[1] = run->measures().GetLEQKLabel(CurrentLanguage());
        d.intervalLabels[2] = run->measures().GetPeakLabel();
    }
    // Only what the two lists show is read: a long measurement's hundreds of messages
    // cost nothing here.
    FillPanelList(d.events, run ? run->lists().GetSmsCount() : 0, d.eventsRoom, [run](int i) {
        // The callback dereferences run; with no running data the count passed in is 0.
        const TSMS m = run->lists().GetSms(i);
        return EventLine{m.zeitpunkt, m.meldung};
    });
    FillPanelList(d.blocks, run ? run->lists().GetNumBlocks() : 0, d.blocksRoom, [run](int i) {
        TBlockDaten7 b;
        run->lists().GetBlock(i, b);
        return IntervalBlock{b.ende, b.leq, b.leqK, b.dBCMax};
    });

    // What runs, not what was chosen: after a fallback to plain HTTP its port, and
    // no address at all while nothing listens.
    d.server = ServerAddressInfo();
    const WebServer* web = s.remote().webServer();
    // Listening needs both a web server object and an active one; ports and selected addresses are
    // filled only then.
    const bool listening = web && web->IsActive();
    if (listening) {
        d.server.tls = web->UsesTls();
        // The same port goes into both port and tlsPort.
        d.server.port = d.server.tlsPort = web->Port();
    }
    // Notes are joined with a blank line between them and CRLF becomes LF. This happens whenever a
    // server object exists, even while it does not listen.
    if (web)
        d.server.note = web->Notes().join(QStringLiteral("\n\n")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (const TIpHandling* ips = s.remote().addressList()) {
        // hasAddresses counts every address, whereas selected gets only the enabled ones and only
        // while listening. The loop condition stops at once when nothing listens.
        d.server.hasAddresses = ips->GetNumIps() > 0;
        for (int i = 0; i < ips->GetNumIps() && listening; ++i)
            if (ips->GetIpState(i))
                d.server.selected << ips->GetIp(i);
    }
}
