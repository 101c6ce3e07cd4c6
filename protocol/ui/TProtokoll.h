#pragma once

#include "foundation/TDaten.h"
#include "foundation/TLeqGrafik.h"
#include "protocol/ui/ProtocolViewerMenus.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ICommandSink;
class IOpenFileDialog;
class PaintBox;
class QPlainTextEdit;
class TAuswertung;
class TcsvExportSettings;
class TSingleValueView;

// What the protocol viewer asks of the main window that owns it.
class IProtocolViewerHost {
public:
    virtual ~IProtocolViewerHost() = default;
    virtual bool GetMessungLaeuft() const = 0;
    virtual bool NeedHighSpeed() const = 0;
    // The report writer of the print command (print options, printer, attachments),
    // its dialogs owned by the window the print was asked from.
    virtual std::unique_ptr<TAuswertung> MakeReportWriter(QWidget* owner) = 0;
    // The open dialog of "Load from file".
    virtual std::unique_ptr<IOpenFileDialog> MakeOpenFileDialog() = 0;
};

// The protocol viewer: one measurement, a copy of the running one or a stored
// protocol, in three views (graph, single values, report), with printing and CSV
// export. It owns its data object and graph. It never closes itself: closing is
// asked of the main window through the posted command message.
class TProtokoll : public QWidget {
    Q_OBJECT
public:
    TProtokoll(QWidget* owner, IProtocolViewerHost& host);
    ~TProtokoll() override;

    int getMode() const { return lastMode; }
    // 1 graph, 2 single values, anything else the report.
    void SetMode(int anzeigeMode);
    // Where closing is asked: the sink, the message kind and the command code.
    void Set_msg(ICommandSink* mh, int mi, int ci);
    // A protocol file; the shown protocol changes only when the file loaded.
    bool LoadProt(const QString& fn);
    // A copy of another data object (the running measurement); true with a value.
    bool LoadProt(const TDaten& daten);
    // 2 cancelled, 1 loaded, 0 missing or not loaded.
    int DoFileSelect();
    void EnableViews(bool value);
    void ApplyDpi(double ppi);
    void SetTexts();
    // The colour layout changed: every part takes the scheme's colours and repaints.
    void ApplyColors();

    // The graph navigation of the buttons, keys and wheel; "FULL".
    void ShowAll();
    void MoveGraph(int graphMove, int points);
    void ExportCsv();
    void PrintProt();
    // The close box and "Close this window".
    void RequestClose();
    // Lets the viewer go: hidden at once and freed once none of its steps waits for an
    // answer any more (a password, a file, the print dialog), so that no such step
    // returns into a viewer that is gone. A step that finds it released stops there.
    void Release();
    bool Released() const { return released_; }

    TDaten& data() { return *pdaten; }
    TLeqGrafik& graph() { return lg; }
    bool ShowsAll() const { return bShowAll; }
    QString BottomText() const { return fnt; }
    QString ProName() const { return proName; }
    // The menu bar with its display choices (curves, value columns).
    ProtocolViewerMenus& menus() { return *menus_; }
    const ProtocolViewerMenus& menus() const { return *menus_; }

    QPlainTextEdit* Memo() const { return MemoProt; }
    TSingleValueView* SingleValues() const { return singleView_; }
    PaintBox* GraphBox() const { return pbMain; }
    QWidget* GraphButtons() const { return pUnten; }
    PaintBox* BottomInfo() const { return pbBottomInfo; }
    PaintBox* FullButton() const { return pbAll; }

    // Tests answer the CSV dialog here; the default shows it modally.
    std::function<void(TcsvExportSettings&)> answerCsvDialog;

    // Draws the graph view into an image of the graph area's size.
    QImage RenderGraph();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RefreshMenus();
    void SetGraphPanelsVisible(bool v);
    void ShowGraphView();
    void ShowReportView();
    void ShowSingleValueView();
    void ApplyColumns();
    void SetCaptionFromData();
    void DrawGraph(QImage& image);
    void PaintBottomInfo(QImage& image);
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
    void SwitchLanguage(int language);
    void PostClose(int arg);

    // Marks one of the viewer's steps that may wait in a nested event loop.
    class Waiting {
    public:
        explicit Waiting(TProtokoll& viewer);
        ~Waiting();
        Waiting(const Waiting&) = delete;
        Waiting& operator=(const Waiting&) = delete;

    private:
        TProtokoll& viewer_;
    };

    IProtocolViewerHost& host_;
    std::unique_ptr<TDaten> pdaten;
    TLeqGrafik lg;
    int lastMode = 3;
    bool bShowAll = false;
    ICommandSink* mWin = nullptr;
    int mClose = 0;
    int cClose = 0;
    QString proName;
    QString fnt;
    double mySf = 1.0;
    bool loaded_ = false;
    int waiting_ = 0;
    bool released_ = false;

    std::unique_ptr<ProtocolViewerMenus> menus_;

    QWidget* Panel1 = nullptr;
    QWidget* pLinks = nullptr;
    PaintBox* pbMain = nullptr;
    QPlainTextEdit* MemoProt = nullptr;
    TSingleValueView* singleView_ = nullptr;
    QWidget* pUnten = nullptr;
    PaintBox* pbAll = nullptr;
    PaintBox* pbGrStart = nullptr;
    PaintBox* pbGrLeft = nullptr;
    PaintBox* pbGrJLeft = nullptr;
    QWidget* tastenRechts = nullptr;
    PaintBox* pbGrRight = nullptr;
    PaintBox* pbGrJRight = nullptr;
    PaintBox* pbGrEnd = nullptr;
    PaintBox* pbBottomInfo = nullptr;
};
