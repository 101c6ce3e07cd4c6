/*
 * Gives get and set access to the descriptive texts in a protocol's header. Each pair passes a
 * pointer to one text member of TsaveItHeader13 to the shared data's getText or setText. No text
 * is stored here, so every read and write goes through the shared data. The getter and setter of
 * each pair name the same member.
 */
#include "foundation/TDatenEventTexts.h"

#include "foundation/TDaten.h"

QString TDatenEventTexts::GetORT() const { return d_.getText(&TsaveItHeader13::Ort); }

void TDatenEventTexts::SetORT(const QString& t) { d_.setText(&TsaveItHeader13::Ort, t); }

QString TDatenEventTexts::GetPLZ() const { return d_.getText(&TsaveItHeader13::Plz); }

void TDatenEventTexts::SetPLZ(const QString& t) { d_.setText(&TsaveItHeader13::Plz, t); }

QString TDatenEventTexts::GetLocationText() const { return d_.getText(&TsaveItHeader13::LocationText); }

void TDatenEventTexts::SetLocationText(const QString& t) { d_.setText(&TsaveItHeader13::LocationText, t); }

QString TDatenEventTexts::GetAdresse() const { return d_.getText(&TsaveItHeader13::Adresse); }

void TDatenEventTexts::SetAdresse(const QString& t) { d_.setText(&TsaveItHeader13::Adresse, t); }

QString TDatenEventTexts::GetVeranstaltung() const { return d_.getText(&TsaveItHeader13::Veranstaltung); }

void TDatenEventTexts::SetVeranstaltung(const QString& t) { d_.setText(&TsaveItHeader13::Veranstaltung, t); }

QString TDatenEventTexts::GetVeranstalter() const { return d_.getText(&TsaveItHeader13::Veranstalter); }

void TDatenEventTexts::SetVeranstalter(const QString& t) { d_.setText(&TsaveItHeader13::Veranstalter, t); }

// MessFirma reads and writes the Verantwortlicher member, not a member named after the firm.
// Getter and setter must be changed together, or a value that was set would not read back.
QString TDatenEventTexts::GetMessFirma() const { return d_.getText(&TsaveItHeader13::Verantwortlicher); }

void TDatenEventTexts::SetMessFirma(const QString& t) { d_.setText(&TsaveItHeader13::Verantwortlicher, t); }

QString TDatenEventTexts::GetZeitraum() const { return d_.getText(&TsaveItHeader13::ZEITRAUM); }

void TDatenEventTexts::SetZeitraum(const QString& t) { d_.setText(&TsaveItHeader13::ZEITRAUM, t); }

// PATeam maps to the PAFIRMA member, while PAText further down maps to PA; these are two separate
// texts.
QString TDatenEventTexts::GetPATeam() const { return d_.getText(&TsaveItHeader13::PAFIRMA); }

void TDatenEventTexts::SetPATeam(const QString& t) { d_.setText(&TsaveItHeader13::PAFIRMA, t); }

// Unterzeichner maps to the UNTERSCHREIB member.
QString TDatenEventTexts::GetUnterzeichner() const { return d_.getText(&TsaveItHeader13::UNTERSCHREIB); }

void TDatenEventTexts::SetUnterzeichner(const QString& t) { d_.setText(&TsaveItHeader13::UNTERSCHREIB, t); }

QString TDatenEventTexts::GetPAKontakt() const { return d_.getText(&TsaveItHeader13::PAKONTAKT); }

void TDatenEventTexts::SetPAKontakt(const QString& t) { d_.setText(&TsaveItHeader13::PAKONTAKT, t); }

QString TDatenEventTexts::GetHinweisText() const { return d_.getText(&TsaveItHeader13::HINWEIS); }

void TDatenEventTexts::SetHinweisText(const QString& t) { d_.setText(&TsaveItHeader13::HINWEIS, t); }

QString TDatenEventTexts::GetPAText() const { return d_.getText(&TsaveItHeader13::PA); }

void TDatenEventTexts::SetPAText(const QString& t) { d_.setText(&TsaveItHeader13::PA, t); }
