#pragma once

#include <QString>

// The painted check box: an on/off value, an enabled flag, a label and a scale.
// A disabled box keeps its value: clicks and SetSelected leave it alone until it is
// enabled again. Painting lives in foundation/ui (PaintSelBox).
class TSelBox {
public:
    // States: 1 on and enabled, 2 off and enabled, 3 on and disabled, 4 off and disabled.
    static constexpr int kOnEnabled = 1;
    static constexpr int kOffEnabled = 2;
    static constexpr int kOnDisabled = 3;
    static constexpr int kOffDisabled = 4;

    // Off and enabled, visible, the global DPI factor as scale, no label.
    TSelBox();

    bool SetStatus(bool isOn, bool isEnabled);
    // Only while enabled; a disabled box is left alone and false returned.
    bool SetSelected(bool isSelected);
    bool GetIsSelected() const;
    bool GetIsEnabled() const;
    // Only while visible: switches enabled/disabled keeping on/off.
    bool SetEnable(bool isEnabled);
    // Enabled boxes toggle; returns whether the state changed.
    bool DoClick();
    // Stores the label; returns whether it differed without regard to letter case.
    bool SetLabel(const QString& newLabel);
    bool SetLabel(int newLabelId);
    void SetVisible(bool showMe) { myVisible = showMe; }

    int GetState() const { return myState; }
    QString GetLabel() const { return myLabel; }
    bool GetVisible() const { return myVisible; }
    double GetScale() const { return myScale; }
    void SetScale(double scale) { myScale = scale; }

private:
    int myState = kOffEnabled;
    QString myLabel;
    double myScale = 1.0;
    bool myVisible = true;
};
