// The options dialog's window over its model (offscreen): each page's controls,
// the rules between them as a person clicks, the choosers scripted, Enter and Escape.

#include "app/display/MainGraph.h"
#include "app/settings/OptionsExchange.h"
#include "app/settings/Settings.h"
#include "app/settings/ui/TobpOptionen.h"
#include "foundation/TextTable.h"
#include "foundation/UiMetrics.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "support/QStringPrinter.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>

namespace {

using OptionsDialogM = OptionsModel;

// A person's answers to the colour dialog, in order; nullopt cancels.
class OptionsDialogScriptedColors : public IColorChooser {
public:
    // The chooser keeps references to the fixture's answer queue and counter, so a test can refill
    // answers between presses and read the count afterwards. Both must outlive the chooser.
    explicit OptionsDialogScriptedColors(std::deque<std::optional<TWinColor>>& answers, int& asked) : answers_(answers), asked_(asked) {}
    // The start colour and caption are ignored. Each call counts as one question, even one
    // answered from an empty queue.
    std::optional<TWinColor> Choose(TWinColor, const QString&) override
    {
        ++asked_;
        // An empty queue answers like a cancel.
        if (answers_.empty())
            return std::nullopt;
        // Answers are taken from the front, so they come out in the order the test queued them.
        auto a = answers_.front();
        answers_.pop_front();
        return a;
    }

private:
    std::deque<std::optional<TWinColor>>& answers_;
    int& asked_;
};

// The folder and fixed-file dialogs give fixed answers, returned again on every call until the
// test changes them.
class ScriptedFiles : public IOptionsFileChooser {
public:
    // nullopt acts as a cancelled dialog.
    std::optional<QString> folder;
    std::optional<QString> file;
    // The start folder passed by the dialog is recorded, so a test can check where the folder
    // dialog would have opened.
    QString folderStart;
    std::optional<QString> ChooseFolder(const QString& start, const QString&) override
    {
        folderStart = start;
        return folder;
    }
    std::optional<QString> ChooseFixedFile(const QString&) override { return file; }
};

// The lists take their texts when the model is made, before SetUp.
struct EnglishTexts {
    EnglishTexts() { SetCurrentLanguage(kLangEnglish); }
};

// EnglishTexts is a base class, so it is constructed before the model member. The model's lists
// are therefore built with English texts.
class OptionsDialogTest : public ::testing::Test, private EnglishTexts {
protected:
    // The model is shared by every dialog the test opens, and each Open refills it from the given
    // settings.
    OptionsDialogM model;
    std::deque<std::optional<TWinColor>> colorAnswers;
    int colorsAsked = 0;
    // This points into the chooser owned by the last dialog opened. It is replaced by each Open
    // and valid only while that dialog lives.
    ScriptedFiles* files = nullptr;

    std::unique_ptr<TobpOptionen> Open(const Settings& s = {}, int page = 0)
    {
        // The model is filled before the window is built, so the controls show the given settings
        // and page from the start.
        OptionsExchange::Fill(model, s, nullptr, page);
        auto f = std::make_unique<ScriptedFiles>();
        // The pointer is kept before ownership moves into the dialog.
        files = f.get();
        auto d = std::make_unique<TobpOptionen>(model, nullptr, std::make_unique<OptionsDialogScriptedColors>(colorAnswers, colorsAsked),
            std::move(f));
        // The dialog is shown so that clicks, focus and geometry act on laid-out widgets.
        d->show();
        return d;
    }
    static void ShowPage(TobpOptionen& d, int page) { d.Pages()->setCurrentIndex(page); }
    // A press on a row of a paint box with several rows.
    static void ClickAt(PaintBox* box, int y) { uitest::Click(box, QPoint(box->width() / 2, y)); }
    static void Save(TobpOptionen& d, const char* name)
    {
        // The folder is made relative to the working directory. Neither the folder nor the save
        // result is checked.
        QDir().mkpath("artifacts");
        d.grab().save(QString("artifacts/options_%1.png").arg(name));
    }
};

} // namespace

