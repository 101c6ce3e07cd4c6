// Browsers poll the status and press the wizards' buttons on their connection
// threads while the main thread opens and frees wizards: the program's web
// interface reads only the holders, and a wizard window that has gone never
// receives a code.

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "foundation/CommandSink.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Stands in for a wizard's window: counts the codes it receives, and those that
// arrive after it was removed from its holder.
class WizardWindowRecorder : public ICommandSink {
public:
    std::atomic<bool> removed = false;
    std::atomic<int> received = 0;
    std::atomic<int> late = 0;

    void post(int kind, int code, qint64 arg) override
    {
        Q_UNUSED(kind);
        Q_UNUSED(code);
        Q_UNUSED(arg);
        (removed ? late : received)++;
    }
    void send(int kind, int code, qint64 arg) override { post(kind, code, arg); }
};

bool WellFormed(const QString& status)
{
    const qsizetype semicolon = status.indexOf(QLatin1Char(';'));
    bool ok = false;
    const int length = status.left(semicolon).toInt(&ok);
    return ok && length == status.size() - semicolon - 1;
}

} // namespace

TEST(WebCommandStress, WizardsComeAndGoWhileBrowsersPoll)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MainState state;
    AppServices services(dir.filePath("config"));
    services.attach(&state, nullptr);
    CalibrationWebHolder& cal = services.calibrationServices().calibrationWeb();
    CorrectionWebState& korr = services.calibrationServices().correctionWeb();

    std::atomic<bool> done = false;
    std::atomic<int> badStatus = 0;
    std::atomic<int> requests = 0;
    std::vector<std::thread> browsers;
    for (int t = 0; t < 4; ++t) {
        browsers.emplace_back([&, t] {
            const char* words[] = {"/GETSTATUS", "/KALNEXT", "/js/KORNEXT", "/GETWERT0"};
            for (int i = t; !done; ++i) {
                const WebReply r = services.remote().HandleWebCommand(QString::fromLatin1(words[i % 4]), "gzip");
                if (i % 4 == 0 && !WellFormed(r.text))
                    ++badStatus;
                ++requests;
            }
        });
    }

    std::vector<std::unique_ptr<WizardWindowRecorder>> windows;
    int answered = 0;
    for (int round = 0; round < 200; ++round) {
        auto calWindow = std::make_unique<WizardWindowRecorder>();
        auto korrWindow = std::make_unique<WizardWindowRecorder>();
        // As a wizard opens: it registers its window and publishes.
        const bool calibration = round % 2 == 0;
        if (calibration) {
            cal.SetTarget(calWindow.get());
            CalibrationWebSnapshot s;
            s.ipEnabled = true;
            s.crest = 0.1 * round;
            s.infoText = QString(round, QLatin1Char('i'));
            cal.Publish(s);
            services.measurementRun().session().SetStatusMessung(3);
            services.measurementRun().mode().kalStatus = round % 5;
        } else {
            korr.SetTarget(korrWindow.get());
            korr.Publish({true, true, true, QString(round * 2, QLatin1Char('k'))});
            services.measurementRun().session().SetStatusMessung(5);
        }
        ++state.statusInfo;
        std::array<MirrorField, 4> fields;
        fields[0].mainText = QString::number(round);
        services.remote().webMirror().Update(fields);

        // Let the browsers reach the open wizard now and then.
        WizardWindowRecorder& open = calibration ? *calWindow : *korrWindow;
        for (int spin = 0; spin < 2000 && open.received == 0; ++spin)
            std::this_thread::yield();
        if (open.received > 0)
            ++answered;

        // As the wizard is freed: it empties its holder first.
        if (calibration)
            cal.Clear();
        else
            korr.Clear();
        calWindow->removed = true;
        korrWindow->removed = true;
        services.measurementRun().session().SetStatusMessung(0);
        windows.push_back(std::move(calWindow));
        windows.push_back(std::move(korrWindow));
    }
    done = true;
    for (std::thread& t : browsers)
        t.join();

    int late = 0;
    for (const auto& w : windows)
        late += w->late;
    EXPECT_EQ(late, 0);
    EXPECT_EQ(badStatus, 0);
    EXPECT_GT(requests, 400);
    EXPECT_GT(answered, 0) << "the browsers never reached an open wizard";
}
