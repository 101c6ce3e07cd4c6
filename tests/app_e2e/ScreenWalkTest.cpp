// The real program on an X server with a window manager (screen_walk_test.sh starts
// both), as the operator meets it in the first hour, in both languages and colour
// layouts: the audio dialog with its output list, the correction wizard's page
// of the audio source with the test noise on an output, the question about the
// corrections after a calibration, the loudest-spot search, and the main window
// measuring the virtual input.
// Each is taken from the screen (with the window manager's frames) into
// ORBALEN_SHOT_DIR when it is set, for a person to look at; the test checks what the
// program's view file says of them.
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "support/LoopbackAddress.h"
#include "support/ProgramTest.h"
#include "support/InputSignals.h"
#include "support/ReservedPort.h"
#include "support/ToneWav.h"
#include "support/WaitUntil.h"
#include "protocol/ReportFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct Look {
    int language;
    int layout; // 0 light, 1 dark
};

std::string Dump(const QJsonObject& v)
{
    return QJsonDocument(v).toJson().toStdString();
}

QJsonObject Dialog(const QJsonObject& v)
{
    return v.value("dialog").toObject();
}

class ScreenWalk : public ProgramTest, public ::testing::WithParamInterface<Look> {
protected:
    // The caption the program shows for an English one, in the language of the walk
    // (every translation where the text table holds the English one more than once).
    QStringList Say(const QString& english) const
    {
        QStringList said;
        for (int id = 0; id <= kMaxTextId; ++id)
            if (GetTextByIdLang(id, kLangEnglish) == english) {
                const QString t = GetTextByIdLang(id, GetParam().language);
                if (!t.isEmpty() && !said.contains(t))
                    said << t;
            }
        return said.isEmpty() ? QStringList{english} : said;
    }
    static QString Offered(const QJsonObject& v, const QStringList& captions)
    {
        const QJsonArray buttons = Dialog(v).value("buttons").toArray();
        for (const QString& c : captions)
            if (buttons.contains(QJsonValue(c)))
                return c;
        return {};
    }
    // Presses the open dialog's button once it offers it (and none named in notYet),
    // and waits until the program has taken the press.
    void Press(const QString& english, const QStringList& notYet = {}, int guardMs = 30000)
    {
        const QStringList captions = Say(english);
        QStringList blocking;
        for (const QString& e : notYet)
            blocking << Say(e);
        QString caption;
        ASSERT_TRUE(p.waitForView(
            [&](const QJsonObject& v) {
                caption = Offered(v, blocking).isEmpty() ? Offered(v, captions) : QString();
                return !caption.isEmpty();
            },
            guardMs))
            << english.toStdString() << "\n" << Dump(p.view());
        ASSERT_TRUE(p.sendDone("press " + caption)) << caption.toStdString();
    }
    // The real program on the walk's screen, with the real dialogs, the calibrator's
    // tone (1 kHz at -45.5 dBFS) as its input, in the look's language and layout, its
    // menu shown, without reminders.
    void PrepareOnTheScreen()
    {
        const QString display = qEnvironmentVariable("ORBALEN_TEST_X_DISPLAY");
        ASSERT_FALSE(display.isEmpty()) << "run through screen_walk_test.sh";
        p.environment().insert("DISPLAY", display);
        p.environment().insert("QT_QPA_PLATFORM", "xcb");
        p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
        p.setVirtualInput("sine:1000:-45.5");
        p.prepareMeasurementSettings();
        p.settings().writeInteger("Lang", GetParam().language);
        p.settings().writeInteger("DisplayLayout", GetParam().layout);
        p.settings().writeBool("ShowMenu", true);
        p.settings().writeBool("offErinnern", false);
        p.settings().writeBool("kalErinnern", false);
    }
    // The whole screen as the person sees it, when pictures are kept.
    void Shoot(const QString& what)
    {
        const QString dir = qEnvironmentVariable("ORBALEN_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        // Once the program has painted what the view file reports.
        ASSERT_TRUE(p.grab(QDir(dir).filePath(".last-main.png")));
        const QString name = QStringLiteral("%1-%2-%3.png")
                                 .arg(what, GetParam().language == kLangGerman ? "de" : "en",
                                     GetParam().layout == 0 ? "light" : "dark");
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.save(QDir(dir).filePath(name))) << name.toStdString();
    }
};

} // namespace

