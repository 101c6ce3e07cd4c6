#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The texts and the layout of the position description dialog, without widgets.

// Modes: a bit set of the weightings of a place relevant for immission (1 A, 2 C,
// 4 Z), or the measurement position.
constexpr qint32 kEditKorrMeasurementPosition = 8;

struct EditKorrTexts {
    QString caption;
    QString label1; // shown bold
    QString label2;
    QString label3;
};

// The texts of a mode in the current interface language (mode 0: the dialog before
// its first mode).
EditKorrTexts EditKorrTextsFor(qint32 mode);
// " (A + C + Flat)" and its shorter forms for the weighting bits of a mode.
QString EditKorrWeightings(qint32 mode);

// What the layout needs to know of the texts and controls.
struct EditKorrLayoutInput {
    QSize label1;
    QSize label2;
    QSize label3;
    QSize button; // the standard painted-button size
    int minClientWidth = 0;
};

struct EditKorrGeometry {
    int space = 0; // the margin
    QRect label1, label2, label3;
    QRect memo;
    QRect cancel;
    QRect ok;
    QRect hint; // the hint that the text is too short, over the place of OK
    QSize client;
};

// Margin R(16 s), gap R(7 s); the memo R(130 s) high across the client width;
// Cancel at the left and OK at the right below it; the hint from Cancel to the
// right edge. The client is as wide as the widest label needs, at least
// minClientWidth.
EditKorrGeometry LayoutEditKorr(double scale, const EditKorrLayoutInput& in);
