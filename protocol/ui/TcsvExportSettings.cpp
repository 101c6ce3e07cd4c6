/*
 * Runs the CSV export settings dialog as a view over CsvExportModel. Every list change, box click
 * and file choice goes into the model, and the dialog then repaints or shows or hides the export
 * button from the model's answers. The painted boxes (header-line switch, three value rows,
 * buttons) draw straight from the model state through onPaintBuffer. The target file comes from
 * the replaceable chooseFile callback, opened both by the "..." button and by a click on the file
 * label. RunCsvExport drives one whole export: it presets the dialog from the data, runs it or
 * lets a caller answer it, writes the file through the model and reports the outcome.
 */
#include "protocol/ui/TcsvExportSettings.h"

#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/ComboItems.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/PaintButton.h"
#include "foundation/ui/SelBoxPainter.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/SaveNameDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace {

// The client area at 96 pixels per inch; ApplyDpi scales both values and may widen the dialog for
// its title.
constexpr int kTcsvExportSettingsClientWidth = 371;
constexpr int kTcsvExportSettingsClientHeight = 309;

// Ids into the text table, looked up with GetTextById in the current language whenever a text is
// shown.
constexpr int kTcsvExportSettingsTextCaption = 685;
constexpr int kTextSeparator = 686;
constexpr int kTextStartExport = 687;
constexpr int kTextDecimal = 688;
constexpr int kTextSelectValues = 690;
constexpr int kTextTargetFile = 691;
constexpr int kTextSetFileName = 694;
constexpr int kTcsvExportSettingsTextCancel = 403;
// The save dialog's title and filter, and the report of a file that was not written.
constexpr int kTcsvExportSettingsTextSaveTitle = 755;
constexpr int kTcsvExportSettingsTextSaveFilter = 756;
constexpr int kTextNotWritten = 781;
constexpr int kTextExported = 1331;
constexpr int kTextNoValues = 1332;
constexpr int kTcsvExportSettingsTextOkay = 1054;

} // namespace

