#pragma once

#include "calibration/CorrectionWebState.h"
#include "calibration/CorrectionWizardModel.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/EngineCorrectionAccess.h"
#include "calibration/TKorrLocation.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "foundation/CommandSink.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include "support/CommandRecorder.h"
#include "support/MockEngineView.h"
#include "support/ScriptedMessagePrompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

namespace corrtest {

// The audio set-up and the main window as far as the wizard sees them: a sound
// card's volumes, the network addresses, the program's options.
struct FakeHost : ICorrectionHost {
    bool mainReady = true;
    bool hasOutput = false;
    bool canOut = false;
    bool wasAudio = false;
    int inVol = -100;
    int outVol = -50;
    int addresses = 1;
    bool allowCalc = true;
    bool MainReady() const override { return mainReady; }
    bool HasOutput() const override { return hasOutput; }
    bool CanOut() const override { return canOut; }
    bool IsWASAudio() const override { return wasAudio; }
    int GetInVol() const override { return inVol; }
    int GetOutVol() const override { return outVol; }
    int ActiveAddressCount() const override { return addresses; }
    bool AllowKorrCalc() const override { return allowCalc; }
};

// The password dialog of a person who types the given password or cancels.
struct PasswordPrompt : IProtocolPrompt {
    std::optional<QString> password;
    int asked = 0;
    bool askPassword(const QString&, QString& pw) override
    {
        ++asked;
        if (!password)
            return false;
        pw = *password;
        return true;
    }
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kClosed; }
    void sleepMs(int) override {}
};

inline TDateTime Identity(TDateTime t) { return t; }

// The wizard over the program's real engine, fed with sine tones through its rings
// in turns of 25 ms on a manual clock; each measuring tick first feeds the samples
// of its timer interval.
class Wizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
        SetHasOutput(false);
        MainWindowReady = true;
        SetTimeOffset(0);
        defaults.calibration().SetCalVal(120.0);
        defaults.calibration().SetVMicCal(120.0);
        locations = std::make_unique<TKorrLocation>(dir.path());
        ctl.SetRings(&rings);
        ctl.SetThreadsEnabled(false);
        ctl.SetData(&defaults, nullptr, nullptr);
        ctl.SetClock([this] { return now; });
        ctl.SetUtcToLocal(&Identity);
        ctl.records().SetStopWaitMs(0);
    }
    void TearDown() override
    {
        model.reset();
        MainWindowReady = false;
        SetHasOutput(false);
    }

    // Starts the engine; dual: both inputs are measured.
    void StartEngine(bool dual = false)
    {
        dual_ = dual;
        if (dual)
            ctl.SetInputAssignment(3);
        ctl.StartCalcer();
        ctl.Calcer()->turn(now, boot);
    }

    // The engine, the host, the list and the default data above, on the manual clock.
    CorrectionWizardModel::Deps Deps()
    {
        CorrectionWizardModel::Deps d;
        d.engine = &access;
        d.host = &host;
        d.locations = locations.get();
        d.defaults = &defaults;
        d.protocolPrompt = &passwords;
        d.web = &web;
        d.now = [this] { return now; };
        return d;
    }
    void MakeModel() { model = std::make_unique<CorrectionWizardModel>(Deps()); }

    // Creation, the main window's preset and the first show, as the program runs them.
    void Open(int mode, bool canDual = false, bool music = false, int minSpl = -60)
    {
        if (!model)
            MakeModel();
        model->Create();
        model->SetMode(canDual, minSpl, music);
        model->SetCorrMode(mode);
        model->UseIp(true);
        model->Show();
    }

    // ms of a 1 kHz tone: amplitude a1 on input 1, a2 on input 2.
    void Feed(int ms, double a1, double a2 = 0.0)
    {
        std::vector<double> b1(1200), b2(1200);
        for (int i = 0; i < 1200; ++i) {
            const double s = std::sin(2.0 * std::numbers::pi * i / 48.0);
            b1[i] = a1 * s;
            b2[i] = a2 * s;
        }
        for (int t = 0; t < ms; t += 25) {
            // As an input path writes: ring 2 only while both inputs are delivered.
            rings.Write(b1.data(), dual_ ? b2.data() : nullptr, 1200);
            now += 25.0 / kMsPerDay;
            boot += 25;
            ctl.Calcer()->turn(now, boot);
        }
    }

    // One measuring tick after its interval of tone.
    void Tick(double a1, double a2 = 0.0)
    {
        const int ms = model->MessInterval();
        ASSERT_GT(ms, 0);
        Feed(ms, a1, a2);
        model->MessTick();
    }
    // Ticks until the measurement ends (timer off) or n ticks ran.
    int TickUntilStopped(double a1, double a2 = 0.0, int n = 100000)
    {
        int count = 0;
        while (model->MessInterval() > 0 && count < n) {
            Tick(a1, a2);
            ++count;
        }
        return count;
    }

    void Right()
    {
        ASSERT_TRUE(model->View().RightShown()) << "state " << model->View().State();
        model->RightButton();
    }
    void Memo(const QString& text) { model->SetMemoText(text); }

    // Mode 1 from the mode page to the measurement at the loudest place (state 5).
    void ToLoudestOne(const QString& place = QStringLiteral("Front of stage"))
    {
        Right(); // 2 -> 24
        Right(); // 24 -> 1
        Memo(place);
        Right(); // 1 -> 4
        Right(); // 4 -> 5
    }
    // Mode 1 from state 16 (loudest place measured) to the position measurement (8).
    void ToPositionOne(const QString& position = QStringLiteral("Mixing desk"))
    {
        Right(); // 16 -> 30
        Right(); // 30 -> 6
        Memo(position);
        Right(); // 6 -> 7
        Right(); // 7 -> 8
    }

    int Count(int code, qint64 arg, bool sync) const
    {
        int n = 0;
        for (const auto& m : commands.messages())
            if (m.code == code && m.arg == arg && m.sync == sync)
                ++n;
        return n;
    }

    bool dual_ = false;
    QTemporaryDir dir;
    TDaten defaults;
    std::unique_ptr<TKorrLocation> locations;
    CommandRecorder commands;
    ScriptedMessagePrompt prompt;
    PasswordPrompt passwords;
    FakeHost host;
    CorrectionWebState web;
    std::atomic<bool> measuring{false};
    MockEngineView view;
    SampleRings rings;
    EngineControl ctl{measuring, view.Parts()};
    EngineCorrectionAccess access{ctl};
    TDateTime now = EncodeDateTime(2024, 5, 1, 12, 0, 0);
    qint64 boot = 1000000; // the time since boot, ms, running with now
    std::unique_ptr<CorrectionWizardModel> model;
};

} // namespace corrtest