TEST_P(ScreenWalk, TheFirstHourOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(PrepareOnTheScreen());
    p.settings().writeBool("CheckStart", false);
    // The test noise on ALSA's null output, which every system has.
    p.settings().writeString("WaveOutName", "null");
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    {
        // A correction of 1.5 dB for A: a new calibration asks whether to keep it.
        const QString file = QDir(p.dataFolder()).filePath("Default.obm");
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        d.correction().SetKorrVal(TDaten::kWeightA, 1.5);
        ASSERT_TRUE(d.file().SaveToFile(file));
    }
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }))
        << Dump(p.view());

    // The audio dialog: every output by its whole name.
    p.send("menu Soundkarte1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return !Dialog(v).value("lists").toObject().value("waveOut").toObject().value("items").toArray().isEmpty();
    })) << Dump(p.view());
    const QJsonObject outputs = Dialog(p.view()).value("lists").toObject().value("waveOut").toObject();
    for (const QJsonValue& item : outputs.value("items").toArray())
        EXPECT_FALSE(item.toString().contains(QChar(0x2026))) << item.toString().toStdString();
    ASSERT_NO_FATAL_FAILURE(Shoot("audio-dialog"));
    ASSERT_NO_FATAL_FAILURE(Press("Cancel"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); })) << Dump(p.view());

    // The correction wizard up to the page where the built-in noise on the output is
    // offered (and chosen at first), and the page of that audio source.
    p.send("menu Korrekturfaktoren1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return Dialog(v).value("controls").toObject().contains("pbArtOne");
    })) << Dump(p.view());
    ASSERT_TRUE(p.sendDone("click dialog pbArtOne 10 10"));
    ASSERT_NO_FATAL_FAILURE(Press("Next")); // the mode
    ASSERT_NO_FATAL_FAILURE(Press("Next")); // the duration
    ASSERT_TRUE(p.typeInto("editMemo", "Front of stage, left"));
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return Dialog(v).value("controls").toObject().contains("pbUsePink");
    })) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("correction-noise-offered"));
    // Next: the page where the noise's level is set.
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return !Dialog(v).value("controls").toObject().contains("pbUsePink");
    })) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("correction-audio-source"));
    ASSERT_NO_FATAL_FAILURE(Press("Cancel"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); })) << Dump(p.view());

    // A calibration to the end, then the question about the stored corrections.
    p.send("menu KalStart");
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_NO_FATAL_FAILURE(Press("Next"));
    ASSERT_NO_FATAL_FAILURE(Press("Start Calibration"));
    ASSERT_NO_FATAL_FAILURE(Press("Next", {"Start Calibration"}));
    ASSERT_NO_FATAL_FAILURE(Press("Apply", {}, 90000));
    const QStringList clear = Say("Clear");
    const QStringList keep = Say("Keep");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return !Offered(v, clear).isEmpty() && !Offered(v, keep).isEmpty();
    })) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("calibration-corrections-question"));
    ASSERT_NO_FATAL_FAILURE(Press("Keep"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); })) << Dump(p.view());

    // The loudest-spot search with the measurement microphone, and back.
    p.send("menu lsMic");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("statusMessung").toInt() == 1; }))
        << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("loudest-spot-search"));
    p.send("menu lsMic");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("statusMessung").toInt() != 1; }))
        << Dump(p.view());

    // The measurement, started from the menu.
    p.send("menu dinStart");
    const QStringList go = Say("Measure") + Say("Start Measurement");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        if (v.value("measuring").toBool())
            return true;
        const QString caption = Offered(v, go);
        if (!caption.isEmpty())
            p.sendDone("press " + caption);
        return false;
    })) << Dump(p.view());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("graph").toObject().value("values").toInt() >= 8;
    }, 60000)) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("main-measuring"));
    EXPECT_TRUE(p.terminate());
}

// Each language once and each layout once: a walk takes minutes of real time.
INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, ScreenWalk,
    ::testing::Values(Look{kLangEnglish, 1}, Look{kLangGerman, 0}),
    [](const ::testing::TestParamInfo<Look>& info) {
        return std::string(info.param.language == kLangGerman ? "German" : "English")
            + (info.param.layout == 0 ? "Light" : "Dark");
    });

