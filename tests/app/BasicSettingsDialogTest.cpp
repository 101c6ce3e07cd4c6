/*
 * Tests the basic settings dialog in two layers: BasicSettingsLayout, a pure function from a scale
 * and measured control sizes to every rectangle, and the TGrundeinstellung widget that shows a
 * BasicSettingsModel and writes clicks and key presses back into it. The layout is checked once to
 * the pixel at scale 1 and then, at several scales, for rectangles that stay inside the client
 * area and never overlap. The widget tests read the painted check boxes from the render buffer,
 * drive the dialog with clicks and synthetic key presses, and check that the model and the dialog
 * result follow.
 */
#include "app/settings/BasicSettingsLayout.h"
#include "app/settings/BasicSettingsModel.h"
#include "app/settings/Settings.h"
#include "app/settings/ui/TGrundeinstellung.h"
#include "foundation/ButtonLook.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using M = BasicSettingsModel;

// The label and field sizes are fixed; only the button size scales with s. The layout therefore
// has to scale those fixed sizes itself for the overlap test to hold at 1.5 and 2.
BasicSettingsLayoutInput Input(double s)
{
    BasicSettingsLayoutInput in;
    in.headerHeight = 15;
    in.kalIntervalLabel = QSize(150, 15);
    in.offIntervalLabel = QSize(160, 15);
    in.daysLabel = QSize(30, 14);
    in.spin = QSize(60, 22);
    in.button = StandardButtonSize(s);
    return in;
}

// A rectangle counts as inside only if it starts at or after the origin and its right and bottom
// edges, as RightOf and BottomOf give them, do not pass the client size.
bool Inside(const QRect& r, const QSize& client)
{
    return r.x() >= 0 && r.y() >= 0 && RightOf(r) <= client.width() && BottomOf(r) <= client.height();
}

void Key(QWidget* w, int key)
{
    // Only a press is sent. sendEvent delivers it synchronously, so the dialog's reaction can be
    // checked on the next line.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Centre of the round box as the painter draws it.
TColor32 BoxFill(PaintBox* view, double scale)
{
    const QImage& image = view->renderBuffer();
    // The sample point is at x = scale + 7·scale, for example 8 px at scale 1 and 12 px at 1.5, on
    // the view's vertical middle.
    return uitest::Pixel(image, int(scale + 7 * scale), view->height() / 2);
}

} // namespace

TEST(BasicSettingsLayout, TwoAlignedColumnsAndTheButtonsAtTheBottom)
{
    const BasicSettingsGeometry g = BasicSettingsLayout::Layout(1.0, Input(1.0));
    EXPECT_EQ(g.v, 7);
    EXPECT_EQ(g.m, 16);
    const auto& b = g.boxes;
    // The worked numbers at scale 1: CheckOne sits at y 29 = 7 + header 15 + 7, and CheckTwo at 61
    // = 29 + box 25 + 7.
    EXPECT_EQ(g.headerMic, QRect(16, 7, 320, 15));
    EXPECT_EQ(b[M::CheckOne], QRect(16, 29, 320, 25));
    EXPECT_EQ(b[M::CheckTwo].y(), 61);
    EXPECT_EQ(g.headerVu.y(), 100); // 2v below the second microphone box
    EXPECT_EQ(b[M::CheckVu0].y(), 122);
    EXPECT_EQ(b[M::CheckVu2].y(), 186);
    // The right column starts one margin after the left one's boxes.
    for (M::Box r : {M::CheckPW, M::CheckPwForce, M::CheckClass2, M::CheckClass1, M::CheckClassOff, M::CheckOffStart,
             M::CheckEoff})
        EXPECT_EQ(b[r].x(), 352);
    EXPECT_EQ(g.headerPassword.y(), g.headerMic.y());
    EXPECT_EQ(b[M::CheckPW].y(), b[M::CheckOne].y());
    EXPECT_EQ(b[M::CheckPwForce].y(), b[M::CheckTwo].y());
    EXPECT_EQ(g.headerPrecision.y(), g.headerVu.y());
    EXPECT_EQ(b[M::CheckClass2].y(), b[M::CheckVu0].y());
    EXPECT_EQ(b[M::CheckClassOff].y(), b[M::CheckVu2].y());
    EXPECT_EQ(g.headerKal, QRect(16, 225, 320, 15));
    EXPECT_EQ(g.headerOff.y(), g.headerKal.y());
    EXPECT_EQ(b[M::CheckCalStart].y(), 247);
    // The labels sit at 279 = 247 + 25 + 7, and the spin fields at 301 = 279 + 15 + 7. The days
    // labels sit at y 305 = 301 + (22 − 14) / 2, at x 79 = 16 + 60 + 3 and 414 = 352 + 60 + 2.
    EXPECT_EQ(g.kalIntervalLabel, QRect(16, 279, 150, 15));
    EXPECT_EQ(g.offIntervalLabel, QRect(352, 279, 160, 15));
    EXPECT_EQ(g.kalSpin, QRect(16, 301, 60, 22));
    EXPECT_EQ(g.offSpin, QRect(352, 301, 60, 22));
    EXPECT_EQ(g.kalDays, QRect(79, 305, 30, 14));  // 3 apart, centred on the field
    EXPECT_EQ(g.offDays, QRect(414, 305, 30, 14)); // 2 apart
    EXPECT_EQ(b[M::CheckEKal], QRect(16, 323, 320, 25));
    EXPECT_EQ(b[M::CheckEoff].y(), 323);
    // The client width is 688 = 352 + 320 + 16. Cancel sits at y 362 = 323 + 25 + 14, and the
    // client height is 402 = 362 + 33 + 7.
    EXPECT_EQ(g.client.width(), 688);
    EXPECT_EQ(g.cancel, QRect(16, 362, 110, 33));
    EXPECT_EQ(g.ok, QRect(688 - 16 - 110, 362, 110, 33));
    EXPECT_EQ(g.client.height(), 402);
}

