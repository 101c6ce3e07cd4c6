#pragma once

#include "protocol/KeyRepeat.h"
#include "protocol/NaviPanelLayout.h"
#include "protocol/SingleValueModel.h"
#include "protocol/SingleValueTable.h"

#include <QFont>
#include <QWidget>

#include <array>
#include <functional>

class PaintBox;
class QTimer;
class TDaten;
class TTimeSelect;

// The single-value view of the protocol viewer: the table of stored values with
// their marks (`pbList`), and at its right the navigation panel (`pListNavi`) with
// six text buttons, six glyph buttons, the overview bar (`pbInfo`) and the position
// arrow strip (`pbArrow`).
//
// The viewer window owns the data object and this view; it calls
// BuildMarksAndOverview after every successful load, EnterView when it switches to
// the view, SetColumns with its three column flags, ApplyDpi on a change of
// resolution and SetTexts on a change of language; it forwards keys (HandleKey) and
// its "Look for timestamp" menu item (LookForTimestamp).
//
// Every move of the table, from any button, key, the wheel, a drag, the overview or
// the time search, is one queued list-position message to this view; its handler
// clamps the row to the stored values before anything is painted.
class TSingleValueView : public QWidget {
    Q_OBJECT
public:
    // Text buttons from the top.
    enum TextButton { PreviousMark, NextMark, StartOfThisHour, StartOfNextHour, HourEarlier, HourLater };

    explicit TSingleValueView(TDaten& data, QWidget* parent = nullptr);

    // Which value columns the table lists (Leq, short Leq, Peak); repaints.
    void SetColumns(bool showLeq, bool showLeqK, bool showPeak);
    // After a successful load: the marks and the overview in one pass over the values;
    // the first row is clamped to the new values.
    void BuildMarksAndOverview();
    // Entering the view: the first row becomes 0.
    void EnterView();
    // Fonts, button sizes and the panel for a scale (logical DPI / 96).
    void ApplyDpi(double scale);
    // Repaints the captions after a change of language.
    void SetTexts();
    // The colour layout changed: the scheme's colours, everything repainted.
    void ApplyColors();

    // The keys of this view (no modifier): Page Up/Down, Home, End, Up, Down. True
    // when the key was one of them.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    // The time-stamp search: the dialog over the data's span, shown modally; on
    // "Search" the row of the chosen time is asked for. Returns whether it was.
    bool LookForTimestamp();

    // Asks for a first row (posted; applied and clamped by the message handler).
    void PostListStart(int row);
    // Runs one navigation step from the current first row.
    void Step(ListStep step);
    // One tick of the key repeat (its timer calls it).
    void OnRepeatTimer();

    int ListStart() const { return listStartID; }
    int ListSize() const { return listSize; }
    int MoveStep() const { return moveStep; }
    double Scale() const { return mySf; }
    const SingleValueModel& Model() const { return model_; }
    const KeyRepeat& Repeat() const { return repeat_; }
    const NaviPanelLayout& PanelLayout() const { return navi_; }
    const TableColumns& Columns() const { return columns_; }

    PaintBox* Table() const { return pbList; }
    QWidget* NaviPanel() const { return pListNavi; }
    PaintBox* Overview() const { return pbInfo; }
    PaintBox* ArrowStrip() const { return pbArrow; }
    PaintBox* TextButtonBox(TextButton b) const { return textButtons_[b]; }
    PaintBox* GlyphButton(NaviPanelLayout::Glyph g) const { return glyphButtons_[g]; }
    QTimer* RepeatTimer() const { return tTasten; }

    // Runs the time-search dialog; the default shows it modally (tests answer it).
    std::function<int(TTimeSelect&)> runTimeSelect;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void WMListStart(qint64 requested);
    void StartKeyRepeat(int code);
    void StopKeyRepeat();
    void StepWithWait(ListStep step);
    void RowFromOverviewX(int x);
    void LayoutChildren();
    void paintTable(QImage& image);
    void paintOverview(QImage& image);
    void paintArrow(QImage& image);

    TDaten& pdaten;
    SingleValueModel model_;
    KeyRepeat repeat_;
    TableDrag drag_;
    NaviPanelLayout navi_;
    TableColumns columns_;

    int listStartID = 0;
    int listSize = 0;
    int moveStep = 1;
    bool moveIt = false;
    bool bwleq = true;
    bool bwleqk = true;
    bool bwPeak = true;
    double mySf = 1.0;
    int buttonWidth_ = 110;

    QFont fNormal;
    QFont fBold;
    QFont fRed;
    QFont fInfo;

    PaintBox* pbList = nullptr;
    QWidget* pListNavi = nullptr;
    PaintBox* pbInfo = nullptr;
    PaintBox* pbArrow = nullptr;
    std::array<PaintBox*, NaviPanelLayout::kTextButtons> textButtons_{};
    std::array<PaintBox*, NaviPanelLayout::GlyphCount> glyphButtons_{};
    QTimer* tTasten = nullptr;
};