// ---- The second hour: the verification's level check, and the options dialog opened
// from the address line at the foot of a full-HD screen ------------------------------

namespace {

QRect RectOf(const QJsonValue& v)
{
    const QJsonArray a = v.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

// The program on the walk's screen, calibrated and shown (maximised when asked). Its
// input is the calibrator's sine: the crest factor reads 3.0.
class SecondHourWalk : public ScreenWalk {
protected:
    void StartShown(bool maximised)
    {
        ASSERT_NO_FATAL_FAILURE(PrepareOnTheScreen());
        if (maximised)
            p.settings().writeInteger("ShowCMD", 3);
        ASSERT_TRUE(p.flushSettings());
        // The default texts of the planted data in the walk's language.
        SetCurrentLanguage(GetParam().language);
        ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
            return v.value("windowShown").toBool() && v.value("dialog").isNull();
        })) << Dump(p.view());
    }
};

class VerificationWalk : public SecondHourWalk {};
class FullHdWalk : public SecondHourWalk {};

} // namespace

// The verification's level check with the calibrator's tone: the heading, the squares
// and the crest factor each in their own place, nothing painted over another.
TEST_P(VerificationWalk, TheLevelCheckShowsEveryTextWhole)
{
    ASSERT_NO_FATAL_FAILURE(StartShown(false));
    // Offered once the input runs.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonObject item = v.value("menu").toObject().value("items").toObject().value("miVerify").toObject();
        return item.value("visible").toBool() && item.value("enabled").toBool();
    })) << Dump(p.view());
    p.send("menu miVerify");
    ASSERT_NO_FATAL_FAILURE(Press("Start Verification"));
    // Once the crest factor of the calibrator's sine reads about 3.
    QJsonObject placed;
    static const QRegularExpression aboutThree(QStringLiteral("[23][.,][0-9]$"));
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        placed = Dialog(v).value("placed").toObject();
        return placed.contains("lKalOn")
            && aboutThree.match(placed.value("pBCrestCheck").toObject().value("text").toString()).hasMatch();
    }, 60000)) << Dump(p.view());
    EXPECT_EQ(placed.value("lKalOn").toObject().value("text").toString(), GetTextByIdLang(1113, GetParam().language)); // "Checking..."
    const QRect heading = RectOf(placed.value("lKalOn").toObject().value("rect"));
    const QRect crest = RectOf(placed.value("pBCrestCheck").toObject().value("rect"));
    EXPECT_FALSE(heading.intersects(crest)) << Dump(p.view());
    const QRect frame = RectOf(Dialog(p.view()).value("frame"));
    EXPECT_TRUE(RectOf(Dialog(p.view()).value("workArea")).contains(frame)) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("verification-level-check"));
    ASSERT_NO_FATAL_FAILURE(Press("Cancel"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); })) << Dump(p.view());
    EXPECT_TRUE(p.terminate());
}

// A click on the address line at the foot of a maximised window on 1920 x 1080 opens
// the options on their communication page, with the whole window, its buttons and its
// frame, on the screen.
TEST_P(FullHdWalk, TheOptionsFromTheAddressLineStayOnTheScreen)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1920, 1080)) << "run with a screen of 1920 x 1080";
    ASSERT_NO_FATAL_FAILURE(StartShown(true));
    QRect bar;
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        bar = RectOf(v.value("boxes").toObject().value("IpInfo"));
        return bar.isValid() && bar.bottom() > 1000;
    })) << Dump(p.view());
    // The dialog is modal: the click is done once it closes.
    p.send(QStringLiteral("click IpInfo 10 %1").arg(bar.height() / 2));
    QRect frame;
    QRect room;
    // Once the window manager has framed it, the dialog's frame lies on the work area.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QJsonObject d = Dialog(v);
        frame = RectOf(d.value("frame"));
        room = RectOf(d.value("workArea"));
        return frame.height() > RectOf(d.value("client")).height() && room.contains(frame);
    })) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(Shoot("options-from-address-line"));
    ASSERT_NO_FATAL_FAILURE(Press("Cancel"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); })) << Dump(p.view());
    EXPECT_TRUE(p.terminate());
}

