#pragma once

#include <QString>

struct TDatenShared;

// The technical texts of a protocol: sound card, regulation, calibration and
// verification devices, correction and limit texts, its own file name and where
// copied parts came from. Locking as TDatenShared.
class TDatenTechTexts {
public:
    explicit TDatenTechTexts(TDatenShared& shared) : d_(shared) {}
    TDatenTechTexts(const TDatenTechTexts&) = delete;
    TDatenTechTexts& operator=(const TDatenTechTexts&) = delete;

    QString GetSoundCard() const;
    void SetSoundCard(const QString& t);
    QString GetVorschrift() const;
    void SetVorschrift(const QString& t);
    QString GetCalText() const;
    void SetCalText(const QString& t);
    QString GetOffDeviceText() const;
    void SetOffDeviceText(const QString& t);
    QString GetKorrCalcText() const;
    void SetKorrCalcText(const QString& t);
    QString GetLimitText() const;
    void SetLimitText(const QString& t);
    QString GetSaveName() const;
    void SetSaveName(const QString& t);
    QString GetCopyKalFrom() const;
    void SetCopyKalFrom(const QString& t);
    QString GetCopyKorFrom() const;
    void SetCopyKorFrom(const QString& t);
    QString GetCopyDataFrom() const;
    void SetCopyDataFrom(const QString& t);

private:
    TDatenShared& d_;
};
