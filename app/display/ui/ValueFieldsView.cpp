#include "app/display/ui/ValueFieldsView.h"

#include "app/display/ui/BackImage.h"

#include "app/display/ValueFieldLayout.h"
#include "foundation/DrawingState.h"
#include "foundation/NumberFormat.h"
#include "foundation/UiMetrics.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/TextPictures.h"
#include "foundation/ui/UiStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QSize TextSize(const QString& text, int pixelSize, bool bold = false)
{
    const QFontMetrics fm(ProgramFont(pixelSize, bold));
    return QSize(fm.horizontalAdvance(text), fm.height());
}

int TextHeight(int pixelSize, bool bold)
{
    return QFontMetrics(ProgramFont(pixelSize, bold)).height();
}

QRect& Area(int i)
{
    return DisplayAreaState().rect[size_t(i)];
}

} // namespace

ValueFieldsView::ValueFieldsView(PaintBox& top, PaintBox& mitte, TValueFields& model,
    std::function<DisplayContext()> context, QObject* parent)
    : QObject(parent)
    , top_(top)
    , mitte_(mitte)
    , model_(model)
    , context_(std::move(context))
    , topGuard_(&top)
    , mitteGuard_(&mitte)
{
    top_.installEventFilter(this);
    mitte_.installEventFilter(this);
    ShowBackImage(top_, topImage_);
    ShowBackImage(mitte_, midImage_);
}

ValueFieldsView::~ValueFieldsView()
{
    if (topGuard_)
        top_.showImage(nullptr);
    if (mitteGuard_)
        mitte_.showImage(nullptr);
}

void ValueFieldsView::SetMetrics(double dpiFactor, int marginUnit, int halfMargin)
{
    dpiFactor_ = dpiFactor;
    marginUnit_ = marginUnit;
    halfMargin_ = halfMargin;
}

void ValueFieldsView::LayoutValueFields()
{
    if (!FitBackImage(top_, topImage_))
        return;
    const DisplayContext ctx = context_();
    const QRect client(QPoint(0, 0), top_.size());
    const auto [a0, a1] = LayoutTopFields(client, marginUnit_);
    Area(0) = a0;
    Area(1) = a1;
    if (Area(3).isEmpty())
        LayoutMiddle();

    // The title fonts fit the titles as they read before a measurement, the same
    // whenever the fields are laid out.
    DisplayContext idle = ctx;
    idle.running = false;
    const auto title = [&](int field, const DisplayContext& c) {
        return GetFieldLabel(ShownFieldType(model_.fields, field, ctx.spotSearch), c);
    };
    const auto widerTitle = [&](int first, int second) {
        const QSize s1 = TextSize(title(first, idle), kFitReferenceHeight);
        const QSize s0 = TextSize(title(second, idle), kFitReferenceHeight);
        return s1.width() > s0.width() ? s1 : s0;
    };
    topTitleFont_ = FitTopTitleFont(top_.size(), widerTitle(1, 0));
    midTitleFont_ = FitMiddleTitleFont(mitte_.size(), widerTitle(3, 2));

    // While measuring a title grows (", elapsed: 100%") and may wrap: the lines it
    // then takes beyond its first are left free below the value, which is laid out
    // in the rest of its field and never touches the title.
    DisplayContext longest = ctx;
    longest.running = true;
    longest.leqProgress = 1.0;
    std::array<int, 4> extra{};
    std::array<int, 4> titleTop{};
    for (int f = 0; f < 4; ++f) {
        const QFontMetrics fm(ProgramFont(f < 2 ? topTitleFont_ : midTitleFont_));
        const int width = TitleBox(Area(f), true, dpiFactor_, 0).width();
        const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
        const int lines = fm.boundingRect(QRect(0, 0, width, 1 << 20), flags, title(f, longest)).height();
        extra[size_t(f)] = std::max(0, lines - fm.boundingRect(QRect(0, 0, width, 1 << 20), flags, QStringLiteral("X")).height());
        titleTop[size_t(f)] = TitleBox(Area(f), true, dpiFactor_, lines).top();
    }
    const auto above = [&](int f, int room) { return Area(f).adjusted(0, 0, 0, -room); };

    const QSize sample = TextSize(ValueSampleText(ctx.nks, UserFormatSettings().decimalSeparator), kFitReferenceHeight);
    const bool bold = GetBoldValues();
    // A value's digits end at least half a margin above the top of its title at its
    // longest and begin at least half a margin below the field's top; the font gives
    // way where the field is too low for both.
    // (The painters stand a value's text box on the baseline: its glyphs sit a
    // descent above it.)
    const auto baseline = [&](int f, int room, int& font, int titleTopOf) {
        for (;;) {
            const int line = std::min(FieldBaseline(above(f, room), TextHeight(font, bold), false), titleTopOf - halfMargin_);
            const QFontMetrics fm(ProgramFont(font, bold));
            const int inkTop = line - fm.descent() + fm.tightBoundingRect(QStringLiteral("0123456789%")).top();
            if (font <= 5 || inkTop >= Area(f).top() + halfMargin_)
                return line;
            --font;
        }
    };
    topValueFont_ = FitTopValueFont(above(1, std::max(extra[0], extra[1])).size(), sample);
    // Both upper fields with one font: the smaller one either needs.
    int topFont = topValueFont_;
    baseline(0, extra[0], topFont, titleTop[0]);
    baseline(1, extra[1], topFont, titleTop[1]);
    topValueFont_ = topFont;
    DisplayAreaState().baseline[0] = baseline(0, extra[0], topValueFont_, titleTop[0]);
    DisplayAreaState().baseline[1] = baseline(1, extra[1], topValueFont_, titleTop[1]);
    // The middle fonts follow the top layout too: both areas share one sample.
    midValueFont_ = FitMiddleValueFont(above(3, std::max(extra[2], extra[3])).size(), sample);
    // The two middle fields stand side by side: their values share one baseline, left
    // free of the longer of their titles.
    const int middleRoom = std::max(extra[2], extra[3]);
    const int middleTitleTop = std::min(titleTop[2], titleTop[3]);
    DisplayAreaState().baseline[2] = baseline(2, middleRoom, midValueFont_, middleTitleTop);
    DisplayAreaState().baseline[3] = baseline(3, middleRoom, midValueFont_, middleTitleTop);

    model_.ForceTopRepaint();
    model_.ForceMiddleRepaint(); // with the middle fonts
    topImage_.fill(QColor32(ColorScheme().formColor32));
    topWhole_ = true;
    looks_ = {};
}

