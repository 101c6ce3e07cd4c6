#pragma once

#include "app/DisplayContext.h"
#include "app/ValueFields.h"
#include "app/WebMirror.h"
#include "app/ui/LevelMeterView.h"
#include "app/ui/PeakDisplayView.h"
#include "app/ui/ValueFieldsView.h"

#include <QObject>

#include <functional>
#include <memory>

// The main window's live displays in one place: the four value fields, the peak
// display and the level meter over the main window's paint boxes, the web mirror,
// and the refresh of command 45. The main window supplies the snapshot of its live
// values and its fetch operations.
class MainDisplays : public QObject, public IValueDisplayHost {
    Q_OBJECT
public:
    struct Boxes {
        PaintBox* top = nullptr;
        PaintBox* mitte = nullptr;
        PaintBox* peak = nullptr;
        PaintBox* vu = nullptr;
    };

    MainDisplays(const Boxes& boxes, std::function<DisplayContext()> context, std::function<void()> fetch,
        std::function<VuLevels()> levels, QObject* parent = nullptr);

    TValueFields& fields() { return fields_; }
    TWebMirror& mirror() { return mirror_; }
    ValueFieldsView& valueView() { return *valueView_; }
    PeakDisplayView& peakView() { return *peakView_; }
    LevelMeterView& levelMeter() { return *levelMeter_; }

    // Command 45 (not while the program closes): fetch is true for the argument 15.
    void RefreshValueDisplays(bool fetch);
    // Command 322 from the display chooser; the caller frees the chooser.
    void SelectDisplayResult(int answer);
    // Before a measurement starts; returns whether the assignment changed.
    bool EnsureLeqFieldsShown(const TOBPreset& preset);

    // IValueDisplayHost
    void FetchDisplayValues() override;
    DisplayContext CurrentDisplayContext() override;
    void RepaintValueDisplays() override;

private:
    std::function<DisplayContext()> context_;
    std::function<void()> fetch_;
    TValueFields fields_;
    TWebMirror mirror_;
    std::unique_ptr<ValueFieldsView> valueView_;
    std::unique_ptr<PeakDisplayView> peakView_;
    std::unique_ptr<LevelMeterView> levelMeter_;
};
