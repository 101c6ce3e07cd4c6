/*
 * Tests the options model and its exchange with the stored settings, without a window.
 * OptionsExchange::Fill loads a Settings value, an optional TDaten and a start page into the
 * model, and TakeBack writes the model back into a Settings copy and into the data. The RoundTrip
 * helper chains the two calls so each case can compare what went in with what came back and with
 * what the lists showed. The cases cover several things: values outside a list are snapped to the
 * shown item, the rules between boxes hold as clicks arrive, paint-box rows are hit-tested, the
 * dialog is placed, and a copied model stays separate from its source.
 */
#include "app/display/DisplayTypeTable.h"
#include "app/settings/OptionsExchange.h"
#include "app/settings/OptionsModel.h"
#include "app/settings/Settings.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QTemporaryDir>
#include <QFile>
#include <gtest/gtest.h>

// The options as the dialog holds them and their way between the settings, the
// default data and the dialog.

namespace {

using OptionsModelM = OptionsModel;

class OptionsModelTest : public ::testing::Test {
protected:
    // Each test below builds its models after SetUp, so their language-dependent item lists come
    // out in English.
    void SetUp() override { SetCurrentLanguage(kLangEnglish); }

    // The settings put in and, untouched by the user, taken back.
    static Settings RoundTrip(const Settings& in, TDaten* data = nullptr, OptionsModelM* shown = nullptr)
    {
        // A fresh model for each call, so nothing carries over between round trips in one test.
        OptionsModelM m;
        OptionsExchange::Fill(m, in, data, 0);
        // The result starts as a copy of the input, so fields that TakeBack does not write come
        // back unchanged.
        Settings out = in;
        // When data is given, TakeBack also writes the data-held values, such as the draw interval
        // and the minimum level, back into it.
        OptionsExchange::TakeBack(m, out, data);
        // The model is copied out after TakeBack, so callers see the lists and boxes as the user
        // would have seen them.
        if (shown)
            *shown = m;
        return out;
    }
    static QString Shown(const OptionsModelM& m, OptionsModelM::Combo c)
    {
        // ItemIndex gives -1 when no item matches. Shown then returns an empty string, which the
        // blink 0x18 row relies on.
        const int i = m.ItemIndex(c);
        return i >= 0 ? m.Items(c)[i].text : QString();
    }
};

} // namespace

// Every value here lies inside its list or range, so neither the settings nor the data may be
// altered by the round trip.
TEST_F(OptionsModelTest, OrdinaryValuesComeBackAsTheyWent)
{
    Settings s;
    s.fieldType = {15, 201, 19, 8};
    s.showInfo = false;
    s.showProgress = false;
    s.blinkMode = 0x12;
    s.aeMode = 4;
    s.aeLimit = 3;
    s.peakHoldTime = 0.25;
    s.autoFileName = false;
    s.useFileName = true;
    s.fileName = "/data/fixed.OBM";
    s.protocolFolder = "/data/protocols";
    s.autoStart = true;
    s.makeReadOnly = false;
    s.recRecordP = true;
    s.recVor = 7;
    s.recNach = 2;
    s.recMax = 90;
    s.clModePre = 2;
    s.clModePost = 1;
    s.clModePreset = 0x1005;
    s.ipPort = 8080;
    s.logoOnStop = true;
    s.usePics = false;
    s.useMyDocuments = true;
    s.checkStart = false;
    s.checkSetup = false;
    s.blockWinExit = true;
    s.overwritePrompt = false;
    s.printLeq = ColorRef(1, 2, 3);
    s.printLeqK = ColorRef(4, 5, 6);
    s.printPeak = ColorRef(7, 8, 9);
    s.printGrid = ColorRef(10, 11, 12);
    s.allowKorrCalc = true;
    // These three data values go through the model too, and are checked after the round trip as
    // well as the settings.
    TDaten data;
    data.limits().SetDrawInterval(120);
    data.correction().SetMinKorrSpl(-80);
    data.correction().SetMusicKorr(true);

    EXPECT_EQ(RoundTrip(s, &data), s);
    EXPECT_EQ(data.limits().GetDrawInterval(), 120);
    EXPECT_EQ(data.correction().GetMinKorrSpl(), -80);
    EXPECT_TRUE(data.correction().GetMusicKorr());
    // The defaults, too.
    EXPECT_EQ(RoundTrip(Settings {}), Settings {});
}

