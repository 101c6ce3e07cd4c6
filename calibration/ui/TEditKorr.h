#pragma once

#include "calibration/EditKorrModel.h"

#include <QDialog>

class PaintBox;
class QLabel;
class QPlainTextEdit;

// The small non-modal dialog in which the operator describes the place relevant for
// immission or the position of the measurement microphone. It stores nothing and
// never closes itself: OK and Cancel post code 293 (1 or 0) to the main window,
// which reads the text and releases the dialog; the close box posts 0 and hides.
class TEditKorr : public QDialog {
    Q_OBJECT
public:
    explicit TEditKorr(QWidget* owner);

    // Takes a mode (weighting bits, or 8 for the measurement position) and its
    // texts; false when it was the mode already.
    bool SetMode(qint32 newMode);
    qint32 Getmode() const { return myMode; }
    // Replaces the text; returns whether OK is offered (more than five characters).
    bool SetIt(const QString& theText);
    QString GetIt() const;

    // Lays the window out for a scale (logical DPI / 96).
    void LayoutForScale(double scale);

    bool OkOffered() const;
    const EditKorrGeometry& Geometry() const { return geo_; }
    QPlainTextEdit* Memo() const { return mDaten; }
    QLabel* Label(int i) const { return i == 1 ? Label1 : i == 2 ? Label2 : Label3; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* HintBox() const { return pbLowChar; }

public slots:
    // Escape: as the close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateOk();
    // The close box and Escape: cancel, and the window hides.
    void CloseBox();

    qint32 myMode = 0;
    double mySf = 1.0;
    EditKorrGeometry geo_;
    bool screenHooked_ = false;

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPlainTextEdit* mDaten = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;
    PaintBox* pbLowChar = nullptr;
};
