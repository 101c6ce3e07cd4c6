#pragma once

#include "foundation/TSelBox.h"

#include <QList>
#include <QString>

#include <array>

// The options dialog without its window: every option it shows, on painted check
// boxes and fixed lists, and the rules between them. The main window puts the values
// in, the window paints the boxes and lists and passes clicks and choices in, and the
// main window reads the values back after OK.
class OptionsModel {
public:
    // Pages in the order of the tabs; the index is what the main window remembers.
    enum Page {
        PageDisplay,      // "Display"
        PageLogging,      // "Logging"
        PageCommunication,
        PageIndication,   // "Visual Indication"
        PageRecording,    // "Audio Recording"
        PageLight,        // "DMX"
        PageVerification, // "Verification"
        PageOptions,      // "Options"
        PageCount
    };

    enum Box {
        sslCheck,
        sAInfo,       // field description on click
        sLeqBar,      // Leq progress bar
        sFlashRed,    // flash over the limit (blink bit 0x10)
        sRecPeak,     // recording on limit violations
        sAutoFn,      // automatic file name
        sUseFn,       // fixed file name
        sAutoStart,
        sReadOnly,
        sLogoOnStop,
        sclFill,      // remark pre-fill on (0x1000)
        sclFillVa,    // event name (0x1)
        sclFillLoc,   // location (0x2)
        sclFillUnter, // signer (0x4)
        sDmxPeak,
        sDmxLeq,
        sDmxLeqK,
        sDmxUse,
        sUsePics,
        sUseMyDocs,
        sCheckKStart,
        sCheckKSetup,
        sBlockWin,
        sOWPrompt,
        sKJitter,     // level monitoring during long correction measurements
        sKCalc,       // direct edit of correction values
        BoxCount
    };

    // The fixed lists, each item carrying its value.
    enum Combo {
        cbOben,
        cbMitte,
        cbUntenLinks,
        cbUntenRechts,
        cbBlink,
        cbAEMode,
        cbAELimit,
        cbRLZ,         // peak-hold time, values in milliseconds (0: until reset)
        cbIntervall,   // seconds
        cbMinKorrSpl,  // dB
        cbCLShowPre,   // remark-editor modes
        cbClShowPost,
        ComboCount
    };
    struct Item {
        QString text;
        int value = 0;
    };

    // The three track bars of the recording page.
    enum Bar { tbRecVor, tbRecNach, tbRecMax, BarCount };

    // The four print colours (as the settings store them: red in the low byte).
    enum PrintColor { sLEQ, sLEQK, sPeak, sGitter, PrintColorCount };

    // Every box labelled and every list filled in the current language. The RMS items
    // of the display-type lists carry the letters of these weightings (1 A, 2 C,
    // other Z): of the current regulation's Leq and of its peak measurement.
    explicit OptionsModel(int leqWeighting = 1, int peakWeighting = 1);

    TSelBox& box(Box b) { return boxes_[size_t(b)]; }
    const TSelBox& box(Box b) const { return boxes_[size_t(b)]; }
    static int LabelId(Box b);
    static int PageCaptionId(int page); // 0 for the light page, which is "DMX"
    static QString PageCaption(int page);
    // The communication and light pages are not offered yet.
    static bool PageEnabled(int page);

    // ---- pages ----
    // A page outside 0..7 selects page 0.
    void Select_Window(int windowId);
    int GetSelectedWindowID() const { return page_; }

    // ---- lists ----
    const QList<Item>& Items(Combo c) const { return combos_[size_t(c)].items; }
    // The chosen item; -1 none.
    int ItemIndex(Combo c) const { return combos_[size_t(c)].index; }
    // A choice of the user; an index outside the list chooses nothing.
    void SetItemIndex(Combo c, int index);
    // The value of the chosen item; fallback without one.
    int ItemValue(Combo c, int fallback = 0) const;
    // The display-type items for the weightings (23 items, the ids 101..103 not offered).
    static QList<Item> DisplayTypeItems(int leqWeighting, int peakWeighting);
    // The remark-editor modes of both lists, in their order.
    static QList<Item> RemarkModeItems();

