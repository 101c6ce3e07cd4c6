// The program's window sends the window system only what changed: in the real main
// window (in-process) a refresh whose values did not change repaints no pixel, and
// a value that changed repaints only its own field, not its area or the window.
#include "InProcessProgram.h"

#include "app/display/DisplaySignals.h"
#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/DrawingState.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QPaintEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace {

constexpr int kProgramRepaintGuardMs = 60000; // failure guard only: the waits end on their condition

// Every paint event of the window's widgets, as the region each repainted.
class WindowPaintRecorder : public QObject {
public:
    explicit WindowPaintRecorder(QWidget& window) : window_(window) { qApp->installEventFilter(this); }
    ~WindowPaintRecorder() override { qApp->removeEventFilter(this); }

    void Clear() { painted_.clear(); }
    const QHash<QWidget*, QRegion>& Painted() const { return painted_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->window() == &window_)
                painted_[w] += static_cast<QPaintEvent*>(event)->region();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& window_;
    QHash<QWidget*, QRegion> painted_;
};

QString DescribeRegion(const QRegion& r)
{
    const QRect b = r.boundingRect();
    return QStringLiteral("%1 rectangles within %2x%3+%4+%5").arg(r.rectCount()).arg(b.width()).arg(b.height()).arg(b.x()).arg(b.y());
}

QString RepaintedWidgetName(QWidget* w, MainFace& face)
{
    for (int b = 0; b < MainFace::BoxCount; ++b)
        if (face.box(MainFace::Box(b)) == w)
            return QString::fromLatin1(MainFace::BoxName(MainFace::Box(b)));
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
}

// Handles what the refreshes asked for: the posted events and the paints they bring.
void HandlePendingPaints()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class ProgramRepaint : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<InProcessProgram> program;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        // A steady sine whose peak (-26.5 dB full scale) and RMS (-29.5 dB) lie half
        // a dB from the meter's thresholds: the same segments at every paint.
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-26.5", 1);
        program = std::make_unique<InProcessProgram>(dir.path());
        ASSERT_TRUE(program->Start(
            [](IniRegistryStore& s) {
                s.writeInteger("IoMode", 0);
                s.writeString("WaveInName", GetWaveInDeviceName(0));
            },
            kProgramRepaintGuardMs));
        window().resize(1280, 800);
        window().show();
        // Shown with values and the meter's segments.
        ASSERT_TRUE(WaitUntil([this] { return meter().paints() >= 3 && displays().valueView().painted(0).painted; },
            kProgramRepaintGuardMs));
    }
    void TearDown() override
    {
        PaintBox::SetUpdateWatcher({});
        program.reset();
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    }

    TOBProMaster& window() { return program->window(); }
    MainDisplays& displays() { return window().displays(); }
    LevelMeterView& meter() { return displays().levelMeter(); }
    MainFace& face() { return *window().panels().face(); }
    DisplaySignals& displaySignals() { return program->services().displays(); }

    // Every refresh of the window's displays and panels the program makes, once.
    void RefreshEverything()
    {
        emit displaySignals().refreshValueDisplays(15);
        emit displaySignals().repaintValueDisplays();
        emit displaySignals().repaintLevelMeter();
        emit displaySignals().repaintPeakDisplay();
        emit displaySignals().redrawGraph();
        emit displaySignals().repaintGraph();
        emit displaySignals().repaintInfoPanel();
        emit displaySignals().levelMeterLayout();
    }
};

bool SamePaintedField(const ValueFieldsView::PaintedField& a, const ValueFieldsView::PaintedField& b)
{
    return a.painted == b.painted && a.type == b.type && a.value == b.value && a.unit == b.unit && a.state == b.state
        && a.shownState == b.shownState && a.title == b.title;
}

} // namespace

