#include "app/display/ui/ValueFieldsView.h"

#include "app/display/ui/BackImage.h"

#include "app/display/ValueFieldLayout.h"
#include "foundation/DrawingState.h"
#include "foundation/NumberFormat.h"
#include "foundation/ui/AreaPainters.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "foundation/ui/UiStyle.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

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
    const QSize sample = TextSize(ValueSampleText(ctx.nks, UserFormatSettings().decimalSeparator), kFitReferenceHeight);
    topValueFont_ = FitTopValueFont(a1.size(), sample);
    const bool bold = GetBoldValues();
    DisplayAreaState().baseline[0] = FieldBaseline(a0, TextHeight(topValueFont_, bold), false);
    DisplayAreaState().baseline[1] = FieldBaseline(a1, TextHeight(topValueFont_, bold), false);

    // The middle fonts follow the top layout too: both areas share one sample.
    if (Area(3).isEmpty())
        LayoutMiddle();
    midValueFont_ = FitMiddleValueFont(Area(3).size(), sample);
    DisplayAreaState().baseline[2] = FieldBaseline(Area(2), TextHeight(midValueFont_, bold), false);
    DisplayAreaState().baseline[3] = FieldBaseline(Area(3), TextHeight(midValueFont_, bold), false);

    const auto widerTitle = [&](int first, int second) {
        const QSize s1 = TextSize(GetFieldLabel(ShownFieldType(model_.fields, first, ctx.spotSearch), ctx), kFitReferenceHeight);
        const QSize s0 = TextSize(GetFieldLabel(ShownFieldType(model_.fields, second, ctx.spotSearch), ctx), kFitReferenceHeight);
        return s1.width() > s0.width() ? s1 : s0;
    };
    topTitleFont_ = FitTopTitleFont(top_.size(), widerTitle(1, 0));
    midTitleFont_ = FitMiddleTitleFont(mitte_.size(), widerTitle(3, 2));

    model_.ForceTopRepaint();
    model_.ForceMiddleRepaint(); // with the middle fonts
    topImage_.fill(QColor32(ColorScheme().formColor32));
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
    bool painted = false;
    for (const FieldPaint& p : plan) {
        if (!p.paint && !p.drawBar)
            continue;
        if (p.paint)
            DrawField(topImage_, p, topValueFont_, p.drawTitle ? topTitleFont_ : 0);
        if (p.drawBar)
            DrawLevelBar(p.field, topImage_, ColorScheme().cornerRadius, p.progress);
        painted = true;
    }
    if (painted)
        top_.update();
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
    bool painted = false;
    for (const FieldPaint& p : model_.PlanMiddlePaint(ctx)) {
        if (!p.paint && !p.drawBar)
            continue;
        if (p.paint)
            DrawField(midImage_, p, midValueFont_, midTitleFont_);
        if (p.drawBar)
            DrawLevelBar(p.field, midImage_, ColorScheme().cornerRadius, p.progress);
        painted = true;
    }
    if (painted)
        mitte_.update();
}

void ValueFieldsView::DrawField(QImage& image, const FieldPaint& p, int valueFont, int titleFont)
{
    const TColorScheme& s = ColorScheme();
    if (p.frame) {
        DrawAreaFrame(image, p.field, p.frameFill, s.cornerRadius, true, s.areaFrame);
        ReportRepainted(Area(p.field));
    }
    if (p.drawValue)
        DrawAreaText(image, p.field, p.info.mainText, valueFont, p.textColour);
    if (titleFont > 0)
        DrawFieldLabel(image, p.field, p.title, titleFont, p.narrowTitle);
    painted_[size_t(p.field)] = {true, p.type, p.drawValue ? p.info.mainText : QString(), p.info.unitText, p.info.brushId,
        p.shownState, titleFont > 0 ? p.title : QString()};
}

void ValueFieldsView::DrawFieldLabel(QImage& image, int area, const QString& title, int fontHeight, bool narrow)
{
    const QRect a = Area(area);
    QPainter painter(&image);
    painter.setFont(ProgramFont(fontHeight));
    painter.setPen(QWinColor(ColorScheme().captionColor));
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect probe = TitleBox(a, narrow, dpiFactor_, 0);
    const int height = painter.fontMetrics().boundingRect(QRect(probe.left(), 0, probe.width(), a.bottom()), flags, title).height();
    const QRect box = TitleBox(a, narrow, dpiFactor_, height);
    painter.drawText(box, flags, title);
    ReportPaintedText(box, painter.fontMetrics().boundingRect(box, flags, title), title, title);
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
