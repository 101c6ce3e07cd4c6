#pragma once

#include "app/display/MainGraph.h"
#include "app/settings/OptionsModel.h"
#include "app/settings/OptionsNetPages.h"
#include "app/settings/ui/OptionsLayout.h"
#include "app/settings/ui/OptionsLightPage.h"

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
class QSlider;
class QSpinBox;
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

    // What the communication and the light page edit.
    OptionsNetPages& Net() { return *net_; }
    // The light page.
    OptionsLightPage& light() const { return *light_; }

    // ---- communication page ----
    PaintBox* AddressList() const { return pbIp; }
    QLabel* AddressLabel() const { return Label8; }
    PaintBox* SslBox() const { return pbSSL; }
    int SslCheckRight() const { return sslCheckRight; }
    QSpinBox* PortField() const { return sePort; }
    QSpinBox* SslPortField() const { return seSslPort; }
    QLabel* PortLabel() const { return portLabel_; }
    void PressSsl(QPoint pos);
    void ShowCertificateDialog(QPoint at);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* AddPage(int page);
    PaintBox* SingleBox(QWidget* parent, OptionsModel::Box b, QRect design);
    PaintBox* RowBoxes(QWidget* parent, OptionsModel::RowBox rows, QRect design);
    QComboBox* Combo(QWidget* parent, OptionsModel::Combo c, QRect design, int visibleItems);
    void BuildDisplayPage();
    void BuildLoggingPage();
    void BuildIndicationPage();
    void BuildRecordingPage();
    void BuildVerificationPage();
    void BuildOptionsPage();
    void BuildCommunicationPage();
    void LayoutAddressPage();
    void UpdatePortVisibility();
    QSpinBox* MakePortField(int& value, const QStringList& texts, const QList<int>& ports);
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

    OptionsLayout layout_;
    std::array<PaintBox*, OptionsModel::BoxCount> views_{};
    std::array<QComboBox*, OptionsModel::ComboCount> combos_{};
    std::array<QSlider*, OptionsModel::BarCount> bars_{};
    std::array<QLabel*, OptionsModel::BarCount> barLabels_{};
    std::array<PaintBox*, OptionsModel::PrintColorCount> squares_{};
    std::array<QLabel*, OptionsModel::PrintColorCount> squareLabels_{};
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
    OptionsLightPage* light_ = nullptr; // a child of the dialog
    int sslCheckRight = 0;
    bool sslHover_ = false;
    QGroupBox* gbIp = nullptr;
    QLabel* Label8 = nullptr;
    PaintBox* pbIp = nullptr;
    PaintBox* pbSSL = nullptr;
    QLabel* portLabel_ = nullptr;
    QSpinBox* sePort = nullptr;
    QSpinBox* seSslPort = nullptr;
};
