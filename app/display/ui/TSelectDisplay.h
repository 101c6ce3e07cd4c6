#pragma once

#include "app/display/DisplayChooser.h"

#include <QWidget>

#include <functional>

struct DisplayContext;
class PaintBox;

// The display chooser: which value one of the four value fields shows. A list of the
// selectable display types in groups, the description of the highlighted one and
// OK / Cancel. It never changes a field itself: OK and Cancel post command 322 to
// the main window, which applies the choice and frees the chooser. The close box
// only hides it. Main thread only.
class TSelectDisplay : public QWidget {
    Q_OBJECT
public:
    explicit TSelectDisplay(QWidget* owner = nullptr);

    // The live values for the description and the weighting letters of the rows.
    std::function<DisplayContext()> context;

    void SetCurrentId(int newId, int targetId);
    // The colour layout changed.
    void ApplyColors();
    int GetCurrentId() const { return model_.GetCurrentId(); }
    const DisplayChooser& Model() const { return model_; }

    PaintBox* List() const { return pbTop; }
    PaintBox* Bar() const { return pbBottom; }
    int RowStep() const { return yStep; }
    int BarHover() const { return barHover_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ApplyScale(double scale);
    void FormResize();
    int TallestDescription(int width) const;
    void PaintList(QImage& image);
    void PaintBar(QImage& image);
    void ListDown(Qt::MouseButton button, QPoint pos);
    void BarMove(QPoint pos);
    void BarDown(Qt::MouseButton button, QPoint pos);
    void BarUp(Qt::MouseButton button, QPoint pos);
    void SendOk();
    void SendCancel();
    void Changed();

    DisplayChooser model_;
    PaintBox* pbTop = nullptr;
    QWidget* pTrenn = nullptr;
    PaintBox* pbBottom = nullptr;
    double mySf = 1.0;
    int yStep = 0;
    int barHover_ = 0;
    bool bOk = false;
    bool bCancel = false;
    bool screenHooked_ = false;
};
