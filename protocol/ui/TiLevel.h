#pragma once

#include "protocol/HeadroomWarning.h"

#include <QDialog>
#include <QRect>
#include <QString>

class PaintBox;
class QPlainTextEdit;
class QWidget;

// "Max SPL below Limit!": why the peak cannot be monitored, a memo for the
// justification, and Cancel, Perform Calibration and Start Measurement. Modal
// results are the kHeadroom* values; the close box cancels.
class TiLevel : public QDialog {
    Q_OBJECT
public:
    explicit TiLevel(QWidget* owner = nullptr);

    void SetHeader(const QString& text);
    void SetText(const QString& text);
    void SetLimitText(const QString& text);
    // The memo's lines joined by CR LF.
    QString GetLimitText() const;

    void LayoutForScale(double scale);

    QRect HeaderRect() const { return rHeader; }
    QRect InfoRect() const { return rInfo; }
    PaintBox* TextArea() const { return pbText; }
    QPlainTextEdit* Memo() const { return mLimit; }
    PaintBox* CancelButton() const { return pbAbbruch; }
    PaintBox* CalibrateButton() const { return pbCal; }
    PaintBox* StartButton() const { return pbTrotzdem; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layoutText();
    void paintText(QImage& image);

    QString header_text;
    QString info_text;
    double mySf = 1.0;
    int mySpace = 16;
    QRect rHeader, rInfo, symbolRect;
    bool screenHooked_ = false;

    PaintBox* pbText = nullptr;
    QWidget* panel = nullptr;
    QPlainTextEdit* mLimit = nullptr;
    PaintBox* pbAbbruch = nullptr;
    PaintBox* pbCal = nullptr;
    PaintBox* pbTrotzdem = nullptr;
};

// The window shown modally for one start attempt.
class HeadroomDialog : public IHeadroomDialog {
public:
    explicit HeadroomDialog(QWidget* owner) : owner_(owner) {}
    int Show(const QString& header, const QString& text, QString& limitText) override;

private:
    QWidget* owner_;
};