namespace {

// Both languages in both layouts: the second hour's pictures of each.
const Look kSecondHourLooks[] = {
    Look{kLangGerman, 0}, Look{kLangGerman, 1}, Look{kLangEnglish, 0}, Look{kLangEnglish, 1}};
std::string SecondHourLookName(const ::testing::TestParamInfo<Look>& info)
{
    return std::string(info.param.language == kLangGerman ? "German" : "English")
        + (info.param.layout == 0 ? "Light" : "Dark");
}

} // namespace
INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, VerificationWalk, ::testing::ValuesIn(kSecondHourLooks), SecondHourLookName);
INSTANTIATE_TEST_SUITE_P(LanguagesAndLayouts, FullHdWalk, ::testing::ValuesIn(kSecondHourLooks), SecondHourLookName);

namespace {

// The second hour's notices and windows on the screens of the operators' laptops
// (1920 x 1080 and 1366 x 768), in every language and layout, with the window
// maximised as the operator keeps it: the web server's certificate notice at an
// automatic start and the notice of a peak over its limit, each clear of the values,
// limits, maxima and blocks; and the protocol viewer as the colour layout is switched
// under it.
class ScreenNotices : public ScreenWalk {
protected:
    // The colour a layout paints its forms in.
    static QColor FormColour(int layout)
    {
        SetColorScheme(layout);
        return QColor::fromRgba(ToColor32(ColorScheme().formColor));
    }
    // A picture of the screen, named with the screen's size too.
    void ShootSized(const QString& what)
    {
        const QSize size = QGuiApplication::primaryScreen()->size();
        Shoot(QStringLiteral("%1-%2x%3").arg(what).arg(size.width()).arg(size.height()));
    }
    // The open notice stands clear of every value field, the peak display, the level
    // meter, the event list, the limits with their maxima, the block list and the
    // address line.
    static void ExpectClearOfTheValues(const QJsonObject& v)
    {
        const QRect at = RectOf(v.value("notice").toObject().value("rect"));
        ASSERT_FALSE(at.isEmpty()) << Dump(v);
        const QJsonObject boxes = v.value("boxes").toObject();
        for (const char* box : {"Top", "Mitte", "PeakDisplay", "VU", "InfoMessung", "Runten", "MInfo", "IpInfo"}) {
            const QRect b = RectOf(boxes.value(box));
            ASSERT_FALSE(b.isEmpty()) << box << "\n" << Dump(v);
            EXPECT_FALSE(at.intersects(b)) << box << "\n" << Dump(v);
        }
        // Where it stands instead: over the level graph and its slider.
        const QRect graph = RectOf(boxes.value("Grafik")).united(RectOf(boxes.value("SliderG")));
        EXPECT_TRUE(graph.contains(at)) << Dump(v);
    }
};

} // namespace

