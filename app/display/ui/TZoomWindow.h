#pragma once

#include <QScrollArea>
#include <QString>

class QWidget;

// The information popup: a plain text in a small window until it is clicked.
class TZoomWindow : public QScrollArea {
    Q_OBJECT
public:
    explicit TZoomWindow(QWidget* parent = nullptr);

    void SetInfoText(const QString& theNewInfo, const QString& theHeader);
    QString info() const { return theInfo_; }
    // The text area's size (the client area is 10 larger each way).
    QSize textSize() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    double scale() const;

    QWidget* page_;   // the client area: the text area with a margin of 5
    QWidget* pbMain_; // the text area
    QString theInfo_;
};
