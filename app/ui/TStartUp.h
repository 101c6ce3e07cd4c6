#pragma once

#include <QImage>
#include <QWidget>

// The logo shown over the desktop while the main window is being created.
class TStartUp : public QWidget {
    Q_OBJECT
public:
    explicit TStartUp(QWidget* parent = nullptr);

    // The logo drawn into an image of the given size, centred, keeping its
    // proportions, on a transparent ground.
    static QImage RenderLogo(const QSize& size);
    // The logo's round emblem alone on a transparent s x s image (the program's icon).
    static QImage RenderEmblem(int s);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