TEST_P(ScreenNotices, TheNoticesLeaveTheValuesAndTheViewerFollowsTheLayout)
{
    const QString display = qEnvironmentVariable("ORBALEN_TEST_X_DISPLAY");
    ASSERT_FALSE(display.isEmpty()) << "run through screen_walk_test.sh";
    p.environment().insert("DISPLAY", display);
    p.environment().insert("QT_QPA_PLATFORM", "xcb");

    // An automatic start with HTTPS chosen and its certificate gone: the web server
    // runs plain HTTP on loopback and says why. The input: half a minute of a quiet
    // tone, then a short burst whose peak (137 dB at full scale 140 dB) passes the
    // limit of 135 dB, over and over.
    const std::optional<quint32> loopback = LoopbackBit();
    ASSERT_TRUE(loopback) << "no loopback address";
    ReservedPort http;
    ReservedPort https;
    const QString wav = QDir(p.home()).filePath("quiet-then-burst.wav");
    ASSERT_TRUE(WriteToneSteps(wav, {{-40.0, 30.0}, {-3.0, 0.2}}));
    p.setVirtualInput("wav:" + wav);
    p.prepareMeasurementSettings();
    p.settings().writeInteger("Lang", GetParam().language);
    p.settings().writeInteger("DisplayLayout", GetParam().layout);
    p.settings().writeBool("ShowMenu", true);
    p.settings().writeInteger("ShowCMD", 3);
    p.settings().writeBool("AutoStart", true);
    p.settings().writeInteger("UseIps", int(*loopback));
    p.settings().writeInteger("IpPort", http.number());
    p.settings().writeInteger("SslPort", https.number());
    p.settings().writeBool("UseSSL", true);
    p.settings().writeString("Certfile", QDir(p.home()).filePath("certificates/venue.p12"));
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(140.0));
    ASSERT_TRUE(p.start());

    const QString exceed = GetTextByIdLang(896, GetParam().language);
    const auto limitNotice = [&](const QJsonObject& v) {
        return v.value("notice").toObject().value("text").toString().startsWith(exceed);
    };
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("windowShown").toBool()
            && v.value("notice").toObject().value("shown").toBool() && !limitNotice(v)
            && v.value("graph").toObject().value("values").toInt() >= 4;
    }, 60000)) << Dump(p.view());
    EXPECT_TRUE(p.view().value("notice").toObject().value("closesItself").toBool());
    ASSERT_NO_FATAL_FAILURE(ExpectClearOfTheValues(p.view()));
    ASSERT_NO_FATAL_FAILURE(ShootSized("certificate-notice-automatic-start"));

    // The burst: its notice takes the place of the first, as clear of the values.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return limitNotice(v) && v.value("notice").toObject().value("shown").toBool();
    }, 90000)) << Dump(p.view());
    ASSERT_NO_FATAL_FAILURE(ExpectClearOfTheValues(p.view()));
    ASSERT_NO_FATAL_FAILURE(ShootSized("limit-event-notice"));

    // The viewer of the running measurement, then the other layout from the menu.
    p.send("menu Anzeigen1");
    QString title;
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        title = v.value("viewer").toObject().value("title").toString();
        return !title.isEmpty() && !ProgramHarness::windowIn(v, title).isEmpty();
    })) << Dump(p.view());
    const QString dir = qEnvironmentVariable("ORBALEN_SHOT_DIR");
    const QString grabs = dir.isEmpty() ? p.home() : dir;
    const auto viewerColour = [&](const QString& name) {
        const QString path = QDir(grabs).filePath(name);
        p.sendTo(title, "grab " + path);
        EXPECT_TRUE(p.waitForLog("test input: window \"" + title + "\" grab " + path));
        const QImage image(path);
        // The viewer's left margin, beside its graph, halfway down.
        return image.isNull() ? QColor() : image.pixelColor(3, image.height() / 2);
    };
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString look = QStringLiteral("%1-%2-%3x%4").arg(GetParam().language == kLangGerman ? "de" : "en",
        GetParam().layout == 0 ? "light" : "dark").arg(screen.width()).arg(screen.height());
    EXPECT_EQ(viewerColour("viewer-window-before-switch-" + look + ".png"), FormColour(GetParam().layout));
    ASSERT_NO_FATAL_FAILURE(ShootSized("viewer-before-layout-switch"));
    const int other = GetParam().layout == 0 ? 1 : 0;
    p.send(other == 0 ? "menu mDLMod_D" : "menu mDlMod_N");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("layout").toInt() == other; })) << Dump(p.view());
    EXPECT_EQ(viewerColour("viewer-window-after-switch-" + look + ".png"), FormColour(other));
    ASSERT_NO_FATAL_FAILURE(ShootSized("viewer-after-layout-switch"));
    EXPECT_TRUE(p.terminate());
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndLayout, ScreenNotices,
    ::testing::Values(Look{kLangEnglish, 1}, Look{kLangEnglish, 0}, Look{kLangGerman, 1}, Look{kLangGerman, 0}),
    [](const ::testing::TestParamInfo<Look>& info) {
        return std::string(info.param.language == kLangGerman ? "German" : "English")
            + (info.param.layout == 0 ? "Light" : "Dark");
    });

