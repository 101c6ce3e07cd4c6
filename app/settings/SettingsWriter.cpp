#include "app/settings/SettingsWriter.h"

#include "foundation/SettingNames.h"
#include "app/settings/SettingsFields.h"
#include "app/settings/SettingsValues.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

namespace N = SettingName;

namespace {

class Out {
public:
    explicit Out(RegistryStore& store)
        : store_(store)
    {
    }
    void put(const char* name, int v) { store_.writeInteger(QString::fromLatin1(name), v); }
    void put(const char* name, bool v) { store_.writeBool(QString::fromLatin1(name), v); }
    void put(const char* name, const QString& v) { store_.writeString(QString::fromLatin1(name), v); }
    void remove(const char* name) { store_.deleteValue(QString::fromLatin1(name)); }
    RegistryStore& store() { return store_; }
    // Keeps put(name, "literal") away from the bool overload.
    void put(const char* name, const char* v) = delete;

private:
    RegistryStore& store_;
};

void WriteAudioSetup(Out& out, const Settings& s)
{
    WriteSettingFields(out.store(), s, SettingWrite::AudioSetup);
}

// After "Reset All" the audio set-up in memory holds the reset values, and its
// device names hold the "no device" text for display only. What is stored is
// the set-up of a first start: no device names and no device ids, so the next
// start asks for a device instead of matching that text against device names.
void WriteAudioDefaults(Out& out, const Settings& s)
{
    Settings d;
    d.asio96 = s.asio96; // not part of the reset
    WriteAudioSetup(out, d);
    out.remove(N::WaveInName);
    out.remove(N::WaveOutName);
    out.remove(N::WaveID);
    out.remove(N::WaveOutID);
}

// The values of the first writer, without the flush.
void PutOptions(Out& out, const Settings& s, const ISettingsFacts& facts)
{
    WriteSettingFields(out.store(), s, SettingWrite::Options);
    if (const TIpHandling* ips = facts.addressList())
        out.put(N::UseIps, int(ips->GetUseState()));
    // Stored as the encrypted text it is; the pass phrase is never written here.
    // Empty when the session's keyring holds the password: no trace is left here.
    if (s.theKeyName.isEmpty())
        out.remove(N::KeyData);
    else
        out.put(N::KeyData, s.theKeyName);
}

// What the options dialog changes beyond the first writer's values: otherwise
// written only at shutdown. The print colours go with the graph's other colours
// (only while the graph exists); the light store writes its own values.
void PutOptionsDialogRest(Out& out, const Settings& s, const ISettingsFacts& facts)
{
    WriteSettingFields(out.store(), s, SettingWrite::OptionsDialog);
    if (facts.graphExists())
        WriteSettingFields(out.store(), s, SettingWrite::OptionsDialogGraph);
    if (const TDMXData* light = facts.lightStore())
        light->SaveToReg(&out.store());
}

} // namespace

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
    WriteSettingFields(store, s, SettingWrite::Shutdown);
    out.put(N::AEMini, false);
    out.put(N::ShowCmd, placement.showCmd);
    out.put(N::Left, placement.normal.left);
    out.put(N::Top, placement.normal.top);
    out.put(N::Right, placement.normal.right);
    out.put(N::Bottom, placement.normal.bottom);
    if (facts.graphExists()) {
        steps.collectGraphSettings(s);
        WriteSettingFields(store, s, SettingWrite::ShutdownGraph);
    }
    if (s.audioResetPending) {
        WriteAudioDefaults(out, s);
        s.audioResetPending = false;
    }
    PutOptionsDialogRest(out, s, facts);
    return store.flush();
}

bool SaveAudioSettings(RegistryStore& store, Settings& s)
{
    Out out(store);
    WriteAudioSetup(out, s);
    s.audioResetPending = false;
    return store.flush();
}

bool SaveLastProtocol(RegistryStore& store, Settings& s, const QString& file)
{
    s.lastProt = file;
    Out(store).put(N::LastProt, s.lastProt);
    return store.flush();
}
