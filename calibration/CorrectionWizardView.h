#pragma once

#include <QString>

#include <array>

// The pages of the correction wizard and the colours of its figures.
enum class CorrectionPage { Mode, Direct, Edit, MessMess, Ende, DualInfo, Load, Immi, Error, VglConfig, LocList };
enum class CorrectionColour { Red, Yellow, Green };

// The step the correction wizard stands on and what its window shows: the page,
// the three buttons, the step sidebar, the text page and the lines, progress and
// monitors of the measuring pages and of the error page. Part of the wizard's
// model, which sets it as the steps go on.
class CorrectionWizardView {
public:
    static constexpr int kSidebarEntries = 17;

    int State() const { return cIndex; }
    CorrectionPage CurrentPage() const { return page; }
    QString LeftCaption() const;
    QString MiddleCaption() const;
    QString RightCaption() const;
    bool MiddleShown() const { return middleShown; }
    bool RightShown() const { return rightShown; }
    bool Busy() const { return busy; }
    // Step sidebar.
    QString SidebarLabel(int index) const;
    bool SidebarVisible(int index) const { return index >= 0 && index < kSidebarEntries && sideVisible[index]; }
    int SidebarIndex() const { return rectIndex; }
    bool SidebarMarkerRed() const { return markerRed; }
    // Text page.
    std::array<QString, 3> EditLabels() const;
    QString MemoText() const { return memo; }
    bool MinTextHintShown() const { return page == CorrectionPage::Edit && !rightShown; }
    // Loudest-place page.
    QString HeaderLine1() const { return hImmi1; }
    QString HeaderLine2() const { return hImmi2; }
    QString Label42() const { return label42; }
    QString Label43() const { return label43; }
    bool LinesShown() const { return linesShown; }
    QString BottomLine1() const { return unten1; }
    QString BottomLine2() const { return unten2; }
    QString Progress() const { return progress; }
    bool ProgressShown() const { return progressShown; }
    // Position page.
    QString PositionHeader() const { return posHeader; }
    QString PositionInstruction() const { return messMess; }
    QString Progress2() const { return progress2; }
    QString NoDataLine() const { return label9; }
    bool MonitorShown() const { return monitorShown; }
    bool DualMonitorShown() const { return dualMonitorShown; }
    // Error page.
    bool WarnIsInfo() const { return isWarnInfo; }
    QString WarnHeader() const { return warnHeader; }
    QString WarnText() const { return warnText; }

    // The colour of a level difference or factor in dB.
    static CorrectionColour DiffColour(double dB);

    // What the model sets, step by step; the window reads it through the functions above.
    struct TextPage {
        int l1, l2, l3;
    };

    int cIndex = 1;
    CorrectionPage page = CorrectionPage::Mode;
    bool rightShown = true;
    bool middleShown = false;
    bool busy = false;
    std::array<bool, kSidebarEntries> sideVisible{};
    int rectIndex = 0;
    bool markerRed = false;
    TextPage textPage{0, 0, 0};
    QString memo;
    QString hImmi1, hImmi2;
    QString label42, label43;
    bool linesShown = true;
    QString unten1, unten2;
    QString progress, progress2;
    bool progressShown = false;
    QString posHeader, messMess;
    QString label9;
    bool monitorShown = false;
    bool dualMonitorShown = false;
    bool isWarnInfo = false;
    QString warnHeader, warnText;
};
