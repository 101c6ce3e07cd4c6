#pragma once

#include "app/display/DisplayContext.h"
#include "app/display/ValueFields.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>

#include "foundation/ui/PaintBox.h"

#include <array>
#include <functional>

class PaintBox;

// The four value fields on the main window: fields 0 and 1 in the top value area,
// 2 and 3 in the middle one. Each area is painted synchronously into its own back
// buffer, which keeps the unchanged fields between paints; the paint boxes only
// copy the buffers, and only when something in them changed. A resize of either
// box lays its areas out again.
class ValueFieldsView : public QObject {
    Q_OBJECT
public:
    ValueFieldsView(PaintBox& top, PaintBox& mitte, TValueFields& model,
        std::function<DisplayContext()> context, QObject* parent = nullptr);
    ~ValueFieldsView() override;

    // marginUnit and halfMargin of the main window's DPI factor.
    void SetMetrics(double dpiFactor, int marginUnit, int halfMargin);

    // Areas 0 and 1 with the four font heights, then areas 2 and 3.
    void LayoutValueFields();
    void LayoutMiddle();

    // All four fields again, painted now.
    void RepaintValueDisplays();
    // What changed in either area since its last paint, painted now; an area with
    // no change is not repainted at all.
    void PaintChanged();
    // The colour layout changed: both areas start again from the form colour.
    void ClearBackImages();
    // One paint of each area's changed fields.
    void PaintTop();
    void PaintMiddle();

    const QImage& topBuffer() const { return topImage_; }
    const QImage& middleBuffer() const { return midImage_; }
    // What each field shows since its last paint.
    struct PaintedField {
        bool painted = false;
        int type = 0;
        QString value;  // empty: an empty frame
        QString unit;
        int state = 0;  // plain state 0..5
        int shownState = 0; // after the blink phase
        QString title;
    };
    const PaintedField& painted(int field) const { return painted_[size_t(field)]; }

    int topValueFont() const { return topValueFont_; }
    int middleValueFont() const { return midValueFont_; }
    int topTitleFont() const { return topTitleFont_; }
    int middleTitleFont() const { return midTitleFont_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returns the part of the image it painted.
    QRect DrawField(QImage& image, const FieldPaint& p, int valueFont, int titleFont);
    // Only the value text of a field changed, the rest looks as drawn: the old and the
    // new text are painted over in the frame's fill. Returns the part painted, empty
    // when the field has to be painted whole.
    QRect DrawValueOnly(QImage& image, const FieldPaint& p, int valueFont, int titleFont);
    // Sends the window what changed in the painted fields' rectangles, or in the whole
    // area after a layout or a clearing.
    void Present(PaintBox& box, bool& whole, const QRegion& painted);
    // Returns the box the title was drawn in.
    QRect DrawFieldLabel(QImage& image, int area, const QString& title, int fontHeight, bool narrow);

    PaintBox& top_;
    PaintBox& mitte_;
    TValueFields& model_;
    std::function<DisplayContext()> context_;
    QPointer<PaintBox> topGuard_;
    QPointer<PaintBox> mitteGuard_;
    QImage topImage_;
    QImage midImage_;
    double dpiFactor_ = 1.0;
    int marginUnit_ = 16;
    int halfMargin_ = 8;
    int topValueFont_ = 5;
    int midValueFont_ = 5;
    int topTitleFont_ = 3;
    int midTitleFont_ = 3;
    std::array<PaintedField, 4> painted_{};
    // How each field was last painted whole, for DrawValueOnly; reset by every layout
    // and clearing of the areas.
    struct FieldLook {
        bool known = false;
        TColor32 frameFill = 0;
        TWinColor textColour = 0;
        QRgb fill = 0;        // the frame's inside as painted
        QString title;
        int titleFont = 0;
        int valueFont = 0;
        int shownState = 0;
        QRect valueBox;       // where the value text lies
        QRect titleBox;
    };
    std::array<FieldLook, 4> looks_{};
    bool topWhole_ = true;
    bool midWhole_ = true;
};
