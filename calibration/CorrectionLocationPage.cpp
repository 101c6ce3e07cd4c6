/*
 * Turns the stored location list into what the location page shows: its rows, the line under the
 * list and a one-line summary for the web status. The rows and the summary both fold the three
 * places A, C and Z by how many distinct places the list reports, so a place shared by two
 * weightings appears once and carries both labels. LocationBottomLine rebuilds the rows to find
 * the selected one, so the selection index always refers to the order LocationRows produces.
 */
#include "calibration/CorrectionLocationPage.h"

#include "calibration/CorrectionWizardTexts.h"
#include "calibration/TKorrLocation.h"

using namespace CorrectionTexts;

// Rows come in the order A, then C, then Z, and a weighting that shares a place with an earlier
// one gets no row of its own. Example: with two distinct places, A and Z both at id 7 and C at id
// 9, the rows are (7, A and Z labels) and then (9, C).
std::vector<CorrectionLocationPage::LocationRow> CorrectionLocationPage::LocationRows() const
{
    std::vector<LocationRow> rows;
    const TKorrLocation* list = locations_;
    if (!list || list->GetLocCount() == 0)
        return rows;
    const qint32 a = list->GetIdKFA(), c = list->GetIdKFC(), z = list->GetIdKFZ();
    const int n = list->GetNumDifLoc();
    const QString ria = Tx(1071), ric = Tx(1072), riz = Tx(1073);
    auto row = [&](qint32 id, QStringList labels) {
        LocationRow r;
        r.locPos = id;
        // Labels are left out when there is only one place, because then every weighting shares
        // it.
        r.labels = n > 1 ? labels : QStringList();
        r.text = list->GetLocText(id, false);
        // The "\r\n" pair is replaced first so that it becomes one space, not two.
        r.text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '))
            .replace(QLatin1Char('\r'), QLatin1Char(' '));
        r.time = list->GetDateTime(id);
        rows.push_back(r);
    };
    if (n <= 1) {
        row(a, {});
    } else if (n == 2) {
        if (a == c) {
            row(a, {ria, ric});
            row(z, {riz});
        } else if (a == z) {
            row(a, {ria, riz});
            row(c, {ric});
        } else {
            // Here A shares with neither C nor Z, so C's row carries the labels of both C and Z.
            row(a, {ria});
            row(c, {ric, riz});
        }
    } else {
        row(a, {ria});
        row(c, {ric});
        row(z, {riz});
    }
    return rows;
}

QString CorrectionLocationPage::LocationBottomLine() const
{
    const TKorrLocation* list = locations_;
    if (!list)
        return {};
    const auto rows = LocationRows();
    // An index of -1, or one beyond the rebuilt rows, falls through to the count line.
    if (locListSel_ >= 0 && locListSel_ < static_cast<int>(rows.size()))
        return list->GetValueInfoString(rows[locListSel_].locPos);
    // Without a valid selection, the count of stored places is shown only when there are two or
    // more.
    if (list->GetLocCount() >= 2)
        return FormatText(Tx(1070), {QString::number(list->GetLocCount())});
    return {};
}

QString CorrectionLocationPage::BuildLocationSummary() const
{
    const TKorrLocation* list = locations_;
    if (!list)
        return {};
    const qint32 a = list->GetIdKFA(), c = list->GetIdKFC(), z = list->GetIdKFZ();
    auto part = [&](const char* prefix, qint32 id) {
        // Each part is cut to 50 characters, prefix included.
        return (QString::fromLatin1(prefix) + list->GetLocText(id, false)).left(50);
    };
    const QString sep = QStringLiteral(" \u00A7 ");
    switch (list->GetNumDifLoc()) {
    case 1:
        return part("", a);
    case 2:
        if (a == c)
            return part("A, C: ", a) + sep + part("Z:   ", z);
        if (a == z)
            return part("A, Z: ", a) + sep + part("C:   ", c);
        // A shares with neither C nor Z here, so Z's place text is shown under the "C, Z" prefix.
        return part("A:   ", a) + sep + part("C, Z: ", z);
    // Any other count, including 0, shows all three places separately, whereas LocationRows treats
    // 0 like a single place.
    default:
        return part("A: ", a) + sep + part("C: ", c) + sep + part("Z: ", z);
    }
}