// Each row sets one out-of-list value, names the item the list then shows, and says what TakeBack
// stores. For example, peak hold 1.5 s shows text 449 and comes back as 1.0, while aeMode 7 shows
// "Current Size" and comes back as 1.
TEST_F(OptionsModelTest, StoredValuesOutsideTheListsShowTheirItemAndAreStoredAsShown)
{
    struct Row {
        const char* what;
        std::function<void(Settings&)> set;
        OptionsModelM::Combo combo;
        QString shows;
        std::function<bool(const Settings&)> stored;
    };
    // Some rows store the shown item's value, and others (peak hold 0 and 2.0, threshold 0, post
    // mode 3, the blink rows) keep the stored value. For blink 0x18 no item matches, the list
    // shows nothing, and the value is kept as it is.
    const Row rows[] = {
        {"peak hold 1.5 s", [](Settings& s) { s.peakHoldTime = 1.5; }, OptionsModelM::cbRLZ, GetTextById(449),
            [](const Settings& s) { return s.peakHoldTime == 1.0; }},
        {"peak hold until reset", [](Settings& s) { s.peakHoldTime = 0; }, OptionsModelM::cbRLZ, GetTextById(454),
            [](const Settings& s) { return s.peakHoldTime == 0.0; }},
        {"peak hold 2 s", [](Settings& s) { s.peakHoldTime = 2.0; }, OptionsModelM::cbRLZ, GetTextById(450),
            [](const Settings& s) { return s.peakHoldTime == 2.0; }},
        {"bring-to-front mode 7", [](Settings& s) { s.aeMode = 7; }, OptionsModelM::cbAEMode, "Current Size",
            [](const Settings& s) { return s.aeMode == 1; }},
        {"threshold 4", [](Settings& s) { s.aeLimit = 4; }, OptionsModelM::cbAELimit, "5 dB below limit",
            [](const Settings& s) { return s.aeLimit == 5; }},
        {"threshold reached", [](Settings& s) { s.aeLimit = 0; }, OptionsModelM::cbAELimit, GetTextById(475),
            [](const Settings& s) { return s.aeLimit == 0; }},
        {"remark mode 7", [](Settings& s) { s.clModePre = 7; }, OptionsModelM::cbCLShowPre, "Do not show remark - edit window",
            [](const Settings& s) { return s.clModePre == 0; }},
        {"remark mode 3 after", [](Settings& s) { s.clModePost = 3; }, OptionsModelM::cbClShowPost, GetTextById(1029),
            [](const Settings& s) { return s.clModePost == 3; }},
        {"blink 0x13", [](Settings& s) { s.blinkMode = 0x13; }, OptionsModelM::cbBlink, GetTextById(462),
            [](const Settings& s) { return s.blinkMode == 0x13; }},
        {"blink bits no item carries", [](Settings& s) { s.blinkMode = 0x18; }, OptionsModelM::cbBlink, QString(),
            [](const Settings& s) { return s.blinkMode == 0x18; }},
    };
    for (const Row& r : rows) {
        // The row's text labels any failure inside this pass of the loop.
        SCOPED_TRACE(r.what);
        Settings s;
        r.set(s);
        OptionsModelM m;
        const Settings out = RoundTrip(s, nullptr, &m);
        EXPECT_EQ(Shown(m, r.combo), r.shows);
        EXPECT_TRUE(r.stored(out));
    }
}

