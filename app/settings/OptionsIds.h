#pragma once

#include <QString>

// The names of the options dialog's pages, check boxes, fixed lists, track bars
// and print colours, shared by the options model, its parts and the window.
struct OptionsIds {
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

    // The paint boxes of several rows (see OptionsModel::BoxAt).
    enum RowBox { pbDarstellung, pbCheckK, pbKorr, pbClAutoFill };
};
