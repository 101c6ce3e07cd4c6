/*
 * Picks the report's columns from the measures the protocol includes and notes which weightings
 * they use.
 */
#include "protocol/ReportColumns.h"

#include "foundation/TDaten.h"

ReportColumns ReportColumns::Of(const TDaten& data)
{
    ReportColumns c;
    int* column[3] = {&c.first, &c.second, &c.third};
    int used = 0;
    for (int id = TDaten::kMessLeq; id <= TDaten::kMessPeak; ++id) {
        if (!data.measures().InsProtokoll(id))
            continue;
        *column[used++] = id;
        // Each listed measure fills the next free column in id order and marks its own weighting;
        // any other filter value marks none.
        switch (data.measures().GetFilter(id)) {
        case TDaten::kWeightA:
            c.useA = true;
            break;
        case TDaten::kWeightC:
            c.useC = true;
            break;
        case TDaten::kWeightZ:
            c.useZ = true;
            break;
        default:
            break;
        }
    }
    return c;
}
