#pragma once

#include "app/display/MainGraph.h"
#include "app/settings/OptionsModel.h"
#include "app/settings/OptionsNetPages.h"

#include <QDialog>
#include <QRect>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PaintBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTimer;
class QTabWidget;

// The protocol folder and the fixed protocol file as the user picks them: the
// toolkit's file dialogs in the program, scripted answers in tests.
class IOptionsFileChooser {
public:
    virtual ~IOptionsFileChooser() = default;
    // nullopt when the user cancels.
    virtual std::optional<QString> ChooseFolder(const QString& start, const QString& caption) = 0;
    virtual std::optional<QString> ChooseFixedFile(const QString& current) = 0;
};

// The options dialog: eight pages of painted check boxes, fixed lists, track bars
// and colour squares over an OptionsModel. Enter closes with OK, Escape with
// Cancel, from any control. It stays above other windows and lays itself out anew
// when it moves to a screen of another resolution.
class TobpOptionen : public QDialog {
    Q_OBJECT
public:
    // The choosers default to the toolkit's dialogs.
    TobpOptionen(OptionsModel& model, QWidget* owner = nullptr, std::unique_ptr<IColorChooser> colors = {},
        std::unique_ptr<IOptionsFileChooser> files = {});
    ~TobpOptionen() override;

    // Lays the dialog out for a scale (logical DPI / 96).
    void ScaleLayout(double scale);
    // How much wider than the design the dialog is laid out: the most any text of
    // the current language needs for itself (its label, title, list item or check
    // box and the page tabs at 9 points), at least 1, at most 1.6.
    double WidthFactor() const;
    // The width a painted button's caption needs.
    int ButtonNeed(const QWidget* button) const;
    double Scale() const { return localSf; }

    const OptionsModel& Model() const { return model_; }
    QTabWidget* Pages() const { return pcOptions; }
    // The paint box that shows a check box (several boxes share a paint box of rows).
    PaintBox* BoxView(OptionsModel::Box b) const { return views_[size_t(b)]; }
    QComboBox* ComboView(OptionsModel::Combo c) const { return combos_[size_t(c)]; }
    QSlider* BarView(OptionsModel::Bar b) const { return bars_[size_t(b)]; }
    QLabel* BarLabel(OptionsModel::Bar b) const { return barLabels_[size_t(b)]; }
    PaintBox* ColorSquare(OptionsModel::PrintColor c) const { return squares_[size_t(c)]; }
    QLabel* ColorLabel(OptionsModel::PrintColor c) const { return squareLabels_[size_t(c)]; }
    QLabel* FolderLabel() const { return Label5; }
    QLabel* FileLabel() const { return Label6; }
    PaintBox* SelDirButton() const { return pbSelDir; }
    PaintBox* SelFileButton() const { return pbSelFile; }
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }

    // Opens the colour dialog on a colour; the colour itself when the user cancels.
    TWinColor PickColor(TWinColor color);

    // The certificate dialog at a screen point, on the current file: the file and
    // password when confirmed. The certificate dialog by default; tests script it.
    struct Certificate {
        QString file;
        QString password;
    };
    std::function<std::optional<Certificate>(const QString& file, QPoint at)> certificateDialog;
    // The scene editor for an editor mode at a screen point: true when confirmed
    // with OK. The scene editor by default; tests script it.
    std::function<bool(int mode, QPoint at)> sceneEditor;

    // ---- communication and light pages ----
    OptionsNetPages& Net() { return *net_; }
    PaintBox* AddressList() const { return pbIp; }
    QLabel* AddressLabel() const { return Label8; }
    PaintBox* SslBox() const { return pbSSL; }
    int SslCheckRight() const { return sslCheckRight; }
    QSpinBox* PortField() const { return sePort; }
    QSpinBox* SslPortField() const { return seSslPort; }
    QLabel* PortLabel() const { return portLabel_; }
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
    void PressSsl(QPoint pos);
    void ShowCertificateDialog(QPoint at);
    void EditScene(int mode);
    void TakeNodeFromList(int index);
    // The node address field's background is red while its text is no address.
    bool NodeAddressRefused() const { return nodeIpRefused_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* AddPage(int page);
    QGroupBox* Group(QWidget* page, int textId, QRect design);
    PaintBox* SingleBox(QWidget* parent, OptionsModel::Box b, QRect design);
    PaintBox* RowBoxes(QWidget* parent, OptionsModel::RowBox rows, QRect design);
    QComboBox* Combo(QWidget* parent, OptionsModel::Combo c, QRect design, int visibleItems);
    QLabel* Label(QWidget* parent, const QString& text, QRect design);
    PaintBox* Button(QWidget* parent, int textId, QRect design);
    // A widget at a position designed for 96 pixels per inch, scaled with the dialog.
    void Place(QWidget* w, QRect design, bool scaled = true);
    void BuildDisplayPage();
    void BuildLoggingPage();
    void BuildIndicationPage();
    void BuildRecordingPage();
    void BuildVerificationPage();
    void BuildOptionsPage();
    void BuildCommunicationPage();
    void BuildLightPage();
    void LayoutAddressPage();
    void UpdatePortVisibility();
    QSpinBox* MakePortField(int& value, const QStringList& texts, const QList<int>& ports);
    void UpdateLightControls();
    void SelectNodeInList();
    void ApplyNodeIp();
    void ClickBox(OptionsModel::Box b);
    void ChooseColor(OptionsModel::PrintColor c);
    void ChooseFolder();
    void ChooseFile();
    void ShowRecordingTimes();
    void UpdateRecordingControls();
    void RepaintBoxes();

    OptionsModel& model_;
    std::unique_ptr<IColorChooser> colors_;
    std::unique_ptr<IOptionsFileChooser> files_;
    double localSf = 1.0;
    int mySpace = 16;
    bool screenHooked_ = false;

    struct Placed {
        QWidget* widget;
        QRect design;
        bool scaled;
    };
    std::vector<Placed> placed_;
    std::vector<PaintBox*> buttons_; // the painted buttons sized for their captions
    std::array<PaintBox*, OptionsModel::BoxCount> views_{};
    std::array<QComboBox*, OptionsModel::ComboCount> combos_{};
    std::array<QSlider*, OptionsModel::BarCount> bars_{};
    std::array<QLabel*, OptionsModel::BarCount> barLabels_{};
    std::array<PaintBox*, OptionsModel::PrintColorCount> squares_{};
    std::array<QLabel*, OptionsModel::PrintColorCount> squareLabels_{};
    std::vector<PaintBox*> boxViews_;
    std::vector<QLabel*> labels_;
    std::vector<QGroupBox*> groups_;
    QTabWidget* pcOptions = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    PaintBox* pbSelDir = nullptr;
    PaintBox* pbSelFile = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbOk = nullptr;

    std::unique_ptr<OptionsNetPages> ownNet_;
    OptionsNetPages* net_ = nullptr;
    std::vector<TSelBox> ipBoxes_;
    int sslCheckRight = 0;
    bool sslHover_ = false;
    bool nodeIpRefused_ = false;
    QGroupBox* gbIp = nullptr;
    QLabel* Label8 = nullptr;
    PaintBox* pbIp = nullptr;
    PaintBox* pbSSL = nullptr;
    QLabel* portLabel_ = nullptr;
    QSpinBox* sePort = nullptr;
    QSpinBox* seSslPort = nullptr;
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
