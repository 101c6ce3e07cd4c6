#pragma once

#include "foundation/TOBPreset.h"

#include <QList>
#include <QString>
#include <QStringList>

// The values a measurement definition can take: the lists the measurement definition
// editor offers, the older codes of the Leq duration, and the check every regulation
// passes when it is read.

// One item of a value list: its text id and the value it stands for.
struct EditorListItem {
    int textId = 0;
    int value = 0;
};

// Lists are looked up by value, never by text.
enum class EditorList { LeqDuration, ShortDuration, PeakAveraging, Weighting, Decimals };
const QList<EditorListItem>& EditorListItems(EditorList list);
// The item holding value; -1 when none does.
int EditorListIndex(EditorList list, int value);

// The Leq duration an older regulation's code -30..30 stands for (-2 stays the whole
// measurement); any other value is returned as it is.
int LeqDurationFromCode(int leqTime);

// The list's value nearest to value: a duration keeps its kind (fixed or moving; the
// whole measurement only when asked for exactly), any other weighting is Z (what the
// engine measures it as), the decimals are held to 0..2.
int NearestListValue(EditorList list, int value);

// A value as the operator reads it: the list item's text, else the number (with
// " s" for the durations).
QString ListValueText(EditorList list, int value);

// Brings every list value of a regulation into the editor's lists: older Leq codes
// are read as the editor reads them, anything else the lists lack becomes the
// nearest value they hold. One line per changed value ("what: old -> new", current
// language); empty when nothing changed.
QStringList ConformRegulation(TOBPreset& regulation);

// The message that tells which values of the regulation were replaced.
QString RegulationCorrectionText(const QString& regulationName, const QStringList& corrections);
