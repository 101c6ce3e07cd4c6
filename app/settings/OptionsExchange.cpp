/*
 * Moves the options between the saved settings, the default data and the options model in both
 * directions, and places the dialog. Fill puts every value into the model and picks the page;
 * TakeBack reads them back after OK. Values kept in the default data are skipped when it is null.
 * The order of the logging calls matters because the auto-start box depends on the naming modes.
 */
#include "app/settings/OptionsExchange.h"

#include "app/settings/OptionsModel.h"
#include "app/settings/OptionsNetPages.h"
#include "app/settings/Settings.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace OptionsExchange {

void Fill(OptionsModel& m, const Settings& s, const TDaten* data, int page)
{
    m.communication().SetLogoOnStop(s.logoOnStop);
    m.display().SetPeakHoldTime(s.peakHoldTime);
    m.communication().port = s.ipPort;
    m.communication().sslPort = s.sslPort;
    // The display options.
    m.display().SetBlinkMode(s.blinkMode);
    m.general().SetPrintColor(OptionsModel::sLEQ, s.printLeq);
    m.general().SetPrintColor(OptionsModel::sLEQK, s.printLeqK);
    m.general().SetPrintColor(OptionsModel::sPeak, s.printPeak);
    m.general().SetPrintColor(OptionsModel::sGitter, s.printGrid);
    // The curve labels come from the default data in the current language; without data the
    // model's labels stay.
    if (data) {
        const int lang = CurrentLanguage();
        m.general().SetCurveLabels(data->measures().GetLEQLabel(lang), data->measures().GetLEQKLabel(lang),
            data->measures().GetPeakLabel());
    }
    m.general().SetOWPrompt(s.overwritePrompt);
    // The four display fields map one to one onto fieldType[0..3].
    for (int f = 0; f < 4; ++f)
        m.display().SetFieldType(f, s.fieldType[size_t(f)]);
    m.general().SetUsePics(s.usePics);
    m.display().SetShowInfoOnClick(s.showInfo);
    m.display().SetShowLeqBar(s.showProgress);
    m.communication().SetUseSSL(s.doSSL);
    m.communication().SetCertFile(s.theCertFile);
    m.general().SetBlockWin(s.blockWinExit);
    // The file options.
    m.logging().SetAutoFn(s.autoFileName);
    m.logging().SetUseFn(s.useFileName);
    m.logging().fnl = s.fileName;
    m.logging().dnl = s.protocolFolder;
    // This is set after both naming modes, so the check inside SetAutoStart sees them; with
    // neither mode on, a stored auto-start is cleared and its box disabled.
    m.logging().SetAutoStart(s.autoStart);
    m.logging().SetReadOnly(s.makeReadOnly);
    m.remarks().SetClModes(s.clModePre, s.clModePost);
    m.remarks().SetClPreset(s.clModePreset);
    m.logging().checkAutoStart();
    // A stored interval that matches no list item shows 60 s.
    if (data)
        m.logging().SetSaveInterval(data->limits().GetDrawInterval());
    m.recording().SetBarPosition(OptionsModel::tbRecVor, s.recVor);
    m.recording().SetBarPosition(OptionsModel::tbRecNach, s.recNach);
    m.recording().SetBarPosition(OptionsModel::tbRecMax, s.recMax);
    m.recording().SetRecPeak(s.recRecordP);
    m.general().SetCheckKStart(s.checkStart);
    m.general().SetCheckKSetup(s.checkSetup);
    if (data) {
        m.general().SetMinKorrSpl(data->correction().GetMinKorrSpl());
        m.general().SetMusikKorr(data->correction().GetMusicKorr());
    }
    m.general().SetAllowCalc(s.allowKorrCalc);
    m.display().SetAELimit(s.aeLimit);
    m.display().SetAEMode(s.aeMode);
    m.general().SetUseMyDocs(s.useMyDocuments);
    // An out-of-range page such as 9 or -1 opens page 0.
    m.Select_Window(page);
}

