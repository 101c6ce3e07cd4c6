#pragma once

#include <QObject>

// What a changed regulation tells the window: the big value fields take its
// decimals, and the info panel shows it. The program connects to them once; without
// a window nothing is shown. Emitted on the main thread and handled at once (direct
// connections).
class RegulationSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The big value fields with the regulation's decimals.
    void updateBigValueFont();
    void repaintInfoPanel();
};
