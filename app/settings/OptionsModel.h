#pragma once

#include "app/settings/CommunicationOptions.h"
#include "app/settings/DisplayOptions.h"
#include "app/settings/GeneralOptions.h"
#include "app/settings/LoggingOptions.h"
#include "app/settings/OptionsIds.h"
#include "app/settings/AudioRecordingOptions.h"
#include "app/settings/RemarkOptions.h"
#include "foundation/TSelBox.h"

#include <QList>
#include <QString>

#include <array>

// The options dialog without its window: every option it shows, on painted check
// boxes and fixed lists, and the rules between them. The main window puts the values
// in, the window paints the boxes and lists and passes clicks and choices in, and the
// main window reads the values back after OK. The values of each page are kept by
// a part of the model (display(), logging(), ...), over the boxes and lists held here.
class OptionsModel : public OptionsIds {
public:
    // Every box labelled and every list filled in the current language. The RMS items
    // of the display-type lists carry the letters of these weightings (1 A, 2 C,
    // other Z): of the current regulation's Leq and of its peak measurement.
    explicit OptionsModel(int leqWeighting = 1, int peakWeighting = 1);
    // A copy's parts are its own.
    OptionsModel(const OptionsModel& other);
    OptionsModel& operator=(const OptionsModel& other) = default;

    // ---- the pages' values ----
    DisplayOptions& display() { return display_; }
    const DisplayOptions& display() const { return display_; }
    LoggingOptions& logging() { return logging_; }
    const LoggingOptions& logging() const { return logging_; }
    AudioRecordingOptions& recording() { return recording_; }
    const AudioRecordingOptions& recording() const { return recording_; }
    RemarkOptions& remarks() { return remarks_; }
    const RemarkOptions& remarks() const { return remarks_; }
    GeneralOptions& general() { return general_; }
    const GeneralOptions& general() const { return general_; }
    CommunicationOptions& communication() { return communication_; }
    const CommunicationOptions& communication() const { return communication_; }

    TSelBox& box(Box b) { return boxes_[size_t(b)]; }
    const TSelBox& box(Box b) const { return boxes_[size_t(b)]; }
    static int LabelId(Box b);
    static int PageCaptionId(int page); // 0 for the light page, which is "DMX"
    static QString PageCaption(int page);
    // The communication and light pages are not offered yet.
    static bool PageEnabled(int page);

    // ---- pages ----
    // A page outside 0..7 selects page 0.
    void Select_Window(int windowId);
    int GetSelectedWindowID() const { return page_; }

    // ---- lists ----
    const QList<Item>& Items(Combo c) const { return combos_[size_t(c)].items; }
    // The chosen item; -1 none.
    int ItemIndex(Combo c) const { return combos_[size_t(c)].index; }
    // A choice of the user; an index outside the list chooses nothing.
    void SetItemIndex(Combo c, int index);
    // The value of the chosen item; fallback without one.
    int ItemValue(Combo c, int fallback = 0) const;
    // Selects the item carrying value; fallbackIndex when none does (-1: none).
    void SelectValue(Combo c, int value, int fallbackIndex);
    // The display-type items for the weightings: every type of the type table, in its options order.
    static QList<Item> DisplayTypeItems(int leqWeighting, int peakWeighting);
    // The remark-editor modes of both lists, in their order.
    static QList<Item> RemarkModeItems();

    // ---- clicks ----
    // A click on a box with the rules of its page; true when any box changed.
    bool Click(Box b);
    // A press on a paint box of several rows at y of height: the box it toggles.
    // pbDarstellung: two rows; pbCheckK and pbKorr: the lower half is the lower box,
    // the exact middle the upper; pbClAutoFill: four rows.
    static Box BoxAt(RowBox paintBox, int y, int height);
    static QList<Box> BoxesOf(RowBox paintBox);

private:
    struct ComboState {
        QList<Item> items;
        int index = -1;
    };
    std::array<TSelBox, BoxCount> boxes_;
    std::array<ComboState, ComboCount> combos_;
    int page_ = PageDisplay;

    DisplayOptions display_{*this};
    LoggingOptions logging_{*this};
    AudioRecordingOptions recording_{*this};
    RemarkOptions remarks_{*this};
    GeneralOptions general_{*this};
    CommunicationOptions communication_{*this};
};
