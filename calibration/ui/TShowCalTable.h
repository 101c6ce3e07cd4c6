#pragma once

#include "calibration/CalListModel.h"
#include "foundation/CommandEvent.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>

class IReportPrinter;
class PaintBox;
class QAction;
class QMenu;
class QMenuBar;
class TCalLogEdit;

// The calibration list: the entries of the calibration log, newest first, twelve rows
// at a time, filtered by kind and input device, with the details of the selected
// entry, its deletion, the remark editor and the printed list. The window never
// closes itself: it posts code 298 to the main window, which releases it.
class TShowCalTable : public QWidget {
    Q_OBJECT
public:
    // The printer of the print command (without one the print dialog chooses).
    using PrinterFactory = std::function<std::unique_ptr<IReportPrinter>()>;

    TShowCalTable(QWidget* owner, TCalLog* log, PrinterFactory printer = {});
    ~TShowCalTable() override;

    CalListModel& model() { return model_; }
    const CalListModel& model() const { return model_; }

    // Lists the entries of a kind mask (3, 24 or 27) again.
    void DoFilter(qint32 mask);
    // A device of the device submenu (-1: every device).
    void SetDeviceFilter(int index);
    // A click in the list at a point of the list box.
    void ClickList(QPoint pos);
    // The remark editor for the selected entry.
    void Edit();
    // After the message form's confirmation.
    void DeleteSelected();
    void ClearAll();
    void Print();
    // Asks the main window to release the window (code 298).
    void RequestClose();
    // Hides the window and its editor and frees them once the events are handled.
    void Dismiss();
    // Sets the check marks of the filter menu and builds its device submenu.
    void PrepareFilterMenu();

    void LayoutForScale(double scale);
    double scaleFactor() const { return mySf; }
    double RowHeight() const { return dyMain; }
    QRect RemarkBox() const { return taR; }
    QRect CalibratorBox() const { return taC; }
    QRect UpSquare() const { return rUp; }
    QRect DownSquare() const { return rDown; }

    PaintBox* List() const { return pbMain; }
    PaintBox* Strip() const { return pbRight; }
    PaintBox* Details() const { return pbBottom; }
    PaintBox* DeviceBox() const { return pbDevice; }
    PaintBox* EditButton() const { return pbEdit; }
    PaintBox* DeleteButton() const { return pbDelete; }
    PaintBox* CloseButton() const { return pbClose; }
    QMenuBar* MenuBar() const { return menuBar_; }
    QMenu* DeviceMenu() const { return mmFDSel; }
    TCalLogEdit* Editor() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildMenus();
    void Refilter();
    void ApplySelection();
    void MeasureDetails();
    void FitToWorkArea();
    void RepaintAll();
    void EditorClosed();
    void StripDown(QPoint pos);

    void PaintList(PaintBox& box, QImage& image);
    void PaintStrip(PaintBox& box, QImage& image);
    void PaintDetails(PaintBox& box, QImage& image);
    void PaintDevice(PaintBox& box, QImage& image);

    CalListModel model_;
    PrinterFactory printer_;
    EventCommandSink sink_;

    double dyMain = 20;
    QRect taR, taC;
    QRect rUp, rDown;
    QPointer<TCalLogEdit> hce;
    double mySf = 1.0;
    bool screenHooked_ = false;
    bool framed_ = false; // fitted to the work area with the window manager's frame

    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* mmMain = nullptr;
    QMenu* miFilter = nullptr;
    QMenu* mmFDSel = nullptr;
    QAction* miFilterKal = nullptr;
    QAction* miFilterOff = nullptr;
    QAction* miFilterAll = nullptr;
    PaintBox* pbMain = nullptr;
    PaintBox* pbRight = nullptr;
    PaintBox* pbBottom = nullptr;
    PaintBox* pbDevice = nullptr;
    PaintBox* pbEdit = nullptr;
    PaintBox* pbDelete = nullptr;
    PaintBox* pbClose = nullptr;
};
