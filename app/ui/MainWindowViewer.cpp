#include "app/ui/TOBProMaster.h"

#include "foundation/TextTable.h"
#include "app/MainGraph.h"
#include "app/MainState.h"
#include "foundation/CommandSink.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/ProtocolViewerRules.h"
#include "protocol/TAuswertung.h"
#include "protocol/ui/TProtokoll.h"

#include <QFileInfo>

#include <exception>

// What the viewer asks of the main window.
class MainWindowServices::ViewerHost : public IProtocolViewerHost {
public:
    explicit ViewerHost(MainWindowServices& s) : s_(s) {}
    bool GetMessungLaeuft() const override { return MeasurementRunning.load(); }
    // No display mode asks for the fast drawing yet: the viewer draws anti-aliased.
    bool NeedHighSpeed() const override { return false; }
    std::unique_ptr<TAuswertung> MakeReportWriter() override { return s_.MakeReportWriter(); }
    std::unique_ptr<IOpenFileDialog> MakeOpenFileDialog() override { return s_.MakeOpenFileDialog(); }

private:
    MainWindowServices& s_;
};

void MainWindowServices::ShowProt(const QString& file)
{
    try {
        bool isNew = false;
        if (!hProt) {
            if (!viewerHost_)
                viewerHost_ = std::make_shared<ViewerHost>(*this);
            hProt = new TProtokoll(&window_, *viewerHost_);
            isNew = true;
        }
        if (!graph())
            return;
        TProtokoll& v = *hProt;
        v.Set_msg(CommandSink(), kMsgCommand, 22);
        const TLeqGrafik& g = graph()->graph();
        v.graph().SetLabelColor(g.getLabelColor());
        v.graph().setLEQcolor(g.getLEQColor());
        v.graph().setLEQKurzColor(g.getLEQKurzColor());
        v.graph().setPeakColor(g.getPEAKColor());
        v.graph().setWidth(g.GetWidth());

        const bool measuring = MeasurementRunning.load();
        const ProtSource source = ChooseProtSource(measuring, !file.isEmpty() && QFileInfo::exists(file));
        bool loaded = false;
        if (source == ProtSource::RunningCopy)
            loaded = runningData() && v.LoadProt(*runningData());
        else if (source == ProtSource::File)
            loaded = v.LoadProt(file);
        if (isNew)
            v.SetMode(ViewForNewViewer(LastProtMode, measuring));

        if (v.isMinimized())
            v.showNormal();
        QRect r = v.frameGeometry();
        r.moveTopLeft(settings().protPos);
        settings().protPos = FitRectToWorkArea(r);
        v.move(settings().protPos);

        switch (AfterProtLoad(source, loaded)) {
        case AfterLoad::Show:
            BringProtToFront();
            break;
        case AfterLoad::StayHidden:
            break;
        case AfterLoad::FileDialog:
            if (FileSelectClosesViewer(v.DoFileSelect()))
                PostMainCommand(22, 2);
            else
                BringProtToFront();
            break;
        }
    } catch (const std::exception&) {
        SpecialEvent(GetTextById(1411), false, true);
    }
}

void MainWindowServices::BringProtToFront()
{
    if (!hProt)
        return;
    hProt->show();
    hProt->raise();
    hProt->activateWindow();
}

void MainWindowServices::CloseProt()
{
    if (!hProt)
        return;
    TProtokoll* v = hProt;
    hProt.clear();
    LastProtMode = v->getMode();
    settings().protPos = v->pos();
    v->hide();
    // Freed after the current message: the request may come from the viewer's own handler.
    v->deleteLater();
}

void MainWindowServices::ForgetProt()
{
    // The viewer reports its end (22/3) as it is destroyed. hProt let go of it then
    // already; a viewer opened since is a different one and stays.
}

MainWindowServices::~MainWindowServices()
{
    // The viewer belongs to the window; it must not ask this host anything once it is gone.
    if (hProt)
        delete hProt.data();
}

TProtokoll* MainWindowServices::ProtocolViewer() const
{
    return hProt.data();
}
