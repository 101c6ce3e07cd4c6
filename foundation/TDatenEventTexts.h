/*
 * Declares a view over the event texts held in TDatenShared. It keeps only a reference to that
 * shared data, so the TDatenShared given to the constructor must outlive the object. Every value
 * set through it is visible to any other part bound to the same data.
 */
#pragma once

#include <QString>

struct TDatenShared;

// The texts of a protocol that describe the event: place, event, organiser,
// measuring firm, period, sound company, signatory and hints. Locking as TDatenShared.
class TDatenEventTexts {
public:
    explicit TDatenEventTexts(TDatenShared& shared) : d_(shared) {}
    // Copying is deleted so that each object stays tied to the one shared data it was built with.
    TDatenEventTexts(const TDatenEventTexts&) = delete;
    TDatenEventTexts& operator=(const TDatenEventTexts&) = delete;

    QString GetORT() const;
    void SetORT(const QString& t);
    QString GetPLZ() const;
    void SetPLZ(const QString& t);
    QString GetLocationText() const;
    void SetLocationText(const QString& t);
    QString GetAdresse() const;
    void SetAdresse(const QString& t);
    QString GetVeranstaltung() const;
    void SetVeranstaltung(const QString& t);
    QString GetVeranstalter() const;
    void SetVeranstalter(const QString& t);
    QString GetMessFirma() const;
    void SetMessFirma(const QString& t);
    QString GetZeitraum() const;
    void SetZeitraum(const QString& t);
    QString GetPATeam() const;
    void SetPATeam(const QString& t);
    QString GetUnterzeichner() const;
    void SetUnterzeichner(const QString& t);
    QString GetPAKontakt() const;
    void SetPAKontakt(const QString& t);
    QString GetHinweisText() const;
    void SetHinweisText(const QString& t);
    QString GetPAText() const;
    void SetPAText(const QString& t);

private:
    TDatenShared& d_;
};