// Interval 15 and interval 0 both show "1 Minute" and are written back as 60. Minimum level -50
// and 0 both show "-60 dB" and are written back as -60. In-list values stay as they are.
TEST_F(OptionsModelTest, DataValuesShowTheirItemAndAreStoredAsShown)
{
    struct Row {
        int interval;
        QString intervalShown;
        int storedInterval;
        int minLevel;
        QString minShown;
        int storedMin;
    } rows[] = {
        {15, "1 Minute", 60, -50, "-60 dB", -60},
        {300, GetTextById(382), 300, -40, "-40 dB", -40},
        {1, GetTextById(374), 1, -80, "-80 dB", -80},
        {0, "1 Minute", 60, 0, "-60 dB", -60},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.interval);
        TDaten data;
        data.limits().SetDrawInterval(r.interval);
        data.correction().SetMinKorrSpl(r.minLevel);
        OptionsModelM m;
        // The settings result is ignored here; only the data and the shown lists are checked.
        RoundTrip(Settings {}, &data, &m);
        EXPECT_EQ(Shown(m, OptionsModelM::cbIntervall), r.intervalShown);
        EXPECT_EQ(Shown(m, OptionsModelM::cbMinKorrSpl), r.minShown);
        EXPECT_EQ(data.limits().GetDrawInterval(), r.storedInterval);
        EXPECT_EQ(data.correction().GetMinKorrSpl(), r.storedMin);
    }
}

// The blink value is the list index plus the 0x10 flash bit. 0x13 shows item 3 with flash on.
// After flash is clicked off, choosing item 5 stores 5, and clicking flash on again gives 0x10 + 5
// = 0x15.
TEST_F(OptionsModelTest, BlinkModeIsTheItemIndexPlusTheFlashBox)
{
    OptionsModelM m;
    m.display().SetBlinkMode(0x13);
    EXPECT_EQ(m.ItemIndex(OptionsModelM::cbBlink), 3);
    EXPECT_TRUE(m.box(OptionsModelM::sFlashRed).GetIsSelected());
    // Click returns true when the box took the click.
    EXPECT_TRUE(m.Click(OptionsModelM::sFlashRed));
    m.SetItemIndex(OptionsModelM::cbBlink, 5);
    EXPECT_EQ(m.display().GetBlinkMode(), 5);
    m.Click(OptionsModelM::sFlashRed);
    EXPECT_EQ(m.display().GetBlinkMode(), 0x15);
}

TEST_F(OptionsModelTest, DisplayTypeListsCarryTheRegulationsLetters)
{
    // Leq C-weighted, peak unweighted (4).
    OptionsModelM m(2, 4);
    const QList<OptionsModelM::Item>& items = m.Items(OptionsModelM::cbOben);
    ASSERT_EQ(items.size(), 23);
    EXPECT_EQ(items[14].text, "RMS C Fast (Average 125 ms)");
    EXPECT_EQ(items[15].text, "RMS C Slow (Average 1 Second)");
    EXPECT_EQ(items[16].text, "RMS Z Fast (Average 125 ms)");
    EXPECT_EQ(items[17].text, "RMS Z Slow (Average 1 Second)");
    EXPECT_EQ(items[18].value, 16);
    EXPECT_EQ(items[21].value, 201);
    EXPECT_EQ(items[22].value, 202);
    for (const OptionsModelM::Item& i : items)
        EXPECT_TRUE(i.value < 101 || i.value > 103) << i.value;
    // With the first argument 1 the RMS items read A instead of C.
    EXPECT_EQ(OptionsModelM(1, 1).Items(OptionsModelM::cbMitte)[14].text, "RMS A Fast (Average 125 ms)");

    // A type the list does not offer shows the field's own default item.
    Settings s;
    // Type 101 is not offered, so each field falls back to the item whose index is its own field
    // number, 0 to 3, and that item's value is what gets stored.
    s.fieldType = {101, 101, 101, 101};
    OptionsModelM shown;
    const Settings out = RoundTrip(s, nullptr, &shown);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(shown.ItemIndex(OptionsModelM::Combo(OptionsModelM::cbOben + f)), f);
    EXPECT_EQ(out.fieldType, (std::array<int, 4> {0, 1, 2, 3}));
}

