/*
 * Reads the settings from a RegistryStore in several passes. The start-up pass reads the layout
 * and language. ReadFirstSettings covers flags and reminders. ReadOptions sets the option
 * defaults, overlays the stored values and then applies them. LoadSettings covers devices, window
 * placement and graph values. Each SettingsValueReader::read leaves its target unchanged when the
 * value is absent, so every target must already hold its default. This is why ReadOptions calls
 * SetOptionDefaults first and why LoadSettings seeds the window rectangle before reading it.
 */
#include "app/SettingsReader.h"

#include "foundation/SettingNames.h"
#include "app/SettingsApply.h"
#include "app/SettingsValues.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <cmath>

namespace N = SettingName;

namespace {

constexpr int kDefaultWindowWidth = 990;
constexpr int kDefaultWindowHeight = 720;

// Left (top) edge of a window of `size` centred in a work area.
int Centred(int start, int extent, int size)
{
    // The result is the start plus half the spare space, rounded to nearest with ties to even.
    // With start 0, extent 1025 and size 990, the spare space is 35 and half of it is 17.5, which
    // rounds to 18. An extent of 800 gives -95, which places the window partly before the start.
    return start + int(std::nearbyint((extent - size) / 2.0));
}

// An empty class id is filled from the installed driver of that name; names of
// three characters or fewer are no reliable match. The last match wins.
void FillGuidByName(QUuid& id, const QString& name, const QList<AsioDriverInfo>& drivers)
{
    // An id that is already set is kept. A name such as "ABC" is too short to match, so the id
    // stays null.
    if (!id.isNull() || name.size() <= 3)
        return;
    for (const AsioDriverInfo& d : drivers)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            id = d.classId;
}

} // namespace

StartupSettings ReadStartupSettings(const RegistryStore& store)
{
    StartupSettings r;
    SettingsValueReader in(store, nullptr);
    // Only the layout and language are read here. Every other field of the result keeps its
    // default.
    in.read(N::DisplayLayout, r.displayLayout);
    in.read(N::Lang, r.language);
    return r;
}

void SetReminderDefaults(Settings& s)
{
    // The reminders, their intervals and the hardware flags go back to their defaults.
    // ReadFirstSettings reads the same fields, so calling this first makes absent values end at
    // their defaults.
    const Settings d;
    s.kalErinnern = d.kalErinnern;
    s.offErinnern = d.offErinnern;
    s.kalIntervall = d.kalIntervall;
    s.offIntervall = d.offIntervall;
    s.kalOnStart = d.kalOnStart;
    s.offOnStart = d.offOnStart;
    s.amb = d.amb;
    s.asio96 = d.asio96;
    s.arar = d.arar;
    s.cbm1 = d.cbm1;
    s.makeReadOnly = d.makeReadOnly;
}

bool ReadFirstSettings(const RegistryStore& store, Settings& s, ISettingsFacts& facts)
{
    SettingsValueReader in(store, &facts);
    in.read(N::BoldLabel, s.boldLabel);
    in.read(N::MobileMode, s.mobileMode);
    in.read(N::Precision, s.precision);
    in.read(N::AutoStart, s.autoStart);
    in.read(N::MakeReadOnly, s.makeReadOnly);
    in.read(N::AllowPW, s.allowPW);
    in.read(N::ForcePW, s.forcePW);
    in.read(N::AllowKorrCalc, s.allowKorrCalc);
    in.read(N::ClModePre, s.clModePre);
    in.read(N::ClModePost, s.clModePost);
    in.read(N::ClModePreset, s.clModePreset);
    in.read(N::KalErinnern, s.kalErinnern);
    in.read(N::OffErinnern, s.offErinnern);
    in.read(N::KalIntervall, s.kalIntervall);
    in.read(N::OffIntervall, s.offIntervall);
    in.read(N::KalOnStart, s.kalOnStart);
    in.read(N::OffOnStart, s.offOnStart);
    in.read(N::Asio96, s.asio96);
    in.read(N::Amb, s.amb);
    in.read(N::Arar, s.arar);
    in.read(N::Cbm1, s.cbm1);
    // The result is the stored IamRunning flag, and false when the value is absent.
    bool wasRunning = false;
    in.read(N::IamRunning, wasRunning);
    return wasRunning;
}

