#pragma once

#include "foundation/DateTime.h"

#include <QString>
#include <QStringList>

#include <vector>

class TKorrLocation;

// The correction wizard's page of measured locations: a row per relevant place,
// the row under the pointer and the line below the list. Part of the wizard's
// model.
class CorrectionLocationPage {
public:
    // A row of the location list page.
    struct LocationRow {
        qint32 locPos = -1;   // the list entry
        QStringList labels;   // "RIA", "RIC", "RIZ" as the row stands for them
        QString text;         // the place's text, one line
        TDateTime time = 0.0; // when it was measured
    };

    explicit CorrectionLocationPage(const TKorrLocation* locations)
        : locations_(locations)
    {
    }

    std::vector<LocationRow> LocationRows() const;
    int SelectedLocationRow() const { return locListSel_; }
    QString LocationBottomLine() const;
    // The places joined in one line, as the web status shows them.
    QString BuildLocationSummary() const;
    // The row under the pointer; -1 none.
    void SelectRow(int row) { locListSel_ = row; }

private:

    const TKorrLocation* locations_;
    int locListSel_ = -1;
};
