#pragma once

#include "engine/IEngineView.h"

class MainServices;
class RegistryStore;

// The engine control's hooks as far as the program has them without widgets:
// messages through the message form, the crash marker of a started measurement
// and the correction-text editor. The window's parts (status line, panels, tray)
// are filled in by the issues that build them.
class AppEngineView : public IEngineView {
public:
    explicit AppEngineView(MainServices& services)
        : services_(services)
    {
    }
    void SetStore(RegistryStore* store) { store_ = store; }

    void ShowMessageText(const QString& text, int headerId, int buttonId) override;
    void CloseKorrTextEditor() override;
    void RegMarkMeasuring() override;

private:
    MainServices& services_;
    RegistryStore* store_ = nullptr;
};
