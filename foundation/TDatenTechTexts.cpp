/*
 * Gives each technical text of the header its own getter and setter. Each call forwards a member
 * pointer to TDatenShared::getText or setText, which hold DataSync for that one field only, so
 * reading two texts is not one snapshot. The setters do not mark the header for the backup set.
 */
#include "foundation/TDatenTechTexts.h"

#include "foundation/TDaten.h"

// After initValuesUnlocked this holds GetNoValueText() rather than an empty string.
QString TDatenTechTexts::GetSoundCard() const { return d_.getText(&TsaveItHeader13::Soundkarte); }

void TDatenTechTexts::SetSoundCard(const QString& t) { d_.setText(&TsaveItHeader13::Soundkarte, t); }

// Backed by the field Verordnung, which initValuesUnlocked leaves untouched.
QString TDatenTechTexts::GetVorschrift() const { return d_.getText(&TsaveItHeader13::Verordnung); }

void TDatenTechTexts::SetVorschrift(const QString& t) { d_.setText(&TsaveItHeader13::Verordnung, t); }

// After initValuesUnlocked, KALTEXT and KALOFF both hold the same GetTextById text.
QString TDatenTechTexts::GetCalText() const { return d_.getText(&TsaveItHeader13::KALTEXT); }

void TDatenTechTexts::SetCalText(const QString& t) { d_.setText(&TsaveItHeader13::KALTEXT, t); }

QString TDatenTechTexts::GetOffDeviceText() const { return d_.getText(&TsaveItHeader13::KALOFF); }

void TDatenTechTexts::SetOffDeviceText(const QString& t) { d_.setText(&TsaveItHeader13::KALOFF, t); }

QString TDatenTechTexts::GetKorrCalcText() const { return d_.getText(&TsaveItHeader13::KORRCALC); }

void TDatenTechTexts::SetKorrCalcText(const QString& t) { d_.setText(&TsaveItHeader13::KORRCALC, t); }

QString TDatenTechTexts::GetLimitText() const { return d_.getText(&TsaveItHeader13::LimitText); }

void TDatenTechTexts::SetLimitText(const QString& t) { d_.setText(&TsaveItHeader13::LimitText, t); }

// Backed by myOwnName, which initValuesUnlocked empties.
QString TDatenTechTexts::GetSaveName() const { return d_.getText(&TsaveItHeader13::myOwnName); }

void TDatenTechTexts::SetSaveName(const QString& t) { d_.setText(&TsaveItHeader13::myOwnName, t); }

QString TDatenTechTexts::GetCopyKalFrom() const { return d_.getText(&TsaveItHeader13::COPYKALFROM); }

void TDatenTechTexts::SetCopyKalFrom(const QString& t) { d_.setText(&TsaveItHeader13::COPYKALFROM, t); }

QString TDatenTechTexts::GetCopyKorFrom() const { return d_.getText(&TsaveItHeader13::COPYKORFROM); }

void TDatenTechTexts::SetCopyKorFrom(const QString& t) { d_.setText(&TsaveItHeader13::COPYKORFROM, t); }

QString TDatenTechTexts::GetCopyDataFrom() const { return d_.getText(&TsaveItHeader13::COPYDATAFROM); }

void TDatenTechTexts::SetCopyDataFrom(const QString& t) { d_.setText(&TsaveItHeader13::COPYDATAFROM, t); }