TcsvExportSettings::TcsvExportSettings(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
{
    setModal(true);
    const TColorScheme& s = ColorScheme();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QWinColor(s.formColor));
    pal.setColor(QPalette::WindowText, QWinColor(s.textColor));
    setPalette(pal);
    setAutoFillBackground(true);
    setWindowTitle(GetTextById(kTcsvExportSettingsTextCaption));

    // Each widget gets the dialog or a group box as its Qt parent, so it is deleted together with
    // the dialog.
    Label1 = new QLabel(GetTextById(kTextSeparator), this);
    cbTrenn = new QComboBox(this);
    Label2 = new QLabel(GetTextById(kTextDecimal), this);
    cbDezi = new QComboBox(this);
    pbUseLabels = new PaintBox(this);
    GroupBox1 = new QGroupBox(GetTextById(kTextSelectValues), this);
    pbExport = new PaintBox(GroupBox1);
    GroupBox2 = new QGroupBox(GetTextById(kTextTargetFile), this);
    SpeedButton1 = new QToolButton(GroupBox2);
    SpeedButton1->setText(QStringLiteral("..."));
    Label3 = new QLabel(GetTextById(kTextSetFileName), GroupBox2);
    // The file label acts as a second file button: eventFilter turns a mouse release on it into
    // ChooseFile.
    Label3->installEventFilter(this);
    Label3->setCursor(Qt::PointingHandCursor);
    pbCancel = new PaintBox(this);
    pbOk = new PaintBox(this);
    pbUseLabels->setObjectName(QStringLiteral("pbUseLabels"));
    pbExport->setObjectName(QStringLiteral("pbExport"));
    pbOk->setObjectName(QStringLiteral("pbOk"));
    pbCancel->setObjectName(QStringLiteral("pbCancel"));

    // The combo entries follow the order of Separators() and Decimals(), so a combo index is
    // exactly the index passed to SelectSeparator and SelectDecimal.
    for (const auto& c : CsvExportModel::Separators())
        cbTrenn->addItem(GetTextById(c.textId));
    for (const auto& c : CsvExportModel::Decimals())
        cbDezi->addItem(GetTextById(c.textId));
    for (QComboBox* c : {cbTrenn, cbDezi})
        StyleEditColors(c);
    // The decimal list takes the model's state before the handlers below are connected, so this
    // first sync cannot write back into the model.
    SyncDecimalList();
    // A new separator can change which decimal signs are allowed, so the decimal list is synced
    // again after the model has taken the separator.
    connect(cbTrenn, &QComboBox::currentIndexChanged, this, [this](int index) {
        model_.SelectSeparator(index);
        SyncDecimalList();
    });
    // When the model refuses a decimal sign, SelectDecimal returns false and the list jumps back
    // to the model's index; the blocker in SyncDecimalList keeps that jump from coming back here.
    connect(cbDezi, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!model_.SelectDecimal(index))
            SyncDecimalList();
    });

    pbUseLabels->onPaintBuffer = [this](PaintBox&, QImage& image) {
        image.fill(QColor32(ColorScheme().formColor32));
        PaintSelBox(model_.UseLabelBox(), image, QRect(QPoint(0, 0), image.deviceIndependentSize().toSize()), localSf);
    };
    connect(pbUseLabels, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint) {
        if (model_.ClickUseLabels())
            pbUseLabels->update();
    });
    // The value box is split into three equal rows: an image 76 pixels high gives 76 / 3 = 25.33,
    // rounded to 25, so the rows start at 0, 25 and 50.
    pbExport->onPaintBuffer = [this](PaintBox&, QImage& image) {
        const QSize size = image.deviceIndependentSize().toSize();
        image.fill(QColor32(ColorScheme().formColor32));
        const int rowHeight = RoundToInt(size.height() / 3.0);
        for (int row = 0; row < 3; ++row)
            PaintSelBox(model_.ColumnBox(row), image, QRect(0, row * rowHeight, size.width(), rowHeight), localSf);
    };
    // ExportRowAt maps the click's y and the box height to a row. OkVisible may change with the
    // columns chosen, so the button is updated before the repaint.
    connect(pbExport, &PaintBox::mouseDown, this, [this](Qt::MouseButton, QPoint pos) {
        model_.ClickExportRow(CsvExportModel::ExportRowAt(pos.y(), pbExport->height()));
        UpdateExportButton();
        pbExport->update();
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { ChooseFile(); });

    pbCancel->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTcsvExportSettingsTextCancel), true, false); };
    pbOk->onPaintBuffer = [](PaintBox& b, QImage& image) { PaintButton(b, image, GetTextById(kTextStartExport), true, false); };
    for (PaintBox* b : {pbCancel, pbOk})
        WireButtonHandlersA(*b);
    connect(pbCancel, &PaintBox::clicked, this, [this] { reject(); });
    // Accepts only while the model still allows the export, the same test that shows the button.
    connect(pbOk, &PaintBox::clicked, this, [this] {
        if (model_.OkVisible())
            accept();
    });

    // The default chooser opens the save dialog in the folder of the offered file. An empty offer
    // gives an empty folder, leaving the start folder to the save dialog.
    chooseFile = [this](const QString& current) -> std::optional<QString> {
        SaveNameDialog dialog(this);
        // The export itself asks before it replaces a file: one question, not two.
        SaveDialogOptions options;
        options.overwritePrompt = false;
        dialog.SetOptions(options);
        SaveDialogRequest request;
        request.title = GetTextById(kTcsvExportSettingsTextSaveTitle);
        request.filter = GetTextById(kTcsvExportSettingsTextSaveFilter);
        request.defaultSuffix = QStringLiteral("csv");
        request.folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
        request.fileName = current;
        return dialog.Execute(request);
    };

    // DpiFactorOf gives a scale, and ApplyDpi expects pixels per inch, so the factor is multiplied
    // by 96 here and divided by 96 there. UpdateExportButton then hides OK until the model allows
    // it.
    ApplyDpi(96.0 * DpiFactorOf(this));
    UpdateExportButton();
}