void SetOptionDefaults(Settings& s, ISettingsFacts& facts, ISettingsSteps& steps)
{
    const Settings d;
    s.fieldType = d.fieldType;
    s.clockMode = d.clockMode;
    s.peakHoldTime = d.peakHoldTime;
    s.logoOnStop = d.logoOnStop;
    s.usePics = d.usePics;
    s.protPos = d.protPos;
    s.kalPos = d.kalPos;
    s.posEditKorr = d.posEditKorr;
    s.zoomWindowPos = d.zoomWindowPos;
    s.drawMark = d.drawMark;
    s.pwLength = d.pwLength;
    s.autoFileName = d.autoFileName;
    s.useFileName = d.useFileName;
    s.fileName = d.fileName;
    // The protocol folder's default comes from the facts' user data folder, not from Settings.
    s.protocolFolder = facts.userDataFolder();
    s.overwritePrompt = d.overwritePrompt;
    s.lastPresetId = d.lastPresetId;
    s.checkCal = d.checkCal;
    s.checkMax = d.checkMax;
    s.calStop = d.calStop;
    s.checkSetup = d.checkSetup;
    s.checkStart = d.checkStart;
    s.blockWinExit = d.blockWinExit;
    s.meVolOut = d.meVolOut;
    s.meVolIn = d.meVolIn;
    s.meTgVol = d.meTgVol;
    s.meUseTg = d.meUseTg;
    s.recRecordP = d.recRecordP;
    s.recVor = d.recVor;
    s.recNach = d.recNach;
    s.recMax = d.recMax;
    s.ipPort = d.ipPort;
    s.sslPort = d.sslPort;
    s.doSSL = d.doSSL;
    s.theCertFile = d.theCertFile;
    s.theKeyName = d.theKeyName;
    s.keyDataPassPhrase = d.keyDataPassPhrase;
    s.syncWebTime = d.syncWebTime;
    s.sntpServer = d.sntpServer;
    // The host clears its own option state, and the address selection is cleared to 0 only if an
    // address list exists.
    steps.resetOptionState();
    if (TIpHandling* ips = facts.addressList())
        ips->SetUseState(0);
}

