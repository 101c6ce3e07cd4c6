#pragma once

#include "app/display/MainGraph.h"
#include "foundation/ui/GraphRenderer.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>

#include <memory>
#include <mutex>

class AppServices;
class MainFace;
class QAction;
class QMenu;
class QWidget;

// The graph on the main window: the back buffer bmGrafik that the redraw fills
// with the screen renderer and the graph area copies, the cursor line, the slider
// bar below it and the two popups. Thin over MainGraph, which holds the rules.
class MainGraphView : public QObject {
    Q_OBJECT
public:
    MainGraphView(MainFace& face, AppServices& services, QWidget* window);
    ~MainGraphView() override;

    // Command 2: the display copy drawn into bmGrafik, then 256 posted; nothing is
    // painted or posted when bmGrafik shows that drawing already. A failed drawing
    // is reported once the lock is released (MainGraph::TakeErrorToShow).
    void Redraw();
    // Commands 51 and 256.
    void Repaint();
    // Left / Right of the window's keys; true when used.
    bool KeyDown(int key, Qt::KeyboardModifiers modifiers);

    // The colour dialog (tests script it).
    void SetColorChooser(std::unique_ptr<IColorChooser> chooser);

    // The popups, filled as on opening (tests read and trigger their items, found
    // by object name).
    QMenu* GraphMenu() const { return pamGrafik_; }
    QMenu* SliderMenu() const { return popSlider_; }
    void PrepareGraphMenu();
    void PrepareSliderMenu();

    // What the last redraw did, and how many drawing errors were shown.
    bool LastDrawn() const { return lastDrawn_; }
    // Redraws that painted bmGrafik (the others found it showing their drawing).
    int Paints() const { return paints_; }
    int ErrorsShown() const { return errorsShown_; }
    QSize BitmapSize() const;
    // A copy of bmGrafik, taken under its lock.
    QImage Bitmap();
    bool SliderHovered() const { return hover_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainGraph* graph() const;
    int margin() const;
    void ResizeBitmap();
    void PaintGraph(QImage& img);
    void PaintSlider(QImage& img);
    // What the graph area and the slider bar show: they render again only when it changes.
    quint64 GraphKey() const;
    quint64 SliderKey() const;
    GraphSliderLayout SliderLayout() const;
    void GraphMouseDown(Qt::MouseButton button, QPoint pos);
    void GraphMouseUp(Qt::MouseButton button, QPoint pos);
    void SliderMouseDown(QPoint pos);
    void SliderMouseMove(QPoint pos);
    void SliderMouseUp(Qt::MouseButton button, QPoint pos);
    void SetHover(bool on);
    void BuildMenus();
    QAction* Add(QMenu* menu, const char* name, bool checkable = false);

    MainFace& face_;
    AppServices& services_;
    QWidget* window_;
    QImage bmGrafik_;
    // What bmGrafik shows: a redraw that would paint the same skips painting and
    // the repaint (the idle timer asks for a redraw every 300 ms).
    GraphPaintMemo shown_;
    QRect target_;
    std::mutex csBmG_;
    std::unique_ptr<IColorChooser> chooser_;
    QMenu* pamGrafik_ = nullptr;
    QMenu* popSlider_ = nullptr;
    bool hover_ = false;
    bool lastDrawn_ = false;
    int errorsShown_ = 0;
    int paints_ = 0;
    // Raised whenever bmGrafik changes (a drawing, a new size).
    quint64 bitmapVersion_ = 0;
};