// After the model takes the column flags, the OK button and the value rows are brought up to date.
void TcsvExportSettings::PresetEntries(bool eLeq, bool eLeqk, bool ePeak)
{
    model_.PresetEntries(eLeq, eLeqk, ePeak);
    UpdateExportButton();
    pbExport->update();
}

void TcsvExportSettings::LabelEntries(const QString& lLeq, const QString& lLeqK, const QString& lPeak)
{
    model_.LabelEntries(lLeq, lLeqK, lPeak);
    pbExport->update();
}

// Offers the chosen file or, before one is chosen, the name proposed beside the protocol. A
// cancelled or empty answer leaves the file and the label as they were. The label shows only the
// file name, with the full path in its tooltip. The button state is refreshed in every case, even
// when no chooser is set.
void TcsvExportSettings::ChooseFile()
{
    if (chooseFile) {
        const QString offered = model_.getFile().isEmpty() ? CsvExportModel::ProposedFile(protocolFile_) : model_.getFile();
        if (const auto chosen = chooseFile(offered); chosen && !chosen->isEmpty()) {
            model_.SetFile(*chosen);
            Label3->setText(QFileInfo(*chosen).fileName());
            Label3->setToolTip(*chosen);
        }
    }
    UpdateExportButton();
}

void TcsvExportSettings::ApplyDpi(double ppi)
{
    // 144 ppi gives a scale of 1.5; zero or a negative value falls back to 1.0.
    localSf = ppi > 0 ? ppi / 96.0 : 1.0;
    auto r = [this](int x, int y, int w, int h) {
        return QRect(RoundToInt(x * localSf), RoundToInt(y * localSf), RoundToInt(w * localSf), RoundToInt(h * localSf));
    };
    // As wide as its title needs in the language shown (the German one is long); the
    // rows take the room the title adds.
    const int designWidth = RoundToInt(kTcsvExportSettingsClientWidth * localSf);
    // The amount the title bar needs beyond the scaled design width. For example, a design width
    // of 371 and a title needing 420 give extra = 49, so the dialog is 420 wide and every
    // full-width row is stretched by 49 through wider().
    const int extra = std::max(0, TitleBarWidth(this, localSf) - designWidth);
    setFixedSize(designWidth + extra, RoundToInt(kTcsvExportSettingsClientHeight * localSf));
    const QFont font = ProgramFontPt(9, localSf);
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, GroupBox1, GroupBox2, Label3}) {
        w->setFont(font);
        w->setPalette(palette());
    }
    Label1->setGeometry(r(16, 12, 160, 18));
    StyleComboBox(cbTrenn, localSf);
    // After styling, the combo boxes keep the height of their own sizeHint; only their position
    // and width follow the scale.
    cbTrenn->setGeometry(RoundToInt(16 * localSf), RoundToInt(32 * localSf), RoundToInt(160 * localSf), cbTrenn->sizeHint().height());
    Label2->setGeometry(r(195, 12, 160, 18));
    StyleComboBox(cbDezi, localSf);
    cbDezi->setGeometry(RoundToInt(195 * localSf), RoundToInt(32 * localSf), RoundToInt(160 * localSf), cbDezi->sizeHint().height());
    const auto wider = [extra](QRect g) { return g.adjusted(0, 0, extra, 0); };
    pbUseLabels->setGeometry(wider(r(16, 66, 339, 24)));
    GroupBox1->setGeometry(wider(r(16, 96, 339, 100)));
    const int left = RoundToInt(10 * localSf);
    const int bottom = RoundToInt(4 * localSf);
    const int top = RoundToInt(20 * localSf);
    // Fills the value group inside margins of 10 on each side, 20 at the top for the caption and 4
    // at the bottom. It reads GroupBox1's size, so it must come after GroupBox1 has been placed
    // and widened.
    pbExport->setGeometry(left, top, GroupBox1->width() - 2 * left, GroupBox1->height() - top - bottom);
    GroupBox2->setGeometry(wider(r(16, 202, 339, 52)));
    SpeedButton1->setGeometry(r(10, 20, 24, 24));
    Label3->setGeometry(wider(r(42, 22, 285, 20)));
    for (PaintBox* b : {pbCancel, pbOk})
        InitButton(*b, true, localSf);
    const int buttonTop = RoundToInt(264 * localSf);
    pbCancel->move(RoundToInt(16 * localSf), buttonTop);
    // Uses width() after setFixedSize, so OK keeps a margin of 16 from the right edge of the
    // widened dialog.
    pbOk->move(width() - RoundToInt(16 * localSf) - pbOk->width(), buttonTop);
    for (PaintBox* b : {pbUseLabels, pbExport, pbCancel, pbOk})
        b->update();
}