// The values are held (the calculation thread stopped, the input and its meter
// running on a steady sine): refreshes of every display and panel, the ones the
// program makes by itself and the ones asked here, repaint nothing; only the clock
// of the address bar may change, and then only in its own area.
TEST_F(ProgramRepaint, RefreshesOfUnchangedValuesRepaintNoPixel)
{
    program->services().engineServices().StopCalcer();
    RefreshEverything(); // the fields show that the values are gone
    int paints = meter().paints();
    ASSERT_TRUE(WaitUntil([&] { return meter().paints() >= paints + 3; }, kProgramRepaintGuardMs));
    HandlePendingPaints();

    WindowPaintRecorder recorder(window());
    // The meter shows the input as it comes: judged is a stretch in which no
    // segment of it changed (a machine that falls behind may starve the input).
    bool held = false;
    for (int attempt = 0; attempt < 20 && !held; ++attempt) {
        recorder.Clear();
        const int changes = meter().segmentChanges();
        for (int round = 0; round < 3; ++round) {
            RefreshEverything();
            paints = meter().paints();
            // The meter's own repaints, from the level thread, in between.
            ASSERT_TRUE(WaitUntil([&] { return meter().paints() >= paints + 2; }, kProgramRepaintGuardMs));
            HandlePendingPaints();
        }
        held = meter().segmentChanges() == changes;
    }
    ASSERT_TRUE(held) << "the meter's segments never held still";
    PaintBox* ip = face().box(MainFace::IpInfo);
    QStringList faults;
    for (auto it = recorder.Painted().cbegin(); it != recorder.Painted().cend(); ++it) {
        QRegion rest = it.value();
        if (it.key() == ip)
            rest -= face().AddressBar().clockArea;
        if (!rest.isEmpty())
            faults << RepaintedWidgetName(it.key(), face()) + QStringLiteral(": ") + DescribeRegion(rest);
    }
    EXPECT_TRUE(faults.isEmpty()) << "repainted without a change:\n" << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(meter().columnsPainted(), 0) << "the meter was not painting";
    // The recorder sees a repaint when there is one.
    recorder.Clear();
    PaintBox* logo = face().box(MainFace::Logo);
    logo->update();
    HandlePendingPaints();
    EXPECT_EQ(recorder.Painted().value(logo), QRegion(logo->rect()));
}

// Each refresh, while the values come in (the program's own, eight a second),
// sends to the window only rectangles of fields whose value, title or state
// changed; a field that did not change is not sent again, nor is its value area or
// the window as a whole.
TEST_F(ProgramRepaint, ChangedValueRepaintsOnlyItsOwnField)
{
    ValueFieldsView& view = displays().valueView();
    PaintBox* top = face().box(MainFace::Top);
    PaintBox* mitte = face().box(MainFace::Mitte);
    struct AreaOfFields {
        PaintBox* box;
        std::array<int, 2> fields;
    };
    const std::array<AreaOfFields, 2> areas{AreaOfFields{top, {0, 1}}, AreaOfFields{mitte, {2, 3}}};
    const auto fieldsNow = [&] {
        std::array<ValueFieldsView::PaintedField, 4> now;
        for (int i = 0; i < 4; ++i)
            now[size_t(i)] = view.painted(i);
        return now;
    };
    std::array<ValueFieldsView::PaintedField, 4> before = fieldsNow();
    QHash<PaintBox*, QRegion> sent;
    QStringList faults;
    int singled = 0; // refreshes that sent one field of an area and kept the other
    PaintBox::SetUpdateWatcher([&](PaintBox& box, const QRegion& r) { sent[&box] += r; });
    // After the window's own handler of each refresh (connected before): what the
    // refresh sent, against what changed since the refresh before.
    const QMetaObject::Connection checked = QObject::connect(&displaySignals(), &DisplaySignals::refreshValueDisplays,
        &window(),
        [&](int) {
            const std::array<ValueFieldsView::PaintedField, 4> after = fieldsNow();
            for (const AreaOfFields& a : areas) {
                QRegion allowed;
                int changed = 0;
                for (int f : a.fields) {
                    if (!SamePaintedField(before[size_t(f)], after[size_t(f)])) {
                        allowed += DisplayAreaState().rect[size_t(f)];
                        ++changed;
                    }
                }
                const QRegion region = sent.value(a.box);
                const QRegion outside = region - allowed;
                if (!outside.isEmpty())
                    faults << RepaintedWidgetName(a.box, face()) + QStringLiteral(" outside its changed fields: ")
                            + DescribeRegion(outside);
                if (!region.isEmpty() && changed == 1)
                    ++singled;
            }
            before = after;
            sent.clear();
        },
        Qt::DirectConnection);
    const bool enough = WaitUntil([&] { return !faults.isEmpty() || singled >= 3; }, kProgramRepaintGuardMs);
    QObject::disconnect(checked);
    PaintBox::SetUpdateWatcher({});
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(enough) << "no refresh changed one field of an area alone (" << singled << ")";
}