TEST_F(OptionsModelTest, EveryChoosableTypeIsOfferedAndStoredAsItWent)
{
    // The dialog's list is the type table: a type the chooser offers never falls back to
    // another one when the options are applied.
    const QList<OptionsModelM::Item> items = OptionsModelM::DisplayTypeItems(1, 2);
    // The item count equals the display-type table's count, so every table entry has exactly one
    // item.
    ASSERT_EQ(items.size(), kDisplayTypeCount);
    // The list order is not the order of the ids. For instance, id 19 is item 16 and id 15 is item
    // 5, which the dialog test relies on.
    const std::array<int, 23> order{0, 1, 2, 3, 12, 15, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 19, 20, 16, 17, 18, 201, 202};
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items[i].value, order[size_t(i)]) << "item " << i;
    EXPECT_EQ(items[0].text, "No Display");
    EXPECT_EQ(items[18].text, "Current Peak Reading");
    // Every id in the table, put into all four fields, must come back unchanged.
    for (const DisplayTypeDescriptor& t : kDisplayTypeTable) {
        Settings s;
        s.fieldType = {t.typeId, t.typeId, t.typeId, t.typeId};
        EXPECT_EQ(RoundTrip(s).fieldType, s.fieldType) << "type " << t.typeId;
    }
}

TEST_F(OptionsModelTest, AutoStartOnlyWithANamingMode)
{
    // Each row gives the two naming modes and the stored auto start, then what the box shows,
    // whether it is enabled, and what is stored. With neither mode, a stored true is shown off,
    // disabled and written back as false.
    struct Row {
        bool autoFn, useFn, autoStart;
        bool shownOn, enabled, stored;
    } rows[] = {
        {false, false, true, false, false, false},
        {true, false, true, true, true, true},
        {false, true, true, true, true, true},
        {true, false, false, false, true, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.autoFn << r.useFn << r.autoStart);
        Settings s;
        s.autoFileName = r.autoFn;
        s.useFileName = r.useFn;
        s.autoStart = r.autoStart;
        OptionsModelM m;
        const Settings out = RoundTrip(s, nullptr, &m);
        EXPECT_EQ(m.box(OptionsModelM::sAutoStart).GetIsSelected(), r.shownOn);
        EXPECT_EQ(m.box(OptionsModelM::sAutoStart).GetIsEnabled(), r.enabled);
        EXPECT_EQ(out.autoStart, r.stored);
    }

    // Clicks: the fixed name switches the automatic one off and lets auto start be chosen.
    Settings none;
    none.autoFileName = false;
    none.autoStart = true;
    OptionsModelM m;
    // Fill with page 1 and no data. Clicks then go straight to the model, with no window.
    OptionsExchange::Fill(m, none, nullptr, 1);
    // Click returns false for a disabled box, and the value does not change.
    EXPECT_FALSE(m.Click(OptionsModelM::sAutoStart)) << "disabled";
    EXPECT_TRUE(m.Click(OptionsModelM::sUseFn));
    EXPECT_TRUE(m.logging().GetUseFn());
    EXPECT_FALSE(m.logging().GetAutoFn());
    EXPECT_TRUE(m.box(OptionsModelM::sAutoStart).GetIsEnabled());
    EXPECT_FALSE(m.logging().GetAutostart());
    EXPECT_TRUE(m.Click(OptionsModelM::sAutoStart));
    EXPECT_TRUE(m.logging().GetAutostart());
    // The automatic name clears the fixed one; auto start stays.
    EXPECT_TRUE(m.Click(OptionsModelM::sAutoFn));
    EXPECT_FALSE(m.logging().GetUseFn());
    EXPECT_TRUE(m.logging().GetAutostart());
    // Both off: auto start off and disabled.
    EXPECT_TRUE(m.Click(OptionsModelM::sAutoFn));
    EXPECT_FALSE(m.logging().GetAutostart());
    EXPECT_EQ(m.box(OptionsModelM::sAutoStart).GetState(), TSelBox::kOffDisabled);
}

TEST_F(OptionsModelTest, FolderAndFileLabelsShowTheLast64Characters)
{
    OptionsModelM m;
    // 1 + 69 characters gives 70, which is over 64, so the label shows "..." and the last 64
    // characters.
    const QString longFolder = "/" + QString(69, QChar('d'));
    ASSERT_EQ(longFolder.size(), 70);
    m.logging().dnl = longFolder;
    EXPECT_EQ(m.logging().showDNL(), "Folder: ..." + longFolder.right(64));
    // 1 + 63 characters gives exactly 64, which fits, so the whole path is shown with no dots.
    m.logging().dnl = "/" + QString(63, QChar('d'));
    EXPECT_EQ(m.logging().showDNL(), "Folder: " + m.logging().dnl);
    m.logging().fnl = "/p/x.OBM";
    EXPECT_EQ(m.logging().showFNL(), "File: /p/x.OBM");
}

