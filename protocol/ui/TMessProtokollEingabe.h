#pragma once

#include "protocol/ProtocolHeader.h"
#include "protocol/ProtocolImportPlaces.h"

#include <QDialog>
#include <QString>

class IProtocolPrompt;
class PaintBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeView;
class TDaten;

// The modal dialog "Enter the Data for the Report": the event and PA header fields,
// and their import from a stored protocol chosen in a tree with a preview.
class TMessProtokollEingabe : public QDialog {
    Q_OBJECT
public:
    // prompt answers the password question of an encrypted import; null: the
    // installed protocol prompt.
    TMessProtokollEingabe(QWidget* owner, ProtocolImportPlaces places, IProtocolPrompt* prompt = nullptr);

    void SetData(const TDaten& daten);
    void SetHeader(const ProtocolHeader& header);
    ProtocolHeader Header() const;

    // The three multi-line fields; the getters separate lines with CR LF.
    QString GetHinweisText() const;
    void SetHinweisText(const QString& text);
    QString GetVAOrtText() const;
    void SetVAOrtText(const QString& text);
    QString GetPAText() const;
    void SetPaText(const QString& text);

    int Page() const;
    void SetPage(int page);

    void ApplyDpi(double scale);

    // Import tab.
    bool TreeFilled() const { return treeFilled_; }
    QTreeView* Tree() const { return fs1; }
    QFileSystemModel* TreeModel() const { return model_; }
    // Selects a node of the tree by path (as a click does).
    bool SelectPath(const QString& path);
    QString SelectedPath() const;
    const QString& PreviewText() const { return display_text; }
    bool ImportOffered() const;
    QComboBox* ImportKind() const { return cbImportArt; }
    // "Start Import".
    void Button1Click();
    // "Reset".
    void pbClearClick();
    bool ResetOffered() const;

    QLineEdit* Field(const char* name) const;
    QPlainTextEdit* Memo(const char* name) const;
    PaintBox* OkButton() const { return pbOk; }
    PaintBox* CancelButton() const { return pbCancel; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillTree();
    void ShowPreview();
    void TabChanged(int index);
    void paintPreview(QImage& image);
    void paintPath(QImage& image);

    ProtocolImportPlaces places_;
    IProtocolPrompt* prompt_ = nullptr;
    double mySf = 1.0;
    bool screenHooked_ = false;
    bool treeFilled_ = false;
    bool fillPosted_ = false;
    QString display_text;

    QTabWidget* tabs_ = nullptr;
    QWidget* tsEvent = nullptr;
    QWidget* tsPA = nullptr;
    QWidget* tsImport = nullptr;
    QLineEdit* edVAName = nullptr;
    QLineEdit* edVeranstalter = nullptr;
    QPlainTextEdit* mVAOrt = nullptr;
    QLineEdit* edVAAnschrift = nullptr;
    QLineEdit* edVAPLZ = nullptr;
    QLineEdit* edVAOrt = nullptr;
    QLineEdit* edVAZeit = nullptr;
    QPlainTextEdit* mHinweise = nullptr;
    QLineEdit* edMessFA = nullptr;
    QLineEdit* edUnterzeichnung = nullptr;
    QLineEdit* edPATel = nullptr;
    QLineEdit* edPATeam = nullptr;
    QPlainTextEdit* mPAInfo = nullptr;
    QList<QLabel*> labels_;
    QList<QLabel*> boldLabels_;
    QLabel* lRequired = nullptr;
    QLabel* lImportArt = nullptr;

    QFileSystemModel* model_ = nullptr;
    QTreeView* fs1 = nullptr;
    PaintBox* pbFileName = nullptr;
    QComboBox* cbImportArt = nullptr;
    PaintBox* pProtDaten = nullptr;
    PaintBox* pbImport = nullptr;
    PaintBox* pbCancel = nullptr;
    PaintBox* pbClear = nullptr;
    PaintBox* pbOk = nullptr;
};
