/*
 * Carries out the steps that ISettingsSteps and IApplySettingsSteps ask of the program by
 * forwarding each to a service, the graph, the remote services or a signal reached through
 * SettingsProgram. Because SettingsProgram holds references, even to the hub's pointers, each call
 * sees the objects and settings as they are at that moment. Several steps look up an object first
 * and do nothing when it is absent, so a step called before that object exists has no effect. The
 * window and display steps only emit signals and leave the work to whatever is connected to them.
 */
#include "app/settings/SettingsSteps.h"

#include "app/WindowSignals.h"
#include "app/display/DisplaySignals.h"
#include "app/display/LevelGraph.h"
#include "app/display/MainGraph.h"
#include "app/hub/MainState.h"
#include "app/settings/ProgramSettings.h"
#include "calibration/CalibrationServices.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/TKorrLocation.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "measurement/MeasurementRunner.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "protocol/ProtocolServices.h"
#include "remote/RemoteServices.h"
#include "remote/RemoteWebChoice.h"

#include <QDir>

namespace {
// The web server's choices as the settings hold them.
RemoteWebChoice SettingsWebChoice(const Settings& s)
{
    // Every field is copied from the settings as they are at the moment of the call.
    RemoteWebChoice c;
    c.certFile = s.theCertFile;
    c.doSSL = s.doSSL;
    c.ipPort = s.ipPort;
    c.sslPort = s.sslPort;
    c.keyName = s.theKeyName;
    c.keyPassPhrase = s.keyDataPassPhrase;
    return c;
}
} // namespace

void SettingsSteps::resetOptionState()
{
    // Correction is switched off, and the time offset is zeroed both through SetTimeOffset and in
    // the engine.
    p_.measurement.mode().korrOn = false;
    SetTimeOffset(0);
    p_.engine.engine().NewOffset(0);
}

void SettingsSteps::graphSettingsRead(const Settings& s)
{
    // Without a graph, settings are neither handed to it here nor collected from it below.
    if (MainGraph* graph = p_.graph.graph())
        graph->ApplySettings(s);
}

void SettingsSteps::collectGraphSettings(Settings& s)
{
    if (MainGraph* graph = p_.graph.graph())
        graph->CollectSettings(s);
}

void SettingsSteps::setCurrentInputAssignment(int assign)
{
    // Without audio services the assignment is not set.
    if (AudioServices* audio = p_.engine.audio())
        audio->frame().SetCurrentInputAssignment(assign);
}

void SettingsSteps::applyMenuAndFullScreen(bool showMenu, bool fullScreen)
{
    emit p_.window.applyMenuAndFullScreen(showMenu, fullScreen);
}

void SettingsSteps::sendInputAssignment(int assign)
{
    // Passed on as the InputMode main command, with the assignment as its argument.
    PostMainCommand(MainCmd::InputMode, assign);
}

int SettingsSteps::askResetAll(const ResetAllQuestion& q)
{
    MessageRequest r;
    r.text = q.text;
    r.header = q.header;
    r.left = q.leftButton;
    r.centre = q.centreButton;
    // The caller gets ShowTMessage's answer for the request unchanged.
    return ShowTMessage(r);
}

void SettingsSteps::clearLocations()
{
    if (TKorrLocation* l = p_.calibration.locations())
        l->Clear();
}

void SettingsSteps::initDataValues()
{
    if (TDaten* stored = p_.protocol.defaultData())
        stored->InitValues();
}

void SettingsSteps::applyCurrentRegulation()
{
    // The engine takes the preset stored under kCurrentId; without presets its regulation stays as
    // it is.
    if (const TOBPresetHandler* presets = p_.protocol.presets())
        p_.engine.engine().SetRegulation(presets->GetPreset(TOBPresetHandler::kCurrentId));
}

void SettingsSteps::applyRegulationToDefaultData()
{
    // The engine is synchronised before its records take the regulation.
    p_.engine.SyncEngine();
    p_.engine.engine().records().ApplyRegulationToData();
}

void SettingsSteps::resetLevelMeterAndDisplayValues()
{
    // The peak latch and the Leq display values are both reset on the live object.
    p_.engine.engine().live().ResetVuPeakLatch();
    p_.engine.engine().live().ResetLeqDisplayValues();
}

void SettingsSteps::buildValueLabels()
{
    emit p_.displays.buildValueLabels();
}

void SettingsSteps::startWebServer()
{
    // The choice is built from p_.settings at each start, so a restart picks up changed ports or
    // certificate.
    p_.remote->StartWebServer(SettingsWebChoice(p_.settings));
}

void SettingsSteps::stopWebServer()
{
    p_.remote->StopWebServer();
}

void SettingsSteps::switchLanguage(int language)
{
    programSettings_.SwitchLanguage(language, true);
}

void SettingsSteps::setUpperAreaHints(bool on)
{
    emit p_.displays.showUpperAreaHints(on);
}

void SettingsSteps::resetCalculation()
{
    p_.engine.ResetEngineCalculation();
}

void SettingsSteps::layoutValueFields()
{
    emit p_.displays.layoutValueFields();
}

void SettingsSteps::startWebTimeSync()
{
    p_.remote->StartWebTimeSync();
}

void SettingsSteps::startArtNet()
{
    p_.remote->SwitchArtNet(1);
}

void SettingsSteps::stopArtNet()
{
    p_.remote->StopArtNet();
}

void SettingsSteps::reopenCalibrationLog()
{
    // One log for the program's life: later applications of the settings only save it.
    if (!p_.state)
        return;
    // The earlier log's path lies under the user root and is handed to InitCalLog together with
    // the current log file.
    const QString previous = QDir(p_.state->paths.userRoot).filePath(QStringLiteral("Orbalen_2023/CalLog.OBL"));
    CalibrationServices& calibration = p_.calibration;
    calibration.files().InitCalLog(calibration.calLogFile(), previous);
}

void SettingsSteps::repaintAddressBar()
{
    emit p_.displays.repaintAddressBar();
}