TEST_F(OptionsModelTest, RecordingTimesAreClampedAndTheBarsFollowTheRecordingBox)
{
    // Values beyond the limits are clamped: 0 goes up to 1, 20 down to 10 and 200 down to 120. The
    // recording box is off, so the bars start disabled.
    Settings s;
    s.recVor = 0;
    s.recNach = 20;
    s.recMax = 200;
    s.recRecordP = false;
    OptionsModelM m;
    const Settings out = RoundTrip(s, nullptr, &m);
    EXPECT_EQ(out.recVor, 1);
    EXPECT_EQ(out.recNach, 10);
    EXPECT_EQ(out.recMax, 120);
    EXPECT_FALSE(m.recording().BarsEnabled());
    EXPECT_EQ(m.recording().BarLabel(OptionsModelM::tbRecVor), "1s " + GetTextById(883));
    EXPECT_EQ(m.recording().BarLabel(OptionsModelM::tbRecMax), "120s " + GetTextById(885));
    EXPECT_TRUE(m.Click(OptionsModelM::sRecPeak));
    EXPECT_TRUE(m.recording().BarsEnabled());
}

TEST_F(OptionsModelTest, RemarkPreFillBits)
{
    // Bit 0x1000 is auto fill. The lower bits are event (0x1), location (0x2) and signer (0x4).
    // Without 0x1000 the lower bits are dropped, so 0x0003 comes back as 0.
    struct Row {
        int stored;
        bool autoFill, event, location, signer;
        int back;
    } rows[] = {
        {0x0003, false, false, false, false, 0},
        {0x1003, true, true, true, false, 0x1003},
        {0x1004, true, false, false, true, 0x1004},
        {0x1000, true, false, false, false, 0x1000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        Settings s;
        s.clModePreset = r.stored;
        OptionsModelM m;
        const Settings out = RoundTrip(s, nullptr, &m);
        EXPECT_EQ(m.box(OptionsModelM::sclFill).GetIsSelected(), r.autoFill);
        EXPECT_EQ(m.box(OptionsModelM::sclFillVa).GetIsSelected(), r.event);
        EXPECT_EQ(m.box(OptionsModelM::sclFillLoc).GetIsSelected(), r.location);
        EXPECT_EQ(m.box(OptionsModelM::sclFillUnter).GetIsSelected(), r.signer);
        EXPECT_EQ(m.box(OptionsModelM::sclFillVa).GetIsEnabled(), r.autoFill);
        EXPECT_EQ(out.clModePreset, r.back);
    }
    // The lower boxes follow the auto-fill box and keep their state while disabled.
    OptionsModelM m;
    // 0x1002 has auto fill and location on. Turning auto fill off disables the event box, so its
    // click is refused.
    m.remarks().SetClPreset(0x1002);
    EXPECT_TRUE(m.Click(OptionsModelM::sclFill));
    EXPECT_FALSE(m.Click(OptionsModelM::sclFillVa));
    EXPECT_EQ(m.remarks().GetClPreset(), 0x0002) << "the three are counted whatever auto fill shows";
    // Auto fill on again gives 0x1002. The event click is then taken, giving 0x1000 + 0x2 + 0x1 =
    // 0x1003.
    EXPECT_TRUE(m.Click(OptionsModelM::sclFill));
    EXPECT_TRUE(m.Click(OptionsModelM::sclFillVa));
    EXPECT_EQ(m.remarks().GetClPreset(), 0x1003);
}

TEST_F(OptionsModelTest, RowsOfThePaintBoxes)
{
    // The exact middle of a two-row box is the upper box, except for the file-icon
    // rows, which split by whole rows.
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbCheckK, 25, 50), OptionsModelM::sCheckKStart);
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbCheckK, 26, 50), OptionsModelM::sCheckKSetup);
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbKorr, 25, 50), OptionsModelM::sKJitter);
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbKorr, 49, 50), OptionsModelM::sKCalc);
    // In the file-icon box, y 25 of 50 already belongs to the lower row.
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbDarstellung, 24, 50), OptionsModelM::sUsePics);
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbDarstellung, 25, 50), OptionsModelM::sUseMyDocs);
    // The auto-fill box has four rows of 25 each: fill, event, location, signer.
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbClAutoFill, 0, 100), OptionsModelM::sclFill);
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbClAutoFill, 50, 100), OptionsModelM::sclFillLoc);
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbClAutoFill, 99, 100), OptionsModelM::sclFillUnter);
    // A y equal to the height, one past the last pixel, still maps to the last row.
    EXPECT_EQ(OptionsModelM::BoxAt(OptionsModelM::pbClAutoFill, 100, 100), OptionsModelM::sclFillUnter);
}