void ValueFieldsView::LayoutMiddle()
{
    if (!FitBackImage(mitte_, midImage_))
        return;
    const auto [a2, a3] = LayoutMiddleFields(QRect(QPoint(0, 0), mitte_.size()), marginUnit_, halfMargin_);
    Area(2) = a2;
    Area(3) = a3;
    model_.ForceMiddleRepaint();
    midImage_.fill(QColor32(ColorScheme().formColor32));
    midWhole_ = true;
    looks_[2] = looks_[3] = FieldLook{};
}

void ValueFieldsView::RepaintValueDisplays()
{
    model_.ForceTopRepaint();
    model_.ForceMiddleRepaint();
    PaintChanged();
}

void ValueFieldsView::PaintChanged()
{
    PaintTop();
    PaintMiddle();
}

void ValueFieldsView::ClearBackImages()
{
    for (QImage* image : {&topImage_, &midImage_}) {
        if (!image->isNull())
            image->fill(QColor32(ColorScheme().formColor32));
    }
    topWhole_ = midWhole_ = true;
    looks_ = {};
    model_.ForceTopRepaint();
    model_.ForceMiddleRepaint();
}

void ValueFieldsView::PaintTop()
{
    if (!top_.isVisible() || top_.height() < 10 || top_.width() < 20)
        return;
    const DisplayContext ctx = context_();
    const std::array<FieldPaint, 2> plan = model_.PlanTopPaint(ctx);
    if (top_.width() <= 30)
        return;
    if (topImage_.size() != top_.size() * top_.devicePixelRatioF())
        LayoutValueFields();
    if (topImage_.isNull())
        return;
    // Painted ahead of the box's paint: its texts are the box's.
    const PaintingWidget painting(&top_);
    QRegion painted;
    for (const FieldPaint& p : plan) {
        if (!p.paint && !p.drawBar)
            continue;
        if (p.paint)
            painted += DrawField(topImage_, p, topValueFont_, p.drawTitle ? topTitleFont_ : 0);
        if (p.drawBar) {
            DrawLevelBar(p.field, topImage_, ColorScheme().cornerRadius, p.progress);
            painted += Area(p.field);
        }
    }
    Present(top_, topWhole_, painted);
}

void ValueFieldsView::Present(PaintBox& box, bool& whole, const QRegion& painted)
{
    if (whole) {
        whole = false;
        box.present();
        return;
    }
    for (const QRect& r : painted)
        box.present(r);
}

void ValueFieldsView::PaintMiddle()
{
    if (mitte_.width() <= 30)
        return;
    if (midImage_.size() != mitte_.size() * mitte_.devicePixelRatioF())
        LayoutMiddle();
    if (midImage_.isNull())
        return;
    const DisplayContext ctx = context_();
    const PaintingWidget painting(&mitte_);
    QRegion painted;
    for (const FieldPaint& p : model_.PlanMiddlePaint(ctx)) {
        if (!p.paint && !p.drawBar)
            continue;
        if (p.paint)
            painted += DrawField(midImage_, p, midValueFont_, midTitleFont_);
        if (p.drawBar) {
            DrawLevelBar(p.field, midImage_, ColorScheme().cornerRadius, p.progress);
            painted += Area(p.field);
        }
    }
    Present(mitte_, midWhole_, painted);
}

