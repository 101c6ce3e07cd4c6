#pragma once

#include "foundation/ProtocolCheck.h"

#include <QString>
#include <QtGlobal>

// The decisions of the protocol viewer and of the main window that owns it, as plain
// functions: which menu items a load enables, which value columns the list shows,
// which view a new viewer opens in, what opening it does, how keys and the wheel move
// the graph cursor.

// The views of the viewer.
constexpr int kViewGraph = 1;
constexpr int kViewSingleValues = 2;
constexpr int kViewReport = 3;

// What EnableViews switches on. "Report", export and print need a finished
// measurement; the other views follow the load alone.
struct ViewerActions {
    bool report = false;
    bool singleValues = false;
    bool graphic = false;
    bool display = false;
    bool options = false;
    bool csvExport = false;
    bool print = false;
    bool operator==(const ViewerActions&) const = default;
};
ViewerActions EnabledViewerActions(bool loaded, bool measuring);

// Which value columns the list shows: a column shows when its curve shows or when its
// measure is one the protocol is judged by (forced).
struct ValueColumns {
    bool leq = true;
    bool leqK = true;
    bool peak = true;
    bool operator==(const ValueColumns&) const = default;
};
ValueColumns ListColumnsFor(const ValueColumns& curves, const ValueColumns& forced);

// The view a new viewer opens in: the last one, but the report is not available while
// a measurement runs, so the graph shows then.
int ViewForNewViewer(int lastProtMode, bool measuring);

// What ShowProt loads: the running measurement's copy, the named file, or nothing.
enum class ProtSource { RunningCopy, File, Nothing };
ProtSource ChooseProtSource(bool measuring, bool fileExists);

// What ShowProt does after its load attempt.
enum class AfterLoad {
    Show,       // bring the viewer to the front
    StayHidden, // running data without a value yet
    FileDialog, // nothing loaded and no measurement: let the user choose
};
AfterLoad AfterProtLoad(ProtSource source, bool loaded);
// The file dialog's result (DoFileSelect): 2 cancelled closes the viewer again; 0 and 1
// show it.
constexpr int kFileSelectNotLoaded = 0;
constexpr int kFileSelectLoaded = 1;
constexpr int kFileSelectCancelled = 2;
inline bool FileSelectClosesViewer(int result) { return result == kFileSelectCancelled; }

// A graph cursor move of the viewer.
enum class GraphMove { None, ToStart, Back, Forward, ToEnd };
struct GraphStep {
    GraphMove move = GraphMove::None;
    int points = 0;
    bool operator==(const GraphStep&) const = default;
};
// Keys of the graph view without a modifier: Page Up 300 back, Page Down 300 forward,
// Up 150 forward, Down 150 back, Home start, End end; other keys None.
GraphStep GraphStepForKey(int key);
// The wheel: delta div 12, truncated towards zero; a negative delta moves back.
GraphStep GraphStepForWheel(int delta);

// A protocol is printed only when its stop time lies after its start time.
bool CanPrintProtocol(double startTime, double stopTime);

// The reason a protocol the operator opened could not be: the reader's problem, or the
// system's reason for a file it could not read. Empty when the reader's own question
// was the answer already (a version no release wrote: whether to reset it) or when it
// found nothing to name.
QString ProtocolOpenFailureReason(ProtocolProblem problem, const QString& systemReason);
