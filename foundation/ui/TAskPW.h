#pragma once

#include "foundation/AskPwLayout.h"
#include "foundation/TSelBox.h"

#include <QDialog>
#include <QString>

class PaintBox;
class QLineEdit;

// Asks for the password of an encrypted protocol file. Result: kAskPwOk from the
// Okay button or Enter in the edit, kAskPwCancel from Cancel; closing the window
// gives QDialog::Rejected (0), which counts as cancelled. Escape does not close it.
class TAskPW : public QDialog {
    Q_OBJECT
public:
    static constexpr int kAskPwOk = 1;
    static constexpr int kAskPwCancel = 2;

    explicit TAskPW(QWidget* owner = nullptr);

    // Keeps fn when that file exists and lays the window out again; a missing file is ignored.
    void SetFileName(const QString& fn);
    QString FileName() const { return fnl; }
    // The password as typed.
    QString GetPW() const;
    bool Confirmed() const { return result() == kAskPwOk; }

    // Lays the window out for a scale (logical DPI / 96).
    void LayoutForScale(double scale);

    const AskPwGeometry& Geometry() const { return geo_; }
    QString PromptText() const;
    bool PasswordShown() const;
    QLineEdit* PasswordEdit() const { return edPW; }
    PaintBox* ShowBox() const { return pbCheckUsePW; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* PromptBox() const { return pbInfo; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ToggleShowPassword();

    QString fnl;
    double mySf = 1.0;
    TSelBox CheckUsePw;
    AskPwGeometry geo_;
    bool screenHooked_ = false;

    PaintBox* pbInfo = nullptr;
    QLineEdit* edPW = nullptr;
    PaintBox* pbCheckUsePW = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;
};