    // ---- the check boxes; the setters return whether the box changed ----
    bool SetShowInfoOnClick(bool on) { return box(sAInfo).SetSelected(on); }
    bool GetShowInfoOnClick() const { return box(sAInfo).GetIsSelected(); }
    void SetShowLeqBar(bool on) { box(sLeqBar).SetSelected(on); }
    bool GetShowLeqBar() const { return box(sLeqBar).GetIsSelected(); }
    void SetRecPeak(bool on);
    bool GetRecPeak() const { return box(sRecPeak).GetIsSelected(); }
    void SetAutoFn(bool on) { box(sAutoFn).SetSelected(on); }
    bool GetAutoFn() const { return box(sAutoFn).GetIsSelected(); }
    void SetUseFn(bool on);
    bool GetUseFn() const { return box(sUseFn).GetIsSelected(); }
    // Only while the box is enabled, that is while one of the naming modes is on.
    void SetAutoStart(bool on);
    // On and enabled.
    bool GetAutostart() const;
    void SetReadOnly(bool on) { box(sReadOnly).SetSelected(on); }
    bool GetReadOnly() const { return box(sReadOnly).GetIsSelected(); }
    void SetUsePics(bool on) { box(sUsePics).SetSelected(on); }
    bool GetUsePics() const { return box(sUsePics).GetIsSelected(); }
    void SetUseMyDocs(bool on) { box(sUseMyDocs).SetSelected(on); }
    bool GetUseMyDocs() const { return box(sUseMyDocs).GetIsSelected(); }
    void SetCheckKStart(bool on) { box(sCheckKStart).SetSelected(on); }
    bool GetCheckKStart() const { return box(sCheckKStart).GetIsSelected(); }
    void SetCheckKSetup(bool on) { box(sCheckKSetup).SetSelected(on); }
    bool GetCheckKSetup() const { return box(sCheckKSetup).GetIsSelected(); }
    void SetBlockWin(bool on) { box(sBlockWin).SetSelected(on); }
    bool GetBlockWin() const { return box(sBlockWin).GetIsSelected(); }
    void SetOWPrompt(bool on) { box(sOWPrompt).SetSelected(on); }
    bool GetOWPrompt() const { return box(sOWPrompt).GetIsSelected(); }
    void SetLogoOnStop(bool on) { box(sLogoOnStop).SetSelected(on); }
    bool GetLogoOnStop() const { return box(sLogoOnStop).GetIsSelected(); }
    void SetMusikKorr(bool on) { box(sKJitter).SetSelected(on); }
    bool GetMusikKorr() const { return box(sKJitter).GetIsSelected(); }
    void SetAllowCalc(bool on) { box(sKCalc).SetSelected(on); }
    bool GetAllowCalc() const { return box(sKCalc).GetIsSelected(); }
    void SetUseSSL(bool on) { box(sslCheck).SetSelected(on); }
    bool GetShowSSL() const { return box(sslCheck).GetIsSelected(); }

    // The auto-start box can be chosen only together with one of the naming modes:
    // without one it is switched off and disabled.
    void checkAutoStart();

