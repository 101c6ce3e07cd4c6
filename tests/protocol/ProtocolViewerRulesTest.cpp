/*
 * Pure decision rules of the protocol viewer are checked here without any window: which actions
 * are enabled, which list columns appear, which view a new viewer opens, where the protocol comes
 * from and what follows loading, how keys and the wheel move the graph, and when printing is
 * allowed.
 */
#include "protocol/ProtocolViewerRules.h"

#include <Qt>
#include <gtest/gtest.h>

// Without loaded data nothing is enabled, whatever the second flag says.
TEST(ProtocolViewerRules, LoadEnablesViewsAndOnlyFinishedDataExportsAndPrints)
{
    EXPECT_EQ(EnabledViewerActions(false, false), ViewerActions{});
    EXPECT_EQ(EnabledViewerActions(false, true), ViewerActions{});
    EXPECT_EQ(EnabledViewerActions(true, false), (ViewerActions{true, true, true, true, true, true, true}));
    // While measuring: no report, no export, no print.
    EXPECT_EQ(EnabledViewerActions(true, true), (ViewerActions{false, true, true, true, true, false, false}));
}

TEST(ProtocolViewerRules, ListColumnsFollowCurvesOrLimitMeasures)
{
    // A column is shown when its curve is shown or its limit is measured, each position on its
    // own.
    EXPECT_EQ(ListColumnsFor({false, false, false}, {false, false, false}), (ValueColumns{false, false, false}));
    EXPECT_EQ(ListColumnsFor({true, false, false}, {false, false, true}), (ValueColumns{true, false, true}));
    EXPECT_EQ(ListColumnsFor({false, true, false}, {true, false, false}), (ValueColumns{true, true, false}));
}

TEST(ProtocolViewerRules, NewViewerViewAndWhatOpeningDoes)
{
    // The report view is swapped for the graph only when the second flag is set; other views stay.
    EXPECT_EQ(ViewForNewViewer(kViewReport, true), kViewGraph);
    EXPECT_EQ(ViewForNewViewer(kViewReport, false), kViewReport);
    EXPECT_EQ(ViewForNewViewer(kViewSingleValues, true), kViewSingleValues);
    EXPECT_EQ(ViewForNewViewer(kViewGraph, false), kViewGraph);

    // A running copy wins when both are possible; only a failed load of a file or of nothing leads
    // to the file dialog, while a failed running copy stays hidden.
    EXPECT_EQ(ChooseProtSource(true, true), ProtSource::RunningCopy);
    EXPECT_EQ(ChooseProtSource(false, true), ProtSource::File);
    EXPECT_EQ(ChooseProtSource(false, false), ProtSource::Nothing);

    EXPECT_EQ(AfterProtLoad(ProtSource::File, true), AfterLoad::Show);
    EXPECT_EQ(AfterProtLoad(ProtSource::RunningCopy, true), AfterLoad::Show);
    EXPECT_EQ(AfterProtLoad(ProtSource::RunningCopy, false), AfterLoad::StayHidden);
    EXPECT_EQ(AfterProtLoad(ProtSource::Nothing, false), AfterLoad::FileDialog);
    EXPECT_EQ(AfterProtLoad(ProtSource::File, false), AfterLoad::FileDialog);

    EXPECT_TRUE(FileSelectClosesViewer(kFileSelectCancelled));
    EXPECT_FALSE(FileSelectClosesViewer(kFileSelectLoaded));
    EXPECT_FALSE(FileSelectClosesViewer(kFileSelectNotLoaded));
}

// Up moves forward but PageUp moves back; unknown keys give the default step.
TEST(ProtocolViewerRules, GraphKeysAndWheel)
{
    struct Case {
        int key;
        GraphStep step;
    };
    const Case keys[] = {
        {Qt::Key_PageUp, {GraphMove::Back, 300}},  {Qt::Key_PageDown, {GraphMove::Forward, 300}},
        {Qt::Key_Up, {GraphMove::Forward, 150}},   {Qt::Key_Down, {GraphMove::Back, 150}},
        {Qt::Key_Home, {GraphMove::ToStart, 0}},   {Qt::Key_End, {GraphMove::ToEnd, 0}},
        {Qt::Key_Left, {}},                        {Qt::Key_A, {}},
    };
    for (const Case& c : keys)
        EXPECT_EQ(GraphStepForKey(c.key), c.step) << c.key;

    EXPECT_EQ(GraphStepForWheel(120), (GraphStep{GraphMove::Forward, 10}));
    EXPECT_EQ(GraphStepForWheel(-120), (GraphStep{GraphMove::Back, 10}));
    // The wheel step keeps the sign's direction and cuts the size toward zero: 120 gives 10, -23
    // gives Back 1, and 11 or -11 give 0 steps.
    EXPECT_EQ(GraphStepForWheel(-23), (GraphStep{GraphMove::Back, 1})); // truncated, not floored
    EXPECT_EQ(GraphStepForWheel(11), (GraphStep{GraphMove::Forward, 0}));
    EXPECT_EQ(GraphStepForWheel(-11), (GraphStep{GraphMove::Back, 0}));
}

// Printing needs a stop strictly after the start; an equal or earlier stop is refused.
TEST(ProtocolViewerRules, PrintNeedsAStopAfterTheStart)
{
    EXPECT_FALSE(CanPrintProtocol(46000.5, 46000.5));
    EXPECT_FALSE(CanPrintProtocol(46000.5, 46000.4));
    EXPECT_TRUE(CanPrintProtocol(46000.5, 46000.6));
}
