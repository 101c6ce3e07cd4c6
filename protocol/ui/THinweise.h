#pragma once

#include <QDialog>

class PaintBox;
class QPlainTextEdit;
class QWidget;

// The non-modal editor of the report hints. It stores nothing: "Apply", "Cancel",
// Escape and the close box post their codes to the main window, which takes the
// text and releases the editor.
class THinweise : public QDialog {
    Q_OBJECT
public:
    explicit THinweise(QWidget* owner);

    // The codes posted for cancel and OK; an editor counts as unchanged from here on.
    void SetMessageInfo(int cancelCode, int okCode);
    void SetTheHints(const QString& text);
    QString GetTheHints() const;
    bool IsChanged() const { return new_; }

    // Lays the window out for a scale (logical DPI / 96).
    void LayoutForScale(double scale);

    QPlainTextEdit* Memo() const { return mHinweise; }
    QWidget* ButtonPanel() const { return Panel1; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }

public slots:
    // Escape: cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Post(int code, PaintBox* pressed);

    int mcc = 0;
    int mco = 0;
    bool new_ = false;
    bool onOk = false;
    double mySf = 1.0;
    bool screenHooked_ = false;

    QPlainTextEdit* mHinweise = nullptr;
    QWidget* Panel1 = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;
};