TEST(BasicSettingsLayout, NothingOverlapsAtAnyScale)
{
    for (double s : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(s);
        const BasicSettingsGeometry g = BasicSettingsLayout::Layout(s, Input(s));
        // All boxes, headers, labels, fields and buttons are compared pairwise, and the failing
        // indexes are printed.
        std::vector<QRect> rects(g.boxes.begin(), g.boxes.end());
        rects.insert(rects.end(), {g.headerMic, g.headerVu, g.headerPassword, g.headerPrecision, g.headerKal, g.headerOff,
                                      g.kalIntervalLabel, g.offIntervalLabel, g.kalSpin, g.offSpin, g.kalDays, g.offDays,
                                      g.cancel, g.ok});
        for (size_t i = 0; i < rects.size(); ++i) {
            EXPECT_TRUE(Inside(rects[i], g.client)) << i;
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " " << j;
        }
        EXPECT_EQ(g.boxes[M::CheckOne].size(), BasicSettingsLayout::BoxSize(s));
        EXPECT_EQ(RightOf(g.ok), g.client.width() - g.m);
    }
}

TEST(TGrundeinstellung, ShowsTheModelAndClicksChangeIt)
{
    SetCurrentLanguage(kLangEnglish);
    Settings s;
    // With inputAssign 1 the dialog shows one microphone. The intervals 400 and 200 are above the
    // fields' maxima, so they show as 360 and 133.
    s.inputAssign = 1;
    s.vuAssign = 3;
    s.kalIntervall = 400;
    s.offIntervall = 200;
    M model;
    model.Load(s);
    TGrundeinstellung d(model);
    d.ScaleLayout(1.0);
    EXPECT_EQ(d.windowTitle(), "Configuration");
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(d.size(), d.Geometry().client);
    EXPECT_EQ(d.KalIntervall()->value(), 360);
    EXPECT_EQ(d.OffIntervall()->value(), 133);
    EXPECT_EQ(d.KalIntervall()->maximum(), 360);
    EXPECT_EQ(d.OffIntervall()->maximum(), 133);
    QStringList texts;
    for (QLabel* l : d.findChildren<QLabel*>())
        texts << l->text();
    for (const char* t : {"Mic Configuration", "Assignment of the VU Meter", "Password", "Precision", "Calibration",
             "Verification", "Interval (calibration)", "Interval (verification)", "Days"})
        EXPECT_TRUE(texts.contains(t)) << t;

    const TColorScheme& scheme = ColorScheme();
    // The sampled fill is compared with the scheme's on and off colours up to a tolerance, so
    // CheckOne reads as on and CheckTwo as off.
    EXPECT_TRUE(uitest::Near(BoxFill(d.BoxView(M::CheckOne), 1.0), scheme.checkOnColor32));
    EXPECT_TRUE(uitest::Near(BoxFill(d.BoxView(M::CheckTwo), 1.0), scheme.checkOffColor32));

    // One microphone: a click on a meter box changes nothing.
    uitest::Click(d.BoxView(M::CheckVu1));
    EXPECT_EQ(model.GetVuAssign(), 3);
    // With two microphones the stored vuAssign of 3 shows on CheckVu2, and the meter boxes start
    // taking clicks.
    uitest::Click(d.BoxView(M::CheckTwo));
    EXPECT_EQ(model.GetMikroanzahl(), 2);
    EXPECT_TRUE(uitest::Near(BoxFill(d.BoxView(M::CheckOne), 1.0), scheme.checkOffColor32));
    EXPECT_TRUE(uitest::Near(BoxFill(d.BoxView(M::CheckVu2), 1.0), scheme.checkOnColor32));
    uitest::Click(d.BoxView(M::CheckVu1));
    EXPECT_EQ(model.GetVuAssign(), 1);
    uitest::Click(d.BoxView(M::CheckClass2));
    EXPECT_EQ(model.GetPrecision(), 2);
    uitest::Click(d.BoxView(M::CheckPW));
    EXPECT_FALSE(model.GetUsePw());
    d.OffIntervall()->setValue(14);
    EXPECT_EQ(model.GetIntervallO(), 14);

    // The folder is created first, because save does not create the screens directory.
    QDir().mkpath(TreeBinaryDir() + QStringLiteral("/screens"));
    d.grab().save(TreeBinaryDir() + QStringLiteral("/screens/basic_settings.png"));
}

