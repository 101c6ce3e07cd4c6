/*
 * Names the program's registry values as char-array constants grouped by topic, and lists the
 * crash-marker names. The constants are C++17 inline variables, so every translation unit that
 * includes the header shares one definition of each. Each is a null-terminated ASCII string,
 * usable directly as a const char* or turned into a QString with fromLatin1. CrashMarkerNames
 * builds the crash-marker list from six of these constants, so the names it returns always match
 * the spellings declared here.
 */
#pragma once

#include <QStringList>

// Value names of the program's registry key. The key compares names without
// regard to letter case; where older writers used another case ("LEQP",
// "DruckLEQ", "PosEditKorrX", ...) the value is the same one, so each value has
// exactly one constant here, spelled as it is read.
namespace SettingName {

// Display and window
inline constexpr char DisplayLayout[] = "DisplayLayout";
inline constexpr char Lang[] = "Lang";
inline constexpr char BoldLabel[] = "BoldLabel";
inline constexpr char Oben[] = "Oben";
inline constexpr char Mitte[] = "Mitte";
inline constexpr char UntenL[] = "UntenL";
inline constexpr char UntenR[] = "UntenR";
inline constexpr char Zeitanzeige[] = "Zeitanzeige";
inline constexpr char RLZ[] = "RLZ";
inline constexpr char BlinkMode[] = "BlinkMode";
inline constexpr char ShowInfo[] = "ShowInfo";
// The constant's name and the stored spelling differ in case here and elsewhere ("showProgress",
// "ShowCMD", "Linewidth"); since the key ignores case, only the letters matter.
inline constexpr char ShowProgress[] = "showProgress";
inline constexpr char LogoOnStop[] = "bLogoOnStop";
inline constexpr char UsePics[] = "usePics";
inline constexpr char AEMode[] = "AEMode";
inline constexpr char AELimit[] = "AELimit";
inline constexpr char AEMini[] = "AEMini";
inline constexpr char IsMaxi[] = "IsMaxi";
inline constexpr char ShowMenu[] = "ShowMenu";
inline constexpr char ShowCmd[] = "ShowCMD";
// Four separate values, each read and written under its plain name.
inline constexpr char Left[] = "Left";
inline constexpr char Top[] = "Top";
inline constexpr char Right[] = "Right";
inline constexpr char Bottom[] = "Bottom";
inline constexpr char ProtPosX[] = "protPosX";
inline constexpr char ProtPosY[] = "protPosY";
inline constexpr char KalPosX[] = "KalPosX";
inline constexpr char KalPosY[] = "KalPosY";
inline constexpr char PosEditKorrX[] = "posEditKorrX";
inline constexpr char PosEditKorrY[] = "posEditKorrY";
inline constexpr char ZoomWindowX[] = "zoomWindowX";
inline constexpr char ZoomWindowY[] = "zoomWindowY";
inline constexpr char MobileMode[] = "MobileMode";
inline constexpr char RunMode[] = "RunMode";

// Graph and print colours
inline constexpr char LineWidth[] = "Linewidth";
inline constexpr char DrawMark[] = "DrawMark";
inline constexpr char DLeq[] = "dLeq";
inline constexpr char DLeqK[] = "dLeqk";
inline constexpr char DPeak[] = "dPeak";
inline constexpr char DLeqP[] = "dLeqP";
// The stored names carry no Color prefix: the value is "Leq", "LeqP", "Label", "Peak" or "LEQKurz"
// itself.
inline constexpr char ColorLeq[] = "Leq";
inline constexpr char ColorLeqP[] = "LeqP";
inline constexpr char ColorLabel[] = "Label";
inline constexpr char ColorPeak[] = "Peak";
inline constexpr char ColorLeqKurz[] = "LEQKurz";
// These print values are separate from the dLeq, dLeqk and dPeak values above; the names differ in
// more than case.
inline constexpr char PrintLeq[] = "druckLeq";
inline constexpr char PrintLeqK[] = "druckLeqK";
inline constexpr char PrintPeak[] = "druckPeak";
inline constexpr char PrintGrid[] = "druckGitter";

// Measurement and protocol
inline constexpr char Precision[] = "Precision";
inline constexpr char AutoStart[] = "AutoStart";
inline constexpr char MakeReadOnly[] = "MakeReadOnly";
inline constexpr char AllowPW[] = "allowPW";
inline constexpr char ForcePW[] = "forcePW";
inline constexpr char PwLength[] = "pwLength";
inline constexpr char AutoFileName[] = "AutoFileName";
// FileName and Dateiname differ in more than letter case, so they are two distinct values.
inline constexpr char FileName[] = "FileName";
inline constexpr char Dateiname[] = "Dateiname";
inline constexpr char Verzeichnis[] = "Verzeichnis";
inline constexpr char OverWritePrompt[] = "overWritePrompt";
inline constexpr char LastProt[] = "LastProt";
inline constexpr char LastPresetId[] = "LastPresetId";
inline constexpr char CheckCal[] = "CheckCal";
inline constexpr char CheckMax[] = "CheckMax";
inline constexpr char CalStop[] = "CalStop";
inline constexpr char CheckSetup[] = "CheckSetup";
inline constexpr char CheckStart[] = "CheckStart";
inline constexpr char AllowKorrCalc[] = "AllowKorrCalc";
inline constexpr char BlockWinExit[] = "BlockWinExit";
inline constexpr char UseMyDocuments[] = "useMyDocuments";
inline constexpr char Grundeinstellung[] = "Grundeinstellung";

// Calibration log, reminders and reference
inline constexpr char ClModePre[] = "clModePre";
// Three separate values; the shared clMode prefix does not join them.
inline constexpr char ClModePost[] = "clModePost";
inline constexpr char ClModePreset[] = "clModePreset";
inline constexpr char KalErinnern[] = "kalErinnern";
inline constexpr char OffErinnern[] = "offErinnern";
inline constexpr char KalIntervall[] = "kalIntervall";
inline constexpr char OffIntervall[] = "offIntervall";
inline constexpr char KalOnStart[] = "kalOnStart";
inline constexpr char OffOnStart[] = "offOnStart";
inline constexpr char RefVal[] = "RefVal";

// Audio set-up
inline constexpr char IOMode[] = "IOMode";
inline constexpr char WaveID[] = "WaveID";
inline constexpr char WaveInName[] = "WaveInName";
inline constexpr char WaveOutID[] = "WaveOutID";
inline constexpr char WaveOutName[] = "WaveOutName";
inline constexpr char HighRes[] = "HighRes";
inline constexpr char SoundEXT[] = "SoundEXT";
inline constexpr char InputAssign[] = "InputAssign";
inline constexpr char VuAssign[] = "vuAssign";
inline constexpr char Kanal[] = "Kanal";
inline constexpr char WasKanal[] = "WasKanal";
inline constexpr char AsioDeviceName[] = "AsioDeviceName";
inline constexpr char AsioGuid[] = "AsioGuid";
// AsioInputID and AsioInputIDV are two values; the trailing V makes the names different.
inline constexpr char AsioInputID[] = "ASIOInputID";
inline constexpr char AsioInputIDV[] = "ASIOInputIDV";
inline constexpr char AsioOutputID[] = "ASIOOutputID";
inline constexpr char Asio96[] = "asio96";
inline constexpr char Amb[] = "amb";
inline constexpr char Arar[] = "arar";
inline constexpr char Cbm1[] = "cbm1";
inline constexpr char WasIn[] = "wasIn";
inline constexpr char WasOut[] = "wasOut";
inline constexpr char KalIOMode[] = "KalIOMode";
inline constexpr char KalIOID[] = "KalIOID";
inline constexpr char KalIOIn[] = "KalIOIn";
inline constexpr char KalIODev[] = "KalIODev";
inline constexpr char KalC1[] = "KalC1";
inline constexpr char KalAsioIn[] = "KalAsioIn";
inline constexpr char KalAsioGuid[] = "KalAsioGuid";
inline constexpr char KalWasIn[] = "KalWasIn";
inline constexpr char KalWasVol[] = "KalWasVol";
inline constexpr char KorrWasVol[] = "KorrWasVol";
inline constexpr char MeVolOut[] = "meVolOut";
inline constexpr char MeVolIn[] = "meVolIn";
inline constexpr char MeTgVol[] = "meTgVol";
inline constexpr char MeUseTg[] = "meUseTg";

// Recording on limit violations
inline constexpr char RecRecordP[] = "recRecordP";
inline constexpr char RecVor[] = "recVor";
inline constexpr char RecNach[] = "recNach";
inline constexpr char RecMax[] = "recMax";

// Web server, network time, certificate
inline constexpr char IpPort[] = "ipPort";
// UseIps and UseSSL are separate values, both spelled with a capital U.
inline constexpr char UseIps[] = "UseIps";
inline constexpr char UseSSL[] = "UseSSL";
inline constexpr char Certfile[] = "Certfile";
inline constexpr char KeyData[] = "KeyData";
// The pass phrase behind "KeyData". Read when present, never written: the
// built-in value is the default, and an operator may set another one.
inline constexpr char KeyDataPassPhrase[] = "KeyDataPassPhrase";
inline constexpr char SyncWebTime[] = "SyncWebTime";
inline constexpr char SntpServer[] = "SntpServer";
inline constexpr char SslPort[] = "SslPort";
inline constexpr char MaxClients[] = "MaxClients";

// Light scenes and Art-Net
inline constexpr char DmxNormal[] = "DMX Normal";
inline constexpr char DmxWarn[] = "DMX Warn";
inline constexpr char DmxOver[] = "DMX Over";
inline constexpr char DmxNoMeasurement[] = "DMX No Measurement";
inline constexpr char DmxSubNode[] = "DMX_SUBNODE";
inline constexpr char DmxIp[] = "DMX_IP";
inline constexpr char DmxShow[] = "DMX_SHOW";
inline constexpr char DmxNode[] = "DMX_NODE";
inline constexpr char DmxUni[] = "DMX_UNI";
inline constexpr char DmxUse[] = "DMX_USE";

// Crash markers
inline constexpr char IamRunning[] = "IamRunning";
// Each marker is a separate value; which of them is written is up to the code that sets them.
inline constexpr char IOStart[] = "IOStart";
inline constexpr char Laeuft[] = "Laeuft";
inline constexpr char Start[] = "Start";
inline constexpr char Messung[] = "Messung";
// The id of the last measurement whose backup set was dealt with (its protocol
// finished, or restored from the set where it lies): that set may give way to the next.
inline constexpr char BackupDone[] = "BackupDone";

} // namespace SettingName

// The crash markers: every write of one must reach the disk at once.
inline QStringList CrashMarkerNames()
{
    namespace N = SettingName;
    // fromLatin1 matches the plain ASCII spellings above. The list holds six names in declaration
    // order: the five crash markers followed by BackupDone.
    return {QString::fromLatin1(N::IamRunning), QString::fromLatin1(N::IOStart), QString::fromLatin1(N::Laeuft),
        QString::fromLatin1(N::Start), QString::fromLatin1(N::Messung), QString::fromLatin1(N::BackupDone)};
}