TEST_F(OptionsDialogTest, FrameOpensTheGivenPageAndClosesWithEnterOrEscape)
{
    // Pages 8 and -1 are out of range, so the dialog opens on tab 0 and the model selects page 0.
    // Each pass uses its own local model.
    for (int page : {8, -1}) {
        OptionsDialogM m;
        OptionsExchange::Fill(m, Settings {}, nullptr, page);
        // The dialog is built from the model alone, without the scripted choosers.
        TobpOptionen d(m);
        EXPECT_EQ(d.Pages()->currentIndex(), 0) << page;
        EXPECT_EQ(m.GetSelectedWindowID(), 0) << page;
    }
    auto d = Open({}, 6);
    EXPECT_EQ(d->windowTitle(), GetTextById(217)); // "Options" in the interface language
    EXPECT_EQ(d->Pages()->currentIndex(), 6);
    // There are eight tabs, so pages 0 to 7 are valid, which is why 8 is rejected above.
    EXPECT_EQ(d->Pages()->count(), 8);
    EXPECT_EQ(d->Pages()->tabText(5), "DMX");
    EXPECT_EQ(d->Pages()->tabText(7), GetTextById(366));
    EXPECT_TRUE(d->Pages()->isTabEnabled(2));
    EXPECT_TRUE(d->Pages()->isTabEnabled(5));
    EXPECT_TRUE(d->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ShowPage(*d, 3);
    EXPECT_EQ(model.GetSelectedWindowID(), 3);

    // Scaled: 590 wide at 96 pixels per inch, grown by what the language's texts need,
    // the buttons standard painted buttons.
    d->ScaleLayout(1.0);
    // The width factor is read after scaling and is only bounded here, since it depends on the
    // language's texts.
    const double grown = d->WidthFactor();
    EXPECT_GE(grown, 1.0);
    EXPECT_LE(grown, 1.6);
    // The width is 590 times the factor, passed through ScaledPx at the current scale.
    EXPECT_EQ(d->width(), ScaledPx(590 * grown, 1.0));
    EXPECT_EQ(d->OkButton()->size(), QSize(110, 33));
    // "Apply" keeps the margin "Cancel" keeps on the left, not flush with the edge.
    EXPECT_EQ(d->OkButton()->mapTo(d.get(), QPoint(d->OkButton()->width(), 0)).x(), d->width() - 16);
    EXPECT_EQ(d->CancelButton()->mapTo(d.get(), QPoint(0, 0)).x(), 16);
    d->ScaleLayout(1.5);
    EXPECT_EQ(d->width(), ScaledPx(590 * d->WidthFactor(), 1.5));
    // At scale 1.5, the 110 x 33 button grows to 165 x 50 and the 16-pixel margins grow to 24.
    EXPECT_EQ(d->OkButton()->size(), QSize(165, 50));
    EXPECT_EQ(d->CancelButton()->mapTo(d.get(), QPoint(0, 0)).x(), 24);
    EXPECT_EQ(d->OkButton()->mapTo(d.get(), QPoint(d->OkButton()->width(), 0)).x(), d->width() - 24);
    d->ScaleLayout(1.0);

    // Enter and Escape act wherever the focus is, here in a list.
    d->ComboView(OptionsDialogM::cbRLZ)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The key goes to the list itself, not the dialog, yet it still accepts and hides the dialog.
    QApplication::sendEvent(d->ComboView(OptionsDialogM::cbRLZ), &enter);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_FALSE(d->isVisible());
    // A fresh dialog, since the first one is closed. Open refills the model and replaces files.
    auto e = Open();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(e.get(), &escape);
    EXPECT_EQ(e->result(), QDialog::Rejected);
    // And the painted buttons.
    auto ok = Open();
    // A click on the painted OK button accepts the dialog like Enter does.
    uitest::Click(ok->OkButton());
    EXPECT_EQ(ok->result(), QDialog::Accepted);
}

TEST_F(OptionsDialogTest, DisplayPageListsAndDescriptionBox)
{
    Settings s;
    // Type 19 sits at item 16 and type 4 is checked through its item data. Type 101 is not
    // offered, so field 2 falls back to its own item, index 2.
    s.fieldType = {201, 19, 101, 4};
    s.showInfo = true;
    auto d = Open(s, 0);
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbOben)->currentText(), GetTextById(1180));
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbMitte)->currentIndex(), 16);
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbUntenLinks)->currentIndex(), 2) << "not offered: the field's own item";
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbUntenRechts)->currentData().toInt(), 4);
    // There are 23 items, and only 15 are visible before the list scrolls.
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbOben)->count(), 23);
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbOben)->maxVisibleItems(), 15);
    Save(*d, "display");

    // Item 5 carries type 15, which the model stores at once, while the dialog is still open.
    d->ComboView(OptionsDialogM::cbOben)->setCurrentIndex(5);
    EXPECT_EQ(model.display().GetFieldType(0), 15);
    // showInfo starts on, so one click turns it off.
    uitest::Click(d->BoxView(OptionsDialogM::sAInfo));
    EXPECT_FALSE(model.display().GetShowInfoOnClick());
}