bool TcsvExportSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed so that the label does nothing else with it.
    if (watched == Label3 && event->type() == QEvent::MouseButtonRelease) {
        ChooseFile();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TcsvExportSettings::UpdateExportButton()
{
    pbOk->setVisible(model_.OkVisible());
}

void TcsvExportSettings::SyncDecimalList()
{
    // The blocker keeps currentIndexChanged from reaching the decimal handler, which would feed
    // the index back into the model.
    const QSignalBlocker block(cbDezi);
    cbDezi->setEnabled(model_.DecimalEnabled());
    cbDezi->setCurrentIndex(model_.DecimalIndex());
}

// Column flags start as true and are left to GetFlags to change. When answer is given, it runs the
// dialog in place of exec, and the result is read from the dialog afterwards; anything other than
// Accepted returns nullopt.
std::optional<TDatenFile::CsvResult> RunCsvExport(QWidget* owner, const TDaten& data, const QString& protocolFile,
                                              const std::function<void(TcsvExportSettings&)>& answer)
{
    TcsvExportSettings dialog(owner);
    dialog.SetProtocolFile(protocolFile);
    bool leq = true, leqK = true, peak = true;
    data.limits().GetFlags(leq, leqK, peak);
    dialog.PresetEntries(leq, leqK, peak);
    dialog.LabelEntries(data.measures().GetLEQLabel(CurrentLanguage()), data.measures().GetLEQKLabel(CurrentLanguage()), data.measures().GetPeakLabel());
    int result = QDialog::Rejected;
    if (answer) {
        answer(dialog);
        result = dialog.result();
    } else {
        result = dialog.exec();
    }
    if (result != QDialog::Accepted)
        return std::nullopt;
    QString why;
    // why receives the writer's reason, which is shown only when the file could not be written.
    const TDatenFile::CsvResult written = dialog.Model().Export(data, nullptr, &why);
    MessageTextIds ids;
    ids.header = kTcsvExportSettingsTextCaption;
    ids.right = kTcsvExportSettingsTextOkay;
    ids.owner = owner;
    // Written names the file; Failed names it and adds the reason. Any other result gives a
    // message only when the data holds no values; in every other case the user sees nothing.
    if (written == TDatenFile::CsvResult::Written)
        ids.text = FormatText(GetTextById(kTextExported), {dialog.getFile()});
    else if (written == TDatenFile::CsvResult::Failed)
        ids.text = FormatText(GetTextById(kTextNotWritten), {dialog.getFile()}) + QStringLiteral("\r\n\r\n") + why;
    else if (data.lists().GetWerteAnzahl() == 0)
        ids.text = GetTextById(kTextNoValues);
    if (!ids.text.isEmpty())
        ShowMessageText(ids);
    return written;
}