TEST_F(OptionsModelTest, PagesAndPlacement)
{
    // Pages 8 and -1 are out of range and select page 0, and so does 0 itself.
    for (int page : {8, -1, 0}) {
        OptionsModelM m;
        m.Select_Window(page);
        EXPECT_EQ(m.GetSelectedWindowID(), 0) << page;
    }
    OptionsModelM m;
    m.Select_Window(7);
    EXPECT_EQ(m.GetSelectedWindowID(), 7);
    EXPECT_EQ(OptionsModelM::PageCaption(OptionsModelM::PageLight), "DMX");
    EXPECT_EQ(OptionsModelM::PageCaption(OptionsModelM::PageVerification), "Verification");
    EXPECT_TRUE(OptionsModelM::PageEnabled(OptionsModelM::PageCommunication));
    EXPECT_TRUE(OptionsModelM::PageEnabled(OptionsModelM::PageLight));

    // OptionsDialogPosition takes x, y, the main window's origin, its client size and the dialog
    // size. A zero coordinate centres that axis on its own: x = 100 + (1000 - 590) / 2 = 305, and
    // y = 50 + (800 - 637) / 2 = 50 + 81.5, rounded to 132.
    const QSize dialog(590, 637);
    // (0, 0): centred on the main window's client size from its top-left.
    EXPECT_EQ(OptionsDialogPosition(0, 0, {100, 50}, {1000, 800}, dialog), QPoint(305, 132));
    // Negative: the right and bottom edges.
    const QPoint p = OptionsDialogPosition(-1200, -800, {100, 50}, {1000, 800}, dialog);
    EXPECT_EQ(p.x() + dialog.width(), 1200);
    EXPECT_EQ(p.y() + dialog.height(), 800);
    EXPECT_EQ(OptionsDialogPosition(40, 30, {100, 50}, {1000, 800}, dialog), QPoint(40, 30));
    // Half pixels round to even.
    EXPECT_EQ(OptionsDialogPosition(0, 7, {0, 0}, {591, 0}, dialog), QPoint(0, 7));
    EXPECT_EQ(OptionsDialogPosition(0, 7, {0, 0}, {593, 0}, dialog), QPoint(2, 7));
}

TEST_F(OptionsModelTest, TlsStaysOnOnlyWithAnExistingCertificate)
{
    // The certificate path starts out missing. The temporary directory removes the file at the end
    // of the test.
    QTemporaryDir dir;
    const QString cert = dir.filePath("server.p12");
    Settings s;
    s.doSSL = true;
    s.theCertFile = cert;
    // TLS is switched off on the way back while the file does not exist.
    EXPECT_FALSE(RoundTrip(s).doSSL);
    QFile f(cert);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // One byte is enough: only the file's existence is needed here.
    f.write("x");
    f.close();
    EXPECT_TRUE(RoundTrip(s).doSSL);
    s.doSSL = false;
    // TLS that is off stays off even when the certificate exists.
    EXPECT_FALSE(RoundTrip(s).doSSL);
}

