/*
 * Writes Settings to a RegistryStore through Out, a small wrapper that sends each C++ type to the
 * matching typed store write. WriteOptionsToRegistry and WriteOptionsDialogSettings store the
 * options, the latter with the dialog's remaining values. SaveSettings adds the window, graph,
 * calibration values and pending audio defaults. SaveAudioSettings and SaveLastProtocol store
 * narrower sets. Every public writer ends with store.flush() and returns its result.
 */
#include "app/SettingsWriter.h"

#include "foundation/SettingNames.h"
#include "app/SettingsValues.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

namespace N = SettingName;

namespace {

// Out holds a reference to the store, not a copy, so the store must outlive it. Names are
// converted from Latin-1.
class Out {
public:
    explicit Out(RegistryStore& store)
        : store_(store)
    {
    }
    void put(const char* name, int v) { store_.writeInteger(QString::fromLatin1(name), v); }
    void put(const char* name, bool v) { store_.writeBool(QString::fromLatin1(name), v); }
    void put(const char* name, double v) { store_.writeFloat(QString::fromLatin1(name), v); }
    void put(const char* name, const QString& v) { store_.writeString(QString::fromLatin1(name), v); }
    void put(const char* name, const QByteArray& v) { store_.writeBinary(QString::fromLatin1(name), v); }
    // A GUID is stored as text through GuidText. LoadSettings reads it back with readGuid.
    void putGuid(const char* name, const QUuid& v) { put(name, GuidText(v)); }
    void putPoint(const char* x, const char* y, const QPoint& p)
    {
        put(x, p.x());
        put(y, p.y());
    }
    void remove(const char* name) { store_.deleteValue(QString::fromLatin1(name)); }
    RegistryStore& store() { return store_; }
    // Keeps put(name, "literal") away from the bool overload.
    void put(const char* name, const char* v) = delete;

private:
    RegistryStore& store_;
};

// The device ids are not written here. When a device name is present, LoadSettings derives the id
// from the name.
void WriteAudioSetup(Out& out, const Settings& s)
{
    out.put(N::WaveInName, s.waveInName);
    out.put(N::WaveOutName, s.waveOutName);
    out.put(N::SoundEXT, s.soundExt);
    out.put(N::HighRes, s.highRes);
    out.put(N::IOMode, s.IOMode);
    out.put(N::AsioDeviceName, s.ASIODeviceName);
    out.putGuid(N::AsioGuid, s.asioGuid);
    out.put(N::AsioInputID, s.ASIOInputID);
    out.put(N::AsioOutputID, s.ASIOOutputID);
    out.put(N::AsioInputIDV, s.ASIOInputIDV);
    out.put(N::Asio96, s.asio96);
    out.put(N::Kanal, s.kanal);
    out.put(N::WasKanal, s.wasKanal);
    out.put(N::WasIn, s.wasIn);
    out.put(N::WasOut, s.wasOut);
}

// After "Reset All" the audio set-up in memory holds the reset values, and its
// device names hold the "no device" text for display only. What is stored is
// the set-up of a first start: no device names and no device ids, so the next
// start asks for a device instead of matching that text against device names.
void WriteAudioDefaults(Out& out, const Settings& s)
{
    // A default Settings supplies every stored value except asio96.
    Settings d;
    d.asio96 = s.asio96; // not part of the reset
    WriteAudioSetup(out, d);
    // The names and ids are removed after WriteAudioSetup has written them. With WaveInName and
    // WaveID both absent, LoadSettings leaves waveID at its default instead of looking up a name.
    out.remove(N::WaveInName);
    out.remove(N::WaveOutName);
    out.remove(N::WaveID);
    out.remove(N::WaveOutID);
}

// The values of the first writer, without the flush.
void PutOptions(Out& out, const Settings& s, const ISettingsFacts& facts)
{
    // The language is written with the options, while the start-up pass reads it back through
    // ReadStartupSettings.
    out.put(N::Lang, s.language);
    out.put(N::BoldLabel, s.boldLabel);
    out.put(N::Oben, s.fieldType[0]);
    out.put(N::Mitte, s.fieldType[1]);
    out.put(N::UntenL, s.fieldType[2]);
    out.put(N::UntenR, s.fieldType[3]);
    out.put(N::Zeitanzeige, s.clockMode);
    out.put(N::RLZ, s.peakHoldTime);
    out.put(N::ShowInfo, s.showInfo);
    out.put(N::ShowProgress, s.showProgress);
    out.put(N::LogoOnStop, s.logoOnStop);
    out.putPoint(N::ProtPosX, N::ProtPosY, s.protPos);
    out.putPoint(N::KalPosX, N::KalPosY, s.kalPos);
    out.putPoint(N::PosEditKorrX, N::PosEditKorrY, s.posEditKorr);
    out.putPoint(N::ZoomWindowX, N::ZoomWindowY, s.zoomWindowPos);
    out.put(N::AutoFileName, s.autoFileName);
    out.put(N::FileName, s.useFileName);
    out.put(N::Dateiname, s.fileName);
    out.put(N::Verzeichnis, s.protocolFolder);
    out.put(N::OverWritePrompt, s.overwritePrompt);
    out.put(N::LastPresetId, s.lastPresetId);
    out.put(N::CheckCal, s.checkCal);
    out.put(N::CheckMax, s.checkMax);
    out.put(N::CalStop, s.calStop);
    out.put(N::CheckSetup, s.checkSetup);
    out.put(N::CheckStart, s.checkStart);
    out.put(N::AllowKorrCalc, s.allowKorrCalc);
    out.put(N::Amb, s.amb);
    out.put(N::Arar, s.arar);
    out.put(N::Cbm1, s.cbm1);
    out.put(N::RecRecordP, s.recRecordP);
    out.put(N::RecVor, s.recVor);
    out.put(N::RecNach, s.recNach);
    out.put(N::RecMax, s.recMax);
    out.put(N::IpPort, s.ipPort);
    out.put(N::SslPort, s.sslPort);
    if (const TIpHandling* ips = facts.addressList())
        out.put(N::UseIps, int(ips->GetUseState()));
    out.put(N::UseSSL, s.doSSL);
    out.put(N::Certfile, s.theCertFile);
    // Stored as the encrypted text it is; the pass phrase is never written here.
    // Empty when the session's keyring holds the password: no trace is left here.
    if (s.theKeyName.isEmpty())
        out.remove(N::KeyData);
    else
        out.put(N::KeyData, s.theKeyName);
    out.put(N::SyncWebTime, s.syncWebTime);
    out.put(N::SntpServer, s.sntpServer);
}

// What the options dialog changes beyond the first writer's values: otherwise
// written only at shutdown. The print colours go with the graph's other colours
// (only while the graph exists); the light store writes its own values.
void PutOptionsDialogRest(Out& out, const Settings& s, const ISettingsFacts& facts)
{
    out.put(N::BlinkMode, s.blinkMode);
    out.put(N::UsePics, s.usePics);
    out.put(N::AEMode, s.aeMode);
    out.put(N::AELimit, s.aeLimit);
    if (facts.graphExists()) {
        // The print flags are stored as integers, and only while the graph exists.
        out.put(N::PrintLeq, int(s.printLeq));
        out.put(N::PrintLeqK, int(s.printLeqK));
        out.put(N::PrintPeak, int(s.printPeak));
        out.put(N::PrintGrid, int(s.printGrid));
    }
    out.put(N::AutoStart, s.autoStart);
    out.put(N::MakeReadOnly, s.makeReadOnly);
    out.put(N::BlockWinExit, s.blockWinExit);
    out.put(N::UseMyDocuments, s.useMyDocuments);
    out.put(N::ClModePre, s.clModePre);
    out.put(N::ClModePost, s.clModePost);
    out.put(N::ClModePreset, s.clModePreset);
    // The light store writes its own values directly to the underlying store.
    if (const TDMXData* light = facts.lightStore())
        light->SaveToReg(&out.store());
}

} // namespace

