#include "app/settings/OptionsExchange.h"

#include "app/settings/OptionsModel.h"
#include "app/settings/OptionsNetPages.h"
#include "app/settings/Settings.h"
#include "foundation/TDaten.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace OptionsExchange {

void Fill(OptionsModel& m, const Settings& s, const TDaten* data, int page)
{
    m.SetLogoOnStop(s.logoOnStop);
    m.SetPeakHoldTime(s.peakHoldTime);
    m.port = s.ipPort;
    m.sslPort = s.sslPort;
    // The display options.
    m.SetBlinkMode(s.blinkMode);
    m.SetPrintColor(OptionsModel::sLEQ, s.printLeq);
    m.SetPrintColor(OptionsModel::sLEQK, s.printLeqK);
    m.SetPrintColor(OptionsModel::sPeak, s.printPeak);
    m.SetPrintColor(OptionsModel::sGitter, s.printGrid);
    m.SetOWPrompt(s.overwritePrompt);
    for (int f = 0; f < 4; ++f)
        m.SetFieldType(f, s.fieldType[size_t(f)]);
    m.SetUsePics(s.usePics);
    m.SetShowInfoOnClick(s.showInfo);
    m.SetShowLeqBar(s.showProgress);
    m.SetUseSSL(s.doSSL);
    m.SetCertFile(s.theCertFile);
    m.SetBlockWin(s.blockWinExit);
    // The file options.
    m.SetAutoFn(s.autoFileName);
    m.SetUseFn(s.useFileName);
    m.fnl = s.fileName;
    m.dnl = s.protocolFolder;
    m.SetAutoStart(s.autoStart);
    m.SetReadOnly(s.makeReadOnly);
    m.SetClModes(s.clModePre, s.clModePost);
    m.SetClPreset(s.clModePreset);
    m.checkAutoStart();
    if (data)
        m.SetSaveInterval(data->limits().GetDrawInterval());
    m.SetBarPosition(OptionsModel::tbRecVor, s.recVor);
    m.SetBarPosition(OptionsModel::tbRecNach, s.recNach);
    m.SetBarPosition(OptionsModel::tbRecMax, s.recMax);
    m.SetRecPeak(s.recRecordP);
    m.SetCheckKStart(s.checkStart);
    m.SetCheckKSetup(s.checkSetup);
    if (data) {
        m.SetMinKorrSpl(data->correction().GetMinKorrSpl());
        m.SetMusikKorr(data->correction().GetMusicKorr());
    }
    m.SetAllowCalc(s.allowKorrCalc);
    m.SetAELimit(s.aeLimit);
    m.SetAEMode(s.aeMode);
    m.SetUseMyDocs(s.useMyDocuments);
    m.Select_Window(page);
}

Result TakeBack(const OptionsModel& m, Settings& s, TDaten* data)
{
    Result r;
    r.lastOptionID = m.GetSelectedWindowID();
    for (int f = 0; f < 4; ++f)
        s.fieldType[size_t(f)] = m.GetFieldType(f);
    s.showInfo = m.GetShowInfoOnClick();
    s.showProgress = m.GetShowLeqBar();
    s.theCertFile = m.GetCertFile();
    s.doSSL = !s.theCertFile.isEmpty() && QFileInfo(s.theCertFile).isFile() && m.GetShowSSL();
    if (m.SSLPasswordTaken())
        r.sslPassword = m.GetSSLPW();

    s.blockWinExit = m.GetBlockWin();
    s.printLeq = m.GetPrintColor(OptionsModel::sLEQ);
    s.printLeqK = m.GetPrintColor(OptionsModel::sLEQK);
    s.printPeak = m.GetPrintColor(OptionsModel::sPeak);
    s.printGrid = m.GetPrintColor(OptionsModel::sGitter);
    s.autoStart = m.GetAutostart();
    s.makeReadOnly = m.GetReadOnly();
    if (data)
        data->correction().SetMinKorrSpl(m.GetMinKorrSpl());
    s.clModePre = m.GetClModePre();
    s.clModePost = m.GetClModePost();
    s.clModePreset = m.GetClPreset();
    s.usePics = m.GetUsePics();

    s.peakHoldTime = m.GetPeakHoldTime();
    s.aeLimit = m.GetAELimit();
    s.aeMode = m.GetAEMode();

    s.autoFileName = m.GetAutoFn();
    s.useFileName = m.GetUseFn();
    s.fileName = m.fnl;
    s.protocolFolder = m.dnl;
    s.useMyDocuments = m.GetUseMyDocs();
    s.blinkMode = m.GetBlinkMode();
    if (data)
        data->limits().SetDrawInterval(m.GetSaveInterval());
    s.recVor = m.BarPosition(OptionsModel::tbRecVor);
    s.recNach = m.BarPosition(OptionsModel::tbRecNach);
    s.recMax = m.BarPosition(OptionsModel::tbRecMax);
    s.recRecordP = m.GetRecPeak();
    s.checkStart = m.GetCheckKStart();
    s.checkSetup = m.GetCheckKSetup();
    s.overwritePrompt = m.GetOWPrompt();
    if (data)
        data->correction().SetMusicKorr(m.GetMusikKorr());
    // A port outside 1..65535 cannot be bound.
    s.ipPort = std::clamp(m.port, OptionsNetPages::kPortMin, OptionsNetPages::kPortMax);
    s.sslPort = std::clamp(m.sslPort, OptionsNetPages::kPortMin, OptionsNetPages::kPortMax);
    s.allowKorrCalc = m.GetAllowCalc();
    s.logoOnStop = m.GetLogoOnStop();
    return r;
}

} // namespace OptionsExchange

QPoint OptionsDialogPosition(int x, int y, QPoint mainTopLeft, QSize mainClient, QSize dialog)
{
    auto centred = [](int client, int size, int origin) {
        return int(std::nearbyint((client - size) * 0.5 + origin));
    };
    auto edge = [](int v, int size) { return v > 0 ? v : -v - size; };
    const int left = x == 0 ? centred(mainClient.width(), dialog.width(), mainTopLeft.x()) : edge(x, dialog.width());
    const int top = y == 0 ? centred(mainClient.height(), dialog.height(), mainTopLeft.y()) : edge(y, dialog.height());
    return {left, top};
}