void ReadOptions(const RegistryStore& store, Settings& s, ISettingsFacts& facts, ISettingsSteps& steps,
    IApplySettingsSteps& apply)
{
    // Defaults come first, so a value missing from the store ends at its default instead of at
    // whatever s held before.
    SetOptionDefaults(s, facts, steps);
    SettingsValueReader in(store, &facts);
    in.read(N::Oben, s.fieldType[0]);
    in.read(N::Mitte, s.fieldType[1]);
    in.read(N::UntenL, s.fieldType[2]);
    in.read(N::UntenR, s.fieldType[3]);
    in.read(N::Zeitanzeige, s.clockMode);
    in.read(N::RLZ, s.peakHoldTime);
    in.read(N::LogoOnStop, s.logoOnStop);
    in.read(N::UsePics, s.usePics);
    // Each position is stored as two values, one with an X name and one with a Y name.
    in.readPoint(N::ProtPosX, N::ProtPosY, s.protPos);
    in.readPoint(N::KalPosX, N::KalPosY, s.kalPos);
    in.readPoint(N::PosEditKorrX, N::PosEditKorrY, s.posEditKorr);
    in.readPoint(N::ZoomWindowX, N::ZoomWindowY, s.zoomWindowPos);
    in.read(N::DrawMark, s.drawMark);
    in.read(N::PwLength, s.pwLength);
    in.read(N::AutoFileName, s.autoFileName);
    in.read(N::FileName, s.useFileName);
    in.read(N::Dateiname, s.fileName);
    in.read(N::Verzeichnis, s.protocolFolder);
    in.read(N::OverWritePrompt, s.overwritePrompt);
    in.read(N::LastPresetId, s.lastPresetId);
    in.read(N::CheckCal, s.checkCal);
    in.read(N::CheckMax, s.checkMax);
    in.read(N::CalStop, s.calStop);
    in.read(N::CheckSetup, s.checkSetup);
    in.read(N::CheckStart, s.checkStart);
    in.read(N::BlockWinExit, s.blockWinExit);
    in.read(N::MeVolOut, s.meVolOut);
    in.read(N::MeVolIn, s.meVolIn);
    in.read(N::MeTgVol, s.meTgVol);
    in.read(N::MeUseTg, s.meUseTg);
    in.read(N::RecRecordP, s.recRecordP);
    in.read(N::RecVor, s.recVor);
    in.read(N::RecNach, s.recNach);
    in.read(N::RecMax, s.recMax);
    in.read(N::IpPort, s.ipPort);
    in.read(N::SslPort, s.sslPort);
    in.read(N::UseSSL, s.doSSL);
    in.read(N::Certfile, s.theCertFile);
    in.read(N::KeyData, s.theKeyName);
    in.read(N::KeyDataPassPhrase, s.keyDataPassPhrase);
    in.read(N::SyncWebTime, s.syncWebTime);
    in.read(N::SntpServer, s.sntpServer);
    // The selection mask is read as a signed value and reinterpreted as unsigned. A stored -1
    // becomes 0xFFFFFFFF, and an absent value becomes 0, which selects nothing.
    qint32 mask = 0;
    in.read(N::UseIps, mask);
    if (TIpHandling* ips = facts.addressList())
        ips->SetUseState(quint32(mask));
    // The light store reads its own values from the same store.
    if (TDMXData* light = facts.lightStore())
        light->LoadFromReg(&store);
    // The options take effect only after everything, including the address mask and light values,
    // has been read.
    ApplySettings(s, facts, apply);
}