    // ---- the value lists ----
    // Low four bits: the item; 0x10: the flash box. Low bits no item carries keep
    // their value and select nothing.
    void SetBlinkMode(int mode);
    int GetBlinkMode() const;
    // The item carrying the value; none: item 1 (mode 1, 5 dB).
    void SetAEMode(int mode);
    int GetAEMode() const { return ItemValue(cbAEMode, 1); }
    void SetAELimit(int dB);
    int GetAELimit() const { return ItemValue(cbAELimit, 5); }
    // Rounded to milliseconds; a time no item carries shows 1 second.
    void SetPeakHoldTime(double seconds);
    double GetPeakHoldTime() const;
    // A value no item carries selects 60 s.
    void SetSaveInterval(int seconds);
    int GetSaveInterval() const { return ItemValue(cbIntervall, 60); }
    // -40 and -80 select their items, any other value -60 dB.
    void SetMinKorrSpl(int dB);
    int GetMinKorrSpl() const { return ItemValue(cbMinKorrSpl, -60); }
    // A mode no item carries selects "Do not show" (mode 0).
    void SetClModes(int pre, int post);
    int GetClModePre() const { return ItemValue(cbCLShowPre, 0); }
    int GetClModePost() const { return ItemValue(cbClShowPost, 0); }
    void SetClPreset(int bits);
    int GetClPreset() const;
    // Field 0..3: the item carrying the display type; none: item 0, 1, 2 or 3.
    void SetFieldType(int field, int typeId);
    int GetFieldType(int field) const;

    // ---- files ----
    QString fnl; // the fixed protocol file name
    QString dnl; // the protocol folder
    // "Folder: ..." and "File: ..."; a name over 64 characters shows its last 64
    // after "...".
    QString showDNL() const;
    QString showFNL() const;

    // ---- recording times, clamped to each bar's range ----
    static int BarMin(Bar b);
    static int BarMax(Bar b);
    void SetBarPosition(Bar b, int seconds);
    int BarPosition(Bar b) const { return bars_[size_t(b)]; }
    // "<seconds>s " + the bar's text.
    QString BarLabel(Bar b) const;
    // The bars are enabled exactly while the recording box is on.
    bool BarsEnabled() const { return GetRecPeak(); }

    // ---- print colours ----
    void SetPrintColor(PrintColor c, qint32 colorRef) { colors_[size_t(c)] = colorRef; }
    qint32 GetPrintColor(PrintColor c) const { return colors_[size_t(c)]; }

    // ---- the communication page's values ----
    int port = 80;     // HTTP port
    int sslPort = 443; // HTTPS port
    // The live addresses and light store the communication and light pages edit;
    // without it those pages show nothing of them.
    class OptionsNetPages* net = nullptr;
    void SetCertFile(const QString& file) { certFile_ = file; }
    QString GetCertFile() const { return certFile_; }
    QString GetSSLPW() const { return sslPassword_; }
    // The certificate dialog was confirmed: its file and password replace the
    // current ones, the password whatever its length.
    void TakeCertificate(const QString& file, const QString& password)
    {
        certFile_ = file;
        sslPassword_ = password;
        sslPasswordTaken_ = true;
    }
    bool SSLPasswordTaken() const { return sslPasswordTaken_; }

    // ---- clicks ----
    // A click on a box with the rules of its page; true when any box changed.
    bool Click(Box b);
    // A press on a paint box of several rows at y of height: the box it toggles.
    // pbDarstellung: two rows; pbCheckK and pbKorr: the lower half is the lower box,
    // the exact middle the upper; pbClAutoFill: four rows.
    enum RowBox { pbDarstellung, pbCheckK, pbKorr, pbClAutoFill };
    static Box BoxAt(RowBox paintBox, int y, int height);
    static QList<Box> BoxesOf(RowBox paintBox);

private:
    void UpdateRemarkFillBoxes();
    // Selects the item carrying value; fallbackIndex when none does.
    void SelectValue(Combo c, int value, int fallbackIndex);

    struct ComboState {
        QList<Item> items;
        int index = -1;
    };
    std::array<TSelBox, BoxCount> boxes_;
    std::array<ComboState, ComboCount> combos_;
    std::array<int, BarCount> bars_{1, 4, 60};
    std::array<qint32, PrintColorCount> colors_{};
    int page_ = PageDisplay;
    int blinkLow_ = 0; // low bits of a blink mode that no item carries
    QString certFile_;
    QString sslPassword_;
    bool sslPasswordTaken_ = false;
};