// Only the options are written. The result is the flush result, so false means the file was not
// updated.
bool WriteOptionsToRegistry(RegistryStore& store, const Settings& s, const ISettingsFacts& facts)
{
    Out out(store);
    PutOptions(out, s, facts);
    return store.flush();
}

bool WriteOptionsDialogSettings(RegistryStore& store, const Settings& s, const ISettingsFacts& facts)
{
    Out out(store);
    PutOptions(out, s, facts);
    PutOptionsDialogRest(out, s, facts);
    return store.flush();
}

bool SaveSettings(RegistryStore& store, Settings& s, const WindowPlacement& placement, const ISettingsFacts& facts,
    ISettingsSteps& steps)
{
    Out out(store);
    out.put(N::DisplayLayout, s.displayLayout);
    // AEMini is always stored as false.
    out.put(N::AEMini, false);
    out.put(N::IsMaxi, s.isMaxi);
    out.put(N::ShowMenu, s.showMenu);
    out.put(N::ShowCmd, placement.showCmd);
    out.put(N::Left, placement.normal.left);
    out.put(N::Top, placement.normal.top);
    out.put(N::Right, placement.normal.right);
    out.put(N::Bottom, placement.normal.bottom);
    out.put(N::MobileMode, s.mobileMode);
    out.put(N::RunMode, s.runMode);
    out.put(N::LineWidth, s.lineWidth);
    out.put(N::DrawMark, s.drawMark);
    if (facts.graphExists()) {
        // The graph first hands back its current colours, so the stored values match what is
        // shown. The colours are stored as integers.
        steps.collectGraphSettings(s);
        out.put(N::DLeq, s.showLeq);
        out.put(N::DLeqK, s.showLeqK);
        out.put(N::DPeak, s.showPeak);
        out.put(N::DLeqP, s.showLeqP);
        out.put(N::ColorLeq, int(s.colorLeq));
        out.put(N::ColorLeqP, int(s.colorLeqP));
        out.put(N::ColorLabel, int(s.colorLabel));
        out.put(N::ColorPeak, int(s.colorPeak));
        out.put(N::ColorLeqKurz, int(s.colorLeqKurz));
    }
    out.put(N::Precision, s.precision);
    out.put(N::AllowPW, s.allowPW);
    out.put(N::ForcePW, s.forcePW);
    out.put(N::PwLength, s.pwLength);
    out.put(N::LastProt, s.lastProt);
    out.put(N::Grundeinstellung, s.grundEin);
    out.put(N::KalErinnern, s.kalErinnern);
    out.put(N::OffErinnern, s.offErinnern);
    out.put(N::KalIntervall, s.kalIntervall);
    out.put(N::OffIntervall, s.offIntervall);
    out.put(N::KalOnStart, s.kalOnStart);
    out.put(N::OffOnStart, s.offOnStart);
    out.put(N::InputAssign, s.inputAssign);
    out.put(N::VuAssign, s.vuAssign);
    out.put(N::KalIOMode, s.KalIOMode);
    out.put(N::KalIOID, s.KalIOID);
    out.put(N::KalIOIn, s.KalIOIn);
    out.put(N::KalIODev, s.KalIODev);
    out.put(N::KalC1, s.KalC1);
    out.put(N::KalAsioIn, s.KalASIOIn);
    out.putGuid(N::KalAsioGuid, s.KalASIOGUID);
    out.put(N::KalWasIn, s.KalWasIn);
    out.put(N::KalWasVol, int(s.KalWasVol));
    out.put(N::KorrWasVol, int(s.KorrWasVol));
    out.put(N::MaxClients, s.maxClients);
    // The audio set-up is written here only after "Reset All". Otherwise it reaches the store
    // through SaveAudioSettings. Clearing the flag keeps a later save from overwriting a newer
    // set-up with defaults.
    if (s.audioResetPending) {
        WriteAudioDefaults(out, s);
        s.audioResetPending = false;
    }
    // The dialog's remaining values come last, which includes the light store's own write.
    PutOptionsDialogRest(out, s, facts);
    return store.flush();
}

bool SaveAudioSettings(RegistryStore& store, Settings& s)
{
    Out out(store);
    WriteAudioSetup(out, s);
    // The current set-up is now stored, so the pending reset is dropped and a later SaveSettings
    // will not replace it with defaults.
    s.audioResetPending = false;
    return store.flush();
}

bool SaveLastProtocol(RegistryStore& store, Settings& s, const QString& file)
{
    // Memory is updated before the single value is written, so both hold the same file name even
    // if the flush fails.
    s.lastProt = file;
    Out(store).put(N::LastProt, s.lastProt);
    return store.flush();
}