bool LoadSettings(
    const RegistryStore& store, Settings& s, WindowPlacement& placement, ISettingsFacts& facts, ISettingsSteps& steps)
{
    SettingsValueReader in(store, &facts);
    placement.length = 44;

    in.read(N::LastProt, s.lastProt);
    in.read(N::WaveID, s.waveID);
    // A stored device name overrides the stored id. The lookup answers -1 when there are no
    // devices and 0 when none matches.
    if (in.read(N::WaveInName, s.waveInName))
        s.waveID = facts.findWaveInDevice(s.waveInName);
    in.read(N::WaveOutID, s.waveOutID);
    if (in.read(N::WaveOutName, s.waveOutName))
        s.waveOutID = facts.findWaveOutDevice(s.waveOutName);
    in.read(N::HighRes, s.highRes);
    in.read(N::InputAssign, s.inputAssign);
    in.read(N::Grundeinstellung, s.grundEin);
    in.read(N::VuAssign, s.vuAssign);
    in.read(N::ShowInfo, s.showInfo);
    in.read(N::IOMode, s.IOMode);
    in.read(N::AsioDeviceName, s.ASIODeviceName);
    in.readGuid(N::AsioGuid, s.asioGuid);
    in.read(N::AsioInputID, s.ASIOInputID);
    in.read(N::AsioInputIDV, s.ASIOInputIDV);
    in.read(N::AsioOutputID, s.ASIOOutputID);
    in.read(N::Kanal, s.kanal);
    in.read(N::KalIOMode, s.KalIOMode);
    in.read(N::KalIOID, s.KalIOID);
    in.read(N::KalIOIn, s.KalIOIn);
    in.read(N::KalIODev, s.KalIODev);
    in.read(N::KalC1, s.KalC1);
    in.read(N::KalAsioIn, s.KalASIOIn);
    in.readGuid(N::KalAsioGuid, s.KalASIOGUID);
    in.read(N::KalWasIn, s.KalWasIn);
    in.read(N::KalWasVol, s.KalWasVol);
    in.read(N::KorrWasVol, s.KorrWasVol);
    in.read(N::AELimit, s.aeLimit);
    in.read(N::AEMode, s.aeMode);
    in.read(N::WasIn, s.wasIn);
    in.read(N::WasOut, s.wasOut);
    in.read(N::WasKanal, s.wasKanal);

    // The last run ended while it opened the audio device: start on the default
    // path without an input device, so the same device is not opened blindly again.
    bool ioStart = false;
    if (in.read(N::IOStart, ioStart) && ioStart) {
        s.IOMode = 0;
        s.waveID = -1;
    }

    in.read(N::SoundEXT, s.soundExt);
    in.read(N::MaxClients, s.maxClients);
    in.read(N::BlinkMode, s.blinkMode);
    in.read(N::ShowCmd, placement.showCmd);
    in.read(N::IsMaxi, s.isMaxi);
    in.read(N::ShowMenu, s.showMenu);
    in.read(N::ShowProgress, s.showProgress);

    const QRect area = facts.workArea();
    WindowRect& r = placement.normal;
    // The default position is centred and written before the stored Left and Top are read. Right
    // and Bottom default to the stored or centred corner plus 990 x 720. With a stored Left of 100
    // and no Right, right becomes 1090.
    r.left = Centred(area.left(), area.width(), kDefaultWindowWidth);
    in.read(N::Left, r.left);
    r.top = Centred(area.top(), area.height(), kDefaultWindowHeight);
    in.read(N::Top, r.top);
    r.right = r.left + kDefaultWindowWidth;
    in.read(N::Right, r.right);
    r.bottom = r.top + kDefaultWindowHeight;
    in.read(N::Bottom, r.bottom);
    // The flags and the minimised and maximised positions are always zeroed, since none of them is
    // read.
    placement.flags = 0;
    placement.minPosition = QPoint(0, 0);
    placement.maxPosition = QPoint(0, 0);

    in.read(N::LineWidth, s.lineWidth);
    // A stored width of 0 becomes 1, and a width of 7 becomes 4.
    s.lineWidth = qBound(1, s.lineWidth, 4);
    // The live assignment is zeroed here, and the stored one is sent at the end by
    // sendInputAssignment.
    steps.setCurrentInputAssignment(0);

    // Without the graph, these values are neither read nor handed on, and the fields keep what s
    // held.
    if (facts.graphExists()) {
        in.read(N::DLeq, s.showLeq);
        in.read(N::DLeqK, s.showLeqK);
        in.read(N::DPeak, s.showPeak);
        in.read(N::DLeqP, s.showLeqP);
        in.read(N::ColorLeq, s.colorLeq);
        in.read(N::ColorLeqP, s.colorLeqP);
        in.read(N::ColorLabel, s.colorLabel);
        in.read(N::ColorPeak, s.colorPeak);
        in.read(N::ColorLeqKurz, s.colorLeqKurz);
        in.read(N::PrintLeq, s.printLeq);
        in.read(N::PrintLeqK, s.printLeqK);
        in.read(N::PrintPeak, s.printPeak);
        in.read(N::PrintGrid, s.printGrid);
        steps.graphSettingsRead(s);
    }

    s.maxClients = 2;
    in.read(N::RunMode, s.runMode);
    bool stillMeasuring = false;
    // The return value is this stored flag, and false when it is absent.
    in.read(N::Laeuft, stillMeasuring);
    in.read(N::UseMyDocuments, s.useMyDocuments);

    // This runs after both device names and GUIDs have been read, so only GUIDs still null are
    // filled from the names.
    const QList<AsioDriverInfo> drivers = facts.asioDrivers();
    FillGuidByName(s.asioGuid, s.ASIODeviceName, drivers);
    FillGuidByName(s.KalASIOGUID, s.KalIODev, drivers);

    // The window and audio steps run only after every value has been read.
    steps.applyMenuAndFullScreen(s.showMenu, s.isMaxi);
    steps.sendInputAssignment(s.inputAssign);
    return stillMeasuring;
}

double ReadRefVal(const RegistryStore& store, ISettingsFacts* facts)
{
    // When RefVal is absent or has the wrong type, 94.0 is returned.
    double ref = 94.0;
    SettingsValueReader(store, facts).read(N::RefVal, ref);
    return ref;
}
