#pragma once

#include "app/display/MainGraph.h"

class QWidget;

// The standard colour dialog of the toolkit (the same on every desktop).
class DialogColorChooser : public IColorChooser {
public:
    explicit DialogColorChooser(QWidget* parent) : parent_(parent) {}
    std::optional<TWinColor> Choose(TWinColor current, const QString& title) override;

private:
    QWidget* parent_;
};