Result TakeBack(const OptionsModel& m, Settings& s, TDaten* data)
{
    Result r;
    // This is the page that was shown when OK was pressed, kept so that the dialog can reopen
    // there.
    r.lastOptionID = m.GetSelectedWindowID();
    for (int f = 0; f < 4; ++f)
        s.fieldType[size_t(f)] = m.display().GetFieldType(f);
    s.showInfo = m.display().GetShowInfoOnClick();
    s.showProgress = m.display().GetShowLeqBar();
    s.theCertFile = m.communication().GetCertFile();
    // QFileInfo::isFile is false for a missing path or a folder, so either turns TLS off even with
    // the box ticked.
    s.doSSL = !s.theCertFile.isEmpty() && QFileInfo(s.theCertFile).isFile() && m.communication().GetShowSSL();
    // When no password was taken, sslPassword stays empty, and the caller then reads the stored
    // password instead.
    if (m.communication().SSLPasswordTaken())
        r.sslPassword = m.communication().GetSSLPW();

    s.blockWinExit = m.general().GetBlockWin();
    s.printLeq = m.general().GetPrintColor(OptionsModel::sLEQ);
    s.printLeqK = m.general().GetPrintColor(OptionsModel::sLEQK);
    s.printPeak = m.general().GetPrintColor(OptionsModel::sPeak);
    s.printGrid = m.general().GetPrintColor(OptionsModel::sGitter);
    // GetAutostart also needs the box enabled, so without a naming mode auto-start is stored as
    // off.
    s.autoStart = m.logging().GetAutostart();
    s.makeReadOnly = m.logging().GetReadOnly();
    // With no default data, the values edited on the page for it are dropped.
    if (data)
        data->correction().SetMinKorrSpl(m.general().GetMinKorrSpl());
    s.clModePre = m.remarks().GetClModePre();
    s.clModePost = m.remarks().GetClModePost();
    s.clModePreset = m.remarks().GetClPreset();
    s.usePics = m.general().GetUsePics();

    s.peakHoldTime = m.display().GetPeakHoldTime();
    s.aeLimit = m.display().GetAELimit();
    s.aeMode = m.display().GetAEMode();

    s.autoFileName = m.logging().GetAutoFn();
    s.useFileName = m.logging().GetUseFn();
    s.fileName = m.logging().fnl;
    s.protocolFolder = m.logging().dnl;
    s.useMyDocuments = m.general().GetUseMyDocs();
    s.blinkMode = m.display().GetBlinkMode();
    if (data)
        data->limits().SetDrawInterval(m.logging().GetSaveInterval());
    s.recVor = m.recording().BarPosition(OptionsModel::tbRecVor);
    s.recNach = m.recording().BarPosition(OptionsModel::tbRecNach);
    s.recMax = m.recording().BarPosition(OptionsModel::tbRecMax);
    s.recRecordP = m.recording().GetRecPeak();
    s.checkStart = m.general().GetCheckKStart();
    s.checkSetup = m.general().GetCheckKSetup();
    s.overwritePrompt = m.general().GetOWPrompt();
    if (data)
        data->correction().SetMusicKorr(m.general().GetMusikKorr());
    // A port outside 1..65535 cannot be bound.
    s.ipPort = std::clamp(m.communication().port, OptionsNetPages::kPortMin, OptionsNetPages::kPortMax);
    // The TLS port gets the same bounds: 0 becomes kPortMin and 70000 becomes kPortMax.
    s.sslPort = std::clamp(m.communication().sslPort, OptionsNetPages::kPortMin, OptionsNetPages::kPortMax);
    s.allowKorrCalc = m.general().GetAllowCalc();
    s.logoOnStop = m.communication().GetLogoOnStop();
    return r;
}

} // namespace OptionsExchange

// Returns the top-left corner from the requested x and y, the main window's frame corner and
// client size, and the dialog size.
QPoint OptionsDialogPosition(int x, int y, QPoint mainTopLeft, QSize mainClient, QSize dialog)
{
    auto centred = [](int client, int size, int origin) {
        // Centring example: client 800, dialog 500, origin 100 gives 150 + 100 = 250. A half-way
        // result such as 250.5 rounds to even under the default rounding mode.
        return int(std::nearbyint((client - size) * 0.5 + origin));
    };
    // A negative value puts the far edge at |v|. Example: x = -900 with width 300 gives left 600.
    auto edge = [](int v, int size) { return v > 0 ? v : -v - size; };
    const int left = x == 0 ? centred(mainClient.width(), dialog.width(), mainTopLeft.x()) : edge(x, dialog.width());
    const int top = y == 0 ? centred(mainClient.height(), dialog.height(), mainTopLeft.y()) : edge(y, dialog.height());
    return {left, top};
}
