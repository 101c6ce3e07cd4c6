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

    int State() const { return cIndex_; }
    CorrectionPage CurrentPage() const { return page_; }
    QString LeftCaption() const;
    QString MiddleCaption() const;
    QString RightCaption() const;
    bool MiddleShown() const { return middleShown_; }
    bool RightShown() const { return rightShown_; }
    bool Busy() const { return busy_; }
    // Step sidebar.
    QString SidebarLabel(int index) const;
    bool SidebarVisible(int index) const { return index >= 0 && index < kSidebarEntries && sideVisible_[index]; }
    int SidebarIndex() const { return rectIndex_; }
    bool SidebarMarkerRed() const { return markerRed_; }
    // Text page.
    std::array<QString, 3> EditLabels() const;
    QString MemoText() const { return memo_; }
    bool MinTextHintShown() const { return page_ == CorrectionPage::Edit && !rightShown_; }
    // Loudest-place page.
    QString HeaderLine1() const { return hImmi1_; }
    QString HeaderLine2() const { return hImmi2_; }
    QString Label42() const { return label42_; }
    QString Label43() const { return label43_; }
    bool LinesShown() const { return linesShown_; }
    QString BottomLine1() const { return unten1_; }
    QString BottomLine2() const { return unten2_; }
    QString Progress() const { return progress_; }
    bool ProgressShown() const { return progressShown_; }
    // Position page.
    QString PositionHeader() const { return posHeader_; }
    QString PositionInstruction() const { return messMess_; }
    QString Progress2() const { return progress2_; }
    QString NoDataLine() const { return label9_; }
    bool MonitorShown() const { return monitorShown_; }
    bool DualMonitorShown() const { return dualMonitorShown_; }
    // Error page.
    bool WarnIsInfo() const { return isWarnInfo_; }
    QString WarnHeader() const { return warnHeader_; }
    QString WarnText() const { return warnText_; }

    // The colour of a level difference or factor in dB.
    static CorrectionColour DiffColour(double dB);

private:
    friend class CorrectionWizardModel;

    struct TextPage {
        int l1, l2, l3;
    };

    int cIndex_ = 1;
    CorrectionPage page_ = CorrectionPage::Mode;
    bool rightShown_ = true;
    bool middleShown_ = false;
    bool busy_ = false;
    std::array<bool, kSidebarEntries> sideVisible_{};
    int rectIndex_ = 0;
    bool markerRed_ = false;
    TextPage textPage_{0, 0, 0};
    QString memo_;
    QString hImmi1_, hImmi2_;
    QString label42_, label43_;
    bool linesShown_ = true;
    QString unten1_, unten2_;
    QString progress_, progress2_;
    bool progressShown_ = false;
    QString posHeader_, messMess_;
    QString label9_;
    bool monitorShown_ = false;
    bool dualMonitorShown_ = false;
    bool isWarnInfo_ = false;
    QString warnHeader_, warnText_;
};