TEST_F(OptionsModelTest, ACopyHasTheValuesAndItsPagesChangeOnlyTheCopy)
{
    // Values are set on several pages, including a taken certificate password, so the copy can be
    // checked page by page.
    OptionsModelM original;
    original.display().SetBlinkMode(0x1C); // low bits no item carries, flash on
    original.logging().fnl = QStringLiteral("/data/fixed.OBM");
    original.recording().SetBarPosition(OptionsModelM::tbRecMax, 90);
    original.general().SetPrintColor(OptionsModelM::sPeak, 0x123456);
    original.communication().TakeCertificate(QStringLiteral("/certs/a.pem"), QStringLiteral("secret"));
    original.remarks().SetClPreset(0x1002);

    auto expectOriginal = [](const OptionsModelM& m) {
        EXPECT_EQ(m.display().GetBlinkMode(), 0x1C);
        EXPECT_EQ(m.logging().fnl, QStringLiteral("/data/fixed.OBM"));
        EXPECT_EQ(m.recording().BarPosition(OptionsModelM::tbRecMax), 90);
        EXPECT_EQ(m.general().GetPrintColor(OptionsModelM::sPeak), 0x123456);
        EXPECT_EQ(m.communication().GetSSLPW(), QStringLiteral("secret"));
        EXPECT_TRUE(m.communication().SSLPasswordTaken());
        EXPECT_EQ(m.remarks().GetClPreset(), 0x1002);
    };

    OptionsModelM copied(original);
    OptionsModelM assigned;
    assigned = original;
    // Copy construction and assignment are held to the same checks.
    for (OptionsModelM* copy : {&copied, &assigned}) {
        expectOriginal(*copy);
        // The copy's pages act on the copy.
        copy->display().SetBlinkMode(2);
        copy->logging().fnl.clear();
        copy->recording().SetBarPosition(OptionsModelM::tbRecMax, 10);
        copy->remarks().SetClPreset(0x1001);
        EXPECT_EQ(copy->display().GetBlinkMode(), 2);
        EXPECT_EQ(copy->ItemIndex(OptionsModelM::cbBlink), 2);
        EXPECT_EQ(copy->remarks().GetClPreset(), 0x1001);
        // Switching pre-fill off disables the copy's fill boxes only.
        EXPECT_TRUE(copy->Click(OptionsModelM::sclFill));
        EXPECT_FALSE(copy->box(OptionsModelM::sclFillVa).GetIsEnabled());
        expectOriginal(original);
        EXPECT_EQ(original.ItemIndex(OptionsModelM::cbBlink), -1);
        EXPECT_TRUE(original.box(OptionsModelM::sclFillVa).GetIsEnabled());
    }
}

// The print colours are named as the graphs name their curves: by the current
// regulation's labels, the grid by what it is; without the data by the kind of curve.
TEST_F(OptionsModelTest, ThePrintColoursAreNamedAsTheGraphsNameTheirCurves)
{
    // A for Leq and short Leq, C for peak, with a 1800 s Leq duration, so the Leq caption starts
    // with "LAeq30min" and the peak one reads "LCpeak".
    TDaten data;
    data.measures().SetFilter(TDaten::kMessLeq, TDaten::kWeightA);
    data.measures().SetFilter(TDaten::kMessLeqK, TDaten::kWeightA);
    data.measures().SetFilter(TDaten::kMessPeak, TDaten::kWeightC);
    data.measures().SetLEQDauer(1800);
    data.measures().SetLEQKurzDauer(10);
    data.measures().SetPeakWerte(2);
    OptionsModelM shown;
    RoundTrip(Settings{}, &data, &shown);
    // The captions must equal the data's own labels, in the interface language where the label
    // takes one.
    EXPECT_EQ(shown.general().PrintColorCaption(OptionsModelM::sLEQ), data.measures().GetLEQLabel(kLangEnglish));
    EXPECT_EQ(shown.general().PrintColorCaption(OptionsModelM::sLEQK), data.measures().GetLEQKLabel(kLangEnglish));
    EXPECT_EQ(shown.general().PrintColorCaption(OptionsModelM::sPeak), data.measures().GetPeakLabel());
    EXPECT_TRUE(shown.general().PrintColorCaption(OptionsModelM::sLEQ).startsWith("LAeq30min"));
    EXPECT_EQ(shown.general().PrintColorCaption(OptionsModelM::sPeak), "LCpeak");
    EXPECT_EQ(shown.general().PrintColorCaption(OptionsModelM::sGitter), "Grid");
    // Without data, the short-Leq colour falls back to the fixed text 439.
    RoundTrip(Settings{}, nullptr, &shown);
    EXPECT_EQ(shown.general().PrintColorCaption(OptionsModelM::sLEQK), GetTextById(439));
}
