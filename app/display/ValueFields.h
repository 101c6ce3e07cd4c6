#pragma once

#include "app/display/DisplayContext.h"
#include "app/display/DisplayTypes.h"
#include "app/display/FieldAssignment.h"
#include "remote/WebMirror.h"
#include "foundation/TColorScheme.h"

#include <array>

// How one value field is painted this time.
struct FieldPaint {
    int field = 0;
    int type = 0;
    TMainInfo info;
    int shownState = 0;    // the state after the blink phase
    QString title;
    bool paint = true;     // the top area skips fields that did not change
    bool drawValue = false; // false: an empty frame
    bool drawTitle = true;
    bool drawBar = false;   // the Leq progress bar
    bool narrowTitle = false; // the type carries the progress bar: the title leaves it room
    double progress = 0.0;
    bool frame = true;
    TColor32 frameFill = 0;
    TWinColor textColour = 0;
};

// The four value fields without their widgets: which type each shows, what changed
// since the top area's last paint, the blink phase, the Leq progress-bar flag and
// the web mirror's input. Main thread only.
class TValueFields {
public:
    TValueFields()
        : fields(own_)
    {
    }
    // Works on the settings' assignment, so there is one copy of it.
    explicit TValueFields(FieldAssignment& assignment)
        : fields(assignment)
    {
    }
    TValueFields(const TValueFields&) = delete;
    TValueFields& operator=(const TValueFields&) = delete;

private:
    FieldAssignment own_ = kDefaultFieldAssignment;

public:
    FieldAssignment& fields;
    bool showNoVals = false; // the calibration wizard runs: fields drawn empty

    // The plan of the top area (fields 0 and 1) for one paint: advances the blink
    // counter and marks only the fields whose text, title or shown state changed.
    std::array<FieldPaint, 2> PlanTopPaint(const DisplayContext& ctx);
    // The middle area (fields 2 and 3) likewise, with the progress bar drawn again
    // when its whole per cent moved.
    std::array<FieldPaint, 2> PlanMiddlePaint(const DisplayContext& ctx);
    // Both top fields paint again at their next paint (layout, repaint request).
    void ForceTopRepaint();
    // Both middle fields likewise.
    void ForceMiddleRepaint();

    // What the web mirror gets: the plain states, not the blink phase.
    std::array<MirrorField, 4> MirrorFields(const DisplayContext& ctx) const;

    // Types 2 and 3 carry the Leq progress bar while measuring a window Leq.
    bool ShowsProgressBar(int type, const DisplayContext& ctx) const;

    // After the fetch of the live values: the bar is drawn again only when its whole
    // per cent moved.
    void NoteLeqProgress(double progress);
    void ClearLeqBarFlag() { isUpdateLeqBar_ = false; }
    // A measurement starts: the next refresh draws the bar whatever its value.
    void ResetLeqBar() { lastLeqBarVal_ = -1; }
    bool isUpdateLeqBar() const { return isUpdateLeqBar_; }

    int blinkCounter() const { return blinkCounter_; }

private:
    FieldPaint Plan(int field, const DisplayContext& ctx) const;

    struct Remembered {
        QString text;
        QString title;
        int state = -1;
        bool empty = false; // drawn as an empty frame (showNoVals)
    };
    void MarkChanged(FieldPaint& p, Remembered& old) const;

    std::array<Remembered, 2> oldTop_{};
    std::array<Remembered, 2> oldMid_{};
    int blinkCounter_ = 0;
    int lastLeqBarVal_ = -1;
    bool isUpdateLeqBar_ = false;
};

// The main window's side of the refresh (command 45).
class IValueDisplayHost {
public:
    virtual ~IValueDisplayHost() = default;
    // The six fetches of the live values (Leq, peak, short Leq twice, Leq 120, whole Leq).
    virtual void FetchDisplayValues() = 0;
    virtual DisplayContext CurrentDisplayContext() = 0;
    // Paints what changed in the top and middle value areas since their last
    // paint, now.
    virtual void PaintChangedValueDisplays() = 0;
};

// Command 45: fetch (when asked), note the progress bar, update the web mirror, so
// remote displays follow even while the window is hidden, and paint what changed
// at once.
void RefreshValueDisplays(bool fetch, IValueDisplayHost& host, TValueFields& fields, TWebMirror& mirror);

// Command 322 from the display chooser; returns whether the fields must repaint.
bool SelectDisplayResult(int answer, TValueFields& fields);
