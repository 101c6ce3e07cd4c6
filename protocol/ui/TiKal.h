#pragma once

#include "protocol/PreStartContent.h"

#include <QDialog>
#include <QRect>
#include <QString>

class PaintBox;
class QWidget;

// The pre-start confirmation "Current Settings": location, regulation with its
// limits, protocol file and calibration state; Cancel, Perform Calibration and the
// action button below. Modal results are the kPreStart* values; the close box
// cancels.
class TiKal : public QDialog {
    Q_OBJECT
public:
    explicit TiKal(QWidget* owner = nullptr);

    void SetFileStatus(int checkResult);
    void SetFileName(const QString& fileName);
    void AddLocText(const QString& line);
    void AddModeText(const QString& line);
    void AddErrorText(const QString& line);
    void ClearLines();
    void SetDoItText(const QString& caption);
    // True, with a repaint, when the symbol changed.
    bool SetWarnMode(int mode);
    void SetCalibrateVisible(bool visible);
    void UpdateDisplay();
    // Fills the window from a built content.
    void Fill(const PreStartContent& content);

    // Lays the window out for a scale (logical DPI / 96).
    void LayoutForScale(double scale);

    bool FileIsOk() const { return fileIsOk; }
    QString FileLineText() const { return ds; }
    QString LocationBlock() const { return locS; }
    QString RegulationBlock() const { return modS; }
    QString ErrorBlock() const { return es; }
    int WarnMode() const { return warnMode; }
    QRect LocationRect() const { return rLoc; }
    QRect RegulationRect() const { return rMode; }
    QRect FileRect() const { return rFile; }
    QRect ErrorRect() const { return rError; }
    PaintBox* TextArea() const { return pbMain; }
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* CalibrateButton() const { return pbSonst; }
    PaintBox* ActionButton() const { return pbDoIt; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layoutButtons();
    void layoutText();
    void paintText(QImage& image);
    void clickText(QPoint at);

    QString DateiName;
    QString DoItText;
    bool fileIsOk = false;
    int fCheckResult = 1;
    QString locS;
    QString modS;
    QString es;
    QString ds;
    QRect rLoc, rMode, rFile, rError, dInfoR;
    QRect symbolRect;
    int warnMode = -1;
    double mySf = 1.0;
    int mySpace = 16;
    int buttonWidth = 110;
    bool screenHooked_ = false;

    PaintBox* pbMain = nullptr;
    QWidget* panel = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbSonst = nullptr;
    PaintBox* pbDoIt = nullptr;
};

// The window shown modally for one start attempt.
class PreStartDialog : public IPreStartDialog {
public:
    explicit PreStartDialog(QWidget* owner) : owner_(owner) {}
    int Show(const PreStartContent& content) override;

private:
    QWidget* owner_;
};