TEST_F(OptionsDialogTest, LoggingPageNamingRulesAndChoosers)
{
    Settings s;
    s.autoFileName = false;
    s.useFileName = false;
    s.autoStart = true;
    s.protocolFolder = "/nowhere/at/all";
    s.fileName = "/p/fixed.OBM";
    auto d = Open(s, 1);
    ShowPage(*d, 1);
    // Auto start is stored on, but neither naming mode is on, so it is shown off and disabled.
    EXPECT_EQ(model.box(OptionsDialogM::sAutoStart).GetState(), TSelBox::kOffDisabled);
    EXPECT_EQ(d->FolderLabel()->text(), "Folder: /nowhere/at/all");
    EXPECT_EQ(d->FileLabel()->text(), "File: /p/fixed.OBM");
    // A click on the disabled box leaves it off.
    uitest::Click(d->BoxView(OptionsDialogM::sAutoStart));
    EXPECT_FALSE(model.logging().GetAutostart());
    // The fixed name enables auto start, and the second click on auto start then turns it on.
    uitest::Click(d->BoxView(OptionsDialogM::sUseFn));
    uitest::Click(d->BoxView(OptionsDialogM::sAutoStart));
    EXPECT_TRUE(model.logging().GetAutostart());
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbIntervall)->maxVisibleItems(), 9);
    Save(*d, "logging");

    // The folder dialog starts at the stored folder only when it exists.
    files->folder = std::nullopt;
    uitest::Click(d->SelDirButton());
    EXPECT_EQ(files->folderStart, QDir::rootPath());
    EXPECT_EQ(model.logging().dnl, "/nowhere/at/all") << "cancelled";
    // 70 characters is over 64, so the label shows "..." and the last 64 characters.
    const QString longFolder = "/" + QString(69, QChar('f'));
    files->folder = longFolder;
    uitest::Click(d->SelDirButton());
    EXPECT_EQ(model.logging().dnl, longFolder);
    EXPECT_EQ(d->FolderLabel()->text(), "Folder: ..." + longFolder.right(64));
    // The folder is set straight in the model to one that exists, so the next folder dialog opens
    // there.
    model.logging().dnl = QDir::tempPath();
    uitest::Click(d->SelDirButton());
    EXPECT_EQ(files->folderStart, QDir::tempPath());

    files->file = "/q/other.OBM";
    uitest::Click(d->SelFileButton());
    EXPECT_EQ(model.logging().fnl, "/q/other.OBM");
    EXPECT_EQ(d->FileLabel()->text(), "File: /q/other.OBM");
}

