#pragma once

#include "app/display/DisplayContext.h"
#include "app/display/ValueFields.h"
#include "remote/WebMirror.h"
#include "app/display/ui/LevelMeterView.h"
#include "app/display/ui/PeakDisplayView.h"
#include "app/display/ui/ValueFieldsView.h"

class MainFace;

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

    // mirror: where the fields are mirrored for the web server; it outlives the displays.
    MainDisplays(const Boxes& boxes, TWebMirror& mirror, std::function<DisplayContext()> context,
        std::function<void()> fetch, std::function<VuLevels()> levels, FieldAssignment* assignment = nullptr,
        QObject* parent = nullptr);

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

    // Follows the face's layout: the DPI sizes for the value fields, areas 4 to 7 for
    // the peak display and the scale rectangle of the level meter, taken whenever one
    // of the boxes is resized. meterMode gives (two inputs, "M"/"R" captions, reference
    // on the right).
    struct MeterMode {
        bool twoInputs = false;
        bool captions = false;
        bool refRight = true;
    };
    void FollowLayout(const MainFace& face, std::function<MeterMode()> meterMode);
    // The level meter's layout and scale again (command 25).
    void RedrawLevelScale();

    // IValueDisplayHost
    void FetchDisplayValues() override;
    DisplayContext CurrentDisplayContext() override;
    void PaintChangedValueDisplays() override;
    // All four value fields painted again now.
    void RepaintValueDisplays();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TakeLayout();

    const MainFace* face_ = nullptr;
    std::function<MeterMode()> meterMode_;
    Boxes boxes_;
    std::function<DisplayContext()> context_;
    std::function<void()> fetch_;
    std::unique_ptr<TValueFields> ownFields_;
    TValueFields& fields_;
    TWebMirror& mirror_;
    std::unique_ptr<ValueFieldsView> valueView_;
    std::unique_ptr<PeakDisplayView> peakView_;
    std::unique_ptr<LevelMeterView> levelMeter_;
};
