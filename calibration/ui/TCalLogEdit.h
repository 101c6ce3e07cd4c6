#pragma once

#include "calibration/TCalLog.h"

#include <QDialog>

class ICommandSink;
class PaintBox;
class QPlainTextEdit;

// The small non-modal editor for the remark of one calibration log entry. OK stores
// the remark (trimmed) on the entry it was opened for; every way of closing tells
// the window that opened it, by code 297 with the caller's mode, and the editor
// stays until that window releases it.
class TCalLogEdit : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxRemarkLength = 1250;

    TCalLogEdit(QWidget* owner, TCalLog* log);

    // Takes the entry, the window to tell when it finishes (null: the main window)
    // and the caller's mode; false, with nothing changed, for an entry that is gone.
    bool InitLog(TCalEntryKey entry, ICommandSink* target, qint32 mode);
    qint32 Mode() const { return myMode; }
    bool IsOff() const { return isOff; }
    QString HeaderText() const;

    // Lays the window out for a scale (logical DPI / 96).
    void LayoutForScale(double scale);

    QPlainTextEdit* Memo() const { return mEdit; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }
    PaintBox* Header() const { return pbTop; }

public slots:
    // Escape: as the close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Ok();
    void Finish();
    QString HeaderFor(bool verification) const;

    TCalLog* log_ = nullptr;
    TCalEntryKey key_ = 0;
    ICommandSink* target_ = nullptr;
    bool isOff = false;
    qint32 myMode = 0;
    int mySpace = 16;
    double mySf = 1.0;
    bool screenHooked_ = false;

    PaintBox* pbTop = nullptr;
    QPlainTextEdit* mEdit = nullptr;
    PaintBox* pbOk = nullptr;
    PaintBox* pbCancel = nullptr;
};
