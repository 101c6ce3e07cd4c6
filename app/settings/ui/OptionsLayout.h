#pragma once

#include <QRect>
#include <QString>

#include <vector>

class PaintBox;
class QGroupBox;
class QLabel;
class QWidget;

// The options dialog's widgets at their places designed for 96 pixels per inch,
// and the lists the dialog walks when it lays itself out for a scale.
class OptionsLayout {
public:
    struct Placed {
        QWidget* widget;
        QRect design;
        bool scaled; // false: the design rectangle is in pixels, laid out by its page
    };

    // A widget at a position designed for 96 pixels per inch, scaled with the dialog.
    void Place(QWidget* w, QRect design, bool scaled = true);
    QGroupBox* Group(QWidget* page, int textId, QRect design);
    QLabel* Label(QWidget* parent, const QString& text, QRect design);
    // A painted button sized for its caption.
    PaintBox* Button(QWidget* parent, int textId, QRect design);

    std::vector<Placed> placed;
    std::vector<PaintBox*> buttons; // the painted buttons sized for their captions
    std::vector<PaintBox*> boxViews; // the paint boxes of check boxes
    std::vector<QLabel*> labels;
    std::vector<QGroupBox*> groups;
};
