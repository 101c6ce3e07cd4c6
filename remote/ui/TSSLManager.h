#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class PaintBox;
class QLabel;
class QLineEdit;

// The certificate dialog: the web server's PKCS#12 file and its password. The
// password exists in plain text only here and in the options dialog.
// No signals or slots of its own: every connection is a lambda, so it needs no moc.
class TSSLManager : public QDialog {
public:
    explicit TSSLManager(QWidget* owner = nullptr);

    void SetCertFileName(const QString& file);
    QString GetCertFileName() const { return myFileName; }
    QString GetPw() const;

    // Picks the file: the toolkit's file dialog by default; tests script it.
    // nullopt when cancelled.
    std::function<std::optional<QString>(const QString& start)> chooseFile;

    // Lays the dialog out for a scale (logical DPI / 96).
    void ScaleLayout(double scale);
    // The box's text: the file when it exists, else the prompt to pick one.
    QString BoxText() const;
    bool HasFile() const;
    bool PasswordShown() const;

    PaintBox* FileBox() const { return pbFn; }
    QLineEdit* PasswordField() const { return ePW; }
    PaintBox* ShowButton() const { return pbSPW; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ChooseFile();
    void TogglePassword();

    double localSf = 1.0;
    QString myFileName;
    bool hoverFile_ = false;
    bool hoverShow_ = false;
    bool screenHooked_ = false;
    PaintBox* pbFn = nullptr;
    QLabel* lPW = nullptr;
    QLineEdit* ePW = nullptr;
    PaintBox* pbSPW = nullptr;
    PaintBox* pbOk = nullptr;
    PaintBox* pbCancel = nullptr;
};
