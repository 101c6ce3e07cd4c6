/*
 * Gives the addresses of the 29 header texts in the file's text order, so code can walk that
 * section with one loop. The const form reuses the mutable list and converts each pointer.
 */
#include "foundation/TsaveItHeader13.h"

std::array<QString*, TsaveItHeader13::kTextCount> TsaveItHeader13::textsInFileOrder()
{
    return {&Soundkarte, &Ort,        &Plz,      &LocationText, &Adresse,     &Veranstaltung, &Veranstalter,
            &Verantwortlicher, &ZEITRAUM, &Verordnung, &KALTEXT, &textKorrIA, &textKorrIC,    &textKorrIF,
            &KORRE,      &KORRCALC,   &LimitText, &PAFIRMA,    &UNTERSCHREIB, &PAKONTAKT,   &HINWEIS,
            &PA,         &KORMAXPos,  &KORMESSPos, &myOwnName, &COPYKALFROM, &COPYKORFROM, &COPYDATAFROM,
            &KALOFF};
}

std::array<const QString*, TsaveItHeader13::kTextCount> TsaveItHeader13::textsInFileOrder() const
{
    // The cast only collects addresses; no text is changed through it.
    const auto texts = const_cast<TsaveItHeader13*>(this)->textsInFileOrder();
    std::array<const QString*, kTextCount> out{};
    for (int i = 0; i < kTextCount; ++i)
        out[i] = texts[i];
    return out;
}