TEST(TGrundeinstellung, EnterAndEscapeCloseFromAnyControl)
{
    struct Row {
        int key;
        bool viaSpinField;
        int result;
    } rows[] = {{Qt::Key_Return, false, QDialog::Accepted}, {Qt::Key_Enter, true, QDialog::Accepted},
        {Qt::Key_Escape, false, QDialog::Rejected}, {Qt::Key_Escape, true, QDialog::Rejected}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        SCOPED_TRACE(r.viaSpinField);
        M model;
        TGrundeinstellung d(model);
        d.show();
        QWidget* target = &d;
        if (r.viaSpinField) {
            // A typed interval counts when Enter closes the dialog.
            d.KalIntervall()->findChild<QLineEdit*>()->setText("45");
            target = d.KalIntervall();
        }
        Key(target, r.key);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), r.result);
        // Whichever way the dialog closed, the button for that result is left drawn in its hot
        // look.
        PaintBox* shown = r.result == QDialog::Accepted ? d.OkButton() : d.CancelButton();
        EXPECT_EQ(shown->tag(), kButtonHot) << "the chosen button is shown highlighted";
        if (r.viaSpinField)
            EXPECT_EQ(model.GetIntervallK(), 45);
    }
}

TEST(TGrundeinstellung, PaintedButtonsClose)
{
    for (bool ok : {true, false}) {
        M model;
        TGrundeinstellung d(model);
        d.show();
        // A click on a painted button closes the dialog with Accepted for OK and Rejected for
        // Cancel.
        uitest::Click(ok ? d.OkButton() : d.CancelButton());
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), ok ? QDialog::Accepted : QDialog::Rejected);
    }
}

TEST(TGrundeinstellung, LaysItselfOutForTheScale)
{
    M model;
    TGrundeinstellung d(model);
    d.ScaleLayout(1.0);
    const QSize small = d.size();
    d.ScaleLayout(1.5);
    EXPECT_EQ(d.Scale(), 1.5);
    EXPECT_EQ(d.size(), d.Geometry().client);
    EXPECT_GT(d.width(), small.width() * 1.4);
    // At 1.5 the box becomes x 24 = 16·1.5 and width 480 = 320·1.5; its height of 25·1.5 = 37.5
    // comes out as 38, and the OK button's 33·1.5 = 49.5 comes out as 50.
    EXPECT_EQ(d.BoxView(M::CheckOne)->geometry(), QRect(24, d.Geometry().boxes[M::CheckOne].y(), 480, 38));
    EXPECT_EQ(d.OkButton()->size(), QSize(165, 50));
    EXPECT_EQ(d.OkButton()->geometry(), d.Geometry().ok);
}
