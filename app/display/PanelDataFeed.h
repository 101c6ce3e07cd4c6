#pragma once

#include "app/display/InfoPanels.h"

#include <vector>

struct MainPanelData;
class TDaten;
struct MainState;
class AppServices;

// Fills what the information panels show from the main window's data objects,
// settings and state: measuring flag, battery, layout, the running measurement's
// messages and interval blocks, the current regulation, the header texts of the
// default data, the web-server addresses and the clock.
void FillPanelData(MainPanelData& d, AppServices& services, const MainState& state);

// The event messages of a measurement, oldest first.
std::vector<EventLine> EventLinesOf(const TDaten& data);
