/*
 * Reads the settings store in passes made at separate points of start-up: two values before the
 * main window, a first pass during its creation, the options pass with its defaults and
 * ApplySettings, and the load pass that fills the window placement. Each pass builds a
 * SettingsValueReader on the store and lets ReadSettingFields read one named group of fields, then
 * handles the values that need more than a plain read. A value that is absent or of another type
 * leaves the setting at whatever it held before the read.
 */
#include "app/settings/SettingsReader.h"

#include "foundation/SettingNames.h"
#include "app/settings/SettingsApply.h"
#include "app/settings/SettingsFields.h"
#include "app/settings/SettingsValues.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <cmath>

namespace N = SettingName;

namespace {

// Size of the main window's normal rectangle when the store holds no edges; it is also centred in
// the work area.
constexpr int kDefaultWindowWidth = 990;
constexpr int kDefaultWindowHeight = 720;

// Left (top) edge of a window of `size` centred in a work area.
int Centred(int start, int extent, int size)
{
    // Example: work area from 0 with width 1920 and size 990 gives 0 + nearbyint(465) = 465. A
    // work area smaller than the window gives a negative offset, so the edge lies left of (above)
    // `start`.
    return start + int(std::nearbyint((extent - size) / 2.0));
}

// An empty class id is filled from the installed driver of that name; names of
// three characters or fewer are no reliable match. The last match wins.
void FillGuidByName(QUuid& id, const QString& name, const QList<AsioDriverInfo>& drivers)
{
    // A non-null id is kept, so a stored id is never replaced by a name match.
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
    // No facts host, so a value of the wrong type is not reported in this pass.
    SettingsValueReader in(store, nullptr);
    in.read(N::DisplayLayout, r.displayLayout);
    in.read(N::Lang, r.language);
    return r;
}

void SetReminderDefaults(Settings& s)
{
    DefaultSettingFields(s, SettingDefault::BeforeFirstPass);
}

bool ReadFirstSettings(const RegistryStore& store, Settings& s, ISettingsFacts& facts)
{
    SettingsValueReader in(store, &facts);
    ReadSettingFields(in, s, SettingRead::First);
    // Stays false when the value is absent or not a bool.
    bool wasRunning = false;
    in.read(N::IamRunning, wasRunning);
    return wasRunning;
}

void SetOptionDefaults(Settings& s, ISettingsFacts& facts, ISettingsSteps& steps)
{
    DefaultSettingFields(s, SettingDefault::BeforeOptions);
    s.protocolFolder = facts.userDataFolder();
    steps.resetOptionState();
    if (TIpHandling* ips = facts.addressList())
        ips->SetUseState(0);
}

void ReadOptions(const RegistryStore& store, Settings& s, ISettingsFacts& facts, ISettingsSteps& steps,
    IApplySettingsSteps& apply)
{
    // Defaults come first so that every option missing from the store keeps its default after the
    // pass.
    SetOptionDefaults(s, facts, steps);
    SettingsValueReader in(store, &facts);
    ReadSettingFields(in, s, SettingRead::Options);
    // Stays 0 when absent, which repeats the selection SetOptionDefaults gave the address list.
    qint32 mask = 0;
    in.read(N::UseIps, mask);
    if (TIpHandling* ips = facts.addressList())
        ips->SetUseState(quint32(mask));
    if (TDMXData* light = facts.lightStore())
        light->LoadFromReg(&store);
    // Applied only after every option value has been read.
    ApplySettings(s, facts, apply);
}

bool LoadSettings(
    const RegistryStore& store, Settings& s, WindowPlacement& placement, ISettingsFacts& facts, ISettingsSteps& steps)
{
    SettingsValueReader in(store, &facts);
    placement.length = 44;

    ReadSettingFields(in, s, SettingRead::Load);
    // A stored device name wins over the stored id.
    if (in.read(N::WaveInName, s.waveInName))
        s.waveID = facts.findWaveInDevice(s.waveInName);
    if (in.read(N::WaveOutName, s.waveOutName))
        s.waveOutID = facts.findWaveOutDevice(s.waveOutName);

    // The last run ended while it opened the audio device: start on the default
    // path without an input device, so the same device is not opened blindly again.
    bool ioStart = false;
    // Both the read and the value must be true; an absent or false flag leaves the device settings
    // alone.
    if (in.read(N::IOStart, ioStart) && ioStart) {
        s.IOMode = 0;
        s.waveID = -1;
    }

    in.read(N::ShowCmd, placement.showCmd);
    const QRect area = facts.workArea();
    WindowRect& r = placement.normal;
    // Each default is set before its read, so a stored edge overwrites it. Right and bottom
    // default from the left and top as read: a stored left of 100 with no stored right gives right
    // = 1090.
    r.left = Centred(area.left(), area.width(), kDefaultWindowWidth);
    in.read(N::Left, r.left);
    r.top = Centred(area.top(), area.height(), kDefaultWindowHeight);
    in.read(N::Top, r.top);
    r.right = r.left + kDefaultWindowWidth;
    in.read(N::Right, r.right);
    r.bottom = r.top + kDefaultWindowHeight;
    in.read(N::Bottom, r.bottom);
    placement.flags = 0;
    placement.minPosition = QPoint(0, 0);
    placement.maxPosition = QPoint(0, 0);

    // The assignment is cleared here; the stored one, in s.inputAssign, is sent at the end of the
    // pass.
    steps.setCurrentInputAssignment(0);
    // Graph fields are read and handed to the graph only while it exists; otherwise they keep
    // their values.
    if (facts.graphExists()) {
        ReadSettingFields(in, s, SettingRead::LoadGraph);
        steps.graphSettingsRead(s);
    }

    s.maxClients = 2;
    bool stillMeasuring = false;
    in.read(N::Laeuft, stillMeasuring);

    // Filled only after the fields pass, which supplies both the names and the ids.
    const QList<AsioDriverInfo> drivers = facts.asioDrivers();
    FillGuidByName(s.asioGuid, s.ASIODeviceName, drivers);
    FillGuidByName(s.KalASIOGUID, s.KalIODev, drivers);

    steps.applyMenuAndFullScreen(s.showMenu, s.isMaxi);
    steps.sendInputAssignment(s.inputAssign);
    return stillMeasuring;
}

double ReadRefVal(const RegistryStore& store, ISettingsFacts* facts)
{
    // The value returned when RefVal is absent or not a float.
    double ref = 94.0;
    SettingsValueReader(store, facts).read(N::RefVal, ref);
    return ref;
}