namespace {

// A broken input on the same screen, in every language and layout: the level meter
// telling of a dropout while no measurement runs, the notice and the first line of a
// storm of short breaks during a measurement, the line of a converter stuck at full
// scale, and the notices of an automatic start on an input that is too quiet and on
// one that does not run.
class ScreenInputBreaks : public ScreenWalk {
protected:
    // Another program beside the walk's, on its screen in the look's language and layout.
    void OnTheScreen(ProgramHarness& h)
    {
        h.environment().insert("DISPLAY", qEnvironmentVariable("ORBALEN_TEST_X_DISPLAY"));
        h.environment().insert("QT_QPA_PLATFORM", "xcb");
        h.settings().writeInteger("Lang", GetParam().language);
        h.settings().writeInteger("DisplayLayout", GetParam().layout);
        h.settings().writeBool("ShowMenu", true);
    }
    // Its open notice covers none of these areas.
    void ExpectNoticeClearOf(ProgramHarness& h, std::initializer_list<const char*> areas)
    {
        const QRect at = RectOf(h.view().value("notice").toObject().value("rect"));
        const QJsonObject boxes = h.view().value("boxes").toObject();
        for (const char* box : areas)
            EXPECT_FALSE(at.intersects(RectOf(boxes.value(box)))) << box << "\n" << Dump(h.view());
    }
    // The whole screen with that program's window, when pictures are kept.
    void ShootOf(ProgramHarness& h, const QString& what)
    {
        const QString dir = qEnvironmentVariable("ORBALEN_SHOT_DIR");
        if (dir.isEmpty())
            return;
        ASSERT_TRUE(h.grab(QDir(dir).filePath(".last-main.png")));
        const QString name = QStringLiteral("%1-%2-%3.png")
                                 .arg(what, GetParam().language == kLangGerman ? "de" : "en",
                                     GetParam().layout == 0 ? "light" : "dark");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dir).filePath(name)));
    }
};

} // namespace