TEST_F(OptionsDialogTest, IndicationPageFlashBringToFrontAndPeakHold)
{
    Settings s;
    // 0x13 shows list item 3 with the 0x10 flash bit on. Mode 7 and threshold 4 show the items
    // they are stored back as, and peak hold 0 shows text 454.
    s.blinkMode = 0x13;
    s.aeMode = 7;
    s.aeLimit = 4;
    s.peakHoldTime = 0;
    auto d = Open(s, 3);
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbBlink)->currentIndex(), 3);
    EXPECT_EQ(model.box(OptionsDialogM::sFlashRed).GetState(), TSelBox::kOnEnabled);
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbAEMode)->currentText(), "Current Size");
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbAELimit)->currentText(), "5 dB below limit");
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbRLZ)->currentText(), GetTextById(454));
    // The flash box takes the rest of the row after the list.
    EXPECT_GT(d->BoxView(OptionsDialogM::sFlashRed)->x(), d->ComboView(OptionsDialogM::cbBlink)->geometry().right());
    Save(*d, "indication");

    // Flash is clicked off first, so choosing item 5 stores plain 5.
    uitest::Click(d->BoxView(OptionsDialogM::sFlashRed));
    d->ComboView(OptionsDialogM::cbBlink)->setCurrentIndex(5);
    EXPECT_EQ(model.display().GetBlinkMode(), 5);
    // The Leq bar box starts on, so one click turns it off.
    uitest::Click(d->BoxView(OptionsDialogM::sLeqBar));
    EXPECT_FALSE(model.display().GetShowLeqBar());
}

TEST_F(OptionsDialogTest, RecordingPageBarsFollowTheBox)
{
    Settings s;
    // Recording is off, so all bars start disabled. The times are clamped as 0 to 1, 20 to 10 and
    // 200 to 120.
    s.recRecordP = false;
    s.recVor = 0;
    s.recNach = 20;
    s.recMax = 200;
    auto d = Open(s, 4);
    for (int b = 0; b < OptionsDialogM::BarCount; ++b)
        EXPECT_FALSE(d->BarView(OptionsDialogM::Bar(b))->isEnabled()) << b;
    EXPECT_EQ(d->BarView(OptionsDialogM::tbRecVor)->value(), 1);
    EXPECT_EQ(d->BarLabel(OptionsDialogM::tbRecNach)->text(), "10s " + GetTextById(884));
    EXPECT_EQ(d->BarLabel(OptionsDialogM::tbRecMax)->text(), "120s " + GetTextById(885));
    EXPECT_EQ(d->BarView(OptionsDialogM::tbRecMax)->singleStep(), 10);
    EXPECT_EQ(d->BarView(OptionsDialogM::tbRecMax)->pageStep(), 20);
    EXPECT_EQ(d->BarView(OptionsDialogM::tbRecVor)->toolTip(), GetTextById(887));

    // Ticking the recording box enables every bar.
    uitest::Click(d->BoxView(OptionsDialogM::sRecPeak));
    for (int b = 0; b < OptionsDialogM::BarCount; ++b)
        EXPECT_TRUE(d->BarView(OptionsDialogM::Bar(b))->isEnabled()) << b;
    // The bar's new value goes straight into the model and its label.
    d->BarView(OptionsDialogM::tbRecMax)->setValue(30);
    EXPECT_EQ(model.recording().BarPosition(OptionsDialogM::tbRecMax), 30);
    EXPECT_EQ(d->BarLabel(OptionsDialogM::tbRecMax)->text(), "30s " + GetTextById(885));
    Save(*d, "recording");
}