QRect ValueFieldsView::DrawField(QImage& image, const FieldPaint& p, int valueFont, int titleFont)
{
    const PaintedField shown{true, p.type, p.drawValue ? p.info.mainText : QString(), p.info.unitText, p.info.brushId,
        p.shownState, titleFont > 0 ? p.title : QString()};
    if (const QRect part = DrawValueOnly(image, p, valueFont, titleFont); !part.isEmpty()) {
        painted_[size_t(p.field)] = shown;
        return part;
    }
    const TColorScheme& s = ColorScheme();
    FieldLook look;
    if (p.frame) {
        // From the form colour: a frame drawn over its own smoothed edges would
        // darken them, and an unchanged field would not look the same again.
        QPainter(&image).fillRect(Area(p.field), QColor32(s.formColor32));
        DrawAreaFrame(image, p.field, p.frameFill, s.cornerRadius, true, s.areaFrame);
        ReportRepainted(Area(p.field));
        const QPoint inside = Area(p.field).center() * image.devicePixelRatio();
        look.fill = image.valid(inside) ? image.pixel(inside) : 0;
    }
    if (p.drawValue)
        look.valueBox = DrawAreaText(image, p.field, p.info.mainText, valueFont, p.textColour);
    if (titleFont > 0)
        look.titleBox = DrawFieldLabel(image, p.field, p.title, titleFont, p.narrowTitle);
    painted_[size_t(p.field)] = shown;
    look.known = p.frame && p.drawValue && qAlpha(look.fill) == 255;
    look.frameFill = p.frameFill;
    look.textColour = p.textColour;
    look.title = shown.title;
    look.titleFont = titleFont;
    look.valueFont = valueFont;
    look.shownState = p.shownState;
    looks_[size_t(p.field)] = look;
    return Area(p.field);
}

QRect ValueFieldsView::DrawValueOnly(QImage& image, const FieldPaint& p, int valueFont, int titleFont)
{
    FieldLook& look = looks_[size_t(p.field)];
    const QString title = titleFont > 0 ? p.title : QString();
    if (!look.known || !p.frame || !p.drawValue || p.drawBar || look.frameFill != p.frameFill
        || look.textColour != p.textColour || look.title != title || look.titleFont != titleFont
        || look.valueFont != valueFont || look.shownState != p.shownState)
        return {};
    const QRect area = Area(p.field);
    // Away from the rounded corners, the outline, the title and the progress bar.
    const int inset = int(std::ceil(AreaFrameRadius(area, ColorScheme().cornerRadius))) + 2;
    const QRect inside = area.adjusted(inset, 2, -inset, -2);
    const auto safe = [&](const QRect& r) {
        return inside.contains(r) && !r.intersects(look.titleBox) && !r.intersects(LevelBarRect(area));
    };
    const QRect before = look.valueBox;
    // Paint over the old text first, then the new one; the new one must keep to the
    // same safe part, or the field is painted whole.
    if (!safe(before))
        return {};
    QPainter(&image).fillRect(before, QColor::fromRgba(look.fill));
    const QRect after = DrawAreaText(image, p.field, p.info.mainText, valueFont, p.textColour);
    if (!safe(after)) {
        look.known = false;
        return {}; // painted whole now, over what was just drawn
    }
    look.valueBox = after;
    return before.united(after);
}

QRect ValueFieldsView::DrawFieldLabel(QImage& image, int area, const QString& title, int fontHeight, bool narrow)
{
    const QRect a = Area(area);
    QPainter painter(&image);
    painter.setFont(ProgramFont(fontHeight));
    painter.setPen(QWinColor(ColorScheme().captionColor));
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect probe = TitleBox(a, narrow, dpiFactor_, 0);
    const QString key = QString::number(dpiFactor_) + QChar(narrow ? 'n' : 'w') + QChar(0) + title;
    const int height = painter.fontMetrics().boundingRect(QRect(probe.left(), 0, probe.width(), a.bottom()), flags, title).height();
    const QRect box = TitleBox(a, narrow, dpiFactor_, height);
    DrawTextPicture(painter, QRect(probe.left(), a.top(), probe.width(), a.height()), key, [&](QPainter& p) {
        p.drawText(box, flags, title);
        ReportPaintedText(box, p.fontMetrics().boundingRect(box, flags, title), title, title);
    });
    return box;
}

bool ValueFieldsView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == &top_) {
            LayoutValueFields();
            PaintTop();
        } else if (watched == &mitte_) {
            LayoutMiddle();
            LayoutValueFields();
            RepaintValueDisplays();
        }
    }
    return QObject::eventFilter(watched, event);
}
