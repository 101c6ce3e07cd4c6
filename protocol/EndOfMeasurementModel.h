#pragma once

#include "foundation/DateTime.h"
#include "foundation/TSelBox.h"

#include <QString>

class QObject;

// The two password entries are the same, character for character.
bool SamePasswordText(const QString& a, const QString& b);

// Symbol kinds of the dialog (as the shared symbol painter numbers them).
constexpr int kEomSymbolNone = -1;
constexpr int kEomSymbolInfo = 0;
constexpr int kEomSymbolWarning = 2;

// What the end-of-measurement dialog decides: whether "Done" may be pressed, whether
// closing needs the skip question, and what the check after the measurement shows.
// The dialog is a thin view over it.
class EndOfMeasurementModel {
public:
    EndOfMeasurementModel();
    // The box's label in the current language (after a language switch).
    void ReadTexts();

    // The password settings: with allowPW the entries are offered; forcePW demands a
    // password of at least 5 characters (only together with allowPW, since without
    // the entries none could ever be typed).
    void SetPasswordSettings(bool allowPW, bool forcePW);
    bool AllowPW() const { return allowPW_; }
    bool ForcePW() const { return allowPW_ && forcePW_; }

    // need: the regulation demands the check after the measurement.
    void SetForceKal(bool need);
    // Takes a reported check when its time is valid (> 0) and its deviation below
    // 50 dB; returns whether it was taken.
    bool SetKalDone(TDateTime time, double deviationDb);

    // The texts of the two password entries.
    void SetPasswords(const QString& first, const QString& second);
    QString GetPW() const { return pw1_; }
    // The password as the operator confirmed it, typed alike in both entries (empty
    // when they differ): what a finish that cannot wait for "Done" applies.
    QString ConfirmedPW() const { return allowPW_ && SamePasswordText(pw1_, pw2_) ? pw1_ : QString(); }

    // A click on the skip box; returns whether it changed anything (a disabled or
    // hidden box does not react).
    bool ClickSkipBox();

    bool CheckSettled() const { return calIgnore || noForceKal || calDone; }
    bool DoneAvailable() const;

    // The close request ("Done" or the close box). Asks through the message prompt
    // whether the check is really to be skipped when calIgnore holds; returns
    // whether the finish command is to be posted.
    bool RequestClose(QObject* owner = nullptr) const;

    // What the window shows.
    QString PasswordCaption() const;
    bool SkipBoxShown() const { return !noForceKal; }
    bool LineShown() const { return allowPW_ && !noForceKal; }
    bool SymbolShown() const { return !noForceKal || calDone; }
    int SymbolKind() const;
    QString InfoText() const;
    TSelBox& SkipBox() { return CheckNoCal; }
    const TSelBox& SkipBox() const { return CheckNoCal; }

    bool NoForceKal() const { return noForceKal; }
    bool CalDone() const { return calDone; }
    bool CalIgnore() const { return calIgnore; }
    TDateTime Cnt() const { return cnt; }
    double Cnd() const { return cnd; }

private:
    bool noForceKal = true;
    bool calDone = false;
    bool calIgnore = true;
    TDateTime cnt = 0.0;
    double cnd = 0.0;
    bool allowPW_ = true;
    bool forcePW_ = false;
    QString pw1_;
    QString pw2_;
    TSelBox CheckNoCal;
};