TEST_F(OptionsDialogTest, VerificationPageRowsAndModes)
{
    Settings s;
    // Without auto fill (0x1000) the lower bits are dropped, so the preset starts at 0.
    s.clModePreset = 0x0003;
    s.clModePre = 7;
    s.clModePost = 2;
    auto d = Open(s, 6);
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbCLShowPre)->currentText(), "Do not show remark - edit window");
    EXPECT_EQ(d->ComboView(OptionsDialogM::cbClShowPost)->currentData().toInt(), 2);
    PaintBox* rows = d->BoxView(OptionsDialogM::sclFill);
    // All four pre-fill rows are painted in one box, a quarter of the height each. Eighths 1, 3, 5
    // and 7 hit the middles of fill, event, location and signer.
    ASSERT_EQ(rows, d->BoxView(OptionsDialogM::sclFillUnter));
    const int h = rows->height();
    // Disabled rows keep their state.
    ClickAt(rows, h * 3 / 8);
    EXPECT_EQ(model.remarks().GetClPreset(), 0);
    ClickAt(rows, h / 8);
    EXPECT_TRUE(model.box(OptionsDialogM::sclFillVa).GetIsEnabled());
    ClickAt(rows, h * 3 / 8);
    ClickAt(rows, h * 7 / 8);
    // Fill (0x1000) plus event (0x1) plus signer (0x4) gives 0x1005.
    EXPECT_EQ(model.remarks().GetClPreset(), 0x1005);
    Save(*d, "verification");
}

TEST_F(OptionsDialogTest, OptionsPageRowsAndColours)
{
    Settings s;
    s.printLeq = ColorRef(0x00, 0x00, 0x80);
    s.checkStart = false;
    s.checkSetup = false;
    auto d = Open(s, 7);
    Save(*d, "options");
    // The exact middle of the correction-check rows is the upper box.
    PaintBox* check = d->BoxView(OptionsDialogM::sCheckKStart);
    // Both correction-check boxes start off. The exact middle belongs to the upper one.
    ClickAt(check, check->height() / 2);
    EXPECT_TRUE(model.general().GetCheckKStart());
    EXPECT_FALSE(model.general().GetCheckKSetup());
    ClickAt(check, check->height() - 2);
    EXPECT_TRUE(model.general().GetCheckKSetup());
    PaintBox* korr = d->BoxView(OptionsDialogM::sKCalc);
    // Two pixels above the bottom lands in the lower row, the calculation box.
    ClickAt(korr, korr->height() - 2);
    EXPECT_TRUE(model.general().GetAllowCalc());
    uitest::Click(d->BoxView(OptionsDialogM::sOWPrompt));
    EXPECT_FALSE(model.general().GetOWPrompt());

    // The colour dialog: chosen, cancelled, from the label; other buttons do nothing.
    const qint32 before = model.general().GetPrintColor(OptionsDialogM::sLEQ);
    PaintBox* square = d->ColorSquare(OptionsDialogM::sLEQ);
    // A right-button press does not open the colour dialog.
    uitest::Mouse(square, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton);
    EXPECT_EQ(colorsAsked, 0);
    colorAnswers = {std::nullopt};
    // The queued nullopt cancels, so the question is counted but the colour stays.
    uitest::Press(square, QPoint(3, 3));
    EXPECT_EQ(colorsAsked, 1);
    EXPECT_EQ(model.general().GetPrintColor(OptionsDialogM::sLEQ), before) << "cancelled";
    colorAnswers = {TWinColor(0xFF8000)};
    // A press on the colour label opens the same dialog for the same colour.
    uitest::Press(d->ColorLabel(OptionsDialogM::sLEQ), QPoint(2, 2));
    EXPECT_EQ(colorsAsked, 2);
    EXPECT_EQ(model.general().GetPrintColor(OptionsDialogM::sLEQ), ColorRef(0xFF, 0x80, 0x00));
    // The square repaints with the new colour, checked at its centre pixel.
    const QImage shown = square->renderBuffer();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(0xFF, 0x80, 0x00));

    // The third item maps to -80 in the model.
    d->ComboView(OptionsDialogM::cbMinKorrSpl)->setCurrentIndex(2);
    EXPECT_EQ(model.general().GetMinKorrSpl(), -80);
}
