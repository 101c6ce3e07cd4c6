#pragma once

#include "app/settings/OptionsNetPages.h"

#include <QObject>
#include <QPoint>

#include <array>
#include <functional>
#include <vector>

class OptionsLayout;
class OptionsModel;
class PaintBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QTimer;
class QWidget;

// The options dialog's light page: the scene buttons, the Art-Net mode box, the
// node address fields with their popups and the port search with its list. Every
// change goes to the live light store through the net pages at once.
class OptionsLightPage : public QObject {
public:
    // Builds the page's widgets on page; dialog parents the popups and the scene
    // editor, scale is the dialog's current scale.
    OptionsLightPage(QWidget& page, QWidget& dialog, OptionsModel& model, OptionsNetPages& net, OptionsLayout& layout,
        const double& scale);

    // The scene editor for an editor mode at a screen point: true when confirmed
    // with OK. The scene editor by default; tests script it.
    std::function<bool(int mode, QPoint at)> sceneEditor;

    PaintBox* LightModeBox() const { return pbDmxMode; }
    QLineEdit* NodeAddressField() const { return edDMXIP; }
    QSpinBox* NetField() const { return seDMXNode; }
    QSpinBox* SubNetField() const { return seSubNode; }
    QSpinBox* UniverseField() const { return seDMXUni; }
    QComboBox* PortList() const { return cbArtNetDevice; }
    PaintBox* CopyButton() const { return pbDMXFromCB; }
    PaintBox* SceneButton(int i) const { return sceneButtons_[size_t(i)]; }
    // The port search's end (the one-shot timer runs it after 1000 ms).
    void FinishPortSearch();
    void EditScene(int mode);
    void TakeNodeFromList(int index);
    // The node address field's background is red while its text is no address.
    bool NodeAddressRefused() const { return nodeIpRefused_; }
    // The page's buttons and fields for the dialog's scale and font.
    void Scale(double scale, const QFont& font);

private:
    void UpdateLightControls();
    void SelectNodeInList();
    void ApplyNodeIp();

    QWidget& dialog_;
    OptionsModel& model_;
    OptionsNetPages& net_;
    const double& scale_;
    bool nodeIpRefused_ = false;
    PaintBox* pbDmxMode = nullptr;
    QLineEdit* edDMXIP = nullptr;
    QSpinBox* seDMXNode = nullptr;
    QSpinBox* seSubNode = nullptr;
    QSpinBox* seDMXUni = nullptr;
    std::vector<QWidget*> lightFields_;
    QComboBox* cbArtNetDevice = nullptr;
    PaintBox* pbDMXFromCB = nullptr;
    std::array<PaintBox*, 4> sceneButtons_{};
    QTimer* tArtPoll = nullptr;
};
