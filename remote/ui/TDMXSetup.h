#pragma once

#include "remote/DMXSceneEditor.h"

#include <QDialog>

class PaintBox;
class QMenu;
class QScrollBar;
class QSlider;
class TDMXData;

// The light-scene editor: a grid of 80 channels, a gauge for the page, a slider
// for the selected channel's value, keys and a context menu. Every change goes
// into the light store at once, so the previewed scene follows.
// No signals or slots of its own: every connection is a lambda, so it needs no moc.
class TDMXSetup : public QDialog {
public:
    explicit TDMXSetup(TDMXData& store, QWidget* owner = nullptr);

    // Reads the scene of the editor mode, sets the caption, selects channel 1.
    void Init(int mode);
    void ScaleLayout(double scale);

    const DMXSceneEditor& Editor() const { return editor_; }
    PaintBox* Grid() const { return pbMatrix; }
    QSlider* Slider() const { return gbDMX; }
    QScrollBar* Gauge() const { return gbPos; }
    QMenu* ValuesMenu() const { return popValues; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Changed();
    void ShowMenu(QPoint global);
    bool HandleKey(QKeyEvent* event);

    DMXSceneEditor editor_;
    double mySf = 1.0;
    bool screenHooked_ = false;
    bool syncing_ = false;
    PaintBox* pbMatrix = nullptr;
    QScrollBar* gbPos = nullptr;
    QSlider* gbDMX = nullptr;
    QMenu* popValues = nullptr;
    QAction* header_ = nullptr;
    PaintBox* pbOk = nullptr;
    PaintBox* pbCancel = nullptr;
};
