/*
 * Carries out the separate steps of applying or resetting settings, each as a short call into one
 * service reached through s_. Steps that touch an optional part (the state, graph, audio,
 * locations, default data or presets) check its pointer first and do nothing when it is null. The
 * two engine steps that recompute, applyRegulationToDefaultData and resetCalculation, call
 * s_.syncEngine() before the engine work. Display changes go out as signals on s_.displays() or
 * s_.windowSignals() rather than as direct calls.
 */
#include "app/AppSettingsSteps.h"

#include "app/AppServices.h"
#include "app/AppRemoteHost.h"
#include "app/display/MainGraph.h"
#include "app/hub/MainState.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/TKorrLocation.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"

#include <QDir>

// Turns correction off and sets the time offset to zero in two places, the global offset and the
// engine's, so the two agree. Without an attached state only the offsets are reset.
void AppSettingsSteps::resetOptionState()
{
    if (s_.state())
        s_.state()->korrOn = false;
    SetTimeOffset(0);
    s_.engineServices().engine().NewOffset(0);
}

void AppSettingsSteps::graphSettingsRead(const Settings& s)
{
    if (MainGraph* graph = s_.graph())
        graph->ApplySettings(s);
}

void AppSettingsSteps::collectGraphSettings(Settings& s)
{
    if (MainGraph* graph = s_.graph())
        graph->CollectSettings(s);
}

// Without an audio service the assignment is dropped.
void AppSettingsSteps::setCurrentInputAssignment(int assign)
{
    if (AudioServices* audio = s_.engineServices().audio())
        audio->frame().SetCurrentInputAssignment(assign);
}

void AppSettingsSteps::applyMenuAndFullScreen(bool showMenu, bool fullScreen)
{
    emit s_.windowSignals().applyMenuAndFullScreen(showMenu, fullScreen);
}

void AppSettingsSteps::sendInputAssignment(int assign)
{
    // Command 8 goes through the command path instead of a direct call into the audio side.
    PostMainCommand(8, assign);
}

// Only the left and centre buttons are filled, and ShowTMessage's answer is returned unchanged for
// the caller to interpret.
int AppSettingsSteps::askResetAll(const ResetAllQuestion& q)
{
    MessageRequest r;
    r.text = q.text;
    r.header = q.header;
    r.left = q.leftButton;
    r.centre = q.centreButton;
    return ShowTMessage(r);
}

void AppSettingsSteps::clearLocations()
{
    if (TKorrLocation* l = s_.calibrationServices().locations())
        l->Clear();
}

void AppSettingsSteps::initDataValues()
{
    if (TDaten* stored = s_.protocolServices().defaultData())
        stored->InitValues();
}

// With no preset handler the engine keeps the regulation it has.
void AppSettingsSteps::applyCurrentRegulation()
{
    if (const TOBPresetHandler* presets = s_.protocolServices().presets())
        s_.engineServices().engine().SetRegulation(presets->GetPreset(TOBPresetHandler::kCurrentId));
}

void AppSettingsSteps::applyRegulationToDefaultData()
{
    // The engine is synced first so the records apply the regulation against it.
    s_.syncEngine();
    s_.engineServices().engine().records().ApplyRegulationToData();
}

void AppSettingsSteps::resetLevelMeterAndDisplayValues()
{
    s_.engineServices().engine().live().ResetVuPeakLatch();
    s_.engineServices().engine().live().ResetLeqDisplayValues();
}

void AppSettingsSteps::buildValueLabels()
{
    emit s_.displays().buildValueLabels();
}

void AppSettingsSteps::startWebServer()
{
    // WebChoice reads the settings at call time, so the server starts with the choice as it stands
    // now.
    s_.remote().StartWebServer(AppRemoteHost::WebChoice(s_.settings()));
}

void AppSettingsSteps::stopWebServer()
{
    s_.remote().StopWebServer();
}

void AppSettingsSteps::switchLanguage(int language)
{
    s_.programSettings().SwitchLanguage(language, true);
}

void AppSettingsSteps::setUpperAreaHints(bool on)
{
    emit s_.displays().showUpperAreaHints(on);
}

void AppSettingsSteps::resetCalculation()
{
    s_.syncEngine();
    s_.engineServices().engine().ResetCalculation();
}

void AppSettingsSteps::layoutValueFields()
{
    emit s_.displays().layoutValueFields();
}

void AppSettingsSteps::startWebTimeSync()
{
    s_.remote().StartWebTimeSync();
}

void AppSettingsSteps::startArtNet()
{
    // Starting passes 1 to SwitchArtNet; stopping has a call of its own.
    s_.remote().SwitchArtNet(1);
}

void AppSettingsSteps::stopArtNet()
{
    s_.remote().StopArtNet();
}

void AppSettingsSteps::reopenCalibrationLog()
{
    // One log for the program's life: later applications of the settings only save it.
    if (!s_.state())
        return;
    // The previous log is looked for under the user root and handed to InitCalLog together with
    // the calibration's current log file. Without a state there is no user root, so the step
    // returns early.
    const QString previous = QDir(s_.state()->paths.userRoot).filePath(QStringLiteral("Orbalen_2023/CalLog.OBL"));
    CalibrationServices& calibration = s_.calibrationServices();
    calibration.files().InitCalLog(calibration.calLogFile(), previous);
}

void AppSettingsSteps::repaintAddressBar()
{
    emit s_.displays().repaintAddressBar();
}
