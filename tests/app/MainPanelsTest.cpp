/*
 * Tests that MainPanels turns presses on the main face's boxes into results: a field click records
 * the field and opens a notice window whose bar answer is posted as a command and read back. A
 * second test checks that status text reaches the status area and posts a command. Each test sets
 * the global MainWindowReady flag while it runs and clears it at the end.
 */
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TinfoWindow.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <QWidget>

#include <gtest/gtest.h>

TEST(MainPanels, FieldClickExplainsTheFieldAndItsAnswerOpensTheChooser)
{
    SetCurrentLanguage(kLangEnglish);
    MainWindowReady = true;
    // The recorder captures the commands posted during the test, so the counts below can be
    // checked.
    CommandRecorder rec;
    QWidget window;
    MainPanels panels(&window);
    panels.notices().SetWorkArea(QRect(0, 0, 1280, 770));
    panels.fieldHelpText = [](int type) { return QStringLiteral("Help for type %1").arg(type); };
    // Sizes are set before any press because each press point is computed from a box's current
    // width and height.
    panels.face()->resize(1280, 800);
    window.resize(1280, 800);
    window.show();

    PaintBox* mitte = panels.face()->box(MainFace::Mitte);
    uitest::Press(mitte, QPoint(mitte->width() - 40, mitte->height() / 2));
    EXPECT_EQ(panels.LastClickedField(), 4);
    TinfoWindow* w = panels.notices().Current();
    ASSERT_NE(w, nullptr);
    // Clearing drops the messages from the field click, so only the bar press's messages are
    // counted.
    rec.clear();
    uitest::Press(w->BarBox(), w->Bar().left.center()); // "CHANGE DISPLAY"
    ASSERT_EQ(rec.messages().size(), 1u);
    EXPECT_EQ(rec.messages()[0].code, MainCmd::InfoWindowResult);
    // The recorded argument is narrowed to qint32 and passed back to TakeInfoAnswer, which should
    // map it to the display chooser answer.
    EXPECT_EQ(panels.TakeInfoAnswer(qint32(rec.messages()[0].arg)), std::optional<int>(kAnswerDisplayChooser));
    EXPECT_EQ(panels.notices().Current(), nullptr);

    // The option off: nothing is explained, but the field is still remembered.
    panels.face()->data().showInfo = false;
    PaintBox* top = panels.face()->box(MainFace::Top);
    uitest::Press(top, QPoint(50, top->height() / 4));
    EXPECT_EQ(panels.LastClickedField(), 1);
    EXPECT_EQ(panels.notices().Current(), nullptr);

    // During the spot search the lower fields clear the RMS maxima instead.
    std::vector<int> resets;
    panels.spotSearch = true;
    panels.resetRmsPeak = [&](int input) { resets.push_back(input); };
    uitest::Press(mitte, QPoint(40, mitte->height() / 2));
    uitest::Press(mitte, QPoint(mitte->width() - 40, mitte->height() / 2));
    // The left press hits field 1 and the right press hits field 2, in that order.
    EXPECT_EQ(resets, (std::vector<int>{1, 2}));
    MainWindowReady = false;
}

TEST(MainPanels, StatusTextsReachTheFace)
{
    MainWindowReady = true;
    CommandRecorder rec;
    QWidget window;
    MainPanels panels(&window);
    EXPECT_TRUE(panels.SetStatusInfo(QStringLiteral("Measuring"), 0));
    EXPECT_EQ(panels.status().Text(0), QStringLiteral("Measuring"));
    // Setting a status text posts exactly one command.
    EXPECT_EQ(rec.messages().size(), 1u);
    MainWindowReady = false;
}
