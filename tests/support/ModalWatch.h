#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// The person at the screen: looks every 10 ms for the open modal window and hands it
// to look. A look may wait on the program (handling events meanwhile): it is not
// started again while it runs.
class ModalWatch {
public:
    explicit ModalWatch(std::function<void(QWidget&)> look) : look_(std::move(look))
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* open = QApplication::activeModalWidget();
            if (!open || acting_)
                return;
            acting_ = true;
            look_(*open);
            acting_ = false;
        });
        timer_.start();
    }

private:
    std::function<void(QWidget&)> look_;
    QTimer timer_;
    bool acting_ = false;
};