TEST_P(ScreenInputBreaks, TheMetersBreakTextAndTheDeadInputNotice)
{
    {
        // 0.6 s of digital silence every 2 s in a 1 kHz tone.
        std::vector<double> loop(2 * 48000);
        for (size_t i = 0; i < loop.size(); ++i)
            loop[i] = i < 28800 ? 0.0 : 0.05 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0);
        const QString wav = QDir(p.home()).filePath("dropouts.wav");
        ASSERT_TRUE(WriteMonoWav16(wav, loop));
        ASSERT_NO_FATAL_FAILURE(PrepareOnTheScreen());
        p.setVirtualInput("wav:" + wav);
        p.prepareMeasurementSettings();
        p.settings().writeInteger("Lang", GetParam().language);
        p.settings().writeInteger("DisplayLayout", GetParam().layout);
        p.settings().writeBool("ShowMenu", true);
        p.settings().writeBool("CheckStart", false);
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
        ASSERT_TRUE(p.start());
        const QString said = GetTextByIdLang(1695, GetParam().language);
        ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
            return v.value("windowShown").toBool() && v.value("dialog").isNull() && v.value("meterNotice").toString() == said;
        }, 60000)) << Dump(p.view());
        ASSERT_NO_FATAL_FAILURE(Shoot("input-break-meter"));
        EXPECT_TRUE(p.terminate());
    }
    {
        // 5 ms of digital silence between single samples of a tone, about 200 breaks a second.
        std::vector<double> loop(10 * 48000, 0.0);
        for (size_t i = 0; i < loop.size(); i += 241)
            loop[i] = 0.05 * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0);
        ProgramHarness storm;
        const QString wav = QDir(storm.home()).filePath("storm.wav");
        ASSERT_TRUE(WriteMonoWav16(wav, loop));
        storm.setVirtualInput("wav:" + wav);
        ASSERT_TRUE(storm.prepareAutomaticMeasurement());
        OnTheScreen(storm);
        ASSERT_TRUE(storm.flushSettings());
        ASSERT_TRUE(storm.start());
        // The episode's one notice, and the line that sums up its first ten seconds.
        const QString summed = GetTextByIdLang(1681, GetParam().language).section('%', 0, 0);
        ASSERT_TRUE(storm.waitForView([&](const QJsonObject& v) {
            const QJsonObject notice = v.value("notice").toObject();
            bool line = false;
            for (const QJsonValue& m : v.value("panels").toObject().value("messages").toArray())
                line = line || m.toString().contains(summed);
            return v.value("measuring").toBool() && notice.value("shown").toBool()
                && notice.value("text").toString().contains(GetTextByIdLang(1676, GetParam().language)) && line;
        }, 60000)) << Dump(storm.view());
        ExpectNoticeClearOf(storm, {"Top", "Mitte", "PeakDisplay", "VU", "InfoMessung"});
        ASSERT_NO_FATAL_FAILURE(ShootOf(storm, "input-break-storm"));
        EXPECT_TRUE(storm.terminate());
    }
    {
        // A converter that sticks at full scale for 2 s in every 8 s of pink noise.
        std::vector<double> loop = inputsignals::Generated(QStringLiteral("pink:-20"), 8);
        inputsignals::Hold(loop, 48000, 96000, 1.0);
        ProgramHarness stuck;
        const QString wav = QDir(stuck.home()).filePath("stuck.wav");
        ASSERT_TRUE(WriteMonoWav16(wav, loop));
        stuck.setVirtualInput("wav:" + wav);
        ASSERT_TRUE(stuck.prepareAutomaticMeasurement());
        OnTheScreen(stuck);
        ASSERT_TRUE(stuck.flushSettings());
        ASSERT_TRUE(stuck.start());
        // Its line, named as stuck, beside the lines of the peaks it made.
        const auto words = [&](int id) {
            return GetTextByIdLang(id, GetParam().language).section(QStringLiteral("%s)"), 1).section('%', 0, 0);
        };
        ASSERT_TRUE(stuck.waitForView([&](const QJsonObject& v) {
            bool line = false;
            for (const QJsonValue& m : v.value("panels").toObject().value("messages").toArray())
                line = line || m.toString().contains(words(1700)) || m.toString().contains(words(1702));
            return v.value("measuring").toBool() && line;
        }, 60000)) << Dump(stuck.view());
        ExpectNoticeClearOf(stuck, {"Top", "Mitte", "PeakDisplay", "VU", "InfoMessung"});
        ASSERT_NO_FATAL_FAILURE(ShootOf(stuck, "input-break-stuck"));
        EXPECT_TRUE(stuck.terminate());
    }
    {
        // A 1-kHz tone at -113 dB full scale on 24 bits, calibrated at 140 dB: a quiet
        // hall under the interface's range.
        std::vector<double> loop(48000);
        for (size_t i = 0; i < loop.size(); ++i)
            loop[i] = std::pow(10.0, -110.0 / 20.0) * std::sin(2.0 * M_PI * 1000.0 * double(i) / 48000.0);
        ProgramHarness quiet;
        const QString wav = QDir(quiet.home()).filePath("quiet.wav");
        ASSERT_TRUE(WriteMonoWav24(wav, loop));
        quiet.setVirtualInput("wav:" + wav);
        ASSERT_TRUE(quiet.prepareAutomaticMeasurement());
        ASSERT_TRUE(quiet.plantCalibratedDefaults(140.0));
        OnTheScreen(quiet);
        ASSERT_TRUE(quiet.flushSettings());
        ASSERT_TRUE(quiet.start());
        ASSERT_TRUE(quiet.waitForView([&](const QJsonObject& v) {
            const QJsonObject notice = v.value("notice").toObject();
            return v.value("measuring").toBool() && notice.value("shown").toBool()
                && notice.value("header").toString() == GetTextByIdLang(225, GetParam().language);
        }, 60000)) << Dump(quiet.view());
        ExpectNoticeClearOf(quiet, {"Top", "Mitte", "PeakDisplay", "VU"});
        ASSERT_NO_FATAL_FAILURE(ShootOf(quiet, "quiet-input-notice"));
        EXPECT_TRUE(quiet.terminate());
    }
    {
        ProgramHarness dead;
        ASSERT_TRUE(dead.prepareAutomaticMeasurement());
        OnTheScreen(dead);
        dead.chooseJackWithoutServer();
        ASSERT_TRUE(dead.flushSettings());
        ASSERT_TRUE(dead.start());
        ASSERT_TRUE(dead.waitForView([&](const QJsonObject& v) {
            return v.value("windowShown").toBool() && v.value("notice").toObject().value("shown").toBool()
                && v.value("notice").toObject().value("header").toString() == GetTextByIdLang(6, GetParam().language);
        }, 60000)) << Dump(dead.view());
        ExpectNoticeClearOf(dead, {"Top", "Mitte", "PeakDisplay", "VU"});
        ASSERT_NO_FATAL_FAILURE(ShootOf(dead, "dead-input-notice"));
        EXPECT_TRUE(dead.terminate());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLanguageAndLayout, ScreenInputBreaks,
    ::testing::Values(Look{kLangEnglish, 1}, Look{kLangEnglish, 0}, Look{kLangGerman, 1}, Look{kLangGerman, 0}),
    [](const ::testing::TestParamInfo<Look>& info) {
        return std::string(info.param.language == kLangGerman ? "German" : "English")
            + (info.param.layout == 0 ? "Light" : "Dark");
    });
