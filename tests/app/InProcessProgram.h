#pragma once

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/ui/TOBProMaster.h"
#include "engine/EngineControl.h"
#include "engine/TVuThread.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "measurement/MeasurementStart.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/MeasurementSetup.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "app/TestStartOptions.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <functional>
#include <memory>

// The program's own main window in-process (offscreen) below a test folder, as an
// operator starts it: settings seeded first (network time off and pointing at
// loopback, the basic settings done, no start-up question), the window created as
// the program does it, the test as the person who answers its dialogs, the engine
// threads running on the stored input.
class InProcessProgram {
public:
    // tap: null, or what stands between the program's hook tables and their callers.
    explicit InProcessProgram(QString root, HubTap* tap = nullptr)
        : root_(std::move(root))
        , tap_(tap)
    {
        QDir().mkpath(config());
        QDir().mkpath(basis());
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
    }
    ~InProcessProgram()
    {
        if (window_)
            window_->FormDestroy();
        window_.reset();
        SetPowerStatusReader({});
        MainWindowReady = false;
        MeasurementRunning = false;
        if (virtualInput_)
            ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }

    QString config() const { return QDir(root_).filePath("config"); }
    // The program's data folder, where "Default.obm" lies.
    QString basis() const { return QDir(root_).filePath("data/Orbalen_2025"); }

    // When set, the window's creation runs inside it (a test that watches the creation).
    std::function<void(const std::function<void()>& create)> aroundCreate;

    // seed adds the test's own settings; the input must be running within guardMs.
    bool Start(const std::function<void(IniRegistryStore&)>& seed, int guardMs)
    {
        if (!Create(seed))
            return false;
        AppServices& s = window_->services();
        s.engineServices().SetEngineThreadsEnabled(true);
        s.engineServices().StartVuThread();
        s.engineServices().StartCalcer();
        return WaitUntil([] { return IsInputRunning(); }, guardMs);
    }

    // Start for a measurement on the virtual input playing spec: the defaults calibrated
    // at 120 dB, protocols into "protocols" below the root, the menu bar shown, then the
    // test's own settings.
    bool StartOnVirtualInput(const QString& spec, const std::function<void(IniRegistryStore&)>& more, int guardMs)
    {
        ::setenv("ORBALEN_VIRTUAL_AUDIO", spec.toLocal8Bit().constData(), 1);
        virtualInput_ = true;
        const QString protocols = QDir(root_).filePath("protocols");
        if (!WriteCalibratedDefaults(basis(), 120.0) || !QDir().mkpath(protocols))
            return false;
        return Start(
            [&](IniRegistryStore& s) {
                WriteMeasurementSettings(s, protocols, spec);
                s.writeBool("ShowMenu", true);
                if (more)
                    more(s);
            },
            guardMs);
    }

    // The window created and its start-up run, the engine threads not started: what
    // the start asks and decides, and the commands that need no measured input.
    bool Create(const std::function<void(IniRegistryStore&)>& seed)
    {
        const QString ini = IniRegistryStore::FilePathForKey("Orbalen2025", config());
        {
            IniRegistryStore s(ini);
            s.writeBool("SyncWebTime", false);
            s.writeString("SntpServer", "127.0.0.1");
            s.writeBool("Grundeinstellung", true);
            s.writeBool("CheckStart", false);
            s.writeInteger("InputAssign", 1);
            if (seed)
                seed(s);
            if (!s.flush())
                return false;
        }
        store_ = std::make_unique<IniRegistryStore>(ini);
        store_->load();
        window_ = std::make_unique<TOBProMaster>(*store_, config(), nullptr, tap_);
        MainController::StartOptions o = TestStartOptions(root_);
        o.progDir = QFileInfo(ProgramBinary()).absolutePath(); // the regulation library
        if (aroundCreate)
            aroundCreate([&] { window_->FormCreate(o); });
        else
            window_->FormCreate(o);
        window_->controller().state().testMode = false;
        return true;
    }

    // The level meter has measured the running input as the start checks it: levels
    // taken after any reset an input restart asked for, not a stopped input's last ones;
    // and a start would take its time at once (the calculation turns, the input has
    // delivered what a start waits for).
    bool InputMeasured()
    {
        const TVuThread* vu = services().engineServices().engine().VuThread();
        if (!vu || vu->resetPending())
            return false;
        if (!services().engineServices().engine().ReadyToMeasure(MeasurementStart::kInputSamples))
            return false;
        const VuLevels v = window_->CurrentVuLevels();
        return v.active && (v.rms1 > 0 || v.rms2 > 0);
    }

    TOBProMaster& window() { return *window_; }
    AppServices& services() { return window_->services(); }
    MainWindowParts& windowParts() { return window_->windowParts(); }
    MainState& state() { return window_->controller().state(); }
    MeasuringMode& mode() { return window_->services().measurementRun().mode(); }
    // The measuring status the measurement session keeps.
    int StatusMessung() { return window_->services().measurementRun().StatusMessung(); }
    // The program's stored settings.
    IniRegistryStore& store() { return *store_; }

private:
    QString root_;
    HubTap* tap_ = nullptr;
    bool virtualInput_ = false; // the variable set by StartOnVirtualInput
    std::unique_ptr<IniRegistryStore> store_;
    std::unique_ptr<TOBProMaster> window_;
};
