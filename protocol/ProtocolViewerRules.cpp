/*
 * Plain decision functions for the protocol viewer and its main window, with no state of their
 * own: the caller passes the load and measurement flags or the key and wheel input and acts on the
 * result.
 */
#include "protocol/ProtocolViewerRules.h"

#include <Qt>

#include <cstdlib>

ViewerActions EnabledViewerActions(bool loaded, bool measuring)
{
    ViewerActions a;
    a.report = loaded && !measuring;
    a.singleValues = loaded;
    a.graphic = loaded;
    a.display = loaded;
    a.options = loaded;
    a.csvExport = loaded && !measuring;
    a.print = loaded && !measuring;
    return a;
}

ValueColumns ListColumnsFor(const ValueColumns& curves, const ValueColumns& forced)
{
    return {curves.leq || forced.leq, curves.leqK || forced.leqK, curves.peak || forced.peak};
}

int ViewForNewViewer(int lastProtMode, bool measuring)
{
    if (measuring && lastProtMode == kViewReport)
        return kViewGraph;
    return lastProtMode;
}

ProtSource ChooseProtSource(bool measuring, bool fileExists)
{
    // A running measurement wins over the file: its copy is loaded even when the named file
    // exists.
    if (measuring)
        return ProtSource::RunningCopy;
    return fileExists ? ProtSource::File : ProtSource::Nothing;
}

AfterLoad AfterProtLoad(ProtSource source, bool loaded)
{
    if (loaded)
        return AfterLoad::Show;
    // A running copy that did not load keeps the viewer hidden instead of opening the file dialog.
    if (source == ProtSource::RunningCopy)
        return AfterLoad::StayHidden;
    // A missing file or one that did not load: the user chooses another.
    return AfterLoad::FileDialog;
}

GraphStep GraphStepForKey(int key)
{
    switch (key) {
    case Qt::Key_PageUp:
        return {GraphMove::Back, 300};
    case Qt::Key_PageDown:
        return {GraphMove::Forward, 300};
    case Qt::Key_Up:
        return {GraphMove::Forward, 150};
    case Qt::Key_Down:
        return {GraphMove::Back, 150};
    case Qt::Key_Home:
        return {GraphMove::ToStart, 0};
    case Qt::Key_End:
        return {GraphMove::ToEnd, 0};
    default:
        return {};
    }
}

GraphStep GraphStepForWheel(int delta)
{
    // Example: delta 120 gives 10 points forward, delta -30 gives -2 and so 2 back; any delta from
    // -11 to 11 gives a step of 0 points, and 0 counts as forward.
    const int points = delta / 12; // C++ division truncates towards zero
    if (delta < 0)
        return {GraphMove::Back, std::abs(points)};
    return {GraphMove::Forward, points};
}

bool CanPrintProtocol(double startTime, double stopTime)
{
    return stopTime > startTime;
}

QString ProtocolOpenFailureReason(ProtocolProblem problem, const QString& systemReason)
{
    // Unreadable gives the system's reason when there is one, else the problem's own text; None
    // and Unsupported give an empty reason, every other problem its text.
    switch (problem) {
    case ProtocolProblem::None:
    case ProtocolProblem::Unsupported:
        return {};
    case ProtocolProblem::Unreadable:
        return systemReason.isEmpty() ? ProtocolProblemText(problem) : systemReason;
    default:
        return ProtocolProblemText(problem);
    }
}
