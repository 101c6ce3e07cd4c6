#include "app/AppServices.h"

#include "app/MainState.h"
#include "app/SettingsApply.h"
#include "app/SettingsReader.h"
#include "app/SettingsWriter.h"
#include "engine/SampleRings.h"
#include "foundation/PresetLibrary.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <QDebug>

AppServices::AppServices(QString settingsFolder)
    : settingsFolder_(std::move(settingsFolder))
{
}

AppServices::~AppServices() = default;

void AppServices::CreateLightStore()
{
    light_ = std::make_unique<TDMXData>();
}

bool AppServices::OnlyOlderSettingsExist()
{
    return IniRegistryStore::OnlyOlderKeyExists(settingsFolder_);
}

bool AppServices::ImportOlderSettings()
{
    auto* ini = dynamic_cast<IniRegistryStore*>(store());
    if (!ini)
        return false;
    const QString older = IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kOlderKeyName), settingsFolder_);
    if (!ini->importFrom(older)) {
        qWarning().noquote() << "the previous release's settings could not be imported:" << ini->lastError();
        return false;
    }
    return true;
}

void AppServices::AllocateSampleRings()
{
    rings_ = std::make_unique<SampleRings>();
}

void AppServices::FreeEngineObjects()
{
    // Every thread that reads these has been stopped before this step.
    running_.reset();
    rings_.reset();
}

void AppServices::CreateDisplayCopy()
{
    anzeige_ = std::make_unique<TDaten>();
}

void AppServices::CreateDefaultData()
{
    default_ = std::make_unique<TDaten>();
}

bool AppServices::LoadDefaultData(const QString& file)
{
    return default_ && default_->LoadFromFile(file, TDaten::kLoadHeaderQuiet) == TDaten::kLoadOk;
}

void AppServices::CreateRunningData()
{
    running_ = std::make_unique<TDaten>();
}

void AppServices::PrepareDisplayData()
{
    if (default_ && anzeige_)
        default_->CopyTo(*anzeige_);
}

void AppServices::ResetDataValues()
{
    if (default_)
        default_->InitValues();
    ApplySettings(settings_, *this);
}

void AppServices::SaveDefaultData(const QString& file)
{
    if (default_ && !default_->SaveToFile(file))
        qWarning().noquote() << "the default data could not be saved to" << file;
    default_.reset();
}

void AppServices::FreeDisplayObjects()
{
    anzeige_.reset();
}

void AppServices::SetReminderDefaults()
{
    ::SetReminderDefaults(settings_);
}

void AppServices::CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir)
{
    const QString passphrase = store() ? ReadLibraryPassphrase(*store()) : DefaultLibraryPassphrase();
    presets_ = std::make_unique<TOBPresetHandler>(libraryDir, userPresetDir, passphrase);
    presets_->SetCurrent(TOBPresetHandler::kDinId);
    if (store())
        presets_->GetPresetIntern(*store());
}

void AppServices::ReadFirstSettings()
{
    if (store())
        ::ReadFirstSettings(*store(), settings_, *this);
    if (state())
        state()->autoStart = settings_.autoStart;
}

void AppServices::CreateIpList()
{
    ips_ = std::make_unique<TIpHandling>();
}

void AppServices::ReadOptions()
{
    if (store())
        ::ReadOptions(*store(), settings_, *this);
    if (state())
        state()->blockWinExit = settings_.blockWinExit;
}

bool AppServices::LoadSettings()
{
    const bool stillMeasuring = store() && ::LoadSettings(*store(), settings_, placement_, *this);
    if (state())
        state()->grundEin = settings_.grundEin;
    return stillMeasuring;
}

void AppServices::SwitchLanguage(int language)
{
    if (language != kLangGerman && language != kLangEnglish)
        return;
    settings_.language = language;
    SetCurrentLanguage(language);
}

void AppServices::StartWebTimeSync()
{
    timeSync_.setServer(settings_.sntpServer);
    timeSync_.start(settings_.syncWebTime);
}

void AppServices::SavePresetIntern()
{
    if (presets_ && store())
        presets_->SavePresetIntern(*store());
}

void AppServices::SaveSettings()
{
    if (store())
        ::SaveSettings(*store(), settings_, placement_, *this);
}

void AppServices::WriteOptionsToRegistry()
{
    if (store())
        ::WriteOptionsToRegistry(*store(), settings_);
}

void AppServices::FreeRemainingObjects()
{
    light_.reset();
    ips_.reset();
    presets_.reset();
}

QString AppServices::userDataFolder() const
{
    return state() ? state()->paths.userPfad : QString();
}
