/*
 * Carries the program's requests for the value displays to the window's value fields, peak view,
 * level meter and graph view. The graph timer and the making of the graph go to base_, the
 * program's own graph keeping. SetDisplayColors is the longest path: it stores the layout,
 * recolours the window, clears the back images, refills the panels through panels_, and then
 * repaints directly or queues main commands. RefreshValueDisplays copies state flags into the
 * panels and fields before it refreshes.
 */
#include "app/ui/WindowValueDisplays.h"

#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainGraphView.h"
#include "app/display/ui/MainPanels.h"
#include "app/display/ui/TSelectDisplay.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainState.h"
#include "app/ui/AttentionHost.h"
#include "app/ui/MainMenu.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/WindowInfoPanels.h"
#include "engine/EngineControl.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/TColorScheme.h"
#include "foundation/DrawingState.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/ui/GraphRenderer.h"
#include "foundation/ui/UiStyle.h"

#include <QMenuBar>
#include <QTimer>

void WindowValueDisplays::SetDisplayColors(int layout, bool forced)
{
    TColorScheme& scheme = ColorScheme();
    // A layout that differs from the scheme's forces the change. For example, -1 (as Recaption
    // passes) is neither light nor dark, so current stays scheme.layout and the same colours are
    // applied again.
    if (layout != scheme.layout)
        forced = true;
    const int current = layout == kLayoutLight || layout == kLayoutDark ? layout : scheme.layout;
    if (!forced)
        return;
    // The layout is kept in the settings, so the stored setting follows every forced change.
    services_.settings().displayLayout = current;
    SetColorScheme(current);

    MainFace* face = window_.panels().face();
    QPalette pal = window_.palette();
    pal.setColor(QPalette::Window, QWinColor(scheme.formColor));
    pal.setColor(QPalette::WindowText, QWinColor(scheme.textColor));
    window_.setPalette(pal);
    window_.menu().bar()->update();
    // The value areas and the graph are cleared in the new colours before they are
    // painted again; the panels, the level meter's header and the open notice follow.
    window_.displays().valueView().ClearBackImages();
    face->box(MainFace::Grafik)->update();
    panels_.RefreshPanels();
    window_.panels().ApplyColors();
    if (TSelectDisplay* chooser = window_.attention().DisplayChooser())
        chooser->ApplyColors();
    window_.displays().RedrawLevelScale();
    window_.displays().RepaintValueDisplays();
    window_.displays().peakView().ShowPeakC();
    // These commands are posted, not run here, so the clock, graph, level meter layout and top
    // texts are redrawn after this call returns.
    PostMainCommand(MainCmd::ClockTick, 0);
    PostMainCommand(MainCmd::RedrawGraph, 0);
    PostMainCommand(MainCmd::LevelMeterLayout, 4);
    PostMainCommand(MainCmd::TopTexts, 5);
}

void WindowValueDisplays::PrepareLevelMeter()
{
    window_.menu().ShowPeakHoldReset();
    window_.displays().RedrawLevelScale();
}

void WindowValueDisplays::RepaintLevelMeter()
{
    window_.displays().levelMeter().RepaintVu();
}

void WindowValueDisplays::LevelMeterLayout()
{
    window_.displays().RedrawLevelScale();
}

void WindowValueDisplays::RepaintPeakDisplay()
{
    window_.displays().peakView().ShowPeakC();
}

void WindowValueDisplays::RefreshValueDisplays(int arg)
{
    // Once the program is leaving, the fields and panels are left as they are.
    if (window_.controller().state().leaving)
        return;
    window_.panels().fieldTypes = services_.settings().fieldType;
    const int status = window_.controller().state().statusMessung;
    // spotSearch is set only for measurement status 1 or 4.
    window_.panels().spotSearch = status == 1 || status == 4;
    window_.displays().fields().showNoVals = window_.controller().state().showNoVals;
    // Only arg 15 passes true; every other value passes false.
    window_.displays().RefreshValueDisplays(arg == 15);
}

void WindowValueDisplays::RepaintValueDisplays()
{
    window_.displays().RepaintValueDisplays();
}

void WindowValueDisplays::EnsureLeqFieldsShown()
{
    // Without a preset store, the fields are left unchanged.
    if (const TOBPresetHandler* store = services_.presets())
        window_.displays().EnsureLeqFieldsShown(store->GetPreset(TOBPresetHandler::kCurrentId));
}

void WindowValueDisplays::ResetLeqBar()
{
    window_.displays().fields().ResetLeqBar();
}

void WindowValueDisplays::ResetIntervalMaxDisplay()
{
    // The peak display's interval area shows the new block's highest peak.
    QTimer::singleShot(0, &window_, [this] { window_.displays().peakView().ShowPeakC(); });
}

void WindowValueDisplays::UpdateBigValueFont()
{
    window_.displays().peakView().UpdateBigValueFont();
    window_.displays().peakView().ShowPeakC();
}

void WindowValueDisplays::ResetRmsPeak(int which)
{
    // which 2 resets the P peak; any other value resets the plain one. Without a value layer,
    // nothing is reset.
    if (TWertCreate* layer = services_.engine().ValueLayer())
        which == 2 ? layer->ResetRMSPeakP() : layer->ResetRMSPeak();
}

void WindowValueDisplays::CreateGraph()
{
    // The base makes the graph first; only then are its fonts set for the face's DPI factor.
    base_.CreateGraph();
    InitFontSettings(services_.graph()->graph(), window_.panels().face()->dpiFactor());
}

void WindowValueDisplays::RedrawGraph()
{
    window_.graphView().Redraw();
}

void WindowValueDisplays::RepaintGraph()
{
    window_.graphView().Repaint();
}
void WindowValueDisplays::BuildValueLabels()
{
    // Without default data, the labels set before stay in place.
    if (const TDaten* d = services_.defaultData()) {
        SetCurrentLeqLabel(d->measures().GetLEQLabel(CurrentLanguage()));
        SetCurrentPeakLabel(d->measures().GetPeakLabel());
    }
}

void WindowValueDisplays::LayoutValueFields()
{
    // Bold texts and the number of decimals change the size of every value text.
    SetBoldValues(services_.settings().boldLabel);
    window_.displays().valueView().LayoutValueFields();
    window_.displays().valueView().LayoutMiddle();
    // This also repaints the peak display in the new font.
    UpdateBigValueFont();
    window_.displays().RepaintValueDisplays();
}
