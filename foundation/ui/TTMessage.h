#pragma once

#include "foundation/MessageFormLayout.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class PaintBox;
class QWidget;

// The program's modal message form: a borderless, always-on-top window with a header
// (title and close icon), a bold word-wrapped text and up to three painted buttons.
// Its dialog result is one of the message result codes: right 4, centre 8, left 2;
// the close icon (and Escape) rejects, which callers read as closed (1).
class TTMessage : public QDialog {
    Q_OBJECT
public:
    explicit TTMessage(QWidget* owner = nullptr);

    // Stores the texts (a button shows only with a caption longer than one
    // character) and lays the form out. mode has no effect.
    void MyMessage(const QString& header, const QString& text, const QString& lText, const QString& cText,
        const QString& rText, int mode = 0);
    // Lays the form out for a scale (logical DPI / 96).
    void ApplyDpi(double scale);

    const MessageFormGeometry& Geometry() const { return geo_; }
    bool HeaderHover() const { return headerHover_; }
    PaintBox* LeftButton() const { return pbLeft; }
    PaintBox* CenterButton() const { return pbCenter; }
    PaintBox* RightButton() const { return pbRight; }
    PaintBox* Header() const { return pbHeader; }
    PaintBox* TextBox() const { return pbMain; }
    QWidget* ButtonBar() const { return pUnten; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ApplyColors();
    void LayoutMessage();
    void ApplyGeometry();
    void PaintHeader(QImage& image);
    void PaintText(QImage& image);
    void HeaderMouseMove(QPoint pos);
    void HeaderMouseDown(QPoint pos);

    double mySf = 1.0;
    QString labelL, labelC, labelR;
    QString myText;
    QString myHeader;
    MessageFormGeometry geo_;
    bool messageSet_ = false;
    bool headerHover_ = false;
    bool dragging_ = false;
    QPoint lastDragGlobal_;
    bool screenHooked_ = false;

    PaintBox* pbHeader = nullptr;
    PaintBox* pbMain = nullptr;
    QWidget* pUnten = nullptr;
    PaintBox* pbLeft = nullptr;
    PaintBox* pbCenter = nullptr;
    PaintBox* pbRight = nullptr;
};

// Maps the form's dialog result to the message result codes (anything but the three
// buttons is closed, 1).
int MessageResultOf(int dialogResult);
